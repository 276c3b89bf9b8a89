// The routines that the Spanish, Portuguese, Italian and Romanian stemmers
// share.
#include "stemmers/romance_shared.h"

namespace tesk {
namespace {

// Moves the cursor to pV; false when the way the first two chars choose
// finds nothing. Each failing way also rules out the others: a first vowel
// is no non-vowel, and a second char that fails one test passes the other.
bool find_pV(SnowballEnv& env, const Grouping& v) {
  if (env.in_grouping(v)) {
    if (env.out_grouping(v)) return env.gopast_grouping(v);
    return env.in_grouping(v) && env.gopast_non_grouping(v);
  }
  if (!env.out_grouping(v)) return false;  // the empty word
  if (env.out_grouping(v)) return env.gopast_grouping(v);
  if (!env.in_grouping(v) || env.cursor() >= env.limit()) return false;
  env.next_char();
  return true;
}

}  // namespace

RomanceRegions romance_mark_regions(SnowballEnv& env, const Grouping& v) {
  RomanceRegions r{env.limit(), env.limit(), env.limit()};
  env.set_cursor(0);
  if (find_pV(env, v)) r.pV = env.cursor();
  env.set_cursor(0);
  if (env.gopast_grouping(v) && env.gopast_non_grouping(v)) {
    r.p1 = env.cursor();
    if (env.gopast_grouping(v) && env.gopast_non_grouping(v)) r.p2 = env.cursor();
  }
  env.set_cursor(0);
  return r;
}

void romance_mark_u_i(SnowballEnv& env, const Grouping& v) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    const int32_t at = env.cursor();
    if (env.in_grouping(v) && env.cursor() < env.limit()) {
      const int32_t letter_at = env.cursor();
      const char letter = env.at(letter_at);
      if (letter == 'u' || letter == 'i') {
        env.next_char();
        if (env.in_grouping(v)) {
          env.set_bra(letter_at);
          env.set_ket(letter_at + 1);
          env.slice_from(letter == 'u' ? "U" : "I");
        }
      }
      // Trying this position again after a rewrite would meet the marked
      // letter, which is no vowel: the scan moves on at once instead.
    }
    env.set_cursor(at);
    env.next_char();
  }
  env.set_cursor(0);
}

void romance_restore_u_i(SnowballEnv& env) {
  static constexpr AmongStarts kMarkStarts = among_starts(SHARED_AMONG_2);
  env.set_cursor(0);
  if (!env.may_match_ahead(kMarkStarts)) return;  // nothing to restore
  while (true) {
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(SHARED_AMONG_2);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1:
        env.slice_from("i");
        break;
      case 2:
        env.slice_from("u");
        break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace tesk
