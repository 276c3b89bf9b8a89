// Stemming with the runtime's gap closed after every edit: the word kept as
// one run of bytes, which no stem may tell apart from the gap the edits
// leave. Shared by the differential test and its fuzz target.
#ifndef TESK_TESTS_STEM_GAP_H_
#define TESK_TESTS_STEM_GAP_H_

#include <string>
#include <utility>

#include "languages/single_languages.h"
#include "languages/word_case.h"
#include "normalizer.h"
#include "stemmers/snowball/snowball_env.h"

namespace tesk {

// run_stemmer(fn, word), but with the gap closed after each of fn's edits.
inline std::string stem_with_gap_closed(StemFn fn, std::string word) {
  SnowballEnv env(std::move(word));
  env.close_gap_after_each_edit();
  fn(env);
  return std::move(env).release();
}

// The two stems of `word` (any valid UTF-8) under `row`, lowercased first
// as the row's language lowercases a word before stemming it.
struct GapStems {
  std::string kept;    // as the runtime keeps its gap
  std::string closed;  // with the gap closed after every edit
};
inline GapStems stem_both_ways(const StemmerTableRow& row, std::string word) {
  lowercase_word(word, case_folding_of(row.code) == CaseFolding::kTurkish);
  std::string closed = stem_with_gap_closed(row.stemmer, word);
  return {run_stemmer(row.stemmer, std::move(word)), std::move(closed)};
}

}  // namespace tesk

#endif  // TESK_TESTS_STEM_GAP_H_
