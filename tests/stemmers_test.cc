// Every row of STEMMER_TABLE against the shared stem vectors: each must agree
// with every line of <code>.tsv and <code>.edge.tsv (the first must exist; a
// listed departure replaces a line's stem). A stemmer wired into the table is
// covered the day it lands.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

class StemVectors : public testing::Test {
 protected:
  void SetUp() override {
    // The vectors live beside the repository, not in it; a checkout without
    // them cannot run these tests.
    if (!std::filesystem::is_directory(kDir)) GTEST_SKIP() << "no stem vectors at " << kDir;
  }
  const std::filesystem::path kDir = TESK_STEM_VECTORS_DIR;
};

TEST_F(StemVectors, EveryRowAgreesWithItsFiles) {
  for (const StemmerTableRow& row : STEMMER_TABLE) {
    const std::string code(row.code);
    const LanguageHandle language = language_for_code(code).language;
    for (const char* suffix : {".tsv", ".edge.tsv"}) {
      const std::filesystem::path path = kDir / (code + suffix);
      Pairs pairs;
      if (!read_vectors(path, pairs)) {
        if (std::string(suffix) == ".tsv") ADD_FAILURE() << code << " stems but has no " << path;
        continue;
      }
      EXPECT_FALSE(pairs.empty()) << path;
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
    }
  }
}

}  // namespace
}  // namespace tesk
