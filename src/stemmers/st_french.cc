// The "fr" stemmer: the Snowball French stemmer. Removes an elided article
// or pronoun, marks the u, i and y that act as consonants (and the diaeresis)
// with capitals, removes a standard, an i-verb or another verb suffix or else
// a residual one, undoubles and unaccents the end, and undoes the marks.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct FrenchContext {
  int32_t pV = 0;
  int32_t p1 = 0;
  int32_t p2 = 0;
};

constexpr Grouping kFrenchV = grouping<"aeiouyàâèéêëîïôùû">;
constexpr Grouping kElisionLetters = grouping<"cdjlmnst">;
constexpr Grouping kKeepWithS = grouping<"aiosuè">;
constexpr Grouping kOuxLetters = grouping<"bhjlnp">;

// Word starts that fix pV: -1 at once, 1 when a vowel follows.
constexpr auto FRENCH_AMONG_0 = make_among({
    {"col", -1}, {"par", -1}, {"tap", -1}, {"ni", 1},
});
static_assert(FRENCH_AMONG_0.size() == 4);

// The postlude: the marks and what they stand for.
constexpr auto FRENCH_AMONG_1 = make_among({
    {"I", 1}, {"U", 2}, {"Y", 3}, {"He", 4}, {"Hi", 5}, {"H", 6}, {"", 7},
});
static_assert(FRENCH_AMONG_1.size() == 7);

// Standard suffixes.
constexpr auto FRENCH_AMONG_4 = make_among_b({
    {"iqUe", 1}, {"ance", 1}, {"able", 1}, {"isme", 1}, {"iste", 1}, {"iqUes", 1}, {"ances", 1},
    {"ables", 1}, {"ismes", 1}, {"istes", 1}, {"eux", 1}, {"atrice", 2}, {"ation", 2},
    {"ateur", 2}, {"atrices", 2}, {"ations", 2}, {"ateurs", 2}, {"logie", 3}, {"logies", 3},
    {"usion", 4}, {"ution", 4}, {"usions", 4}, {"utions", 4}, {"ence", 5}, {"ences", 5},
    {"ement", 6}, {"ements", 6}, {"ité", 7}, {"ités", 7}, {"if", 8}, {"ive", 8}, {"ifs", 8},
    {"ives", 8}, {"eaux", 9}, {"aux", 10}, {"oux", 11}, {"euse", 12}, {"euses", 12},
    {"issement", 13}, {"issements", 13}, {"amment", 14}, {"emment", 15}, {"ment", 16},
    {"ments", 16},
});
static_assert(FRENCH_AMONG_4.size() == 44);

// What may stand before -ement.
constexpr auto FRENCH_AMONG_2 = make_among_b({
    {"iv", 1}, {"eus", 2}, {"iqU", 3}, {"abl", 3}, {"Ièr", 4}, {"ièr", 4},
});
static_assert(FRENCH_AMONG_2.size() == 6);

// What may stand before -ité.
constexpr auto FRENCH_AMONG_3 = make_among_b({
    {"abil", 1}, {"ic", 2}, {"iv", 3},
});
static_assert(FRENCH_AMONG_3.size() == 3);

// Suffixes of the verbs in -ir.
constexpr auto FRENCH_AMONG_5 = make_among_b({
    {"ira", 1}, {"ie", 1}, {"isse", 1}, {"issante", 1}, {"i", 1}, {"irai", 1}, {"ir", 1},
    {"iras", 1}, {"ies", 1}, {"îmes", 1}, {"isses", 1}, {"issantes", 1}, {"îtes", 1}, {"is", 1},
    {"irais", 1}, {"issais", 1}, {"irions", 1}, {"issions", 1}, {"irons", 1}, {"issons", 1},
    {"issants", 1}, {"it", 1}, {"irait", 1}, {"issait", 1}, {"issant", 1}, {"iraIent", 1},
    {"issaIent", 1}, {"irent", 1}, {"issent", 1}, {"iront", 1}, {"ît", 1}, {"iriez", 1},
    {"issiez", 1}, {"irez", 1}, {"issez", 1},
});
static_assert(FRENCH_AMONG_5.size() == 35);

// Other verb suffixes.
constexpr auto FRENCH_AMONG_7 = make_among_b({
    {"ions", 1}, {"era", 2}, {"ée", 2}, {"erai", 2}, {"er", 2}, {"eras", 2}, {"ées", 2},
    {"eais", 2}, {"erais", 2}, {"erions", 2}, {"erons", 2}, {"és", 2}, {"erait", 2},
    {"eraIent", 2}, {"èrent", 2}, {"eront", 2}, {"ez", 2}, {"iez", 2}, {"eriez", 2}, {"erez", 2},
    {"é", 2}, {"a", 3}, {"asse", 3}, {"ante", 3}, {"ai", 3}, {"as", 3}, {"âmes", 3}, {"asses", 3},
    {"antes", 3}, {"âtes", 3}, {"assions", 3}, {"ants", 3}, {"ait", 3}, {"ant", 3}, {"aIent", 3},
    {"assent", 3}, {"ât", 3}, {"assiez", 3}, {"aise", 4}, {"aises", 4}, {"ais", 4},
});
static_assert(FRENCH_AMONG_7.size() == 41);

// Stems before -ais whose ending stays.
constexpr auto FRENCH_AMONG_6 = make_among_b({
    {"al", 1}, {"épl", -1}, {"auv", -1},
});
static_assert(FRENCH_AMONG_6.size() == 3);

// Residual suffixes.
constexpr auto FRENCH_AMONG_8 = make_among_b({
    {"ion", 1}, {"ier", 2}, {"Ier", 2}, {"ière", 2}, {"Ière", 2}, {"e", 3},
});
static_assert(FRENCH_AMONG_8.size() == 6);

// Doubled endings that lose their last letter.
constexpr auto FRENCH_AMONG_9 = make_among_b({
    {"ell", -1}, {"eill", -1}, {"enn", -1}, {"onn", -1}, {"ett", -1},
});
static_assert(FRENCH_AMONG_9.size() == 5);

// ‹l'homme› → ‹homme›, ‹qu'il› → ‹il›; an apostrophe that ends the word
// stays with its letter.
void elision(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  if (!env.in_grouping(kElisionLetters) && !env.eq_s("qu")) return;
  if (!env.eq_s("'")) return;
  env.set_ket(env.cursor());
  if (env.cursor() < env.limit()) env.slice_del();
}

// The first prelude rule that applies at the cursor, if any, rewrites the
// word (each rewrite keeps the byte length) and returns true. All rules but
// the q rule start at a vowel (ë, ï and y are vowels), the q rule at a q.
bool prelude_rule(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (!env.in_grouping(kFrenchV)) {
    if (!env.eq_s("q")) return false;
    env.set_bra(env.cursor());
    if (!env.eq_s("u")) return false;
    env.set_ket(env.cursor());
    env.slice_from("U");
    return true;
  }
  const int32_t after_vowel = env.cursor();
  env.set_bra(after_vowel);
  if (env.eq_s("u")) {
    env.set_ket(env.cursor());
    if (env.in_grouping(kFrenchV)) {
      env.slice_from("U");
      return true;
    }
  }
  env.set_cursor(after_vowel);
  if (env.eq_s("i")) {
    env.set_ket(env.cursor());
    if (env.in_grouping(kFrenchV)) {
      env.slice_from("I");
      return true;
    }
  }
  env.set_cursor(after_vowel);
  if (env.eq_s("y")) {
    env.set_ket(env.cursor());
    env.slice_from("Y");
    return true;
  }
  env.set_cursor(c);
  env.set_bra(c);
  if (env.eq_s("ë")) {
    env.set_ket(env.cursor());
    env.slice_from("He");
    return true;
  }
  if (env.eq_s("ï")) {
    env.set_ket(env.cursor());
    env.slice_from("Hi");
    return true;
  }
  if (env.eq_s("y")) {
    env.set_ket(env.cursor());
    if (env.in_grouping(kFrenchV)) {
      env.slice_from("Y");
      return true;
    }
  }
  return false;
}

// After a rewrite the same position is tried again; the marks it wrote are
// no vowels, so no rule applies twice.
void prelude(SnowballEnv& env) {
  int32_t c = 0;
  while (c < env.limit()) {
    env.set_cursor(c);
    if (prelude_rule(env)) continue;
    env.set_cursor(c);
    env.next_char();
    c = env.cursor();
  }
}

// gopast v, then gopast non-v; false at the end of the word.
bool gopast_v_non_v(SnowballEnv& env) {
  return env.gopast_grouping(kFrenchV) && env.gopast_non_grouping(kFrenchV);
}

void mark_regions(SnowballEnv& env, FrenchContext& ctx) {
  ctx.pV = ctx.p1 = ctx.p2 = env.limit();
  env.set_cursor(0);
  if (env.in_grouping(kFrenchV) && env.in_grouping(kFrenchV) && env.cursor() < env.limit()) {
    env.next_char();
    ctx.pV = env.cursor();
  } else {
    env.set_cursor(0);
    const int32_t among_var = env.find_among(FRENCH_AMONG_0);
    if (among_var == -1 || (among_var == 1 && env.in_grouping(kFrenchV))) {
      ctx.pV = env.cursor();
    } else {
      env.set_cursor(0);
      if (env.cursor() < env.limit()) {
        env.next_char();
        if (env.gopast_grouping(kFrenchV)) ctx.pV = env.cursor();
      }
    }
  }
  env.set_cursor(0);
  if (!gopast_v_non_v(env)) return;
  ctx.p1 = env.cursor();
  if (gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

// The backward steps below start at the end of the word. After an among
// search the cursor is at `bra`, the start of the matched suffix, which is
// what the region tests compare with the marks.

// ['ic'] (R2 delete) or <- 'iqU', at the cursor.
void ic_to_iqu(SnowballEnv& env, const FrenchContext& ctx) {
  env.set_ket(env.cursor());
  if (!env.eq_s_b("ic")) return;
  env.set_bra(env.cursor());
  if (env.cursor() >= ctx.p2) {
    env.slice_del();
  } else {
    env.slice_from("iqU");
  }
}


// A. True when a suffix was dealt with; -amment, -emment and -ment rewrite
// the word and still report false, so that the verb steps see the result.
bool standard_suffix(SnowballEnv& env, const FrenchContext& ctx) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(FRENCH_AMONG_4);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  const int32_t c = env.cursor();
  const bool rv = c >= ctx.pV;
  const bool r1 = c >= ctx.p1;
  const bool r2 = c >= ctx.p2;
  switch (among_var) {
    case 1:
      if (!r2) return false;
      env.slice_del();
      return true;
    case 2:
      if (!r2) return false;
      env.slice_del();
      ic_to_iqu(env, ctx);
      return true;
    case 3:
      if (!r2) return false;
      env.slice_from("log");
      return true;
    case 4:
      if (!r2) return false;
      env.slice_from("u");
      return true;
    case 5:
      if (!r2) return false;
      env.slice_from("ent");
      return true;
    case 6: {
      if (!rv) return false;
      env.slice_del();
      env.set_ket(env.cursor());
      const int32_t before = env.find_among_b(FRENCH_AMONG_2);
      if (before == 0) return true;
      env.set_bra(env.cursor());
      const int32_t b = env.cursor();
      switch (before) {
        case 1:
          if (b < ctx.p2) break;
          env.slice_del();
          env.delete_s_b("at", ctx.p2);
          break;
        case 2:
          if (b >= ctx.p2) {
            env.slice_del();
          } else if (b >= ctx.p1) {
            env.slice_from("eux");
          }
          break;
        case 3:
          if (b >= ctx.p2) env.slice_del();
          break;
        case 4:
          if (b >= ctx.pV) env.slice_from("i");
          break;
      }
      return true;
    }
    case 7: {
      if (!r2) return false;
      env.slice_del();
      env.set_ket(env.cursor());
      const int32_t before = env.find_among_b(FRENCH_AMONG_3);
      if (before == 0) return true;
      env.set_bra(env.cursor());
      const bool in_r2 = env.cursor() >= ctx.p2;
      switch (before) {
        case 1:
          if (in_r2) {
            env.slice_del();
          } else {
            env.slice_from("abl");
          }
          break;
        case 2:
          if (in_r2) {
            env.slice_del();
          } else {
            env.slice_from("iqU");
          }
          break;
        case 3:
          if (in_r2) env.slice_del();
          break;
      }
      return true;
    }
    case 8:
      if (!r2) return false;
      env.slice_del();
      if (env.delete_s_b("at", ctx.p2)) ic_to_iqu(env, ctx);
      return true;
    case 9:
      env.slice_from("eau");
      return true;
    case 10:
      if (!r1) return false;
      env.slice_from("al");
      return true;
    case 11:
      if (!env.in_grouping_b(kOuxLetters)) return false;
      env.slice_from("ou");
      return true;
    case 12:
      if (r2) {
        env.slice_del();
      } else if (r1) {
        env.slice_from("eux");
      } else {
        return false;
      }
      return true;
    case 13:
      if (!r1 || !env.out_grouping_b(kFrenchV)) return false;
      env.slice_del();
      return true;
    case 14:
      if (rv) env.slice_from("ant");
      return false;
    case 15:
      if (rv) env.slice_from("ent");
      return false;
    case 16:
      if (env.in_grouping_b(kFrenchV) && env.cursor() >= ctx.pV) {
        env.set_cursor(c);
        env.slice_del();
      }
      return false;
  }
  return false;
}

// B, searched and tested with limit_backward at pV.
bool i_verb_suffix(SnowballEnv& env, const FrenchContext& ctx) {
  return env.limited_b(ctx.pV, [&] {
    env.set_ket(env.cursor());
    if (env.find_among_b(FRENCH_AMONG_5) == 0) return false;
    env.set_bra(env.cursor());
    if (env.eq_s_b("H")) return false;
    if (!env.out_grouping_b(kFrenchV)) return false;
    env.slice_del();
    return true;
  });
}

// C. Only the search runs with limit_backward at pV.
bool verb_suffix(SnowballEnv& env, const FrenchContext& ctx) {
  int32_t among_var = 0;
  env.limited_b(ctx.pV, [&] {
    env.set_ket(env.cursor());
    among_var = env.find_among_b(FRENCH_AMONG_7);
    return among_var != 0;
  });
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      if (env.cursor() < ctx.p2) return false;
      env.slice_del();
      return true;
    case 2:
      env.slice_del();
      return true;
    case 3:
      env.slice_del();
      env.set_ket(env.cursor());
      if (env.eq_s_b("e") && env.cursor() >= ctx.pV) {
        env.set_bra(env.cursor());
        env.slice_del();
      }
      return true;
    case 4:
      // -ais stays after épl and auv, and after al with one letter before.
      switch (env.find_among_b(FRENCH_AMONG_6)) {
        case -1:
          return false;
        case 1:
          if (env.hop_back(1) && env.cursor() == env.limit_backward()) return false;
          break;
      }
      env.slice_del();
      return true;
  }
  return false;
}

// D.
void residual_suffix(SnowballEnv& env, const FrenchContext& ctx) {
  env.set_ket(env.cursor());
  if (env.eq_s_b("s")) {
    env.set_bra(env.cursor());
    const int32_t c = env.cursor();
    if (env.eq_s_b("Hi") || env.out_grouping_b(kKeepWithS)) {
      env.set_cursor(c);
      env.slice_del();
    }
  }
  env.set_cursor(env.limit());
  env.limited_b(ctx.pV, [&] {
    env.set_ket(env.cursor());
    const int32_t among_var = env.find_among_b(FRENCH_AMONG_8);
    if (among_var == 0) return false;
    env.set_bra(env.cursor());
    switch (among_var) {
      case 1:
        if (env.cursor() < ctx.p2) return false;
        if (!env.eq_s_b("s") && !env.eq_s_b("t")) return false;
        env.slice_del();
        break;
      case 2:
        env.slice_from("i");
        break;
      case 3:
        env.slice_del();
        break;
    }
    return true;
  });
}

// E, after A, B or C: a final Y or ç.
void final_y_or_cedilla(SnowballEnv& env) {
  env.set_ket(env.cursor());
  if (env.eq_s_b("Y")) {
    env.set_bra(env.cursor());
    env.slice_from("i");
  } else if (env.eq_s_b("ç")) {
    env.set_bra(env.cursor());
    env.slice_from("c");
  }
}

void undouble(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.find_among_b(FRENCH_AMONG_9) == 0) return;
  env.set_cursor(c);
  env.set_ket(c);
  env.prev_char();
  env.set_bra(env.cursor());
  env.slice_del();
}

void unaccent(SnowballEnv& env) {
  if (!env.out_grouping_b(kFrenchV)) return;
  while (env.out_grouping_b(kFrenchV)) {
  }
  env.set_ket(env.cursor());
  if (!env.eq_s_b("é") && !env.eq_s_b("è")) return;
  env.set_bra(env.cursor());
  env.slice_from("e");
}

constexpr AmongStarts kMarkStarts = among_starts(FRENCH_AMONG_1);

// Only a mark (I, U, Y or H) starts a row other than the empty one, so the
// search runs only where one stands.
void postlude(SnowballEnv& env) {
  env.set_cursor(0);
  while (true) {
    if (env.skip_unstarted_char(kMarkStarts)) continue;
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(FRENCH_AMONG_1);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("i"); break;
      case 2: env.slice_from("u"); break;
      case 3: env.slice_from("y"); break;
      case 4: env.slice_from("ë"); break;
      case 5: env.slice_from("ï"); break;
      case 6: env.slice_del(); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace

bool stem_french(SnowballEnv& env) {
  FrenchContext ctx;
  elision(env);
  env.set_cursor(0);
  prelude(env);
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  bool suffix_done = standard_suffix(env, ctx);
  if (!suffix_done) {
    env.set_cursor(env.limit());
    suffix_done = i_verb_suffix(env, ctx);
  }
  if (!suffix_done) {
    env.set_cursor(env.limit());
    suffix_done = verb_suffix(env, ctx);
  }
  env.set_cursor(env.limit());
  if (suffix_done) {
    final_y_or_cedilla(env);
  } else {
    residual_suffix(env, ctx);
  }
  env.set_cursor(env.limit());
  undouble(env);
  env.set_cursor(env.limit());
  unaccent(env);
  env.leave_backward_mode();
  postlude(env);
  return true;
}

}  // namespace tesk
