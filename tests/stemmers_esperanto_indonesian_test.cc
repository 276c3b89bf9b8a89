// Worked examples of the "eo" and "id" stemmers, including the Esperanto
// words with an apostrophe or a hyphen that the pipeline would never hand
// them whole. Their agreement with the stem vectors is checked by
// stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Esperanto, Examples) {
  expect_stems(stem_esperanto, {
      {"", ""},
      {"cxu", "ĉu"},              // x-system; then one vowel: stays
      {"kafé", "kafe"},           // foreign: nothing more
      {"kafé-domo", "kafe-dom"},  // the hyphen clears foreign
      {"domojn", "dom"},
      {"domoj", "dom"},
      {"belaj", "bel"},
      {"kuris", "kur"},
      {"la", "la"},
      {"mi", "mi"},               // pronouns
      {"lin", "li"},
      {"ilin", "ili"},
      {"kiun", "kiu"},            // correlatives
      {"kiujn", "kiu"},
      {"tien", "tie"},
      {"ĉiu", "ĉiu"},
      {"amen", "amen"},           // uninflected
      {"dektri", "dektri"},       // merged numeral
      {"unujn", "unu"},
      {"tiel", "tiel"},           // no ending
      {"kat'", "kat"},            // elided o
      {"'stas", "est"},
      {"l'", "la"},
      {"10-a", "10"},             // the hyphen goes with the ending
      {"3-a", "3"},
      {"2jn", "2"},               // a lone j or n after a digit
      {"kanguruj", "kanguruj"},   // but not after a letter
  });
}

TEST(Indonesian, Examples) {
  expect_stems(stem_indonesian, {
      {"", ""},
      {"buku", "buku"},           // fewer than three vowels
      {"bukunya", "buku"},        // measure falls to 2: nothing more
      {"makanan", "makan"},
      {"membaca", "baca"},
      {"menyapu", "sapu"},
      {"mendengarkan", "dengar"},
      {"pelajaran", "ajar"},      // second-order prefix, then the suffix
  });
}

}  // namespace
}  // namespace tesk
