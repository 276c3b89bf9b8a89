// The "en-porter" stemmer: the Porter stemming algorithm in its Snowball
// form, built on the runtime and the routines it shares with "en-snowball".
// Not the Porter stemmer of "en", which lives in src/languages/porter.
#include "stemmers/english_shared.h"
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// The region starts and the flag for a marked y. prelude and mark_regions fill them, and the steps
// read them. mark_regions first sets p1 and p2 to the word's limit, so a word with too few vowel
// and non-vowel runs keeps an empty region, and every region test on a suffix that starts before
// the end fails.
struct PorterContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
  bool Y_found = false;
};

// The ss row has no case in step_1a. A word ending in ss takes this longer row instead of s and
// keeps both letters.
constexpr auto PORTER_AMONG_0 = make_among_b({
    {"sses", 1}, {"ies", 2}, {"s", 3}, {"ss"},
});
static_assert(PORTER_AMONG_0.size() == 4);

constexpr auto PORTER_AMONG_1 = make_among_b({{"eed", 1}, {"ed", 2}, {"ing", 2}});
static_assert(PORTER_AMONG_1.size() == 3);

constexpr auto PORTER_AMONG_2 = make_among_b({
    {"tional", 1}, {"enci", 2}, {"anci", 3}, {"abli", 4}, {"entli", 5}, {"eli", 6},
    {"izer", 7}, {"ization", 7},
    {"ational", 8}, {"ation", 8}, {"ator", 8},
    {"alli", 9}, {"aliti", 9}, {"alism", 9},
    {"fulness", 10},
    {"ousli", 11}, {"ousness", 11},
    {"iviti", 12}, {"iveness", 12},
    {"biliti", 13},
});
static_assert(PORTER_AMONG_2.size() == 20);

constexpr auto PORTER_AMONG_3 = make_among_b({
    {"alize", 1},
    {"icate", 2}, {"iciti", 2}, {"ical", 2},
    {"ative", 3}, {"ful", 3}, {"ness", 3},
});
static_assert(PORTER_AMONG_3.size() == 7);

constexpr auto PORTER_AMONG_4 = make_among_b({
    {"ic", 1}, {"ance", 1}, {"ence", 1}, {"able", 1}, {"ible", 1}, {"ate", 1}, {"ive", 1},
    {"ize", 1}, {"iti", 1}, {"al", 1}, {"ism", 1}, {"er", 1}, {"ous", 1}, {"ant", 1},
    {"ent", 1}, {"ment", 1}, {"ement", 1}, {"ou", 1},
    {"ion", 2},
});
static_assert(PORTER_AMONG_4.size() == 19);

// Reads backward from the cursor: a letter outside kEnglishVWXY, then a vowel, then a non-vowel.
// For "hop" read from its end, that is p, o, h. Each test moves the cursor back one letter, and
// the && chain stops at the first failure.
bool porter_shortv(SnowballEnv& env) {
  return env.out_grouping_b(kEnglishVWXY) && env.in_grouping_b(kEnglishV) &&
         env.out_grouping_b(kEnglishV);
}

// A y at the start becomes Y: eq_s moves the cursor past it, so bra 0 and ket 1 span that one
// letter. Y_found is also passed to english_mark_ys, and stem_porter reads it to decide whether to
// call english_restore_ys.
void prelude(SnowballEnv& env, PorterContext& ctx) {
  ctx.Y_found = false;
  env.set_cursor(0);
  env.set_bra(0);
  if (env.eq_s("y")) {
    env.set_ket(env.cursor());
    env.slice_from("Y");
    ctx.Y_found = true;
  }
  env.set_cursor(0);
  english_mark_ys(env, ctx.Y_found);
}

// p1 is the cursor after the first successful english_gopast_v_non_v, and p2 is the cursor after a
// second one that goes on from there. If the first call fails, both stay at the limit.
void mark_regions(SnowballEnv& env, PorterContext& ctx) {
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (!english_gopast_v_non_v(env)) return;
  ctx.p1 = env.cursor();
  if (english_gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

// Each backward step starts at the end of the word and, when it finds
// nothing, changes nothing.

void step_1a(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(PORTER_AMONG_0);
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("ss"); break;
    case 2: env.slice_from("i"); break;
    case 3: env.slice_del(); break;
  }
}

// Matched eed becomes ee only when its start is in R1. Either way the step returns, so eed never
// reaches the vowel test that ed and ing face.
void step_1b(SnowballEnv& env, PorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(PORTER_AMONG_1);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (among_var == 1) {
    if (env.cursor() >= ctx.p1) env.slice_from("ee");
    return;
  }
  if (!english_vowel_before(env)) return;
  env.slice_del();
  // slice_del shortened the word, so the cursor goes to the new end before SHARED_AMONG_0 is
  // searched.
  env.set_cursor(env.limit());
  switch (env.find_among_b(SHARED_AMONG_0)) {
    case 1:
      env.insert(env.limit(), env.limit(), "e");
      break;
    case 2:
      env.set_cursor(env.limit());
      env.set_ket(env.cursor());
      // Steps back over the last char so that bra and ket enclose it, and slice_del removes
      // exactly that one char.
      env.prev_char();
      env.set_bra(env.cursor());
      env.slice_del();
      break;
    case 3:
      env.set_cursor(env.limit());
      // With the cursor at the end, cursor == p1 means R1 is empty. Example "hoping": after ing
      // goes, "hop" has p1 = 3 = limit and porter_shortv holds, so it becomes "hope".
      if (env.cursor() == ctx.p1 && porter_shortv(env)) {
        env.insert(env.limit(), env.limit(), "e");
      }
      break;
  }
}

void step_1c(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // A y still marked as Y is also turned to i here.
  if (!env.eq_s_b("y") && !env.eq_s_b("Y")) return;
  env.set_bra(env.cursor());
  if (english_vowel_before(env)) env.slice_from("i");
}

void step_2(SnowballEnv& env, PorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(PORTER_AMONG_2);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  // The region test comes after the longest match, so a match outside R1 changes nothing and no
  // shorter row is tried. Example "relational": "ational" starts at 3, p1 is 3, and the word
  // becomes "relate".
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1: env.slice_from("tion"); break;
    case 2: env.slice_from("ence"); break;
    case 3: env.slice_from("ance"); break;
    case 4: env.slice_from("able"); break;
    case 5: env.slice_from("ent"); break;
    case 6: env.slice_from("e"); break;
    case 7: env.slice_from("ize"); break;
    case 8: env.slice_from("ate"); break;
    case 9: env.slice_from("al"); break;
    case 10: env.slice_from("ful"); break;
    case 11: env.slice_from("ous"); break;
    case 12: env.slice_from("ive"); break;
    case 13: env.slice_from("ble"); break;
  }
}

void step_3(SnowballEnv& env, PorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(PORTER_AMONG_3);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1: env.slice_from("al"); break;
    case 2: env.slice_from("ic"); break;
    case 3: env.slice_del(); break;
  }
}

void step_4(SnowballEnv& env, PorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(PORTER_AMONG_4);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p2) return;
  switch (among_var) {
    case 1:
      env.slice_del();
      break;
    case 2:
      // eq_s_b moves the cursor over the s or t, but slice_del uses bra and ket, so only "ion"
      // goes.
      if (env.eq_s_b("s") || env.eq_s_b("t")) env.slice_del();
      break;
  }
}

void step_5a(SnowballEnv& env, PorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b("e")) return;
  env.set_bra(env.cursor());
  const int32_t start = env.cursor();
  // A final e goes in R2, or in R1 unless a short syllable comes before it. The short-syllable
  // test runs only when start is below p2.
  if (start >= ctx.p2 || (start >= ctx.p1 && !porter_shortv(env))) env.slice_del();
}

void step_5b(SnowballEnv& env, PorterContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b("l")) return;
  env.set_bra(env.cursor());
  // The final l is the slice. It goes only when it starts in R2 and another l comes before it, so
  // ll becomes l.
  if (env.cursor() >= ctx.p2 && env.eq_s_b("l")) env.slice_del();
}

}  // namespace

// Every step sets the cursor to the limit itself, so the steps can run back to back. Each step
// works on the word that the previous step left.
bool stem_porter(SnowballEnv& env) {
  PorterContext ctx;
  prelude(env, ctx);
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  step_1a(env);
  step_1b(env, ctx);
  step_1c(env);
  step_2(env, ctx);
  step_3(env, ctx);
  step_4(env, ctx);
  step_5a(env, ctx);
  step_5b(env, ctx);
  env.leave_backward_mode();
  if (ctx.Y_found) english_restore_ys(env);
  return true;
}

}  // namespace tesk
