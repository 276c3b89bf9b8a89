// The "en-snowball" stemmer: the Snowball English stemmer with its
// whole-word exceptions, region prefixes, apostrophe and y handling and
// steps 1a to 5. Not the Porter stemmer of "en" (src/languages/porter).
#include "stemmers/english_shared.h"
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// p1 and p2 are the starts of the two regions, set by mark_regions and read by the backward steps.
// Y_found is reset in prelude and also passed to english_mark_ys; stem_english calls
// english_restore_ys only when it ends up true.
struct EnglishContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
  bool Y_found = false;
};

// Letters that may stand before an li that step_2 deletes in case 16.
constexpr Grouping kValidLI = grouping<"cdeghkmnrt">;
// Used only in step_1b_after_removal case 2: an a, e or o that is the first letter of the word
// keeps the final letter after it.
constexpr Grouping kAeo = grouping<"aeo">;

// Matched against the whole word by exception_word. Rows 1 to 8 are respelled there; the
// unnumbered rows fall through that switch and keep their spelling.
constexpr auto ENGLISH_AMONG_10 = make_among({
    {"skis", 1}, {"skies", 2}, {"idly", 3}, {"gently", 4}, {"ugly", 5}, {"early", 6},
    {"only", 7}, {"singly", 8},
    {"andes"}, {"atlas"}, {"bias"}, {"cosmos"}, {"howe"}, {"news"}, {"sky"},
});
static_assert(ENGLISH_AMONG_10.size() == 15);

// Prefixes that fix p1 directly: find_among leaves the cursor just past the match, so generous
// gets p1 = 5 instead of the position the vowel and non-vowel search would give.
constexpr auto ENGLISH_AMONG_0 = make_among({
    {"arsen"}, {"commun"}, {"emerg"}, {"gener"}, {"inter"}, {"later"}, {"organ"}, {"past"},
    {"univers"},
});
static_assert(ENGLISH_AMONG_0.size() == 9);

constexpr auto ENGLISH_AMONG_1 = make_among_b({{"'", 1}, {"'s'", 1}, {"'s", 1}});
static_assert(ENGLISH_AMONG_1.size() == 3);

// ss and us carry no number, so step_1a's switch ignores them. Being longer matches, they also
// stop the lone s case from firing on words like class or bus.
constexpr auto ENGLISH_AMONG_2 = make_among_b({
    {"sses", 1}, {"ied", 2}, {"ies", 2}, {"s", 3}, {"ss"}, {"us"},
});
static_assert(ENGLISH_AMONG_2.size() == 6);

// The empty row lets the search succeed at any word end. Its unnumbered result falls to the
// default and changes nothing.
constexpr auto ENGLISH_AMONG_5 = make_among_b({
    {"eed", 1}, {"eedly", 1}, {"ed", 2}, {"edly", 2}, {"ingly", 2}, {"ing", 3}, {""},
});
static_assert(ENGLISH_AMONG_5.size() == 7);

// When one of these is the whole rest of the word, an eed or eedly is kept, as in proceed.
constexpr auto ENGLISH_AMONG_3 =
    make_among_b({{"succ", 1}, {"proc", 1}, {"exc", 1}});
static_assert(ENGLISH_AMONG_3.size() == 3);

// Read before an ing. Row 1 gives dying to die. Row 2 keeps words such as inning or outing whole,
// but only when the row reaches the start of the word.
constexpr auto ENGLISH_AMONG_4 = make_among_b({
    {"y", 1}, {"even", 2}, {"cann", 2}, {"inn", 2}, {"earr", 2}, {"herr", 2}, {"out", 2},
});
static_assert(ENGLISH_AMONG_4.size() == 7);

constexpr auto ENGLISH_AMONG_6 = make_among_b({
    {"tional", 1}, {"enci", 2}, {"anci", 3}, {"abli", 4}, {"entli", 5},
    {"izer", 6}, {"ization", 6},
    {"ational", 7}, {"ation", 7}, {"ator", 7},
    {"alli", 8}, {"aliti", 8}, {"alism", 8},
    {"fulli", 9}, {"fulness", 9},
    {"ousli", 10}, {"ousness", 10},
    {"iviti", 11}, {"iveness", 11},
    {"bli", 12}, {"biliti", 12},
    {"ogist", 13}, {"ogi", 14}, {"lessli", 15}, {"li", 16},
});
static_assert(ENGLISH_AMONG_6.size() == 25);

constexpr auto ENGLISH_AMONG_7 = make_among_b({
    {"tional", 1}, {"ational", 2}, {"alize", 3},
    {"icate", 4}, {"iciti", 4}, {"ical", 4},
    {"ful", 5}, {"ness", 5},
    {"ative", 6},
});
static_assert(ENGLISH_AMONG_7.size() == 9);

constexpr auto ENGLISH_AMONG_8 = make_among_b({
    {"ic", 1}, {"ance", 1}, {"ence", 1}, {"able", 1}, {"ible", 1}, {"ate", 1}, {"ive", 1},
    {"ize", 1}, {"iti", 1}, {"al", 1}, {"ism", 1}, {"er", 1}, {"ous", 1}, {"ant", 1},
    {"ent", 1}, {"ment", 1}, {"ement", 1},
    {"ion", 2},
});
static_assert(ENGLISH_AMONG_8.size() == 18);

constexpr auto ENGLISH_AMONG_9 = make_among_b({{"e", 1}, {"l", 2}});
static_assert(ENGLISH_AMONG_9.size() == 2);

// Each test reads backwards from the cursor, and the cursor is reset between tests. The first
// wants a char outside kEnglishVWXY, then a vowel, then a non-vowel, as in hop. The second wants a
// non-vowel after a vowel that opens the word. The third accepts a word ending in past. On success
// the cursor is left moved.
bool english_shortv(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.out_grouping_b(kEnglishVWXY) && env.in_grouping_b(kEnglishV) &&
      env.out_grouping_b(kEnglishV)) {
    return true;
  }
  env.set_cursor(c);
  if (env.out_grouping_b(kEnglishV) && env.in_grouping_b(kEnglishV) &&
      env.cursor() == env.limit_backward()) {
    return true;
  }
  env.set_cursor(c);
  return env.eq_s_b("past");
}

// The leading apostrophe goes first, so that an initial y right after it is the one turned into Y
// before english_mark_ys runs.
void prelude(SnowballEnv& env, EnglishContext& ctx) {
  ctx.Y_found = false;
  env.set_cursor(0);
  env.set_bra(0);
  if (env.eq_s("'")) {
    env.set_ket(env.cursor());
    env.slice_del();
  }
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

// Both regions default to the word end, so a word with no vowel-then-non-vowel has empty regions.
void mark_regions(SnowballEnv& env, EnglishContext& ctx) {
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (env.find_among(ENGLISH_AMONG_0) == 0) {
    env.set_cursor(0);
    if (!english_gopast_v_non_v(env)) return;
  }
  // Either path leaves the cursor at p1, so the search for p2 continues from there.
  ctx.p1 = env.cursor();
  if (english_gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

// Each backward step starts at the end of the word and, when it finds
// nothing, changes nothing.

void step_1a(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(ENGLISH_AMONG_1) != 0) {
    env.set_bra(env.cursor());
    env.slice_del();
  }
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  switch (env.find_among_b(ENGLISH_AMONG_2)) {
    case 1:
      env.set_bra(env.cursor());
      env.slice_from("ss");
      break;
    case 2:
      env.set_bra(env.cursor());
      // hop_back(2) asks for at least two chars before the ending: cries (bra 2) becomes cri,
      // while ties (bra 1) becomes tie.
      env.slice_from(env.hop_back(2) ? "i" : "ie");
      break;
    case 3:
      env.set_bra(env.cursor());
      // An s that is the whole word is kept.
      if (env.cursor() <= env.limit_backward()) break;
      env.prev_char();  // the char just before the s does not count
      if (english_vowel_before(env)) env.slice_del();
      break;
    default:
      break;
  }
}

// After -ed or -ing went: respell the new end of the word.
void step_1b_after_removal(SnowballEnv& env, EnglishContext& ctx) {
  env.set_cursor(env.limit());
  switch (env.find_among_b(SHARED_AMONG_0)) {
    case 1:
      env.insert(env.limit(), env.limit(), "e");
      break;
    case 2:
      // A match right after a leading a, e or o keeps the last letter.
      if (env.in_grouping_b(kAeo) && env.cursor() == env.limit_backward()) break;
      env.set_cursor(env.limit());
      env.set_ket(env.cursor());
      env.prev_char();
      env.set_bra(env.cursor());
      env.slice_del();
      break;
    case 3:
      // The cursor is back at the new word end, and an e is added only when that end is exactly
      // p1. For example, hoping cut to hop with p1 = 3 becomes hope when english_shortv holds.
      env.set_cursor(env.limit());
      if (env.cursor() != ctx.p1) break;
      if (english_shortv(env)) env.insert(env.limit(), env.limit(), "e");
      break;
    default:
      break;
  }
}

void step_1b(SnowballEnv& env, EnglishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(ENGLISH_AMONG_5);
  // bra is fixed here, before case 1 searches ENGLISH_AMONG_3 and moves the cursor, so slice_from
  // still replaces the whole ending.
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      if (env.cursor() < ctx.p1) return;
      if (env.find_among_b(ENGLISH_AMONG_3) != 0 &&
          env.cursor() == env.limit_backward()) {
        return;
      }
      env.slice_from("ee");
      return;
    case 3: {
      const int32_t ending = env.cursor();
      int32_t before = env.find_among_b(ENGLISH_AMONG_4);
      // If a row 2 stem is not the whole word, or row 1 fails its test, the cursor is put back at
      // the ending and the case falls through to the plain removal.
      if (before == 2 && env.cursor() == env.limit_backward()) return;
      if (before == 1) {
        const int32_t y = env.cursor();
        if (env.out_grouping_b(kEnglishV) && env.cursor() == env.limit_backward()) {
          env.set_bra(y);
          // The ie replaces from the y to the word end. For dying, bra is 1 and the result is die.
          env.slice_from("ie");
          return;
        }
      }
      env.set_cursor(ending);
      [[fallthrough]];
    }
    case 2:
      if (!english_vowel_before(env)) return;
      env.slice_del();
      step_1b_after_removal(env, ctx);
      return;
    default:
      return;
  }
}

void step_1c(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // A final y or Y becomes i only after a non-vowel that is not the first letter: cry gives cri,
  // while say keeps its y.
  if (!env.eq_s_b("y") && !env.eq_s_b("Y")) return;
  env.set_bra(env.cursor());
  if (!env.out_grouping_b(kEnglishV)) return;
  if (env.cursor() == env.limit_backward()) return;
  env.slice_from("i");
}

void step_2(SnowballEnv& env, EnglishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(ENGLISH_AMONG_6);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  // Every ending here must start in R1. Case 14 needs an l before ogi, and case 16 needs a
  // kValidLI letter before li.
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1: env.slice_from("tion"); break;
    case 2: env.slice_from("ence"); break;
    case 3: env.slice_from("ance"); break;
    case 4: env.slice_from("able"); break;
    case 5: env.slice_from("ent"); break;
    case 6: env.slice_from("ize"); break;
    case 7: env.slice_from("ate"); break;
    case 8: env.slice_from("al"); break;
    case 9: env.slice_from("ful"); break;
    case 10: env.slice_from("ous"); break;
    case 11: env.slice_from("ive"); break;
    case 12: env.slice_from("ble"); break;
    case 13: env.slice_from("og"); break;
    case 14:
      if (env.eq_s_b("l")) env.slice_from("og");
      break;
    case 15: env.slice_from("less"); break;
    case 16:
      if (env.in_grouping_b(kValidLI)) env.slice_del();
      break;
  }
}

void step_3(SnowballEnv& env, EnglishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(ENGLISH_AMONG_7);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1: env.slice_from("tion"); break;
    case 2: env.slice_from("ate"); break;
    case 3: env.slice_from("al"); break;
    case 4: env.slice_from("ic"); break;
    case 5: env.slice_del(); break;
    case 6:
      // Only ative asks for R2, and every other row here needs only R1.
      if (env.cursor() >= ctx.p2) env.slice_del();
      break;
  }
}

void step_4(SnowballEnv& env, EnglishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(ENGLISH_AMONG_8);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p2) return;
  switch (among_var) {
    case 1:
      env.slice_del();
      break;
    case 2:
      // The s or t is tested before bra and stays, so only the ion is removed.
      if (env.eq_s_b("s") || env.eq_s_b("t")) env.slice_del();
      break;
  }
}

void step_5(SnowballEnv& env, EnglishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  int32_t among_var = env.find_among_b(ENGLISH_AMONG_9);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  const int32_t start = env.cursor();
  switch (among_var) {
    case 1:
      // english_shortv starts at bra, so it tests the syllable just before the e.
      if (start >= ctx.p2 || (start >= ctx.p1 && !english_shortv(env))) env.slice_del();
      break;
    case 2:
      if (start >= ctx.p2 && env.eq_s_b("l")) env.slice_del();
      break;
  }
}

// The whole word is one of the exception rows: true when it was handled.
bool exception_word(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  int32_t among_var = env.find_among(ENGLISH_AMONG_10);
  // The match must cover the whole word, so a longer word that merely begins with a row is stemmed
  // normally.
  if (among_var == 0 || env.cursor() != env.limit()) return false;
  env.set_ket(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("ski"); break;
    case 2: env.slice_from("sky"); break;
    case 3: env.slice_from("idl"); break;
    case 4: env.slice_from("gentl"); break;
    case 5: env.slice_from("ugli"); break;
    case 6: env.slice_from("earli"); break;
    case 7: env.slice_from("onli"); break;
    case 8: env.slice_from("singl"); break;
  }
  return true;
}

}  // namespace

bool stem_english(SnowballEnv& env) {
  EnglishContext ctx;
  if (exception_word(env)) return true;
  env.set_cursor(0);
  // Words shorter than three chars are returned unchanged, after the exception check.
  if (!env.hop(3)) return true;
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
  step_5(env, ctx);
  env.leave_backward_mode();
  if (ctx.Y_found) english_restore_ys(env);
  return true;
}

}  // namespace tesk
