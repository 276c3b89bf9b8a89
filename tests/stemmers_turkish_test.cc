// Worked examples of the "tr" stemmer. Its agreement with the stem vectors
// is checked by stemmers_test.cc; the lowercasing that comes before it, by
// language_test.cc.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stemmers/stemmers.h"
#include "stem_examples.h"

namespace tesk {
namespace {

TEST(Turkish, Examples) {
  expect_stems(stem_turkish, {
      {"", "", false},
      {"ev", "ev", false},      // fewer than two vowels
      {"gerd", "gerd", false},  // not even the final d is touched
      {"ad", "ad", false},
      {"soyad", "soyad", false},  // reserved: keeps its d, takes no vowel
      {"crawford", "crawfordu", true},  // a final d takes the vowel of its last vowel
      {"download", "downloadı", true},
      {"determined", "determinedi", true},
      {"ankaragücü", "ankaragüç", true},  // possessive, then c respelled
      {"icler", "ic", false},             // -lAr ends the stemming, no postlude
      {"denediler", "denedi", false},
      {"biyologlara", "biyologu", true},  // the g left by the suffixes takes u
      {"aldıysanız", "aldı", true},
  });
}

// The pipeline would split or trim these, so the entry is called directly.
TEST(Turkish, Apostrophes) {
  expect_stems(stem_turkish, {
      {"ankara'da", "ankar", true},  // the proper-noun suffix goes first
      {"efendimiz'in", "efendi", true},
      {"adamı''", "ada", true},     // from the first apostrophe on
      {"'ankara", "ankar", true},   // leading apostrophes go
      {"''ev", "ev", false},
      {"ab'", "ab", false},         // the apostrophe is the third char
      {"k'", "k'", false},          // the second: it stays
      {"a'b'c", "a'b", false},      // the first apostrophe from the third char on
  });
  // The proper-noun suffix goes before any other step.
  EXPECT_EQ(run_stemmer(stem_turkish, "ankara'da"), run_stemmer(stem_turkish, "ankara"));
}

}  // namespace
}  // namespace tesk
