// Worked examples of the "ru" and "sr" stemmers. Their agreement with the
// stem vectors is checked by stemmers_test.cc; the Serbian vectors are all
// Latin, so the Cyrillic path is shown here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Russian, Examples) {
  expect_stems(stem_russian, {
      {"", ""},
      {"вёрткий", "вертк"},  // ё folds to е, then the adjective goes
      {"верткий", "вертк"},
      {"ёжик", "ежик"},      // folded only
      {"вздр", "вздр"},      // no vowel: nothing lies in the region
      {"прочитав", "прочита"},    // gerund after а
      {"стоявшись", "стоя"},      // gerund after я
      {"готов", "гот"},           // в without а or я is no gerund: the noun ending goes
      {"одевался", "одева"},      // reflexive, then a verb ending after а
      {"читающий", "чита"},       // adjective, then a participle after а
      {"линии", "лин"},           // noun ending ии
      {"прозрачность", "прозрачн"},  // ость in R2
      {"радость", "радост"},         // ость before R2 stays
      {"красивейший", "красив"},     // superlative
      {"длинный", "длин"},           // нн becomes н
      {"день", "ден"},               // soft sign
  });
}

TEST(Serbian, Examples) {
  expect_stems(stem_serbian, {
      {"", ""},
      // Both scripts give the same Latin stem.
      {"књига", "knjig"},
      {"knjiga", "knjig"},
      {"читајући", "čita"},
      {"čitajući", "čita"},
      {"бијели", "bel"},  // ije between consonants becomes e
      {"bijeli", "bel"},
      {"ђак", "đak"},
      {"djak", "đak"},    // dj becomes đ
      {"djete", "det"},   // je between consonants becomes e
      {"gradjanin", "građan"},
      // Endings spelled without diacritics apply only to words without any.
      {"citajuci", "cita"},
      {"čitajuci", "čitajuc"},
      {"cajan", "cajn"},
      {"čajan", "čajn"},
      {"šcajan", "šcaja"},  // with a diacritic, cajan is not respelled first
      // An r well before the first vowel starts the region after it.
      {"prstu", "prst"},
      {"prst", "prst"},
  });
}

}  // namespace
}  // namespace tesk
