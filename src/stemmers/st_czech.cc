// The "cs" stemmer: a light Czech suffix stripper. It removes one case
// ending from R1, respelling the stem where the ending took a vowel or a
// palatalised consonant with it, and then a possessive -ov, -ův or -in.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Start of R1. mark_regions sets it, and every ending removed must start at or after it.
struct CzechContext {
  int32_t p1 = 0;
};

constexpr Grouping kV = grouping<"aeiouyáéíóúýěů">;
// The vowels and the syllabic l and r.
constexpr Grouping kVlr = grouping<"aeilouryáéíóúýěů">;
// Consonants before -eň that let it become "n" (case 8).
constexpr Grouping kHard = grouping<"bcdhkprstvzčšž">;
// Chars before -ev that let it become "v" (case 10).
constexpr Grouping kHkntrz = grouping<"hknrtz">;

// Case endings.
constexpr auto CZECH_AMONG_6 = make_among_b({
    {"a", 1}, {"ama", 1}, {"ata", 1}, {"ěte", 1}, {"atech", 1}, {"ách", 1}, {"ých", 1},
    {"mi", 1}, {"ami", 1}, {"ěmi", 1}, {"ými", 1}, {"ěti", 1}, {"ovi", 1}, {"ětem", 1},
    {"ěm", 1}, {"ám", 1}, {"ém", 1}, {"ům", 1}, {"atům", 1}, {"ým", 1}, {"o", 1}, {"ého", 1},
    {"us", 1}, {"at", 1}, {"u", 1}, {"ému", 1}, {"ou", 1}, {"y", 1}, {"aty", 1}, {"ě", 1},
    {"á", 1}, {"é", 1}, {"ové", 1}, {"ů", 1}, {"ý", 1},
    {"e", 2}, {"ech", 2}, {"emi", 2}, {"em", 2},
    {"ete", 3}, {"eti", 3}, {"etem", 3},
    {"eb", 4}, {"ec", 5}, {"ek", 6}, {"ěk", 7}, {"eň", 8}, {"et", 9}, {"ev", 10},
    {"ťmi", 11}, {"ť", 11},
    {"ích", 12}, {"i", 12}, {"ími", 12}, {"ím", 12}, {"ího", 12}, {"ímu", 12}, {"í", 12},
});
// Result 1 is plain deletion. Results 2 to 12 each pick a respelling case in case_ending.
static_assert(CZECH_AMONG_6.size() == 58);

// What stands before -ete, -eti or -etem.
constexpr auto CZECH_AMONG_3 = make_among_b({
    {"l", 1}, {"s", 1}, {"č", 1}, {"ř", 1}, {"ž", 1},
    {"tl", 2}, {"es", 2}, {"eč", 2}, {"", 2},
});
// Read in case 3: a result-1 char before -ete, -eti or -etem deletes the ending. Any other row,
// the empty one included, leaves "et".
static_assert(CZECH_AMONG_3.size() == 9);

// Stems before -ek that keep it whole (case 6).
constexpr auto CZECH_AMONG_4 = make_among_b({{"obl"}, {"sn"}, {"dot"}});
static_assert(CZECH_AMONG_4.size() == 3);

// What must stand before -et for it to shrink to "t" (case 9).
constexpr auto CZECH_AMONG_5 = make_among_b({{"uc"}, {"h"}, {"ok"}, {"kar"}, {"č"}});
static_assert(CZECH_AMONG_5.size() == 5);

// Possessive endings.
constexpr auto CZECH_AMONG_2 = make_among_b({{"ov", 1}, {"ův", 1}, {"in", 2}});
static_assert(CZECH_AMONG_2.size() == 3);

// Rows of result -1, such as "nc", fit no case of the switch, so the c stays, yet the function
// still reports a match. After "ínc" the result is "ínk"; a plain final "c" becomes "k".
constexpr auto CZECH_AMONG_0 = make_among_b({
    {"c", 1}, {"ínc", 2}, {"nc", -1}, {"avc", -1}, {"ovc", -1},
});
static_assert(CZECH_AMONG_0.size() == 5);

// Adds "čt" to "ck" and "št" to "sk". Its -1 rows, such as "išt", leave their text as is.
constexpr auto CZECH_AMONG_1 = make_among_b({
    {"c", 1}, {"ínc", 2}, {"čt", 3}, {"št", 4},
    {"nc", -1}, {"avc", -1}, {"ovc", -1}, {"dešt", -1}, {"lešt", -1}, {"išt", -1},
    {"poušt", -1}, {"ášt", -1}, {"íšt", -1},
});
static_assert(CZECH_AMONG_1.size() == 13);

// The char before the cursor is `c`, without moving the cursor.
bool ends_with_char(SnowballEnv& env, std::string_view c) {
  const int32_t at = env.cursor();
  // eq_s_b moves the cursor back on a match. Restoring it keeps the test free of side effects for
  // the search that follows.
  const bool found = env.eq_s_b(c);
  env.set_cursor(at);
  return found;
}

// Both respell the consonant left at the cursor, the end of the word; true
// when their table matched, changed or not.
bool czech_palatalise_c(SnowballEnv& env, CzechContext&) {
  // The cheap char test skips the table search for words not ending in c. The unused context
  // argument gives both helpers the same shape.
  if (!ends_with_char(env, "c")) return false;
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(CZECH_AMONG_0);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("k"); break;
    case 2: env.slice_from("ínk"); break;
  }
  return true;
}

bool czech_palatalise_ct(SnowballEnv& env, CzechContext&) {
  if (!ends_with_char(env, "c") && !ends_with_char(env, "t")) return false;
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(CZECH_AMONG_1);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("k"); break;
    case 2: env.slice_from("ínk"); break;
    case 3: env.slice_from("ck"); break;
    case 4: env.slice_from("sk"); break;
  }
  return true;
}

// p1 is never below three chars in, the position hop(3) reaches. Example "kniha": k is no vowel,
// so the scan passes n and i to reach 3, then h to reach 4, giving p1 = max(4, 3) = 4.
void mark_regions(SnowballEnv& env, CzechContext& ctx) {
  ctx.p1 = env.limit();
  env.set_cursor(0);
  env.hop(3);
  const int32_t three = env.cursor();
  env.set_cursor(0);
  if (!env.in_grouping(kV)) {
    env.next_char();
    if (!env.gopast_grouping(kVlr)) return;
  }
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = std::max(env.cursor(), three);
}

void case_ending(SnowballEnv& env, CzechContext& ctx) {
  env.set_cursor(env.limit());
  // The search is held to R1. The cursor is then at the ending's start, which is kept as `start`.
  const int32_t among_var = env.find_among_b_in_region(ctx.p1, CZECH_AMONG_6);
  if (among_var == 0) return;
  const int32_t start = env.cursor();
  switch (among_var) {
    case 1:
      env.slice_del();
      break;
    // For example, a stem left ending in "c" becomes "k" unless a -1 row such as "nc" matches.
    case 2:
      env.slice_del();
      env.set_cursor(env.limit());
      czech_palatalise_c(env, ctx);
      break;
    case 3:
      if (env.find_among_b(CZECH_AMONG_3) == 1) {
        env.slice_del();
      } else {
        env.slice_from("et");
      }
      break;
    case 4:
      // The tests below read the text before the ending, but the slice is still the ending, so
      // each slice_from replaces only it.
      if (!env.out_grouping_b(kV)) break;
      env.set_cursor(start);
      // A "tř" before -eb keeps the ending whole.
      if (env.eq_s_b("tř")) break;
      env.slice_from("b");
      break;
    case 5:
      if (!env.out_grouping_b(kV)) break;
      env.slice_from("c");
      env.set_cursor(env.limit());
      czech_palatalise_c(env, ctx);
      break;
    case 6:
      if (!env.out_grouping_b(kV)) break;
      env.set_cursor(start);
      if (env.find_among_b(CZECH_AMONG_4) != 0) break;
      env.slice_from("k");
      break;
    case 7:
      if (!env.eq_s_b("n")) break;
      // Moving bra back over the n takes it into the slice, so "něk" becomes "ňk".
      env.set_bra(env.cursor());
      env.slice_from("ňk");
      break;
    case 8:
      if (env.in_grouping_b(kHard)) env.slice_from("n");
      break;
    case 9:
      if (env.find_among_b(CZECH_AMONG_5) != 0) env.slice_from("t");
      break;
    case 10:
      if (env.in_grouping_b(kHkntrz)) env.slice_from("v");
      break;
    // ť and ťmi become "t" with no further test.
    case 11:
      env.slice_from("t");
      break;
    case 12:
      env.slice_del();
      env.set_cursor(env.limit());
      czech_palatalise_ct(env, ctx);
      break;
  }
}

void possessive(SnowballEnv& env, CzechContext& ctx) {
  env.set_cursor(env.limit());
  // Runs on the word as case_ending left it. The quick test skips words not ending in n or v.
  if (!ends_with_char(env, "n") && !ends_with_char(env, "v")) return;
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(CZECH_AMONG_2);
  // The ending found must start in R1.
  if (among_var == 0 || env.cursor() < ctx.p1) return;
  env.set_bra(env.cursor());
  env.slice_del();
  // "in" is removed and the stem's end respelled; "ov" and "ův" are only removed.
  if (among_var == 2) {
    env.set_cursor(env.limit());
    czech_palatalise_ct(env, ctx);
  }
}

}  // namespace

bool stem_czech(SnowballEnv& env) {
  CzechContext ctx;
  env.set_cursor(0);
  // Words under three chars are left as they are and return false. Every other word returns true.
  if (!env.hop(3)) return false;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  case_ending(env, ctx);
  possessive(env, ctx);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
