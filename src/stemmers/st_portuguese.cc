// The "pt" stemmer: the Snowball Portuguese stemmer. The nasal vowels ã and õ
// are written a~ and o~ while it works; a standard suffix or else a verb
// suffix goes, or failing both a residual vowel, and then a residual e or ç.
#include "stemmers/romance_shared.h"
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr Grouping kPortugueseV = grouping<"aeiouáâéêíóôú">;

// The prelude: ã and õ become a~ and o~.
constexpr auto PORTUGUESE_AMONG_0 = make_among({
    {"ã", 1}, {"õ", 2}, {"", 3},
});
static_assert(PORTUGUESE_AMONG_0.size() == 3);

// The postlude: back to ã and õ.
constexpr auto PORTUGUESE_AMONG_1 = make_among({
    {"a~", 1}, {"o~", 2}, {"", 3},
});
static_assert(PORTUGUESE_AMONG_1.size() == 3);

constexpr auto PORTUGUESE_AMONG_3 = make_among_b({
    {"ica", 1}, {"ância", 1}, {"adora", 1}, {"osa", 1}, {"ista", 1}, {"eza", 1}, {"ante", 1},
    {"ável", 1}, {"ível", 1}, {"ico", 1}, {"ismo", 1}, {"oso", 1}, {"amento", 1}, {"imento", 1},
    {"aça~o", 1}, {"ador", 1}, {"icas", 1}, {"adoras", 1}, {"osas", 1}, {"istas", 1}, {"ezas", 1},
    {"adores", 1}, {"antes", 1}, {"aço~es", 1}, {"icos", 1}, {"ismos", 1}, {"osos", 1},
    {"amentos", 1}, {"imentos", 1},
    {"logia", 2}, {"logias", 2},
    {"uça~o", 3}, {"uço~es", 3},
    {"ência", 4}, {"ências", 4},
    {"amente", 5},
    {"mente", 6},
    {"idade", 7}, {"idades", 7},
    {"iva", 8}, {"ivo", 8}, {"ivas", 8}, {"ivos", 8},
    {"ira", 9}, {"iras", 9},
});
static_assert(PORTUGUESE_AMONG_3.size() == 45);

// After -mente.
constexpr auto PORTUGUESE_AMONG_2 = make_among_b({
    {"ante", 1}, {"avel", 1}, {"ível", 1},
});
static_assert(PORTUGUESE_AMONG_2.size() == 3);

constexpr auto PORTUGUESE_AMONG_4 = make_among_b({
    {"ada", 1}, {"ida", 1}, {"ia", 1}, {"aria", 1}, {"eria", 1}, {"iria", 1}, {"ara", 1},
    {"era", 1}, {"ira", 1}, {"ava", 1}, {"asse", 1}, {"esse", 1}, {"isse", 1}, {"aste", 1},
    {"este", 1}, {"iste", 1}, {"ei", 1}, {"arei", 1}, {"erei", 1}, {"irei", 1}, {"am", 1},
    {"iam", 1}, {"ariam", 1}, {"eriam", 1}, {"iriam", 1}, {"aram", 1}, {"eram", 1}, {"iram", 1},
    {"avam", 1}, {"em", 1}, {"arem", 1}, {"erem", 1}, {"irem", 1}, {"assem", 1}, {"essem", 1},
    {"issem", 1}, {"ado", 1}, {"ido", 1}, {"ando", 1}, {"endo", 1}, {"indo", 1}, {"ara~o", 1},
    {"era~o", 1}, {"ira~o", 1}, {"ar", 1}, {"er", 1}, {"ir", 1}, {"as", 1}, {"adas", 1},
    {"idas", 1}, {"ias", 1}, {"arias", 1}, {"erias", 1}, {"irias", 1}, {"aras", 1}, {"eras", 1},
    {"iras", 1}, {"avas", 1}, {"es", 1}, {"ardes", 1}, {"erdes", 1}, {"irdes", 1}, {"ares", 1},
    {"eres", 1}, {"ires", 1}, {"asses", 1}, {"esses", 1}, {"isses", 1}, {"astes", 1}, {"estes", 1},
    {"istes", 1}, {"is", 1}, {"ais", 1}, {"eis", 1}, {"areis", 1}, {"ereis", 1}, {"ireis", 1},
    {"áreis", 1}, {"éreis", 1}, {"íreis", 1}, {"ásseis", 1}, {"ésseis", 1}, {"ísseis", 1},
    {"áveis", 1}, {"íeis", 1}, {"aríeis", 1}, {"eríeis", 1}, {"iríeis", 1}, {"ados", 1},
    {"idos", 1}, {"amos", 1}, {"áramos", 1}, {"éramos", 1}, {"íramos", 1}, {"ávamos", 1},
    {"íamos", 1}, {"aríamos", 1}, {"eríamos", 1}, {"iríamos", 1}, {"emos", 1}, {"aremos", 1},
    {"eremos", 1}, {"iremos", 1}, {"ássemos", 1}, {"êssemos", 1}, {"íssemos", 1}, {"imos", 1},
    {"armos", 1}, {"ermos", 1}, {"irmos", 1}, {"ámos", 1}, {"arás", 1}, {"erás", 1}, {"irás", 1},
    {"eu", 1}, {"iu", 1}, {"ou", 1}, {"ará", 1}, {"erá", 1}, {"irá", 1},
});
static_assert(PORTUGUESE_AMONG_4.size() == 120);

constexpr auto PORTUGUESE_AMONG_5 = make_among_b({
    {"a", 1}, {"i", 1}, {"o", 1}, {"os", 1}, {"á", 1}, {"í", 1}, {"ó", 1},
});
static_assert(PORTUGUESE_AMONG_5.size() == 7);

constexpr auto PORTUGUESE_AMONG_6 = make_among_b({
    {"e", 1}, {"é", 1}, {"ê", 1}, {"ç", 2},
});
static_assert(PORTUGUESE_AMONG_6.size() == 4);

constexpr AmongStarts kNasalStarts = among_starts(PORTUGUESE_AMONG_0);

void prelude(SnowballEnv& env) {
  env.set_cursor(0);
  // Most words hold no ã or õ and would only be stepped through.
  if (!env.may_match_ahead(kNasalStarts)) return;
  while (true) {
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(PORTUGUESE_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("a~"); break;
      case 2: env.slice_from("o~"); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

// Each backward step below starts with the cursor at the end of the word.

// False when no suffix matched or its region test failed.
bool standard_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(PORTUGUESE_AMONG_3);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      break;
    case 2:
      if (env.cursor() < r.p2) return false;
      env.slice_from("log");
      break;
    case 3:
      if (env.cursor() < r.p2) return false;
      env.slice_from("u");
      break;
    case 4:
      if (env.cursor() < r.p2) return false;
      env.slice_from("ente");
      break;
    case 5:
      if (env.cursor() < r.p1) return false;
      env.slice_del();
      if (env.delete_among_b(SHARED_AMONG_3, r.p2) == 1) {
        env.delete_s_b("at", r.p2);
      }
      break;
    case 6:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_among_b(PORTUGUESE_AMONG_2, r.p2);
      break;
    case 7:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_among_b(SHARED_AMONG_1, r.p2);
      break;
    case 8:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_s_b("at", r.p2);
      break;
    case 9:
      // -eira(s) becomes -eir.
      if (env.cursor() < r.pV || !env.eq_s_b("e")) return false;
      env.slice_from("ir");
      break;
  }
  return true;
}

bool verb_suffix(SnowballEnv& env, const RomanceRegions& r) {
  return env.limited_b(r.pV, [&] {
    env.set_ket(env.cursor());
    if (env.find_among_b(PORTUGUESE_AMONG_4) == 0) return false;
    env.set_bra(env.cursor());
    env.slice_del();
    return true;
  });
}

// After a suffix went: a final i after c, in RV.
void ci_ending(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  if (!env.eq_s_b("i")) return;
  env.set_bra(env.cursor());
  const int32_t i = env.cursor();
  if (!env.eq_s_b("c")) return;
  env.set_cursor(i);
  if (env.cursor() >= r.pV) env.slice_del();
}

void residual_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.delete_among_b(PORTUGUESE_AMONG_5, r.pV);
}

// True when `letter` ends at the cursor with `before` ahead of it; the
// cursor is then at the start of `letter`, else unchanged.
bool letter_after(SnowballEnv& env, std::string_view letter, std::string_view before) {
  const int32_t c = env.cursor();
  if (env.eq_s_b(letter)) {
    const int32_t start = env.cursor();
    if (env.eq_s_b(before)) {
      env.set_cursor(start);
      return true;
    }
  }
  env.set_cursor(c);
  return false;
}

void residual_form(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(PORTUGUESE_AMONG_6);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (among_var == 2) {
    env.slice_from("c");
    return;
  }
  if (env.cursor() < r.pV) return;
  env.slice_del();
  // The u of gu or the i of ci before the removed e goes too.
  env.set_ket(env.cursor());
  if (!letter_after(env, "u", "g") && !letter_after(env, "i", "c")) return;
  env.set_bra(env.cursor());
  if (env.cursor() >= r.pV) env.slice_del();
}

void postlude(SnowballEnv& env) {
  if (env.find("~") < 0) return;  // nothing to turn back
  env.set_cursor(0);
  while (true) {
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(PORTUGUESE_AMONG_1);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("ã"); break;
      case 2: env.slice_from("õ"); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace

bool stem_portuguese(SnowballEnv& env) {
  prelude(env);
  const RomanceRegions r = romance_mark_regions(env, kPortugueseV);
  env.enter_backward_mode();
  bool removed = standard_suffix(env, r);
  if (!removed) {
    env.set_cursor(env.limit());
    removed = verb_suffix(env, r);
  }
  env.set_cursor(env.limit());
  if (removed) {
    ci_ending(env, r);
  } else {
    residual_suffix(env, r);
  }
  env.set_cursor(env.limit());
  residual_form(env, r);
  env.leave_backward_mode();
  postlude(env);
  return true;
}

}  // namespace tesk
