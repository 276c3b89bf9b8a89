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

// A suffix table's rows grouped by their last byte, table order kept within
// a group: a word is compared only with the rows that end in its last byte,
// and the first of those that matches is the first of the whole table.
template <size_t N>
struct ByLastByte {
  std::array<uint8_t, N> rows{};
  std::array<uint8_t, 257> start{};  // rows ending in byte b: [start[b], start[b + 1])
};

template <size_t N, typename Row>
constexpr ByLastByte<N> group_by_last_byte(const std::array<Row, N>& table,
                                           std::string_view (*suffix_of)(const Row&)) {
  ByLastByte<N> g;
  size_t n = 0;
  for (size_t b = 0; b < 256; ++b) {
    g.start[b] = static_cast<uint8_t>(n);
    for (size_t i = 0; i < N; ++i) {
      if (static_cast<unsigned char>(suffix_of(table[i]).back()) == b) {
        g.rows[n++] = static_cast<uint8_t>(i);
      }
    }
  }
  g.start[256] = static_cast<uint8_t>(n);
  return g;
}

constexpr std::string_view row_suffix(const PorterSuffix& row) { return row.suffix; }
constexpr std::string_view plain_suffix(const std::string_view& s) { return s; }

constexpr auto kStep2Rows = group_by_last_byte(PORTER_STEP2_SUFFIXES, row_suffix);
constexpr auto kStep3Rows = group_by_last_byte(PORTER_STEP3_SUFFIXES, row_suffix);

template <size_t N>
void replace_first_suffix(std::string& w, const std::array<PorterSuffix, N>& table,
                          const ByLastByte<N>& rows) {
  const auto last = static_cast<unsigned char>(w.back());
  for (size_t k = rows.start[last]; k < rows.start[last + 1]; ++k) {
    const PorterSuffix& row = table[rows.rows[k]];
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
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
// GCC 12 sees an overlapping copy in resize(); this resize only shrinks.
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
  w.resize(n - cut);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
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

constexpr std::array<std::string_view, 18> kStep4Suffixes = {
    "ement", "ance", "ence", "able", "ible", "ment", "ant", "ent", "ism",
    "ate",   "iti",  "ous",  "ive",  "ize",  "al",   "er",  "ic",  "ou",
};
constexpr auto kStep4Rows = group_by_last_byte(kStep4Suffixes, plain_suffix);

void step_4(std::string& w) {
  const auto last = static_cast<unsigned char>(w.back());
  for (size_t k = kStep4Rows.start[last]; k < kStep4Rows.start[last + 1]; ++k) {
    std::string_view suffix = kStep4Suffixes[kStep4Rows.rows[k]];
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
static_assert(kLongestStopWord < 8, "a stop word and its length must pack into 64 bits");

// A word of at most seven bytes as one integer: the bytes from the lowest
// up, the length in the top byte (so "a" and "a\0" differ). Never 0.
constexpr uint64_t pack_word(std::string_view w) {
  uint64_t v = uint64_t{w.size()} << 56;
  for (size_t i = 0; i < w.size(); ++i) v |= uint64_t{static_cast<unsigned char>(w[i])} << (8 * i);
  return v;
}

// The stop words packed, in an open-addressed table of 256 slots (0 is
// empty): a test is one multiply and, for most words, one compare.
constexpr size_t kStopSlots = 256;
constexpr size_t stop_slot(uint64_t packed) {
  return static_cast<size_t>((packed * 0x9E3779B97F4A7C15ull) >> 56);
}
constexpr std::array<uint64_t, kStopSlots> kStopTable = [] {
  std::array<uint64_t, kStopSlots> table{};
  for (std::string_view word : ENGLISH_STOP_WORDS) {
    size_t i = stop_slot(pack_word(word));
    while (table[i] != 0) i = (i + 1) % kStopSlots;
    table[i] = pack_word(word);
  }
  return table;
}();

// REQUIRES: packed came from pack_word.
bool in_stop_table(uint64_t packed) {
  for (size_t i = stop_slot(packed);; i = (i + 1) % kStopSlots) {
    if (kStopTable[i] == packed) return true;
    if (kStopTable[i] == 0) return false;
  }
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
  replace_first_suffix(word, PORTER_STEP2_SUFFIXES, kStep2Rows);
  replace_first_suffix(word, PORTER_STEP3_SUFFIXES, kStep3Rows);
  step_4(word);
  step_5(word);

  if (leading_y && word[0] == 'Y') word[0] = 'y';
}

bool is_english_stop_word(std::string_view word) {
  const size_t n = word.size();
  if (n == 0) return false;
  if (n <= kLongestStopWord) {
    // Lowercase and pack in one pass; ASCII lowercasing keeps the length.
    uint64_t packed = uint64_t{n} << 56;
    size_t i = 0;
    for (; i < n; ++i) {
      auto b = static_cast<unsigned char>(word[i]);
      if (b >= 0x80) break;
      if (b >= 'A' && b <= 'Z') b = static_cast<unsigned char>(b - 'A' + 'a');
      packed |= uint64_t{b} << (8 * i);
    }
    if (i == n) return in_stop_table(packed);
  } else {
    // A longer word can lowercase to a stop word only through characters
    // that shrink (the Kelvin sign, three bytes, becomes "k"): never from
    // more than three bytes per character, never when all ASCII.
    if (n > 3 * kLongestStopWord) return false;
    if (std::none_of(word.begin(), word.end(),
                     [](char b) { return static_cast<unsigned char>(b) >= 0x80; })) {
      return false;
    }
  }
  std::string lower(word);
  lowercase_word(lower, /*turkish=*/false);
  return !lower.empty() && lower.size() <= kLongestStopWord && in_stop_table(pack_word(lower));
}

}  // namespace tesk
