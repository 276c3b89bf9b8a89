// Worked examples of the Hindi ("hi"), Nepali ("ne") and Tamil ("ta")
// stemmers. Their agreement with the stem vectors is checked by
// stemmers_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Hindi, Examples) {
  expect_stems(stem_hindi, {
      {"", "", false},
      {"ा", "ा", false},            // nothing lies after the first char
      {"लिखती", "लिख", true},       // ती after the consonant ख
      {"खाती", "ख", true},          // the longer ाती wins
      {"अवंती", "अवंत", true},       // ं is no consonant: only ी goes
      {"किताबें", "किताब", true},
      // ता after the consonant U+095B, written as escapes: it must stay one
      // code point, and the grouping must hold it as one.
      {"\u092C\u093F\u095B\u0924\u093E", "\u092C\u093F\u095B", true},
  });
}

TEST(Nepali, Examples) {
  expect_stems(stem_nepali, {
      {"", "", true},
      {"घरमा", "घर", true},        // a case ending
      {"केटाहरू", "केटा", true},    // a plural ending in the repetition
      {"घरकि", "घर", true},
      {"घरेकि", "घरेकि", true},     // कि stays after े
  });
}

TEST(Tamil, Examples) {
  expect_stems(stem_tamil, {
      {"", "", false},
      {"மரம்", "மரம்", false},          // four chars: only mended
      {"பாடங்கள்", "பாடம்", true},      // plural, then ங் becomes ம்
      {"வீட்டில்", "வீடு", true},       // case ending, then ட்ட் becomes டு
      // A final த்த் becomes ம் only once the case step changed the word;
      // before that it goes as a doubled hard consonant.
      {"பாடத்தில்", "பாடம்", true},
      {"பாடத்த்", "பாட", false},
  });
}

}  // namespace
}  // namespace tesk
