// Worked examples of the "fi", "et" and "hu" stemmers, called directly so
// that words with an apostrophe reach them whole. Their agreement with the
// stem vectors is checked by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Finnish, Examples) {
  expect_stems(stem_finnish, {
      {"", ""},
      {"talokin", "talo"},      // kin after a particle_end letter
      {"taloskin", "talosk"},   // not after s: only the n and the i plural go
      {"nopeasti", "nopeast"},  // sti before R2 stays; tidy drops the i
      {"kata'han", "kata"},     // the apostrophe stands for the a of -han,
                                // and a final apostrophe goes last
      {"kaløhön", "kalø"},      // hön also after ø
      {"kata'", "kata"},
  }, /*check_flag=*/false);
}

TEST(Estonian, Examples) {
  expect_stems(stem_estonian, {
      {"", ""},
      {"saan", "saa"},          // whole-word verb forms; nothing else runs
      {"nähakse", "nägi"},
      {"saanud", "saanu"},      // a beginning of a listed form is not one
      {"bmw'ga", "bmw"},        // p1 after an apostrophe at the third char
      {"cd'st", "cd"},          // or later; the final apostrophe goes last
  }, /*check_flag=*/false);
}

TEST(Hungarian, Examples) {
  expect_stems(stem_hungarian, {
      {"", ""},
      {"aeiou", "aeiou"},       // vowels only: no region
      {"házakban", "ház"},      // case, then plural
      {"kézzel", "kéz"},        // instrumental after zz, then undoubled
      {"lánnyá", "lány"},       // factive after nny, then undoubled
      {"ablakban", "abl"},      // p1 after the b: the first non-vowel
                                // after the initial vowels
      {"ében", "ében"},         // ben fails R1 and en is not tried
  }, /*check_flag=*/false);
}

}  // namespace
}  // namespace tesk
