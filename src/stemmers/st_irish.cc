// The "ga" stemmer: an Irish initial mutation undone at the start of the
// word, then one noun, one derivational and one verb suffix removed or
// respelled from the end, each within its region.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Vowels, accented ones included, used for all three region marks.
constexpr Grouping kV = grouping<"aeiouáéíóú">;

// pV lies after the first vowel, p1 after the first non-vowel following it, and p2 after the next
// vowel and non-vowel.
struct IrishContext {
  int32_t pV = 0;
  int32_t p1 = 0;
  int32_t p2 = 0;
};

// Mutated starts, grouped by the consonant they come from; among_var picks the replacement in
// kUnmutated.
constexpr auto IRISH_AMONG_0 = make_among({
    {"b'", 1}, {"d'", 1}, {"h-", 1}, {"m'", 1}, {"n-", 1}, {"t-", 1},
    {"bhf", 2}, {"d'fh", 2}, {"fh", 2},
    {"sh", 3}, {"ts", 3},
    {"bh", 4}, {"mb", 4},
    {"ch", 5}, {"gc", 5},
    {"dh", 6}, {"nd", 6},
    {"gh", 7}, {"ng", 7},
    {"bp", 8}, {"ph", 8},
    {"dt", 9}, {"th", 9},
    {"mh", 10},
});
static_assert(IRISH_AMONG_0.size() == 24);

constexpr auto IRISH_AMONG_1 = make_among_b({
    {"íochta", 1}, {"aíochta", 1}, {"abh", 1}, {"eabh", 1}, {"ibh", 1}, {"aibh", 1}, {"amh", 1},
    {"eamh", 1}, {"imh", 1}, {"aimh", 1}, {"íocht", 1}, {"aíocht", 1},
    {"ire", 2}, {"aire", 2}, {"irí", 2}, {"airí", 2},
});
static_assert(IRISH_AMONG_1.size() == 16);

constexpr auto IRISH_AMONG_2 = make_among_b({
    {"achta", 1}, {"eachta", 1}, {"ach", 1}, {"each", 1}, {"achtúil", 1}, {"eachtúil", 1},
    {"acht", 1}, {"eacht", 1},
    {"arcachta", 2}, {"arcacht", 2}, {"arcachtaí", 2},
    {"gineach", 3}, {"gineas", 3}, {"ginis", 3},
    {"grafaíochta", 4}, {"grafaíoch", 4}, {"grafaíocht", 4}, {"grafaíochtaí", 4},
    {"patacha", 5}, {"paite", 5}, {"patach", 5}, {"pataigh", 5},
    {"óideacha", 6}, {"óideach", 6}, {"óidigh", 6},
});
static_assert(IRISH_AMONG_2.size() == 25);

constexpr auto IRISH_AMONG_3 = make_among_b({
    {"imid", 1}, {"aimid", 1}, {"ímid", 1}, {"aímid", 1}, {"faidh", 1}, {"fidh", 1},
    {"adh", 2}, {"eadh", 2}, {"áil", 2}, {"ain", 2}, {"tear", 2}, {"tar", 2},
});
static_assert(IRISH_AMONG_3.size() == 12);

void initial_mutation(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  const int32_t among_var = env.find_among(IRISH_AMONG_0);
  if (among_var == 0) return;
  env.set_ket(env.cursor());
  // Indexed by among_var - 1. Row 10 (mh) maps to m and group 2 (bhf, d'fh, fh) maps to f, so
  // bhfear becomes fear.
  constexpr std::string_view kUnmutated[] = {"", "f", "s", "b", "c", "d", "g", "p", "t", "m"};
  env.slice_from(kUnmutated[among_var - 1]);
}

void mark_regions(SnowballEnv& env, IrishContext& ctx) {
  // All three default to limit, so a region that is not found stays empty and suffixes tested
  // against it are kept.
  ctx.pV = ctx.p1 = ctx.p2 = env.limit();
  env.set_cursor(0);
  // Each early return leaves the later marks at limit.
  if (!env.gopast_grouping(kV)) return;
  ctx.pV = env.cursor();
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = env.cursor();
  if (!env.gopast_grouping(kV)) return;
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p2 = env.cursor();
}

// From the end of the word, the among search of `table`: ket at the end,
// bra at the start of the match; 0 when nothing matched.
template <size_t N>
int32_t search_from_end(SnowballEnv& env,
                        const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(table);
  // No region test here, so every match is returned; the callers compare bra with the region that
  // fits each result.
  if (among_var != 0) env.set_bra(env.cursor());
  return among_var;
}

void noun_suffix(SnowballEnv& env, const IrishContext& ctx) {
  switch (search_from_end(env, IRISH_AMONG_1)) {
    case 1:
      // Group 1 noun endings need R1; group 2 endings need the narrower R2.
      if (env.bra() >= ctx.p1) env.slice_del();
      break;
    case 2:
      if (env.bra() >= ctx.p2) env.slice_del();
      break;
  }
}

void derivational_suffix(SnowballEnv& env, const IrishContext& ctx) {
  switch (search_from_end(env, IRISH_AMONG_2)) {
    case 1:
      if (env.bra() >= ctx.p2) env.slice_del();
      break;
    // Groups 2 to 6 replace the matched ending with a fixed stem without any region test; only
    // group 1 needs R2. For example, patach becomes paite.
    case 2: env.slice_from("arc"); break;
    case 3: env.slice_from("gin"); break;
    case 4: env.slice_from("graf"); break;
    case 5: env.slice_from("paite"); break;
    case 6: env.slice_from("óid"); break;
  }
}

void verb_suffix(SnowballEnv& env, const IrishContext& ctx) {
  switch (search_from_end(env, IRISH_AMONG_3)) {
    case 1:
      // Group 1 verb endings need only pV; group 2 endings need R1.
      if (env.bra() >= ctx.pV) env.slice_del();
      break;
    case 2:
      if (env.bra() >= ctx.p1) env.slice_del();
      break;
  }
}

}  // namespace

bool stem_irish(SnowballEnv& env) {
  // The mutation is undone before the regions are marked, so pV, p1 and p2 are counted on the
  // unmutated word.
  initial_mutation(env);
  IrishContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  noun_suffix(env, ctx);
  derivational_suffix(env, ctx);
  verb_suffix(env, ctx);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
