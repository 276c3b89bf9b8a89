// Worked examples of the "de", "da", "no" and "sv" stemmers, and the words
// with an apostrophe that the pipeline would never hand them whole. Their
// agreement with the stem vectors is checked by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(German, Examples) {
  expect_stems(stem_german, {
      {"", ""},
      {"häuser", "haus"},      // er in R1, then ä to a
      {"ae", "a"},             // respelled to ä, given back as a
      {"system", "system"},    // em after syst stays
      {"geordnet", "geordnet"},  // et after a listed stem stays
      {"planet", "planet"},
      {"bauen", "bau"},        // the u between vowels is marked and given back
      {"andrea's", "andrea"},  // 's after two chars or more
      {"max'", "max"},
      {"x's", "x's"},          // too few chars before it
  });
}

TEST(Danish, Examples) {
  expect_stems(stem_danish, {
      {"", "", false},
      {"bil's", "bil", true},  // R1 after the apostrophe; s after it; then the apostrophe
      {"bilerne", "bil", false},
      {"vigtigst", "vigt", false},  // st after ig, then ig
      {"a'", "a'", false},     // one or two chars: unchanged
      {"ab", "ab", false},
  });
}

TEST(Norwegian, Examples) {
  expect_stems(stem_norwegian, {
      {"", "", false},
      {"bilene", "bil", false},
      {"hus", "hus", false},   // R1 is empty
      {"bil'en", "bil", true},  // R1 after the apostrophe, then the apostrophe
      {"a'", "a'", false},
  });
}

TEST(Swedish, Examples) {
  expect_stems(stem_swedish, {
      {"", ""},
      {"bilarna", "bil"},
      {"flickorna", "flick"},
      {"paketet", "paket"},    // et after t after the vowel e
  });
}

}  // namespace
}  // namespace tesk
