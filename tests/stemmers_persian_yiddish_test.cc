// Worked examples of the "fa" and "yi" stemmers. Their agreement with the
// stem vectors is checked, with every other stemmer's, by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

// Persian joins the prefixes mi- and nemi- and the plural -ha with a
// zero-width non-joiner (U+200C), written out here.
TEST(Persian, Examples) {
  expect_stems(stem_persian, {
      {"", ""},
      {"کتابها", "کتاب"},               // -ha in R1
      {"کتاب\u200Cها", "کتاب"},         // the ZWNJ goes first
      {"کتاب\u200Dها", "کتاب"},         // a ZWJ is dropped in normalisation
      {"كتاب", "کتاب"},                 // Arabic kaf becomes keheh
      {"بزرگترین", "بزرگ"},
      {"بزرگتر", "بزرگ"},
      {"آلمان", "آلمان"},               // whole-word exception
      {"تهران", "تهران"},               // ends with -ran
      {"اخبار", "خبر"},                 // broken plurals
      {"اساتید", "استاد"},
      {"می\u200Cخوانیم", "خوان"},       // prefix deleted, -im in R1, then -van stops
      {"میخوانیم", "میخوان"},           // without the ZWNJ mi- is no prefix
      {"رفتیم", "رفت"},
      {"کرده", "کرد"},                  // -de becomes -d, which stays without a prefix
      {"نمی\u200Cروم", "نمیرو"},        // nemi- stays but marks a verb, so -m goes
      {"می\u200Cرو", "رو"},             // two chars after the prefix
      {"می\u200Cر", "میر"},             // one: the prefix stays and marks nothing
  });
}

TEST(Yiddish, Examples) {
  expect_stems(stem_yiddish, {
      {"", ""},
      {"געשריבן", "שרײב"},      // final nun, ge- marked, strong form, marker removed
      {"שרײבן", "שרײב"},        // -n in R1
      {"גײן", "גײ"},
      {"קינדער", "קינד"},
      {"געבראַכטע", "ברענג"},    // the t ending after brakh-
      {"אױפֿגעשטאַנען", "אױפשטײ"},  // ge- after a separable prefix
      {"פּאָעזיע", "פאעזיע"},     // -ye stays: its row stops the search
      {"ווּנדער", "וונד"},        // vav vav before a dagesh stays two letters
      {"יידיש", "ײדיש"},         // yod yod becomes the digraph
      {"ייִדיש", "ייד"},          // but not before a hiriq
  });
}

}  // namespace
}  // namespace tesk
