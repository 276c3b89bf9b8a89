// Every row of STEMMER_TABLE against the stem vectors of tests/data/stem-vectors:
// each must agree with every line of <code>.tsv and <code>.edge.tsv (the first
// must exist; a listed departure replaces a line's stem). A stemmer wired into
// the table is covered the day it lands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "languages/language.h"
#include "languages/single_languages.h"
#include "stemmers/stemmers.h"
#include "stem_departures.h"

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

}  // namespace
}  // namespace tesk
