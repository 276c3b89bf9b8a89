// Worked examples of the English Snowball-model stemmers "en-snowball",
// "en-porter" and "en-lovins". Their agreement with the stem vectors is
// checked, with every other stemmer's, by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(EnglishSnowball, Examples) {
  expect_stems(stem_english, {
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
  expect_stems(stem_porter, {
      {"", ""},
      {"sky", "sky"},
      {"caresses", "caress"},
      {"ponies", "poni"},
      {"hopping", "hop"},
  });
}

TEST(EnglishLovins, Examples) {
  expect_stems(stem_lovins, {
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

}  // namespace
}  // namespace tesk
