// The "nl" stemmer: the Snowball Dutch stemmer that treats the digraph ij
// as one vowel. Removes inflectional and derivational endings, lengthens a
// vowel left open by a removal, removes the participle prefix and infix ge,
// devoices a final v or z and simplifies final double consonants. Shares
// nothing with the "nl-porter" stemmer (st_dutch_porter) but the runtime.
#include <array>
#include <string>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct DutchContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
  std::string ch;  // the vowel being doubled
  bool GE_removed = false;
};

constexpr Grouping kDutchV = grouping<"aeiouyàáâäèéêëìíîïòóôöùúûü">;
constexpr Grouping kDutchVWX = grouping<"aeiouyàáâäèéêëìíîïòóôöùúûüwx">;
constexpr Grouping kDutchAOU = grouping<"aeiouàáâäèéêëìíîïòóôöùúûü">;
constexpr Grouping kDutchAIOU = grouping<"aiouàáâäìíîïòóôöùúûü">;
constexpr Grouping kDutchE = grouping<"eèéêë">;

constexpr auto DUTCH_AMONG_1 = make_among_b({
    {"'s", 1}, {"s", 2}, {"ies", 3}, {"es", 4}, {"és", 5}, {"aus", 6}, {"en", 7}, {"nde", 8},
});
static_assert(DUTCH_AMONG_1.size() == 8);

constexpr auto DUTCH_AMONG_2 = make_among_b({
    {"je", 1}, {"ge", 2}, {"lijke", 3}, {"ische", 4}, {"de", 5}, {"te", 6}, {"se", 7}, {"re", 8},
    {"le", 9}, {"ene", 10}, {"ieve", 11},
});
static_assert(DUTCH_AMONG_2.size() == 11);

constexpr auto DUTCH_AMONG_3 = make_among_b({
    {"atie", 1}, {"iteit", 2}, {"heid", 3}, {"sel", 3}, {"ster", 3}, {"rder", 4}, {"isme", 5},
    {"ing", 5}, {"erij", 5}, {"arij", 6}, {"fie", 7}, {"gie", 8}, {"tst", 9}, {"dst", 10},
});
static_assert(DUTCH_AMONG_3.size() == 14);

constexpr auto DUTCH_AMONG_4 = make_among_b({
    {"ioneel", 1}, {"atief", 2}, {"achtig", 3}, {"baar", 3}, {"achtiger", 3}, {"achtigst", 3},
    {"naar", 4}, {"laar", 5}, {"raar", 6}, {"tant", 7}, {"lijker", 8}, {"lijkst", 8}, {"end", 9},
    {"erig", 9}, {"eriger", 9}, {"erigst", 9},
});
static_assert(DUTCH_AMONG_4.size() == 16);

constexpr auto DUTCH_AMONG_5 = make_among_b({
    {"ig", 1}, {"iger", 1}, {"igst", 1},
});
static_assert(DUTCH_AMONG_5.size() == 3);

// The vowel before a final consonant, for the lengthening.
constexpr auto DUTCH_AMONG_0 = make_among_b({
    {"a", 1}, {"o", 1}, {"u", 1}, {"à", 1}, {"á", 1}, {"â", 1}, {"ä", 1}, {"ò", 1}, {"ó", 1},
    {"ô", 1}, {"ö", 1}, {"ù", 1}, {"ú", 1}, {"û", 1}, {"ü", 1}, {"e", 2}, {"è", 2}, {"é", 2},
    {"ê", 2}, {"eë", 3}, {"ië", 4},
});
static_assert(DUTCH_AMONG_0.size() == 21);

constexpr auto DUTCH_AMONG_8 = make_among_b({
    {"d", 1}, {"t", 2},
});
static_assert(DUTCH_AMONG_8.size() == 2);

// What may follow a prefix ge: the rows of result 1 keep it.
constexpr auto DUTCH_AMONG_9 = make_among({
    {"eft", 1}, {"vaa", 1}, {"val", 1}, {"vare", 1}, {"", -1}, {"vali", -1},
});
static_assert(DUTCH_AMONG_9.size() == 6);

constexpr auto DUTCH_AMONG_10 = make_among({
    {"ë", 1}, {"ï", 2},
});
static_assert(DUTCH_AMONG_10.size() == 2);

constexpr auto DUTCH_AMONG_6 = make_among_b({
    {"kt", 1}, {"ft", 2}, {"pt", 3},
});
static_assert(DUTCH_AMONG_6.size() == 3);

// Final consonants: each row becomes the letter of its result.
constexpr auto DUTCH_AMONG_7 = make_among_b({
    {"bb", 1}, {"cc", 2}, {"dd", 3}, {"ff", 4}, {"v", 4}, {"gg", 5}, {"hh", 6}, {"jj", 7},
    {"kk", 8}, {"ll", 9}, {"mm", 10}, {"nn", 11}, {"pp", 12}, {"qq", 13}, {"rr", 14}, {"ss", 15},
    {"z", 15}, {"tt", 16}, {"vv", 17}, {"ww", 18}, {"xx", 19}, {"zz", 20},
});
static_assert(DUTCH_AMONG_7.size() == 22);

constexpr std::array<std::string_view, 21> kDutchFinalLetters = {
    "", "b", "c", "d", "f", "g", "h", "j", "k", "l", "m",
    "n", "p", "q", "r", "s", "t", "v", "w", "x", "z",
};

// Forward over one vowel unit: the digraph ij or a char of v.
bool pass_vowel_unit(SnowballEnv& env) { return env.eq_s("ij") || env.in_grouping(kDutchV); }

// From the cursor: non-vowels, at least one vowel unit and all that follow
// it, then one non-vowel; true with the cursor after that non-vowel.
bool pass_syllable(SnowballEnv& env) {
  if (!env.go_out_grouping(kDutchV)) return false;
  if (!pass_vowel_unit(env)) return false;
  while (pass_vowel_unit(env)) {
  }
  return env.out_grouping(kDutchV);
}

void dutch_mark_regions(SnowballEnv& env, DutchContext& ctx) {
  const int32_t c = env.cursor();
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (pass_syllable(env)) {
    ctx.p1 = env.cursor();
    if (pass_syllable(env)) ctx.p2 = env.cursor();
  }
  env.set_cursor(c);
}

// The tests C, V and VX look before the cursor and leave it where it was.

bool dutch_consonant_b(SnowballEnv& env) {
  const int32_t c = env.cursor();
  const bool ok = !env.eq_s_b("ij") && env.out_grouping_b(kDutchV);
  env.set_cursor(c);
  return ok;
}

bool dutch_v_b(SnowballEnv& env) {
  const int32_t c = env.cursor();
  const bool ok = env.in_grouping_b(kDutchV) || env.eq_s_b("ij");
  env.set_cursor(c);
  return ok;
}

bool dutch_vx_b(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (c <= env.limit_backward()) return false;
  env.prev_char();
  const bool ok = dutch_v_b(env);
  env.set_cursor(c);
  return ok;
}

// True when the char before the cursor belongs to `g` and the cursor then
// stands at the start of the word; the cursor stays.
bool first_char_in(SnowballEnv& env, const Grouping& g) {
  const int32_t c = env.cursor();
  const bool ok = env.in_grouping_b(g) && env.cursor() == env.limit_backward();
  env.set_cursor(c);
  return ok;
}

// With the cursor before the vowel: the char before it (P1) is not in AOU,
// or there is none.
bool open_before(SnowballEnv& env) {
  const int32_t c = env.cursor();
  const bool ok = c == env.limit_backward() || env.out_grouping_b(kDutchAOU);
  env.set_cursor(c);
  return ok;
}

// The e of a final e + consonant is doubled only where the letters before
// it, P1 nearest, leave the syllable open.
bool e_may_double(SnowballEnv& env) {
  const int32_t c = env.cursor();
  bool ok = open_before(env);
  if (ok && c > env.limit_backward()) {
    env.prev_char();  // past P1
    const int32_t at_p1 = env.cursor();
    ok = !env.in_grouping_b(kDutchAIOU);
    env.set_cursor(at_p1);
    if (ok) ok = !first_char_in(env, kDutchE);
    if (ok && env.cursor() > env.limit_backward()) {
      env.prev_char();  // past P2
      ok = !(env.in_grouping_b(kDutchAIOU) && env.out_grouping_b(kDutchAOU));
    }
  }
  env.set_cursor(c);
  return ok;
}

// After an ending was removed: a vowel left before a final consonant other
// than w or x is lengthened where the syllable is open.
void dutch_lengthen_v(SnowballEnv& env, DutchContext& ctx) {
  const int32_t c = env.cursor();
  env.set_cursor(env.limit());
  if (env.out_grouping_b(kDutchVWX)) {
    env.set_ket(env.cursor());
    const int32_t among_var = env.find_among_b(DUTCH_AMONG_0);
    env.set_bra(env.cursor());
    const int32_t vowel = env.cursor();
    switch (among_var) {
      case 1:
      case 2:
        if (among_var == 1 ? open_before(env) : e_may_double(env)) {
          ctx.ch = env.slice_to();
          env.insert(vowel, vowel, ctx.ch);
        }
        break;
      case 3:
        env.slice_from("eëe");
        break;
      case 4:
        env.slice_from("iee");
        break;
    }
  }
  env.set_cursor(c);
}

// A final d or t in R1 after a consonant, once a ge was removed.
void dutch_d_t_ending(SnowballEnv& env, const DutchContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_AMONG_8);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  if (c < ctx.p1 || !dutch_consonant_b(env)) return;
  if (among_var == 2) {
    if (env.eq_s_b("h") && env.cursor() >= ctx.p1) return;
    env.set_cursor(c);
    if (env.eq_s_b("en") && env.cursor() == env.limit_backward()) return;
    env.set_cursor(c);
    env.slice_del();
    return;
  }
  if (env.eq_s_b("n") && env.cursor() >= ctx.p1) return;
  env.set_cursor(c);
  if (env.eq_s_b("in") && env.cursor() == env.limit_backward()) {
    env.set_cursor(c);
    env.slice_from("n");
  } else {
    env.set_cursor(c);
    env.slice_del();
  }
}

// Steps 1 to 5 start at the end of the word and return true when they
// applied a rule. After the among search the cursor is at `bra`, the start
// of the ending; a test of the text before it moves the cursor, which is
// put back before the next test. A text named before the ending is tested
// for R1 at its own start, and C, V and VX are tested before it.

// Deletes the slice, then puts `s` at the cursor (the end of the word), so
// that the cursor ends after it.
void replace_at_end(SnowballEnv& env, std::string_view s) {
  env.slice_del();
  env.insert(env.cursor(), env.cursor(), s);
}

bool step_1(SnowballEnv& env, DutchContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_AMONG_1);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  const bool r1 = c >= ctx.p1;
  switch (among_var) {
    case 1:
      env.slice_del();
      return true;
    case 2:
      if (!r1) return false;
      if (env.eq_s_b("t") && env.cursor() >= ctx.p1) return false;
      env.set_cursor(c);
      if (!dutch_consonant_b(env)) return false;
      env.slice_del();
      return true;
    case 3:
      if (!r1) return false;
      env.slice_from("ie");
      return true;
    case 4:
      if (env.eq_s_b("ar") && env.cursor() >= ctx.p1 && dutch_consonant_b(env)) {
        env.set_cursor(c);
        env.slice_del();
        dutch_lengthen_v(env, ctx);
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("er") && env.cursor() >= ctx.p1 && dutch_consonant_b(env)) {
        env.set_cursor(c);
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_from("e");
      return true;
    case 5:
      if (!r1) return false;
      env.slice_from("é");
      return true;
    case 6:
      if (!r1 || !dutch_v_b(env)) return false;
      env.slice_from("au");
      return true;
    case 7:
      if (env.eq_s_b("hed") && env.cursor() >= ctx.p1) {
        env.set_bra(env.cursor());
        env.slice_from("heid");
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("nd")) {
        env.set_cursor(c);
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("d") && env.cursor() >= ctx.p1 && dutch_consonant_b(env)) {
        env.set_bra(env.cursor());
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if ((env.eq_s_b("i") || env.eq_s_b("j")) && dutch_v_b(env)) {
        env.set_cursor(c);
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_del();
      dutch_lengthen_v(env, ctx);
      return true;
    case 8:
      env.slice_from("nd");
      return true;
  }
  return false;
}

bool step_2(SnowballEnv& env, DutchContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_AMONG_2);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  const bool r1 = c >= ctx.p1;
  switch (among_var) {
    case 1:
      if (env.eq_s_b("'t")) {
        env.set_bra(env.cursor());
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("et") && env.cursor() >= ctx.p1 && dutch_consonant_b(env)) {
        env.set_bra(env.cursor());
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("rnt")) {
        env.set_bra(env.cursor());
        env.slice_from("rn");
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("t") && env.cursor() >= ctx.p1 && dutch_vx_b(env)) {
        env.set_bra(env.cursor());
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("ink")) {
        env.set_bra(env.cursor());
        env.slice_from("ing");
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("mp")) {
        env.set_bra(env.cursor());
        env.slice_from("m");
        return true;
      }
      env.set_cursor(c);
      if (env.eq_s_b("'") && env.cursor() >= ctx.p1) {
        env.set_bra(env.cursor());
        env.slice_del();
        return true;
      }
      env.set_cursor(c);
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_del();
      return true;
    case 2:
      if (!r1) return false;
      env.slice_from("g");
      return true;
    case 3:
      if (!r1) return false;
      env.slice_from("lijk");
      return true;
    case 4:
      if (!r1) return false;
      env.slice_from("isch");
      return true;
    case 5:
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_del();
      return true;
    case 6:
      if (!r1) return false;
      env.slice_from("t");
      return true;
    case 7:
      if (!r1) return false;
      env.slice_from("s");
      return true;
    case 8:
      if (!r1) return false;
      env.slice_from("r");
      return true;
    case 9:
      if (!r1) return false;
      replace_at_end(env, "l");
      dutch_lengthen_v(env, ctx);
      return true;
    case 10:
      if (!r1 || !dutch_consonant_b(env)) return false;
      replace_at_end(env, "en");
      dutch_lengthen_v(env, ctx);
      return true;
    case 11:
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_from("ief");
      return true;
  }
  return false;
}

bool step_3(SnowballEnv& env, DutchContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_AMONG_3);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  const bool r1 = c >= ctx.p1;
  const bool r2 = c >= ctx.p2;
  switch (among_var) {
    case 1:
      if (!r1) return false;
      env.slice_from("eer");
      return true;
    case 2:
      if (!r1) return false;
      env.slice_del();
      dutch_lengthen_v(env, ctx);
      return true;
    case 3:
      if (!r1) return false;
      env.slice_del();
      return true;
    case 4:
      env.slice_from("r");
      return true;
    case 5:
      if (env.eq_s_b("ild")) {
        env.set_cursor(c);
        env.slice_from("er");
        return true;
      }
      env.set_cursor(c);
      if (!r1) return false;
      env.slice_del();
      dutch_lengthen_v(env, ctx);
      return true;
    case 6:
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_from("aar");
      return true;
    case 7:
      if (!r2) return false;
      replace_at_end(env, "f");
      dutch_lengthen_v(env, ctx);
      return true;
    case 8:
      if (!r2) return false;
      replace_at_end(env, "g");
      dutch_lengthen_v(env, ctx);
      return true;
    case 9:
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_from("t");
      return true;
    case 10:
      if (!r1 || !dutch_consonant_b(env)) return false;
      env.slice_from("d");
      return true;
  }
  return false;
}

bool step_4(SnowballEnv& env, DutchContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_AMONG_4);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return false;
  switch (among_var) {
    case 1:
      env.slice_from("ie");
      return true;
    case 2:
      env.slice_from("eer");
      return true;
    case 3:
      env.slice_del();
      return true;
    case 4:
    case 5:
    case 6:
      if (!dutch_v_b(env)) return false;
      env.slice_from(among_var == 4 ? "n" : among_var == 5 ? "l" : "r");
      return true;
    case 7:
      env.slice_from("teer");
      return true;
    case 8:
      env.slice_from("lijk");
      return true;
    case 9:
      if (!dutch_consonant_b(env)) return false;
      env.slice_del();
      dutch_lengthen_v(env, ctx);
      return true;
  }
  return false;
}

bool step_5(SnowballEnv& env, DutchContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(DUTCH_AMONG_5) == 0) return false;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  if (c < ctx.p1) return false;
  if (env.eq_s_b("inn") && env.cursor() == env.limit_backward()) return false;
  env.set_cursor(c);
  if (!dutch_consonant_b(env)) return false;
  env.slice_del();
  dutch_lengthen_v(env, ctx);
  return true;
}

// From the cursor, just after a ge: at least three chars follow, and a
// vowel unit, after any non-vowels, is followed by a non-vowel. The cursor
// stays.
bool ge_may_go(SnowballEnv& env) {
  const int32_t c = env.cursor();
  const bool ok = env.hop(3) && (env.set_cursor(c), pass_syllable(env));
  env.set_cursor(c);
  return ok;
}

// After a ge was deleted at `bra`: a diaeresis that now opens the syllable
// goes, and the regions are found again on the shorter word.
void after_ge_removed(SnowballEnv& env, DutchContext& ctx) {
  ctx.GE_removed = true;
  env.set_cursor(env.bra());
  env.set_bra(env.cursor());
  const int32_t among_var = env.find_among(DUTCH_AMONG_10);
  env.set_ket(env.cursor());
  if (among_var == 1) env.slice_from("e");
  if (among_var == 2) env.slice_from("i");
  dutch_mark_regions(env, ctx);
}

void remove_ge_prefix(SnowballEnv& env, DutchContext& ctx) {
  ctx.GE_removed = false;
  env.set_cursor(0);
  env.set_bra(0);
  if (!env.eq_s("ge")) return;
  env.set_ket(env.cursor());
  const int32_t after = env.cursor();
  if (!ge_may_go(env)) return;
  if (env.find_among(DUTCH_AMONG_9) == 1) return;
  env.set_cursor(after);
  env.slice_del();
  after_ge_removed(env, ctx);
}

void remove_ge_infix(SnowballEnv& env, DutchContext& ctx) {
  ctx.GE_removed = false;
  env.set_cursor(0);
  if (!env.hop(1)) return;
  while (!env.eq_s("ge")) {
    if (env.cursor() >= env.limit()) return;
    env.next_char();
  }
  env.set_ket(env.cursor());
  env.set_bra(env.cursor() - 2);
  if (!ge_may_go(env)) return;
  env.slice_del();
  after_ge_removed(env, ctx);
}

void final_consonant(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(DUTCH_AMONG_7);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.eq_s_b("i") && env.cursor() == env.limit_backward() && among_var == 11) return;
  env.slice_from(kDutchFinalLetters[among_var]);
}

}  // namespace

bool stem_dutch(SnowballEnv& env) {
  DutchContext ctx;
  dutch_mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  bool changed = step_1(env, ctx);
  changed |= step_2(env, ctx);
  changed |= step_3(env, ctx);
  if (step_4(env, ctx)) {
    changed = true;
  } else {
    changed |= step_5(env, ctx);
  }
  env.leave_backward_mode();

  remove_ge_prefix(env, ctx);
  if (ctx.GE_removed) {
    env.set_cursor(0);
    env.enter_backward_mode();
    dutch_d_t_ending(env, ctx);
    env.leave_backward_mode();
    changed = true;
  }
  remove_ge_infix(env, ctx);
  if (ctx.GE_removed) {
    env.set_cursor(0);
    env.enter_backward_mode();
    dutch_d_t_ending(env, ctx);
    env.leave_backward_mode();
    changed = true;
  }

  env.set_cursor(0);
  env.enter_backward_mode();
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t pair = env.find_among_b(DUTCH_AMONG_6);
  if (pair != 0) {
    env.set_bra(env.cursor());
    env.slice_from(pair == 1 ? "k" : pair == 2 ? "f" : "p");
  }
  if (pair != 0 || changed) final_consonant(env);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
