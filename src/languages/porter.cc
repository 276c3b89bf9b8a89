// The Porter stemmer of the "en" pipeline, rule by rule, and the English
// stop-word test. Works on the bytes of an ASCII word; every rule shortens
// the word or keeps its length, so the edits never reallocate.
#include "languages/porter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "languages/word_case.h"

namespace tesk {
namespace {

bool is_vowel_letter(char b) {
  return b == 'a' || b == 'e' || b == 'i' || b == 'o' || b == 'u';
}

bool is_vowel_or_y(char b) { return is_vowel_letter(b) || b == 'y'; }

// A word ends with a suffix only when it is longer than the suffix, so that
// every rule leaves a non-empty stem.
// Compared from the last byte: most rows fail there, and a loop over a few
// bytes beats a call to memcmp.
bool ends_with(std::string_view w, std::string_view suffix) {
  if (w.size() <= suffix.size()) return false;
  const char* end = w.data() + w.size();
  for (size_t k = 1; k <= suffix.size(); ++k) {
    if (end[-static_cast<std::ptrdiff_t>(k)] != suffix[suffix.size() - k]) return false;
  }
  return true;
}

// The number of V-run C-run pairs of `s`, read as [C-run] (V-run C-run)*
// [V-run]. A C-run is any byte that is not a vowel letter followed by bytes
// that are neither vowel letters nor "y"; a V-run is a vowel letter or "y"
// followed by vowel letters.
int measure(std::string_view s) {
  size_t n = s.size();
  size_t i = 0;
  if (n > 0 && !is_vowel_letter(s[0])) {
    for (i = 1; i < n && !is_vowel_or_y(s[i]); ++i) {
    }
  }
  int m = 0;
  while (i < n) {
    for (++i; i < n && is_vowel_letter(s[i]); ++i) {
    }
    if (i == n) break;
    for (++i; i < n && !is_vowel_or_y(s[i]); ++i) {
    }
    ++m;
  }
  return m;
}

// *v*: a vowel letter first, or a vowel letter or "y" anywhere after it.
bool has_vowel(std::string_view s) {
  if (s.empty()) return false;
  if (is_vowel_letter(s[0])) return true;
  return std::any_of(s.begin() + 1, s.end(), is_vowel_or_y);
}

// *o: the whole stem is one C-run, one vowel (or "y") and one final byte
// that is not a vowel, "w", "x" or "y". Deliberately a test of the whole
// stem, not of its last three bytes.
bool is_short_stem(std::string_view s) {
  size_t n = s.size();
  if (n < 3 || is_vowel_letter(s[0])) return false;
  size_t i = 1;
  while (i < n && !is_vowel_or_y(s[i])) ++i;
  if (i + 2 != n) return false;
  char last = s[n - 1];
  return !(is_vowel_or_y(last) || last == 'w' || last == 'x');
}

// The last bytes of a table's suffixes: a word ending in any other byte
// skips the whole table.
template <size_t N>
constexpr std::array<bool, 256> last_bytes(const std::array<PorterSuffix, N>& table) {
  std::array<bool, 256> set{};
  for (const PorterSuffix& row : table) set[static_cast<unsigned char>(row.suffix.back())] = true;
  return set;
}

constexpr std::array<bool, 256> kStep2LastBytes = last_bytes(PORTER_STEP2_SUFFIXES);
constexpr std::array<bool, 256> kStep3LastBytes = last_bytes(PORTER_STEP3_SUFFIXES);

template <size_t N>
void replace_first_suffix(std::string& w, const std::array<PorterSuffix, N>& table,
                          const std::array<bool, 256>& last) {
  if (!last[static_cast<unsigned char>(w.back())]) return;
  for (const PorterSuffix& row : table) {
    if (!ends_with(w, row.suffix)) continue;
    size_t stem = w.size() - row.suffix.size();
    if (measure(std::string_view(w).substr(0, stem)) > 0) {
      w.replace(stem, row.suffix.size(), row.replacement);
    }
    return;
  }
}

void step_1a(std::string& w) {
  size_t n = w.size();
  if (n >= 5 && ends_with(w, "sses")) {
    w.resize(n - 2);
  } else if (n >= 4 && ends_with(w, "ies")) {
    w.resize(n - 2);
  } else if (w[n - 1] == 's' && w[n - 2] != 's') {
    w.resize(n - 1);
  }
}

void step_1b(std::string& w) {
  size_t n = w.size();
  if (n > 3 && ends_with(w, "eed")) {
    if (measure(std::string_view(w).substr(0, n - 3)) > 0) w.pop_back();
    return;
  }
  size_t cut = 0;
  if (ends_with(w, "ed")) {
    cut = 2;
  } else if (n > 3 && ends_with(w, "ing")) {
    cut = 3;
  }
  if (cut == 0 || !has_vowel(std::string_view(w).substr(0, n - cut))) return;
  w.resize(n - cut);
  size_t k = w.size();
  std::string_view last2 = k >= 2 ? std::string_view(w).substr(k - 2) : std::string_view();
  if (last2 == "at" || last2 == "bl" || last2 == "iz") {
    w.push_back('e');
  } else if (k >= 2 && w[k - 1] == w[k - 2] && std::strchr("aeiouylsz", w[k - 1]) == nullptr) {
    w.pop_back();
  } else if (is_short_stem(w)) {
    w.push_back('e');
  }
}

void step_1c(std::string& w) {
  size_t n = w.size();
  if (n >= 3 && w[n - 1] == 'y' && !is_vowel_letter(w[n - 2])) w[n - 1] = 'i';
}

constexpr std::string_view kStep4Suffixes[] = {
    "ement", "ance", "ence", "able", "ible", "ment", "ant", "ent", "ism",
    "ate",   "iti",  "ous",  "ive",  "ize",  "al",   "er",  "ic",  "ou",
};

void step_4(std::string& w) {
  for (std::string_view suffix : kStep4Suffixes) {
    if (!ends_with(w, suffix)) continue;
    size_t stem = w.size() - suffix.size();
    if (measure(std::string_view(w).substr(0, stem)) > 1) w.resize(stem);
    return;
  }
  size_t n = w.size();
  if (n >= 5 && ends_with(w, "ion") && (w[n - 4] == 's' || w[n - 4] == 't')) {
    if (measure(std::string_view(w).substr(0, n - 3)) > 1) w.resize(n - 3);
  }
}

void step_5(std::string& w) {
  if (w.size() > 1 && w.back() == 'e') {
    std::string_view s = std::string_view(w).substr(0, w.size() - 1);
    int m = measure(s);
    if (m > 1 || (m == 1 && !is_short_stem(s))) w.pop_back();
  }
  if (w.size() > 2 && ends_with(w, "ll") && measure(w) > 1) w.pop_back();
}

constexpr size_t kLongestStopWord = [] {
  size_t longest = 0;
  for (std::string_view word : ENGLISH_STOP_WORDS) longest = std::max(longest, word.size());
  return longest;
}();

// kStopWordStart[c - 'a'] is the index of the first stop word that starts
// with byte c or a later letter: a word is compared only with the few stop
// words that share its first letter.
constexpr std::array<uint8_t, 27> kStopWordStart = [] {
  std::array<uint8_t, 27> start{};
  for (int letter = 0; letter <= 26; ++letter) {
    size_t i = 0;
    while (i < ENGLISH_STOP_WORDS.size() && ENGLISH_STOP_WORDS[i][0] < 'a' + letter) ++i;
    start[letter] = static_cast<uint8_t>(i);
  }
  return start;
}();

bool in_stop_list(std::string_view lower) {
  if (lower.empty() || lower[0] < 'a' || lower[0] > 'z') return false;
  int letter = lower[0] - 'a';
  for (size_t i = kStopWordStart[letter]; i < kStopWordStart[letter + 1]; ++i) {
    if (ENGLISH_STOP_WORDS[i] == lower) return true;
  }
  return false;
}

}  // namespace

void porter_stem(std::string& word) {
  lowercase_word(word, /*turkish=*/false);
  if (word.size() < 3) return;
  for (char b : word) {
    if (static_cast<unsigned char>(b) >= 0x80) return;
  }
  // A leading "y" counts as a consonant throughout; "Y" is neither a vowel
  // letter nor "y" to the tests above.
  bool leading_y = word[0] == 'y';
  if (leading_y) word[0] = 'Y';

  step_1a(word);
  if (word.size() >= 3) {
    step_1b(word);
    step_1c(word);
  }
  replace_first_suffix(word, PORTER_STEP2_SUFFIXES, kStep2LastBytes);
  replace_first_suffix(word, PORTER_STEP3_SUFFIXES, kStep3LastBytes);
  step_4(word);
  step_5(word);

  if (leading_y && word[0] == 'Y') word[0] = 'y';
}

bool is_english_stop_word(std::string_view word) {
  bool ascii = std::none_of(word.begin(), word.end(),
                            [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
  if (!ascii) {
    // Lowercasing may turn a non-ASCII character into ASCII (the Kelvin sign
    // into "k"), so the whole mapping runs here.
    std::string lower(word);
    lowercase_word(lower, /*turkish=*/false);
    return in_stop_list(lower);
  }
  if (word.size() > kLongestStopWord) return false;
  char lower[kLongestStopWord];
  for (size_t i = 0; i < word.size(); ++i) {
    char b = word[i];
    lower[i] = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
  }
  return in_stop_list(std::string_view(lower, word.size()));
}

}  // namespace tesk
