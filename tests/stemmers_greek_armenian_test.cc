// Worked examples of the Greek ("el") and Armenian ("hy") stemmers. Their
// agreement with the stem vectors is checked by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Greek, Examples) {
  expect_stems(stem_greek, {
      {"", "", false},
      {"ΤΟ", "το", false},            // folded, then too short to stem
      {"κρέας", "κρε", true},         // a whole-word row clears test1
      {"γεγονότα", "γεγον", true},
      {"αγάπη", "αγαπ", true},        // only the last step applies
      {"ΑΓΆΠΗ", "αγαπ", true},        // capitals and accents fold first
      {"ισα", "ισ", true},
      {"δυϊκός", "δυηκ", true},       // ϊ folds to η, not ι
      // Steps 17, 22 and 24: a listed stem before a vowel takes the ending
      // in the vowel's place.
      {"ενδεικό", "ενδικ", true},
      {"πιάνε", "παν", true},
      {"αβαροετε", "αβαρετ", true},
  });
}

TEST(Armenian, Examples) {
  expect_stems(stem_armenian, {
      {"", "", true},
      {"ուսանողներին", "ուսանող", true},  // the ending starts after p2
      {"քրք", "քրք", true},                // no vowel: nothing lies after pV
  });
}

}  // namespace
}  // namespace tesk
