// Worked examples of the Spanish ("es") and Portuguese ("pt") stemmers.
// Their agreement with the stem vectors is checked, with every other
// stemmer's, by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Spanish, Examples) {
  expect_stems(stem_spanish, {
      {"", ""},
      {"chicas", "chic"},          // -icas fails R2; the verb suffix -as lies after pV
      {"comerlo", "com"},          // lo goes after -er in RV, then -er
      {"cantándole", "cant"},      // le goes and -ándo loses its accent, then -ando
      {"dárselo", "darsel"},       // -ár starts before pV: selo stays
  });
}

TEST(Portuguese, Examples) {
  expect_stems(stem_portuguese, {
      {"", ""},
      {"avião", "aviã"},           // a~ while stemming, ã again afterwards
      {"irmã", "irmã"},            // no rule touches the nasal vowel
      {"brasileira", "brasileir"},  // -eira(s) becomes -eir in RV
      {"brasileiras", "brasileir"},
  });
}

}  // namespace
}  // namespace tesk
