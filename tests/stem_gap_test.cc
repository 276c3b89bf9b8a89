// Every stemmer gives the same stem wherever the runtime keeps its gap: each
// word is stemmed as the runtime runs and again with the gap closed after
// every edit, and the two must agree byte for byte. The words are made from
// each stemmer's own letters and endings (read from its stem vectors), with
// accented and multi-byte letters, doubled letters, apostrophes, combining
// marks and repeated endings beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language.h"
#include "languages/single_languages.h"
#include "stem_gap.h"
#include "utf8.h"

namespace tesk {
namespace {

// Words where a search's window began inside the char before two folded
// vowels, so that the vowel undoubling read that char across the gap.
TEST(StemGap, FoldedDoubledVowelsAfterAMultiByteLetterAreUndoubled) {
  std::string all_codes;
  for (std::string_view code : known_language_codes()) {
    if (!all_codes.empty()) all_codes += ",";
    all_codes += code;
  }
  struct Case {
    std::string spec;
    std::string word;
    std::string stem;
  };
  const Case cases[] = {
      {"nl-porter", "\u00e7\u00e4\u00e4\u00e7", "\u00e7a\u00e7"},    // çääç
      {"nl-porter", "\u00df\u00e1\u00e1\u00df", "\u00dfa\u00df"},    // ßááß
      {"nl-porter", "p\u00db\u00e4\u00e4\u00db", "p\u00fba\u00fb"},  // pÛääÛ
      {"nl-porter", "\u00e7\u00e9\u00eb\u00e7", "\u00e7e\u00e7"},    // çéëç
      {"nl-porter", "\u00e7aa\u00e7", "\u00e7a\u00e7"},              // nothing to fold
      {"nl-porter", "\u1e09\u00f6\u00f6\u00e7", "\u1e09o\u00e7"},    // a 3-byte letter first
      {all_codes, "\u05e9\u00eb\u00eb\u05e9", "\u05e9e\u05e9"},      // שëëש
  };
  for (const Case& c : cases) {
    std::string got = c.word;
    language_from_spec(c.spec).language->stem(got);
    EXPECT_EQ(got, c.stem) << c.word << (c.spec == all_codes ? " (all codes)" : "");
  }
}

// The chars and the endings of a stemmer's vector words: an ending is what
// the stemmer took off a word, or what it put in its place.
struct Material {
  std::vector<std::string> words;
  std::vector<std::string> letters;
  std::vector<std::string> endings;
};

Material material_for(const std::string& code) {
  Material m;
  std::set<std::string> letters;
  std::set<std::string> endings;
  for (const char* suffix : {".tsv", ".edge.tsv"}) {
    std::ifstream in(std::filesystem::path(TESK_STEM_VECTORS_DIR) / (code + suffix));
    std::string line;
    while (std::getline(in, line)) {
      const size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      const std::string word = line.substr(0, tab);
      const std::string stem = line.substr(tab + 1);
      m.words.push_back(word);
      for (size_t i = 0; i < word.size();) {
        const size_t start = i;
        utf8_next(word, i);
        letters.insert(word.substr(start, i - start));
      }
      // The common head, cut back to a char boundary.
      size_t head = 0;
      while (head < word.size() && head < stem.size() && word[head] == stem[head]) ++head;
      while (head > 0 && head < word.size() &&
             (static_cast<unsigned char>(word[head]) & 0xC0) == 0x80) {
        --head;
      }
      const size_t stem_head = std::min(head, stem.size());
      for (const std::string& tail : {word.substr(head), stem.substr(stem_head)}) {
        if (!tail.empty() && tail.size() <= 16) endings.insert(tail);
      }
    }
  }
  m.letters.assign(letters.begin(), letters.end());
  m.endings.assign(endings.begin(), endings.end());
  return m;
}

// Letters of many scripts, of one to four bytes: accented Latin letters (a
// vowel of every folding among them), Greek, Cyrillic, Armenian, Hebrew and
// Yiddish, Arabic and Persian, Devanagari, Tamil, and letters no stemmer
// knows.
const std::vector<std::string> kForeignLetters = {
    "\u00e0", "\u00e1", "\u00e2", "\u00e3", "\u00e4", "\u00e5", "\u00e6", "\u00e7", "\u00e8",
    "\u00e9", "\u00ea", "\u00eb", "\u00ec", "\u00ed", "\u00ee", "\u00ef", "\u00f1", "\u00f2",
    "\u00f3", "\u00f4", "\u00f5", "\u00f6", "\u00f8", "\u00f9", "\u00fa", "\u00fb", "\u00fc",
    "\u00fd", "\u00ff", "\u00df", "\u0103", "\u0105", "\u010d", "\u0111", "\u0119", "\u011b",
    "\u011f", "\u0131", "\u0142", "\u0144", "\u0151", "\u0153", "\u0159", "\u015f", "\u0161",
    "\u0163", "\u016f", "\u0171", "\u017e", "\u0219", "\u021b", "\u0133", "\u0140", "\u1e09",
    "\u03ac", "\u03b1", "\u03ad", "\u03b5", "\u03af", "\u03ca", "\u0390", "\u03cc", "\u03cd",
    "\u03c3", "\u03c2", "\u03c9", "\u0430", "\u0435", "\u0451", "\u0438", "\u0439", "\u043e",
    "\u0443", "\u044b", "\u044c", "\u044f", "\u0458", "\u0459", "\u045a", "\u0452", "\u045b",
    "\u0561", "\u0565", "\u056b", "\u0578", "\u0582", "\u05d0", "\u05d5", "\u05d9", "\u05e9",
    "\u05f0", "\u05f2", "\u0627", "\u0623", "\u0622", "\u0629", "\u064a", "\u0649", "\u0647",
    "\u0648", "\u0644", "\u0643", "\u0621", "\u0626", "\u06cc", "\u06a9", "\u06af", "\u0915",
    "\u093e", "\u093f", "\u0940", "\u0947", "\u094b", "\u0902", "\u0b95", "\u0bbe", "\u0bbf",
    "\u0bc1", "\u4e2d", "\U0001d51e", "\U0001f600",
};
// Marks that combine with the letter before them.
const std::vector<std::string> kCombiningMarks = {
    "\u0300", "\u0301", "\u0308", "\u0307", "\u0327", "\u05b7", "\u064b", "\u0651",
    "\u094d", "\u0bcd",
};
const std::vector<std::string> kApostrophes = {"'", "\u2019", "\u2018", "\u02bc", "-"};

// One word: up to eight pieces (letters, doubled letters, marks, endings),
// then up to three endings, an ending now and then repeated.
std::string make_word(const Material& m, std::mt19937& rng) {
  auto pick = [&rng](const std::vector<std::string>& from) -> const std::string& {
    return from[rng() % from.size()];
  };
  auto letter = [&]() -> const std::string& {
    return rng() % 3 == 0 ? pick(kForeignLetters) : pick(m.letters);
  };
  std::string w;
  for (uint32_t n = 1 + rng() % 8; n > 0; --n) {
    const uint32_t kind = rng() % 20;
    if (kind < 9) {
      w += letter();
    } else if (kind < 13) {
      const std::string& l = letter();
      w += l;
      w += l;
    } else if (kind < 14) {
      w += pick(kApostrophes);
    } else if (kind < 15) {
      w += letter();
      w += pick(kCombiningMarks);
    } else {
      w += pick(m.endings);
    }
  }
  for (uint32_t n = rng() % 4; n > 0; --n) {
    const std::string& ending = pick(m.endings);
    for (uint32_t times = rng() % 3 == 0 ? 2 + rng() % 2 : 1; times > 0; --times) w += ending;
  }
  return w;
}

// Fewer words under the sanitizers, which look for memory faults that the
// smaller set reaches too.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif
constexpr int kWordsPerStemmer = kSanitized ? 5000 : 40000;

TEST(StemGap, EveryStemmerAgreesWithTheGapClosedAfterEveryEdit) {
  size_t total = 0;
  for (const StemmerTableRow& row : STEMMER_TABLE) {
    const std::string code(row.code);
    const Material m = material_for(code);
    ASSERT_FALSE(m.letters.empty() || m.endings.empty()) << code << ": no stem vectors";
    std::vector<std::string> words = m.words;
    uint32_t seed = 0;
    for (const char ch : code) seed = seed * 31 + static_cast<unsigned char>(ch);
    std::mt19937 rng(seed);
    for (int i = 0; i < kWordsPerStemmer; ++i) words.push_back(make_word(m, rng));
    int differ = 0;
    for (const std::string& word : words) {
      const GapStems stems = stem_both_ways(row, word);
      if (stems.kept != stems.closed && ++differ <= 10) {
        ADD_FAILURE() << code << ": " << word << " gave " << stems.kept << " with the gap, "
                      << stems.closed << " without";
      }
    }
    EXPECT_EQ(differ, 0) << code << ": of " << words.size() << " words";
    total += words.size();
  }
  std::cout << "stem gap: " << total << " words stemmed both ways\n";
}

}  // namespace
}  // namespace tesk
