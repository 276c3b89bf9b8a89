// Worked examples of the two Dutch stemmers, "nl" and "nl-porter". Their
// agreement with the stem vectors is checked, with every other stemmer's, by
// stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Dutch, Examples) {
  expect_stems(stem_dutch, {
      {"", ""},
      {"kinderen", "kinder"},       // en goes, the e of kinder stays short
      {"gelopen", "loop"},          // en goes, o lengthened, prefix ge removed
      {"huisje", "huis"},
      {"brieven", "brief"},         // en goes, final v devoiced
      {"bakt", "bak"},              // kt to k
      {"gevallen", "geval"},        // val after ge keeps the prefix
      {"gevalideerd", "valideer"},  // vali does not
      {"geëerd", "eer"},            // the diaeresis after a removed ge goes
      {"inn", "inn"},               // the word inn keeps its nn
  });
}

// Words the pipeline would split at the apostrophe.
TEST(Dutch, Apostrophes) {
  expect_stems(stem_dutch, {
      {"auto's", "auto"},    // 's goes whatever the regions
      {"taxi'tje", "taxi"},  // 't and je go together
      {"menu'je", "menu"},   // an apostrophe in R1 before je
      {"'s", ""},
  });
}

TEST(DutchPorter, Examples) {
  expect_stems(stem_dutch_porter, {
      {"", ""},
      {"é", "e"},            // short words only lose their accents
      {"öy", "oy"},
      {"maan", "man"},       // a doubled vowel before a final consonant
      {"lopen", "lop"},      // en after a non-vowel in R1
      {"gemen", "gemen"},    // but not after gem
      {"boeken", "boek"},
      {"kuddes", "kuddes"},  // e before the s is in v_j
      {"auto's", "auto'"},   // no 's rule here: only the s in R1 goes
  });
}

}  // namespace
}  // namespace tesk
