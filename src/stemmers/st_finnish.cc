// The "fi" stemmer: Finnish particles, possessives, case endings and other
// endings removed from the regions, the i and t plurals, then a tidy-up of
// the new end. An apostrophe inside a word stands for a dropped letter.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr Grouping kV1 = grouping<"aeiouyäö">;
constexpr Grouping kParticleEnd = grouping<"aeinotuyäö">;
constexpr Grouping kC = grouping<"bcdfghjklmnpqrstvwxz">;
constexpr Grouping kAEI = grouping<"aeiä">;

struct FinnishContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
  bool ending_removed = false;
};

constexpr auto FINNISH_AMONG_0 = make_among_b({
    {"kin", 1}, {"kaan", 1}, {"kään", 1}, {"ko", 1}, {"kö", 1}, {"han", 1}, {"hän", 1},
    {"pa", 1}, {"pä", 1}, {"sti", 2},
});
static_assert(FINNISH_AMONG_0.size() == 10);

constexpr auto FINNISH_AMONG_4 = make_among_b({
    {"si", 1}, {"ni", 2}, {"nsa", 3}, {"nsä", 3}, {"mme", 3}, {"nne", 3}, {"an", 4}, {"än", 5},
    {"en", 6},
});
static_assert(FINNISH_AMONG_4.size() == 9);

constexpr auto FINNISH_AMONG_1 = make_among_b({
    {"lla"}, {"na"}, {"ssa"}, {"ta"}, {"lta"}, {"sta"},
});
static_assert(FINNISH_AMONG_1.size() == 6);

constexpr auto FINNISH_AMONG_2 = make_among_b({
    {"llä"}, {"nä"}, {"ssä"}, {"tä"}, {"ltä"}, {"stä"},
});
static_assert(FINNISH_AMONG_2.size() == 6);

constexpr auto FINNISH_AMONG_3 = make_among_b({{"lle"}, {"ine"}});
static_assert(FINNISH_AMONG_3.size() == 2);

constexpr auto FINNISH_AMONG_5 = make_among_b({
    {"aa"}, {"ee"}, {"ii"}, {"oo"}, {"uu"}, {"ää"}, {"öö"},
});
static_assert(FINNISH_AMONG_5.size() == 7);

// A vowel of a e i o u ä ö before i, or the apostrophe that stands for one.
constexpr auto FINNISH_AMONG_6 = make_among_b({
    {"'"}, {"ai"}, {"ei"}, {"ii"}, {"oi"}, {"ui"}, {"äi"}, {"öi"},
});
static_assert(FINNISH_AMONG_6.size() == 8);

// The row conditions of FINNISH_AMONG_7. They run inside its search, with
// limit_backward at p1; an apostrophe may stand for the vowel they test.
bool finnish_vowel_or_apostrophe(SnowballEnv& env, std::string_view vowel) {
  return env.eq_s_b(vowel) || env.eq_s_b("'");
}
bool finnish_cond_a(SnowballEnv& env, FinnishContext&) {
  return finnish_vowel_or_apostrophe(env, "a");
}
bool finnish_cond_e(SnowballEnv& env, FinnishContext&) {
  return finnish_vowel_or_apostrophe(env, "e");
}
bool finnish_cond_i(SnowballEnv& env, FinnishContext&) {
  return finnish_vowel_or_apostrophe(env, "i");
}
bool finnish_cond_o(SnowballEnv& env, FinnishContext&) {
  return finnish_vowel_or_apostrophe(env, "o");
}
bool finnish_cond_u(SnowballEnv& env, FinnishContext&) {
  return finnish_vowel_or_apostrophe(env, "u");
}
bool finnish_cond_a_umlaut(SnowballEnv& env, FinnishContext&) {
  return finnish_vowel_or_apostrophe(env, "ä");
}
bool finnish_cond_o_umlaut(SnowballEnv& env, FinnishContext&) {
  return env.eq_s_b("ö") || env.eq_s_b("ø") || env.eq_s_b("'");
}
bool finnish_cond_long(SnowballEnv& env, FinnishContext&) {
  return env.find_among_b(FINNISH_AMONG_5) != 0;
}
bool finnish_cond_vi(SnowballEnv& env, FinnishContext&) {
  return env.find_among_b(FINNISH_AMONG_6) != 0;
}

constexpr auto FINNISH_AMONG_7 = make_among_b<FinnishContext>({
    {"han", -1, finnish_cond_a}, {"hen", -1, finnish_cond_e}, {"hin", -1, finnish_cond_i},
    {"hon", -1, finnish_cond_o}, {"hun", -1, finnish_cond_u},
    {"hän", -1, finnish_cond_a_umlaut}, {"hön", -1, finnish_cond_o_umlaut},
    {"seen", -1, finnish_cond_long},
    {"den", -1, finnish_cond_vi}, {"tten", -1, finnish_cond_vi}, {"siin", -1, finnish_cond_vi},
    {"lla"}, {"na"}, {"ssa"}, {"ta"}, {"lta"}, {"sta"}, {"lle"}, {"ine"}, {"ksi"}, {"llä"},
    {"nä"}, {"ssä"}, {"tä"}, {"ltä"}, {"stä"},
    {"n", 1},
    {"a", 2}, {"ä", 2},
    {"tta", 3}, {"ttä", 3},
});
static_assert(FINNISH_AMONG_7.size() == 31);

constexpr auto FINNISH_AMONG_8 = make_among_b({
    {"mma", 1}, {"mpa", 1}, {"mmi", 1}, {"mpi", 1}, {"mmä", 1}, {"mpä", 1},
    {"eja"}, {"ejä"}, {"imma"}, {"impa"}, {"immi"}, {"impi"}, {"immä"}, {"impä"},
});
static_assert(FINNISH_AMONG_8.size() == 14);

constexpr auto FINNISH_AMONG_9 = make_among_b({{"mma", 1}, {"imma"}});
static_assert(FINNISH_AMONG_9.size() == 2);

// gopast V1, then gopast non-V1; false when either is missing.
bool gopast_v_non_v(SnowballEnv& env) {
  return env.gopast_grouping(kV1) && env.gopast_non_grouping(kV1);
}

void mark_regions(SnowballEnv& env, FinnishContext& ctx) {
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (!gopast_v_non_v(env)) return;
  ctx.p1 = env.cursor();
  if (gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

// From the end of the word, `search` (an among search) with limit_backward
// at `mark`: ket at the end, bra at the start of the match. 0 when the mark
// lies after the end or nothing matched; limit_backward is back at 0 after.
template <typename Search>
int32_t search_in_region(SnowballEnv& env, int32_t mark, Search search) {
  env.set_cursor(env.limit());
  int32_t among_var = 0;
  env.limited_b(mark, [&] {
    env.set_ket(env.cursor());
    among_var = search();
    if (among_var == 0) return false;
    env.set_bra(env.cursor());
    return true;
  });
  return among_var;
}

// True, cursor unchanged, when `s` ends at the cursor.
bool preceded_by(SnowballEnv& env, std::string_view s) {
  const int32_t c = env.cursor();
  const bool found = env.eq_s_b(s);
  env.set_cursor(c);
  return found;
}

void particle_etc(SnowballEnv& env, FinnishContext& ctx) {
  switch (search_in_region(env, ctx.p1, [&] { return env.find_among_b(FINNISH_AMONG_0); })) {
    case 1:
      if (!env.in_grouping_b(kParticleEnd)) return;
      break;
    case 2:
      if (env.bra() < ctx.p2) return;
      break;
    default:
      return;
  }
  env.slice_del();
}

void possessive(SnowballEnv& env, FinnishContext& ctx) {
  switch (search_in_region(env, ctx.p1, [&] { return env.find_among_b(FINNISH_AMONG_4); })) {
    case 1:
      if (!preceded_by(env, "k")) env.slice_del();
      break;
    case 2:
      env.slice_del();
      env.set_ket(env.cursor());
      if (env.eq_s_b("kse")) {
        env.set_bra(env.cursor());
        env.slice_from("ksi");
      }
      break;
    case 3:
      env.slice_del();
      break;
    case 4:
      if (env.find_among_b(FINNISH_AMONG_1) != 0) env.slice_del();
      break;
    case 5:
      if (env.find_among_b(FINNISH_AMONG_2) != 0) env.slice_del();
      break;
    case 6:
      if (env.find_among_b(FINNISH_AMONG_3) != 0) env.slice_del();
      break;
    default:
      break;
  }
}

void case_ending(SnowballEnv& env, FinnishContext& ctx) {
  const int32_t among_var =
      search_in_region(env, ctx.p1, [&] { return env.find_among_b(FINNISH_AMONG_7, ctx); });
  switch (among_var) {
    case 0:
      return;
    case 1: {
      // After a long vowel or "ie", the last vowel goes with the n.
      const int32_t n = env.cursor();
      bool vowel_goes = env.find_among_b(FINNISH_AMONG_5) != 0;
      env.set_cursor(n);
      if (!vowel_goes) vowel_goes = env.eq_s_b("ie");
      if (vowel_goes) {
        env.set_cursor(n);
        env.prev_char();
        env.set_bra(env.cursor());
      }
      break;
    }
    case 2:
      if (!env.in_grouping_b(kV1) || !env.in_grouping_b(kC)) return;
      break;
    case 3:
      if (!env.eq_s_b("e")) return;
      break;
    default:
      break;
  }
  env.slice_del();
  ctx.ending_removed = true;
}

void other_endings(SnowballEnv& env, FinnishContext& ctx) {
  switch (search_in_region(env, ctx.p2, [&] { return env.find_among_b(FINNISH_AMONG_8); })) {
    case 0:
      return;
    case 1:
      if (preceded_by(env, "po")) return;
      break;
    default:
      break;
  }
  env.slice_del();
}

void i_plural(SnowballEnv& env, FinnishContext& ctx) {
  const int32_t found = search_in_region(env, ctx.p1, [&] {
    return env.eq_s_b("i") || env.eq_s_b("j") ? 1 : 0;
  });
  if (found != 0) env.slice_del();
}

void t_plural(SnowballEnv& env, FinnishContext& ctx) {
  const int32_t found = search_in_region(env, ctx.p1, [&] {
    if (!env.eq_s_b("t")) return 0;
    const int32_t t = env.cursor();
    if (!env.in_grouping_b(kV1)) return 0;
    env.set_cursor(t);
    return 1;
  });
  if (found == 0) return;
  env.slice_del();
  switch (search_in_region(env, ctx.p2, [&] { return env.find_among_b(FINNISH_AMONG_9); })) {
    case 0:
      return;
    case 1:
      if (preceded_by(env, "po")) return;
      break;
    default:
      break;
  }
  env.slice_del();
}

// Each edit of the region part starts again from the end of the word.
void tidy(SnowballEnv& env, FinnishContext& ctx) {
  env.set_cursor(env.limit());
  const bool in_region = env.limited_b(ctx.p1, [&] {
    if (env.find_among_b(FINNISH_AMONG_5) != 0) {  // undouble a long vowel
      env.set_cursor(env.limit());
      env.set_ket(env.cursor());
      env.prev_char();
      env.set_bra(env.cursor());
      env.slice_del();
    }
    env.set_cursor(env.limit());
    env.set_ket(env.cursor());
    if (env.in_grouping_b(kAEI)) {
      env.set_bra(env.cursor());
      if (env.in_grouping_b(kC)) env.slice_del();
    }
    env.set_cursor(env.limit());
    env.set_ket(env.cursor());
    if (env.eq_s_b("j")) {
      env.set_bra(env.cursor());
      if (env.eq_s_b("o") || env.eq_s_b("u")) env.slice_del();
    }
    env.set_cursor(env.limit());
    env.set_ket(env.cursor());
    if (env.eq_s_b("o")) {
      env.set_bra(env.cursor());
      if (env.eq_s_b("j")) env.slice_del();
    }
    return true;
  });
  if (!in_region) return;
  // Undouble the last consonant before the final vowels, anywhere in the word.
  env.set_cursor(env.limit());
  if (!env.go_in_grouping_b(kV1)) return;
  env.set_ket(env.cursor());
  if (!env.in_grouping_b(kC)) return;
  env.set_bra(env.cursor());
  const char consonant = env.at(env.cursor());  // C holds ASCII letters only
  if (env.eq_s_b(std::string_view(&consonant, 1))) env.slice_del();
}

void remove_final_apostrophe(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.delete_s_b("'");
}

}  // namespace

bool stem_finnish(SnowballEnv& env) {
  FinnishContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  particle_etc(env, ctx);
  possessive(env, ctx);
  case_ending(env, ctx);
  other_endings(env, ctx);
  if (ctx.ending_removed) {
    i_plural(env, ctx);
  } else {
    t_plural(env, ctx);
  }
  tidy(env, ctx);
  remove_final_apostrophe(env);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
