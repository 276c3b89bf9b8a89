// Worked examples of the Italian ("it") and Romanian ("ro") stemmers. Their
// agreement with the stem vectors is checked, with every other stemmer's, by
// stemmers_test.cc; the words with an apostrophe here would be split or
// trimmed on the way through an index.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Italian, Examples) {
  expect_stems(stem_italian, {
      {"", ""},
      {"l'acqua", "acqua"},        // the elided article goes first
      {"dell'amico", "amic"},
      {"l'", "l'"},                // an elided form alone stays
      {"acqua", "acqua"},          // the u of qu is no vowel: the a lies before pV
      {"pé", "pè"},                // acute becomes grave with nothing removed
      {"velóce", "velòc"},
      {"banche", "banc"},          // -e goes, then the h after a c in RV
      {"bache", "bach"},           // the c lies before pV: the h stays
      {"divano", "div"},           // no exception for divan-: -ano is a verb suffix
  });
}

TEST(Romanian, Examples) {
  expect_stems(stem_romanian, {
      {"", ""},
      {"proporțiune", "proport"},  // -țiune in R2 becomes -t
      {"proporţiune", "proport"},  // the cedilla ţ stems like ț
      {"abile", "abil"},           // -ile after ab stays
      {"electricitate", "electr"},  // -icitate to -ic in R1, then -ic in R2
  });
}

}  // namespace
}  // namespace tesk
