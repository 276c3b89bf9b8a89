// Worked examples of the "ga", "st" and "eu" stemmers, called directly so
// that words with a hyphen or an apostrophe reach them whole. Their agreement
// with the stem vectors is checked by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Irish, Examples) {
  expect_stems(stem_irish, {
      {"", ""},
      {"bhfear", "fear"},       // initial mutations undone
      {"gcathair", "cathair"},
      {"d'fhág", "fág"},
      {"h-athair", "athair"},
      {"h-", ""},               // the prefix alone
      {"éireannach", "éireann"},  // ach in R2
  }, /*check_flag=*/false);
}

TEST(Sesotho, Examples) {
  expect_stems(stem_sesotho, {
      {"", ""},
      {"batho", "tho"},         // prefix ba
      {"sebetsa", "bets"},      // suffix a, then prefix se
      {"a", "a"},               // fewer than two chars
      {"hmm", "hmm"},           // no vowel
  }, /*check_flag=*/false);
}

TEST(Basque, Examples) {
  expect_stems(stem_basque, {
      {"", ""},
      {"gizona", "gizo"},       // nominal na in RV
      {"etxea", "etxea"},       // matches whole but fails RV
      {"ikasgaiarabera", "ikasarabera"},  // arabera stays; gai before it goes
  }, /*check_flag=*/false);
}

}  // namespace
}  // namespace tesk
