// The driver of the per-language stemmer example tests: a table of words
// with the stem and the flag each must give, run through one entry point.
// Agreement with the stem vectors is checked by stemmers_test.cc.
#ifndef TESK_TESTS_STEM_EXAMPLES_H_
#define TESK_TESTS_STEM_EXAMPLES_H_

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "stemmers/snowball/snowball_env.h"

namespace tesk {

struct StemExample {
  std::string word;
  std::string stem;
  bool flag = true;  // what the entry point returns
};

// Stems each word with `fn` in an env of its own and expects its stem and,
// unless `check_flag` is false, its flag.
inline void expect_stems(StemFn fn, const std::vector<StemExample>& examples,
                         bool check_flag = true) {
  for (const StemExample& e : examples) {
    SnowballEnv env(e.word);
    const bool flag = fn(env);
    if (check_flag) {
      EXPECT_EQ(flag, e.flag) << e.word;
    }
    EXPECT_EQ(std::move(env).release(), e.stem) << e.word;
  }
}

}  // namespace tesk

#endif  // TESK_TESTS_STEM_EXAMPLES_H_
