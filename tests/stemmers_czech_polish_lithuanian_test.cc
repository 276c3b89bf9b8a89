// Worked examples of the "cs", "pl" and "lt" stemmers, with the flag each
// returns. Their agreement with the stem vectors is checked, with every
// other stemmer's, by stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Czech, Examples) {
  expect_stems(stem_czech, {
      {"", "", false},
      {"ab", "ab", false},           // fewer than three chars
      {"oko", "oko", true},          // p1 is never before the end of the third char
      {"žena", "žen", true},
      {"ženách", "žen", true},
      {"chlapec", "chlapk", true},   // -ec after a consonant: -c, palatalised to -k
      {"konec", "konc", true},       // but nc stays
      {"myslete", "mysl", true},     // -ete after l goes
      {"nesete", "neset", true},     // after es it becomes -et
      {"budete", "budet", true},
      {"bratrův", "bratr", true},    // possessive
      {"sestřin", "sestř", true},
  });
}

TEST(Polish, Examples) {
  expect_stems(stem_polish, {
      {"", "", false},
      {"ń", "ń", false},             // the only char is not folded
      {"cie", "cie", false},         // the first two chars are never touched
      {"psie", "psie", false},       // noun rows hold only in R1
      {"kota", "kot", true},
      {"strona", "stron", true},
      {"grają", "gr", true},         // verb rows hold anywhere after two chars
      {"mogłeś", "mogł", true},
      {"ćwiczyliście", "ćwiczył", true},
      {"szybszy", "szyb", true},     // -y, then the adjective's -sz
      {"koń", "kon", true},          // final letter folded when no ending went
      {"być", "byc", true},
      {"chomsky'ego", "chomsky", true},  // the apostrophe the ending left goes too
  });
}

TEST(Lithuanian, Examples) {
  expect_stems(stem_lithuanian, {
      {"", "", false},
      {"namai", "nam", false},
      {"akis", "ak", false},         // a short word's initial a counts for p1
      {"akmenys", "akmen", false},   // a long word's does not
      {"aitės", "ait", false},       // conflict row first, then step 1
      {"padegdavo", "padeg", false},  // step 1, then -dav of step 2
      {"vlsč", "vlst", false},
      {"namas'", "namas", true},     // the apostrophe goes last, so -as stays
  });
}

}  // namespace
}  // namespace tesk
