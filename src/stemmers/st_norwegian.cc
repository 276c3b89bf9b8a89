// The "no" stemmer: the Snowball Norwegian stemmer. R1 starts after the
// first apostrophe when there is one; backward steps remove the main suffix,
// the t of a final dt or vt and other suffixes, and finally a trailing
// apostrophe.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct NorwegianContext {
  int32_t p1 = 0;
};

constexpr Grouping kV = grouping<"aeiouyåæêòóôø">;
constexpr Grouping kSEnding = grouping<"bcdfghjlmnoptvyz">;

constexpr auto NORWEGIAN_AMONG_1 = make_among_b({
    {"a", 1}, {"e", 1}, {"ede", 1}, {"ande", 1}, {"ende", 1}, {"ane", 1}, {"ene", 1}, {"hetene", 1},
    {"en", 1}, {"heten", 1}, {"ar", 1}, {"er", 1}, {"heter", 1}, {"as", 1}, {"es", 1}, {"edes", 1},
    {"endes", 1}, {"enes", 1}, {"hetenes", 1}, {"ens", 1}, {"hetens", 1}, {"ets", 1}, {"et", 1},
    {"het", 1}, {"ast", 1}, {"ers", 2}, {"s", 3}, {"erte", 4}, {"ert", 4},
});
static_assert(NORWEGIAN_AMONG_1.size() == 29);

// What may stand before ers: -1 rows keep it, and the longest row decides.
constexpr auto NORWEGIAN_AMONG_0 = make_among_b({
    {"", 1}, {"skap", 1}, {"hav", 1}, {"giv", 1}, {"ind"}, {"kk"}, {"nk"}, {"amm"}, {"omm"},
    {"kap"}, {"pp"}, {"lt"}, {"ast"}, {"øst"}, {"v"},
});
static_assert(NORWEGIAN_AMONG_0.size() == 15);

constexpr auto NORWEGIAN_AMONG_2 = make_among_b({{"dt"}, {"vt"}});
static_assert(NORWEGIAN_AMONG_2.size() == 2);

constexpr auto NORWEGIAN_AMONG_3 = make_among_b({
    {"leg", 1}, {"eleg", 1}, {"ig", 1}, {"eig", 1}, {"lig", 1}, {"elig", 1}, {"els", 1}, {"lov", 1},
    {"elov", 1}, {"slov", 1}, {"hetslov", 1},
});
static_assert(NORWEGIAN_AMONG_3.size() == 11);

void mark_regions(SnowballEnv& env, NorwegianContext& ctx) {
  ctx.p1 = env.limit();
  const int32_t apostrophe = env.find("'");
  if (apostrophe >= 0) {
    ctx.p1 = apostrophe + 1;
    return;
  }
  env.set_cursor(0);
  if (!env.gopast_grouping(kV)) return;
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = env.cursor();
}

// The s of a main suffix goes after a char of s_ending, after an r not
// preceded by e, or after a k preceded by a non-vowel.
bool s_may_go(SnowballEnv& env) {
  const int32_t start = env.cursor();
  if (env.in_grouping_b(kSEnding)) return true;
  env.set_cursor(start);
  if (env.eq_s_b("r")) {
    const int32_t r = env.cursor();
    if (!env.eq_s_b("e")) return true;
    env.set_cursor(r);
  }
  env.set_cursor(start);
  return env.eq_s_b("k") && env.out_grouping_b(kV);
}

void main_suffix(SnowballEnv& env, const NorwegianContext& ctx) {
  env.set_cursor(env.limit());
  switch (env.find_among_b_in_region(ctx.p1, NORWEGIAN_AMONG_1)) {
    case 1:
      env.slice_del();
      break;
    case 2:
      if (env.find_among_b(NORWEGIAN_AMONG_0) == 1) env.slice_del();
      break;
    case 3:
      if (s_may_go(env)) env.slice_del();
      break;
    case 4:
      env.slice_from("er");
      break;
  }
}

void consonant_pair(SnowballEnv& env, const NorwegianContext& ctx) {
  env.set_cursor(env.limit());
  const int32_t end = env.cursor();
  if (env.find_among_b_in_region(ctx.p1, NORWEGIAN_AMONG_2) == 0) return;
  env.set_cursor(end);
  env.set_ket(end);
  env.prev_char();
  env.set_bra(env.cursor());
  env.slice_del();
}

void other_suffix(SnowballEnv& env, const NorwegianContext& ctx) {
  env.set_cursor(env.limit());
  if (env.find_among_b_in_region(ctx.p1, NORWEGIAN_AMONG_3) != 0) env.slice_del();
}

bool final_apostrophe(SnowballEnv& env) {
  env.set_cursor(env.limit());
  return env.delete_s_b("'");
}

}  // namespace

bool stem_norwegian(SnowballEnv& env) {
  NorwegianContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  if (!env.hop(3)) return false;
  ctx.p1 = std::max(ctx.p1, env.cursor());
  env.set_cursor(0);
  env.enter_backward_mode();
  main_suffix(env, ctx);
  consonant_pair(env, ctx);
  other_suffix(env, ctx);
  const bool removed = final_apostrophe(env);
  env.leave_backward_mode();
  return removed;
}

}  // namespace tesk
