// The routines that the two English Snowball-model stemmers share.
#include "stemmers/english_shared.h"

namespace tesk {

bool english_gopast_v_non_v(SnowballEnv& env) {
  return env.gopast_grouping(kEnglishV) && env.gopast_non_grouping(kEnglishV);
}

bool english_vowel_before(SnowballEnv& env) {
  const int32_t c = env.cursor();
  const bool found = env.go_out_grouping_b(kEnglishV);
  env.set_cursor(c);
  return found;
}

void english_mark_ys(SnowballEnv& env, bool& Y_found) {
  // A y turned into Y is not a vowel, so one pass from left to right marks
  // exactly what rescanning from each marked vowel would.
  while (env.cursor() < env.limit()) {
    if (!env.in_grouping(kEnglishV)) {
      env.next_char();
      continue;
    }
    const int32_t after_vowel = env.cursor();
    env.set_bra(after_vowel);
    if (env.eq_s("y")) {
      env.set_ket(env.cursor());
      env.slice_from("Y");
      Y_found = true;
      env.set_cursor(after_vowel);
    }
  }
}

void english_restore_ys(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    env.set_bra(env.cursor());
    if (env.eq_s("Y")) {
      env.set_ket(env.cursor());
      env.slice_from("y");
    } else {
      env.next_char();
    }
  }
}

}  // namespace tesk
