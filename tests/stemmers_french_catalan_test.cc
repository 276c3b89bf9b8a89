// Worked examples of the French ("fr") and Catalan ("ca") stemmers. Their
// agreement with the stem vectors is checked, with every other stemmer's, by
// stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(French, Examples) {
  expect_stems(stem_french, {
      {"", ""},
      {"genoux", "genou"},    // -oux after n
      {"chevaux", "cheval"},  // -aux in R1
      {"palais", "palais"},   // -ais after one letter plus al; s after i stays
  });
}

// Words the pipeline would split at the apostrophe: only the listed letters
// and qu, before U+0027, elide.
TEST(French, Elision) {
  expect_stems(stem_french, {
      {"l'homme", "homm"},
      {"qu'il", "il"},
      {"j'aime", "aim"},
      {"l'", "l'"},                     // nothing follows the apostrophe
      {"r'homme", "r'homm"},            // r is no elision letter
      {"aujourd'hui", "aujourd'hui"},   // the letter must start the word
      {"l\u2019homme", "l\u2019homm"},  // a typographic apostrophe is no elision
  });
}

TEST(Catalan, Examples) {
  expect_stems(stem_catalan, {
      {"", ""},
      {"cantaven", "cant"},       // verb suffix aven in R1
      {"enriquides", "enric"},    // ides, then the residual iqu becomes ic
      {"polítiques", "politic"},  // iques in R2 becomes ic; accents go last
  });
}

// Attached pronouns written with an apostrophe or a hyphen.
TEST(Catalan, AttachedPronouns) {
  expect_stems(stem_catalan, {
      {"donar-la", "don"},
      {"porta'l", "port"},
      {"dóna'ls", "don"},
  });
}

}  // namespace
}  // namespace tesk
