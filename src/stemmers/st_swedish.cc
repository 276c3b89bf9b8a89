// The "sv" stemmer: the Snowball Swedish stemmer. Backward steps inside R1
// remove the main suffix (et and ets only after a consonant that follows a
// vowel, outside a list of stems), the last char of a consonant pair, and
// other suffixes.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct SwedishContext {
  int32_t p1 = 0;
};

constexpr Grouping kV = grouping<"aeiouyäåö">;
constexpr Grouping kSEnding = grouping<"bcdfghjklmnoprtvy">;
constexpr Grouping kOstEnding = grouping<"iklnprtuv">;

constexpr auto SWEDISH_AMONG_1 = make_among_b({
    {"a", 1}, {"arna", 1}, {"erna", 1}, {"heterna", 1}, {"orna", 1}, {"ad", 1}, {"e", 1},
    {"ade", 1}, {"ande", 1}, {"arne", 1}, {"are", 1}, {"aste", 1}, {"en", 1}, {"anden", 1},
    {"aren", 1}, {"heten", 1}, {"ern", 1}, {"ar", 1}, {"er", 1}, {"heter", 1}, {"or", 1}, {"as", 1},
    {"arnas", 1}, {"ernas", 1}, {"ornas", 1}, {"es", 1}, {"ades", 1}, {"andes", 1}, {"ens", 1},
    {"arens", 1}, {"hetens", 1}, {"erns", 1}, {"at", 1}, {"andet", 1}, {"het", 1}, {"ast", 1},
    {"s", 2}, {"et", 3},
});
static_assert(SWEDISH_AMONG_1.size() == 38);

// The stems whose et stays.
constexpr auto SWEDISH_AMONG_0 = make_among_b({
    {"fab"}, {"h"}, {"pak"}, {"rak"}, {"stak"}, {"kom"}, {"iet"}, {"cit"}, {"dit"}, {"alit"},
    {"ilit"}, {"mit"}, {"nit"}, {"pit"}, {"rit"}, {"sit"}, {"tit"}, {"uit"}, {"ivit"}, {"kvit"},
    {"xit"},
});
static_assert(SWEDISH_AMONG_0.size() == 21);

constexpr auto SWEDISH_AMONG_2 = make_among_b({
    {"dd"}, {"gd"}, {"nn"}, {"dt"}, {"gt"}, {"kt"}, {"tt"},
});
static_assert(SWEDISH_AMONG_2.size() == 7);

constexpr auto SWEDISH_AMONG_3 = make_among_b({
    {"ig", 1}, {"lig", 1}, {"els", 1}, {"öst", 2}, {"fullt", 3},
});
static_assert(SWEDISH_AMONG_3.size() == 5);

void mark_regions(SnowballEnv& env, SwedishContext& ctx) {
  ctx.p1 = env.limit();
  env.set_cursor(0);
  if (!env.hop(3)) return;
  const int32_t x = env.cursor();
  env.set_cursor(0);
  if (!env.gopast_grouping(kV)) return;
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = std::max(env.cursor(), x);
}

// With the cursor at the start of et: a non-vowel, after a vowel that is not
// the first char, and not one of the listed stems. The cursor is back at the
// start of et when it holds.
bool swedish_et_condition(SnowballEnv& env, SwedishContext&) {
  const int32_t start = env.cursor();
  if (!env.out_grouping_b(kV) || !env.in_grouping_b(kV)) return false;
  if (env.cursor() <= env.limit_backward()) return false;
  env.set_cursor(start);
  if (env.find_among_b(SWEDISH_AMONG_0) != 0) return false;
  env.set_cursor(start);
  return true;
}

void main_suffix(SnowballEnv& env, SwedishContext& ctx) {
  env.set_cursor(env.limit());
  switch (env.find_among_b_in_region(ctx.p1, SWEDISH_AMONG_1)) {
    case 1:
      env.slice_del();
      break;
    case 2: {
      const int32_t start = env.cursor();
      if (env.eq_s_b("et") && swedish_et_condition(env, ctx)) {
        env.set_bra(env.cursor());
        env.slice_del();
        break;
      }
      env.set_cursor(start);
      if (env.in_grouping_b(kSEnding)) env.slice_del();
      break;
    }
    case 3:
      if (swedish_et_condition(env, ctx)) env.slice_del();
      break;
  }
}

void consonant_pair(SnowballEnv& env, const SwedishContext& ctx) {
  env.set_cursor(env.limit());
  const int32_t end = env.cursor();
  if (env.find_among_b_in_region(ctx.p1, SWEDISH_AMONG_2) == 0) return;
  env.set_cursor(end);
  env.set_ket(end);
  env.prev_char();
  env.set_bra(env.cursor());
  env.slice_del();
}

void other_suffix(SnowballEnv& env, const SwedishContext& ctx) {
  env.set_cursor(env.limit());
  switch (env.find_among_b_in_region(ctx.p1, SWEDISH_AMONG_3)) {
    case 1:
      env.slice_del();
      break;
    case 2:
      if (env.in_grouping_b(kOstEnding)) env.slice_from("ös");
      break;
    case 3:
      env.slice_from("full");
      break;
  }
}

}  // namespace

bool stem_swedish(SnowballEnv& env) {
  SwedishContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  main_suffix(env, ctx);
  consonant_pair(env, ctx);
  other_suffix(env, ctx);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
