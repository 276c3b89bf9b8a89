// The "nl-porter" stemmer: the older, Porter-style Snowball Dutch stemmer.
// Removes accents, marks the i and y that act as consonants, strips a few
// endings in R1 and R2 and undoubles consonants and vowels. Shares nothing
// with the "nl" stemmer (st_dutch) but the runtime.
#include <algorithm>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct DutchPorterContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
  bool e_found = false;
};

constexpr Grouping kDutchPorterV = grouping<"aeiouyè">;
constexpr Grouping kDutchPorterVJ = grouping<"aeijouyè">;
// I is the i marked as a consonant.
constexpr Grouping kDutchPorterVI = grouping<"Iaeiouyè">;

constexpr auto DUTCH_PORTER_AMONG_0 = make_among({
    {"á", 1}, {"ä", 1}, {"é", 2}, {"ë", 2}, {"í", 3}, {"ï", 3},
    {"ó", 4}, {"ö", 4}, {"ú", 5}, {"ü", 5}, {"", 6},
});
static_assert(DUTCH_PORTER_AMONG_0.size() == 11);

constexpr auto DUTCH_PORTER_AMONG_1 = make_among({{"Y", 1}, {"I", 2}, {"", 3}});
static_assert(DUTCH_PORTER_AMONG_1.size() == 3);

constexpr auto DUTCH_PORTER_AMONG_3 = make_among_b({
    {"heden", 1}, {"en", 2}, {"ene", 2}, {"s", 3}, {"se", 3},
});
static_assert(DUTCH_PORTER_AMONG_3.size() == 5);

constexpr auto DUTCH_PORTER_AMONG_4 = make_among_b({
    {"end", 1}, {"ing", 1}, {"ig", 2}, {"lijk", 3}, {"baar", 4}, {"bar", 5},
});
static_assert(DUTCH_PORTER_AMONG_4.size() == 6);

constexpr auto DUTCH_PORTER_AMONG_2 = make_among_b({{"dd"}, {"kk"}, {"tt"}});
static_assert(DUTCH_PORTER_AMONG_2.size() == 3);

constexpr auto DUTCH_PORTER_AMONG_5 = make_among_b({{"aa"}, {"ee"}, {"oo"}, {"uu"}});
static_assert(DUTCH_PORTER_AMONG_5.size() == 4);

constexpr AmongStarts kAccentStarts = among_starts(DUTCH_PORTER_AMONG_0);
constexpr AmongStarts kMarkStarts = among_starts(DUTCH_PORTER_AMONG_1);

// Accents off, an initial y and every i or y that acts as a consonant
// marked. Each rewrite keeps the position of what follows.
void prelude(SnowballEnv& env) {
  env.set_cursor(0);
  while (true) {
    // Where no accented row starts only the empty row could match.
    if (env.skip_unstarted_char(kAccentStarts)) continue;
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(DUTCH_PORTER_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("a"); break;
      case 2: env.slice_from("e"); break;
      case 3: env.slice_from("i"); break;
      case 4: env.slice_from("o"); break;
      case 5: env.slice_from("u"); break;
      default: break;
    }
    if (among_var != 6) continue;
    if (env.cursor() >= env.limit()) break;
    env.next_char();
  }

  env.set_cursor(0);
  env.set_bra(0);
  if (env.eq_s("y")) {
    env.set_ket(env.cursor());
    env.slice_from("Y");
  }

  // After a vowel: an i before a vowel becomes I, a y becomes Y. A mark is
  // no vowel, so it never opens the next test.
  for (int32_t c = 0; c < env.limit();) {
    env.set_cursor(c);
    if (env.in_grouping(kDutchPorterV)) {
      env.set_bra(env.cursor());
      if (env.eq_s("i")) {
        env.set_ket(env.cursor());
        if (env.in_grouping(kDutchPorterV)) env.slice_from("I");
      } else if (env.eq_s("y")) {
        env.set_ket(env.cursor());
        env.slice_from("Y");
      }
    }
    env.set_cursor(c);
    env.next_char();
    c = env.cursor();
  }
}

// gopast v, then gopast non-v; false at the end of the word.
bool gopast_v_non_v(SnowballEnv& env) {
  return env.gopast_grouping(kDutchPorterV) && env.gopast_non_grouping(kDutchPorterV);
}

// p1 lies at least three chars into the word; the search for p2 goes on
// from where the search for p1 stopped.
void mark_regions(SnowballEnv& env, DutchPorterContext& ctx) {
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (!env.hop(3)) return;
  const int32_t x = env.cursor();
  env.set_cursor(0);
  if (!gopast_v_non_v(env)) return;
  ctx.p1 = std::max(env.cursor(), x);
  if (gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

void dutch_porter_undouble(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.find_among_b(DUTCH_PORTER_AMONG_2) == 0) return;
  env.set_cursor(c);
  env.set_ket(c);
  env.prev_char();
  env.set_bra(env.cursor());
  env.slice_del();
}

void dutch_porter_e_ending(SnowballEnv& env, DutchPorterContext& ctx) {
  ctx.e_found = false;
  env.set_ket(env.cursor());
  if (!env.eq_s_b("e")) return;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  if (c < ctx.p1 || !env.out_grouping_b(kDutchPorterV)) return;
  env.set_cursor(c);
  env.slice_del();
  ctx.e_found = true;
  dutch_porter_undouble(env);
}

// The en or ene between `bra` and `ket`, with the cursor at `bra`: goes
// after a non-vowel unless the word before it ends in gem.
void en_ending(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (!env.out_grouping_b(kDutchPorterV)) return;
  env.set_cursor(c);
  if (env.eq_s_b("gem")) return;
  env.slice_del();
  dutch_porter_undouble(env);
}

// Each step starts at the end of the word; after an among search the cursor
// is at `bra`, the start of the ending, which the region tests compare.

void step_1(SnowballEnv& env, const DutchPorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_PORTER_AMONG_3);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1:
      env.slice_from("heid");
      break;
    case 2:
      en_ending(env);
      break;
    case 3:
      if (env.out_grouping_b(kDutchPorterVJ)) env.slice_del();
      break;
  }
}

void step_3(SnowballEnv& env, const DutchPorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b("heid")) return;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  if (c < ctx.p2 || env.eq_s_b("c")) return;
  env.slice_del();
  env.set_ket(env.cursor());
  if (!env.eq_s_b("en")) return;
  env.set_bra(env.cursor());
  if (env.cursor() >= ctx.p1) en_ending(env);
}

void step_4(SnowballEnv& env, DutchPorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_PORTER_AMONG_4);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p2) return;
  switch (among_var) {
    case 1: {
      env.slice_del();
      const int32_t end = env.cursor();
      env.set_ket(end);
      if (env.eq_s_b("ig")) {
        env.set_bra(env.cursor());
        if (env.cursor() >= ctx.p2 && !env.eq_s_b("e")) {
          env.slice_del();
          break;
        }
      }
      env.set_cursor(end);
      dutch_porter_undouble(env);
      break;
    }
    case 2:
      if (!env.eq_s_b("e")) env.slice_del();
      break;
    case 3:
      env.slice_del();
      dutch_porter_e_ending(env, ctx);
      break;
    case 4:
      env.slice_del();
      break;
    case 5:
      if (ctx.e_found) env.slice_del();
      break;
  }
}

// A doubled vowel before a final consonant loses its second half.
void step_5(SnowballEnv& env) {
  env.set_cursor(env.limit());
  if (!env.out_grouping_b(kDutchPorterVI)) return;
  const int32_t c = env.cursor();
  if (env.find_among_b(DUTCH_PORTER_AMONG_5) == 0 || !env.out_grouping_b(kDutchPorterV)) return;
  env.set_cursor(c);
  env.set_ket(c);
  env.prev_char();
  env.set_bra(env.cursor());
  env.slice_del();
}

void postlude(SnowballEnv& env) {
  env.set_cursor(0);
  while (true) {
    // Only a mark starts a row other than the empty one.
    if (env.skip_unstarted_char(kMarkStarts)) continue;
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(DUTCH_PORTER_AMONG_1);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("y"); break;
      case 2: env.slice_from("i"); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace

bool stem_dutch_porter(SnowballEnv& env) {
  DutchPorterContext ctx;
  prelude(env);
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  step_1(env, ctx);
  env.set_cursor(env.limit());
  dutch_porter_e_ending(env, ctx);
  step_3(env, ctx);
  step_4(env, ctx);
  step_5(env);
  env.leave_backward_mode();
  postlude(env);
  return true;
}

}  // namespace tesk
