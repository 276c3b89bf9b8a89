// Tests of the English Snowball-model stemmers "en-snowball", "en-porter"
// and "en-lovins": worked examples, and agreement with the shared stem
// vectors on every line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct Example {
  std::string word;
  std::string stem;
};

void expect_stems(StemFn fn, const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    SnowballEnv env(e.word);
    EXPECT_TRUE(fn(env)) << e.word;
    EXPECT_EQ(std::move(env).release(), e.stem) << e.word;
  }
}

TEST(EnglishSnowball, Examples) {
  expect_stems(stem_en_snowball, {
      {"", ""},
      {"by", "by"},            // fewer than three chars
      {"sky", "sky"},          // exception rows
      {"news", "news"},
      {"skies", "sky"},
      {"skis", "ski"},
      {"gently", "gentl"},
      {"singly", "singl"},
      {"dying", "die"},        // non-vowel + y + ing
      {"lying", "lie"},
      {"added", "add"},        // a double after a first a, e or o stays
      {"hopping", "hop"},
      {"caresses", "caress"},
      {"ties", "tie"},
      {"cries", "cri"},
      {"gas", "gas"},          // no vowel before the char before the s
      {"this", "this"},
      {"gaps", "gap"},
      {"pasted", "paste"},     // prefix "past" and the short "past"
      {"paste", "paste"},
      {"generous", "generous"},
      {"yes", "yes"},          // the initial y is marked and restored
      {"'hello", "hello"},     // one leading apostrophe goes
      {"cat's", "cat"},        // and a possessive ending
  });
}

TEST(EnglishPorter, Examples) {
  expect_stems(stem_en_porter, {
      {"", ""},
      {"sky", "sky"},
      {"caresses", "caress"},
      {"ponies", "poni"},
      {"hopping", "hop"},
  });
}

TEST(EnglishLovins, Examples) {
  expect_stems(stem_en_lovins, {
      {"", ""},
      {"a", "a"},
      {"hopping", "hop"},        // ing, then undoubling
      {"rubbing", "rub"},
      {"dissolved", "dissolut"},  // ed, then olv respelled
      {"absorption", "absorb"},   // ion, then rpt respelled
      {"is", "is"},               // is and s both need two chars of stem
      {"pies", "pi"},             // ies fails, es holds
      {"intend", "intens"},       // respelling only
      {"send", "send"},           // end is not respelled after s
  });
}

// Every line of <code>.tsv and <code>.edge.tsv: word, tab, expected stem of
// the already lowercased word.
TEST(StemVectors, EveryLineAgrees) {
  struct Code {
    const char* code;
    StemFn fn;
  };
  // The vectors live beside the repository, not in it; a checkout without
  // them cannot run this test, but a present directory must hold every file.
  if (!std::filesystem::is_directory(TESK_STEM_VECTORS_DIR)) {
    GTEST_SKIP() << "no stem vectors at " << TESK_STEM_VECTORS_DIR;
  }
  const std::vector<Code> codes = {
      {"en-snowball", stem_en_snowball},
      {"en-porter", stem_en_porter},
      {"en-lovins", stem_en_lovins},
  };
  for (const Code& c : codes) {
    for (const char* suffix : {".tsv", ".edge.tsv"}) {
      const std::string path = std::string(TESK_STEM_VECTORS_DIR) + "/" + c.code + suffix;
      std::ifstream in(path);
      ASSERT_TRUE(in) << "cannot read " << path;
      std::string line;
      int lines = 0;
      int mismatches = 0;
      while (std::getline(in, line)) {
        ++lines;
        const size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << path << ":" << lines;
        const std::string word = line.substr(0, tab);
        const std::string expected = line.substr(tab + 1);
        const std::string got = run_stemmer(c.fn, word);
        if (got != expected && ++mismatches <= 20) {
          ADD_FAILURE() << c.code << ": " << word << " gave " << got << ", not " << expected;
        }
      }
      EXPECT_GT(lines, 0) << path;
      EXPECT_EQ(mismatches, 0) << path;
    }
  }
}

}  // namespace
}  // namespace tesk
