// The "da" stemmer: the Snowball Danish stemmer. R1 starts after the first
// apostrophe when there is one; backward steps remove the main suffix, a
// consonant pair's last char, other suffixes and a doubled consonant, and
// finally a trailing apostrophe.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// p1 starts R1. ch holds the consonant that undouble compares with the char before it.
struct DanishContext {
  int32_t p1 = 0;
  std::string ch;
};

constexpr Grouping kV = grouping<"aeiouyåæø">;
// A final s is deleted by main_suffix only when a char from this set comes before it.
constexpr Grouping kSEnding = grouping<"'abcdfghjklmnoprtvyzå">;
constexpr Grouping kC = grouping<"bdfgklmnprst">;

constexpr auto DANISH_AMONG_0 = make_among_b({
    {"hed", 1}, {"ethed", 1}, {"ered", 1}, {"e", 1}, {"erede", 1}, {"ende", 1}, {"erende", 1},
    {"ene", 1}, {"erne", 1}, {"ere", 1}, {"en", 1}, {"heden", 1}, {"eren", 1}, {"er", 1},
    {"heder", 1}, {"erer", 1}, {"heds", 1}, {"es", 1}, {"endes", 1}, {"erendes", 1}, {"enes", 1},
    {"ernes", 1}, {"eres", 1}, {"ens", 1}, {"hedens", 1}, {"erens", 1}, {"ers", 1}, {"ets", 1},
    {"erets", 1}, {"et", 1}, {"eret", 1}, {"s", 2},
});
static_assert(DANISH_AMONG_0.size() == 32);

constexpr auto DANISH_AMONG_1 = make_among_b({{"gd"}, {"dt"}, {"gt"}, {"kt"}});
static_assert(DANISH_AMONG_1.size() == 4);

constexpr auto DANISH_AMONG_2 = make_among_b({
    {"ig", 1}, {"lig", 1}, {"elig", 1}, {"els", 1}, {"løst", 2},
});
static_assert(DANISH_AMONG_2.size() == 5);

void mark_regions(SnowballEnv& env, DanishContext& ctx) {
  ctx.p1 = env.limit();
  // An apostrophe puts p1 just after the first one and skips the vowel scan. For example, "bil's"
  // gets p1 = 4.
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

void main_suffix(SnowballEnv& env, const DanishContext& ctx) {
  env.set_cursor(env.limit());
  // The search is held to R1. Result 2, a lone s, is deleted only after a char of kSEnding.
  switch (env.find_among_b_in_region(ctx.p1, DANISH_AMONG_0)) {
    case 1:
      env.slice_del();
      break;
    case 2:
      if (env.in_grouping_b(kSEnding)) env.slice_del();
      break;
  }
}

// Deletes the last char of a gd, dt, gt or kt that lies in R1 at the cursor, so "gd" becomes "g".
// The caller must place the cursor first.
bool danish_consonant_pair(SnowballEnv& env, DanishContext& ctx) {
  const int32_t end = env.cursor();
  if (env.find_among_b_in_region(ctx.p1, DANISH_AMONG_1) == 0) return false;
  env.set_cursor(end);
  env.set_ket(end);
  env.prev_char();  // a pair was found, so a char lies before the cursor
  env.set_bra(env.cursor());
  env.slice_del();
  return true;
}

void other_suffix(SnowballEnv& env, DanishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // A final "igst" loses its "st", giving "ig", which the table step below can then remove. This
  // test has no region limit.
  if (env.eq_s_b("st")) {
    env.set_bra(env.cursor());
    if (env.eq_s_b("ig")) env.slice_del();
  }
  env.set_cursor(env.limit());
  switch (env.find_among_b_in_region(ctx.p1, DANISH_AMONG_2)) {
    case 1:
      env.slice_del();
      env.set_cursor(env.limit());
      // After -ig, -lig, -elig or -els goes, a consonant pair now at the end loses its last char.
      danish_consonant_pair(env, ctx);
      break;
    case 2:
      env.slice_from("løs");
      break;
  }
}

void undouble(SnowballEnv& env, DanishContext& ctx) {
  env.set_cursor(env.limit());
  if (env.cursor() < ctx.p1) return;
  // The backward limit is raised to p1 so that the last consonant must lie in R1. It is then
  // restored, so the twin may lie before p1. For example, a final "nn" becomes "n".
  const int32_t saved = env.limit_backward();
  env.set_limit_backward(ctx.p1);
  env.set_ket(env.cursor());
  const bool consonant = env.in_grouping_b(kC);
  env.set_bra(env.cursor());
  env.set_limit_backward(saved);
  if (!consonant) return;
  // slice_to copies the consonant, and eq_s_b then compares it with the char before it.
  ctx.ch = env.slice_to();
  if (env.eq_s_b(ctx.ch)) env.slice_del();
}

bool final_apostrophe(SnowballEnv& env) {
  env.set_cursor(env.limit());
  // Returns whether a trailing apostrophe was deleted, and stem_danish returns this as its own
  // result.
  return env.delete_s_b("'");
}

}  // namespace

bool stem_danish(SnowballEnv& env) {
  DanishContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  // Words under three chars are left as they are and return false.
  if (!env.hop(3)) return false;
  // R1 never starts before the position three chars in.
  ctx.p1 = std::max(ctx.p1, env.cursor());
  env.set_cursor(0);
  env.enter_backward_mode();
  main_suffix(env, ctx);
  // danish_consonant_pair starts from the cursor, so it is put at the end first.
  env.set_cursor(env.limit());
  danish_consonant_pair(env, ctx);
  other_suffix(env, ctx);
  undouble(env, ctx);
  const bool removed = final_apostrophe(env);
  env.leave_backward_mode();
  return removed;
}

}  // namespace tesk
