// Worked examples of the "ar" stemmer. Its agreement with the stem vectors
// is checked, with every other stemmer's, by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Arabic, Examples) {
  expect_stems(stem_arabic, {
      {"", ""},
      {"hello", "hello"},
      {"١٢٣", "123"},            // Arabic-Indic digits
      {"كِتَاب", "كتاب"},          // harakat go
      {"كتـــاب", "كتاب"},        // and tatweel
      {"الكتاب", "كتاب"},         // the article marks a defined noun, then goes
      {"بالكتاب", "كتاب"},
      {"المكتبات", "مكتب"},       // -at goes although noun step 3 then fails
      {"مكتبة", "مكتب"},          // the same for teh marbuta
      {"كتبوا", "كتب"},           // verb step 2b
      {"كتابهم", "كتاب"},         // verb step 1 alone
      {"يكتبون", "يكتب"},         // verb step 2a, -un with six chars
      {"كتبون", "كتبون"},         // five chars are too few for -un and for noun step 1b
      {"سيكتب", "يكتب"},          // the future prefix
      {"مبدأ", "مبدء"},           // a final carrier becomes hamza
      {"سأكتب", "اكتب"},          // an inner one becomes its letter
      {"بكتب", "كتب"},
      {"بايع", "بايع"},           // ba- bars the shorter bi- and the verb prefixes
  });
}

// The presentation forms are the generated rows: a letter in its four
// shapes, the ends of the block and the lam-alef ligatures.
TEST(Arabic, PresentationFormsBecomeTheirLetters) {
  expect_stems(stem_arabic, {
      {"\uFEDB\uFE98\uFE8E\uFE8F", "كتاب"},  // initial kaf, medial teh, final alef, isolated beh
      {"\uFE80", "ء"},                      // the first row
      {"\uFEF4", "ي"},                      // the last letter form
      {"\uFEB3\uFEFC\uFEE1", "سلام"},         // lam-alef, final
      {"\uFEF7\uFEA3\uFEAA", "لاحد"},         // lam with alef with hamza above
      {"\uFEF9\uFEE3\uFE8E\uFEE3", "لامام"},   // with hamza below
      {"\uFEF5", "لء"},                     // with madda: a final carrier becomes hamza
  });
}

}  // namespace
}  // namespace tesk
