// Whether a test binary counts steps as its build means it to: the release
// test build and the fuzz build count (src/step_count.h), the sanitizer
// build does not, by design (CMakeLists.txt passes which, as
// TESK_STEP_COUNTING_EXPECTED). A step test opens with
// SKIP_WHERE_STEPS_ARE_NOT_COUNTED(): it skips where counting is off by
// design, and fails where it is expected and missing, so that a build that
// lost its counting cannot pass every step check in silence.
#ifndef TESK_TESTS_STEP_COUNTING_H_
#define TESK_TESTS_STEP_COUNTING_H_

#include <gtest/gtest.h>

#include "step_count.h"

#ifndef TESK_STEP_COUNTING_EXPECTED
#error "the build says whether this binary should count steps (TESK_STEP_COUNTING_EXPECTED)"
#endif

namespace tesk {
inline constexpr bool kStepCountingExpected = TESK_STEP_COUNTING_EXPECTED;
}  // namespace tesk

#define SKIP_WHERE_STEPS_ARE_NOT_COUNTED()                                                   \
  do {                                                                                       \
    if (!::tesk::step_count::kEnabled) {                                                     \
      if (::tesk::kStepCountingExpected) FAIL() << "this build should count steps and does not"; \
      GTEST_SKIP() << "steps are not counted in this build";                                 \
    }                                                                                        \
  } while (false)

#endif  // TESK_TESTS_STEP_COUNTING_H_
