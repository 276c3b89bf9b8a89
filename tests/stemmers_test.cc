// Every row of STEMMER_TABLE against the stem vectors of tests/data/stem-vectors:
// each must agree with every line of <code>.tsv and <code>.edge.tsv (the first
// must exist; a listed departure replaces a line's stem). A stemmer wired into
// the table is covered the day it lands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "languages/language.h"
#include "languages/porter.h"
#include "languages/single_languages.h"
#include "step_count.h"
#include "step_counting.h"
#include "stemmers/stemmers.h"
#include "stem_departures.h"
#include "utf8.h"

namespace tesk {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The word<TAB>stem lines of a vector file; false when it cannot be read.
bool read_vectors(const std::filesystem::path& path, Pairs& pairs) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << path << ": " << line;
    if (tab != std::string::npos) pairs.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return true;
}

TEST(StemVectors, EveryRowAgreesWithItsFiles) {
  // The vectors are part of the repository: a checkout without them is
  // broken, and a skip here would pass without checking a stemmer.
  const std::filesystem::path dir = TESK_STEM_VECTORS_DIR;
  ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no stem vectors at " << dir;
  std::set<std::filesystem::path> checked;
  size_t total = 0;
  for (const StemmerTableRow& row : STEMMER_TABLE) {
    const std::string code(row.code);
    const LanguageHandle language = language_for_code(code).language;
    for (const char* suffix : {".tsv", ".edge.tsv"}) {
      const std::filesystem::path path = dir / (code + suffix);
      Pairs pairs;
      if (!read_vectors(path, pairs)) {
        if (std::string(suffix) == ".tsv") ADD_FAILURE() << code << " stems but has no " << path;
        continue;
      }
      EXPECT_FALSE(pairs.empty()) << path;
      checked.insert(path.filename());
      int mismatches = 0;
      for (const auto& [word, vector_stem] : pairs) {
        const Departure* departure = departure_for(code, word);
        const std::string expected = departure ? std::string(departure->stem) : vector_stem;
        // Lowercased first, as the stemmer step does: a few edge words hold
        // capitals, and a stemmer expects a lowercased word.
        std::string got = word;
        language->stem(got);
        if (got != expected && ++mismatches <= 20) {
          ADD_FAILURE() << code << suffix << ": " << word << " gave " << got << ", not "
                        << expected;
        }
      }
      EXPECT_EQ(mismatches, 0) << path;
      total += pairs.size();
      std::cout << "stem vectors: " << path.filename().string() << " " << pairs.size()
                << " lines, " << mismatches << " disagree\n";
    }
  }
  // A file that no table row reads would go unchecked.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".tsv") {
      EXPECT_TRUE(checked.count(entry.path().filename())) << entry.path() << " is not checked";
    }
  }
  std::cout << "stem vectors: " << checked.size() << " files, " << total << " lines checked\n";
}

// A departure holds for its word whether or not a vector file lists it.
TEST(StemVectors, EveryDepartureGivesItsStem) {
  for (const Departure& d : kDepartures) {
    std::string got(d.word);
    language_for_code(std::string(d.code)).language->stem(got);
    EXPECT_EQ(got, d.stem) << d.code << ": " << d.word;
  }
}

// Long words of every script a stemmer reads, a stemmer's foldings and its
// suffixes repeated: stemming one must take steps linear in its bytes. An
// edit that moves the rest of the word, or a count of the whole word, made
// once per char shows here as steps that grow with the square of the length.
TEST(StemSteps, LongWordsStemInStepsLinearInTheirBytes) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  struct Shape {
    std::string_view head;
    std::string_view unit;
    std::string_view tail;
  };
  const Shape shapes[] = {
      // Latin letters with diacritics, vowels marked between vowels, foldings.
      {"", "\u00fc", "a"}, {"ka", "\u00e1", ""}, {"", "\u00e8", ""}, {"", "\u00e4", ""},
      {"", "\u00ed", ""}, {"", "aui", ""}, {"", "aye", ""}, {"", "ij", ""}, {"", "aa", ""},
      {"", "\u00e7", ""}, {"", "\u0103", ""}, {"", "\u0219", ""}, {"", "\u011f\u0131", ""},
      {"", "\u010d", ""}, {"", "\u0105", ""}, {"", "\u0109", ""}, {"", "cx", ""},
      {"", "ux", ""}, {"", "dj", ""}, {"", "ije", ""}, {"", "\u0111", ""},
      // Repeated suffixes and the plain alphabet.
      {"", "ing", ""}, {"", "ungen", ""}, {"", "ness", ""}, {"", "es", ""}, {"", "lich", ""},
      {"", "ation", ""}, {"", "abcdefghijklmnopqrstuvwxyz", ""}, {"", "'", ""}, {"", "-", ""},
      {"", "1", ""}, {"", "a'", ""},
      // Cyrillic, Arabic, Persian, Hebrew and Yiddish, Greek, Devanagari,
      // Tamil, Armenian.
      {"ka", "\u0430", ""}, {"", "\u0451", ""}, {"", "\u0434\u0436", ""}, {"", "\u0458\u0435", ""},
      {"", "\u0647", ""}, {"", "\u0623", ""}, {"", "\u064b", ""}, {"\u0627\u0644", "\u0627", ""},
      {"", "\u06cc", ""}, {"", "\u05d5\u05d5", ""}, {"", "\u05d0\u05b7", ""},
      {"", "\u05d2\u05e2", ""}, {"", "\u05d9\u05d9", ""}, {"", "\u05d8", ""}, {"", "\u03ac", ""},
      {"", "\u03c3", ""}, {"", "\u0915", ""}, {"", "\u0915\u0947", ""}, {"", "\u0b95", ""},
      {"", "\u0b95\u0bc1", ""}, {"", "\u0561", ""},
  };
  constexpr size_t kChars = 20000;
  constexpr uint64_t kStepsPerByte = 96;
  struct Stemmer {
    std::string code;
    void (*stem)(StemFn, std::string&);
    StemFn fn;
  };
  std::vector<Stemmer> stemmers;
  for (const StemmerTableRow& row : STEMMER_TABLE) {
    stemmers.push_back({std::string(row.code),
                        [](StemFn fn, std::string& w) { w = run_stemmer(fn, std::move(w)); },
                        row.stemmer});
  }
  stemmers.push_back({"en", [](StemFn, std::string& w) { porter_stem(w); }, nullptr});
  for (const Shape& shape : shapes) {
    std::string word(shape.head);
    const size_t unit_chars = std::max<size_t>(1, utf8_count(shape.unit));
    for (size_t i = 0; i < kChars / unit_chars; ++i) word += shape.unit;
    word += shape.tail;
    for (const Stemmer& stemmer : stemmers) {
      std::string stem = word;
      step_count::reset();
      stemmer.stem(stemmer.fn, stem);
      const uint64_t steps = step_count::total();
      EXPECT_LE(steps, kStepsPerByte * word.size())
          << stemmer.code << ": " << steps << " steps for " << word.size() << " bytes of \""
          << shape.head << "\" + \"" << shape.unit << "\" x " << kChars / unit_chars << " + \""
          << shape.tail << "\"";
    }
  }
}

}  // namespace
}  // namespace tesk
