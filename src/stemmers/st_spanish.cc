// The "es" stemmer: the Snowball Spanish stemmer. Attached pronouns go
// first, then a standard suffix or else a verb suffix (the y-verbs before
// the others), then a residual vowel; acute accents are removed at the end.
#include <string_view>

#include "stemmers/romance_shared.h"
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr Grouping kSpanishV = grouping<"aeiouáéíóúü">;

// Pronouns attached to an infinitive or a gerund.
constexpr auto SPANISH_AMONG_1 = make_among_b({
    {"la", -1}, {"sela", -1}, {"le", -1}, {"me", -1}, {"se", -1}, {"lo", -1}, {"selo", -1},
    {"las", -1}, {"selas", -1}, {"les", -1}, {"los", -1}, {"selos", -1}, {"nos", -1},
});
static_assert(SPANISH_AMONG_1.size() == 13);

// The infinitive or gerund before a pronoun: 1 to 5 lose the accent that
// the pronoun required.
constexpr auto SPANISH_AMONG_2 = make_among_b({
    {"iéndo", 1},
    {"ándo", 2},
    {"ár", 3},
    {"ér", 4},
    {"ír", 5},
    {"ando", 6}, {"iendo", 6}, {"ar", 6}, {"er", 6}, {"ir", 6},
    {"yendo", 7},
});
static_assert(SPANISH_AMONG_2.size() == 11);

constexpr auto SPANISH_AMONG_4 = make_among_b({
    {"ica", 1}, {"osa", 1}, {"ista", 1}, {"anza", 1}, {"able", 1}, {"ible", 1}, {"ico", 1},
    {"ismo", 1}, {"oso", 1}, {"amiento", 1}, {"imiento", 1}, {"icas", 1}, {"osas", 1}, {"istas", 1},
    {"anzas", 1}, {"ables", 1}, {"ibles", 1}, {"icos", 1}, {"ismos", 1}, {"osos", 1},
    {"amientos", 1}, {"imientos", 1},
    {"ancia", 2}, {"adora", 2}, {"ante", 2}, {"acion", 2}, {"ación", 2}, {"ador", 2}, {"ancias", 2},
    {"adoras", 2}, {"aciones", 2}, {"adores", 2}, {"antes", 2},
    {"logía", 3}, {"logías", 3},
    {"ucion", 4}, {"ución", 4}, {"uciones", 4},
    {"encia", 5}, {"encias", 5},
    {"amente", 6},
    {"mente", 7},
    {"idad", 8}, {"idades", 8},
    {"iva", 9}, {"ivo", 9}, {"ivas", 9}, {"ivos", 9},
});
static_assert(SPANISH_AMONG_4.size() == 48);

// After -mente.
constexpr auto SPANISH_AMONG_3 = make_among_b({
    {"able", 1}, {"ible", 1}, {"ante", 1},
});
static_assert(SPANISH_AMONG_3.size() == 3);

// Verb suffixes that follow a u (huyendo, construyó).
constexpr auto SPANISH_AMONG_5 = make_among_b({
    {"ya", 1}, {"ye", 1}, {"yan", 1}, {"yen", 1}, {"yeron", 1}, {"yendo", 1}, {"yo", 1}, {"yas", 1},
    {"yes", 1}, {"yais", 1}, {"yamos", 1}, {"yó", 1},
});
static_assert(SPANISH_AMONG_5.size() == 12);

// Verb suffixes; 1 takes a preceding u after g with it.
constexpr auto SPANISH_AMONG_6 = make_among_b({
    {"en", 1}, {"es", 1}, {"éis", 1}, {"emos", 1},
    {"aba", 2}, {"ada", 2}, {"ida", 2}, {"ara", 2}, {"iera", 2}, {"ía", 2}, {"aría", 2},
    {"ería", 2}, {"iría", 2}, {"ad", 2}, {"ed", 2}, {"id", 2}, {"ase", 2}, {"iese", 2}, {"aste", 2},
    {"iste", 2}, {"an", 2}, {"aban", 2}, {"aran", 2}, {"ieran", 2}, {"ían", 2}, {"arían", 2},
    {"erían", 2}, {"irían", 2}, {"asen", 2}, {"iesen", 2}, {"aron", 2}, {"ieron", 2}, {"arán", 2},
    {"erán", 2}, {"irán", 2}, {"ado", 2}, {"ido", 2}, {"ando", 2}, {"iendo", 2}, {"ar", 2},
    {"er", 2}, {"ir", 2}, {"as", 2}, {"abas", 2}, {"adas", 2}, {"idas", 2}, {"aras", 2},
    {"ieras", 2}, {"ías", 2}, {"arías", 2}, {"erías", 2}, {"irías", 2}, {"ases", 2}, {"ieses", 2},
    {"abais", 2}, {"arais", 2}, {"ierais", 2}, {"íais", 2}, {"aríais", 2}, {"eríais", 2},
    {"iríais", 2}, {"aseis", 2}, {"ieseis", 2}, {"asteis", 2}, {"isteis", 2}, {"áis", 2},
    {"aréis", 2}, {"eréis", 2}, {"iréis", 2}, {"ados", 2}, {"idos", 2}, {"amos", 2}, {"ábamos", 2},
    {"áramos", 2}, {"iéramos", 2}, {"íamos", 2}, {"aríamos", 2}, {"eríamos", 2}, {"iríamos", 2},
    {"aremos", 2}, {"eremos", 2}, {"iremos", 2}, {"ásemos", 2}, {"iésemos", 2}, {"imos", 2},
    {"arás", 2}, {"erás", 2}, {"irás", 2}, {"ís", 2}, {"ará", 2}, {"erá", 2}, {"irá", 2},
    {"aré", 2}, {"eré", 2}, {"iré", 2}, {"ió", 2},
});
static_assert(SPANISH_AMONG_6.size() == 96);

constexpr auto SPANISH_AMONG_7 = make_among_b({
    {"a", 1}, {"o", 1}, {"os", 1}, {"á", 1}, {"í", 1}, {"ó", 1}, {"e", 2}, {"é", 2},
});
static_assert(SPANISH_AMONG_7.size() == 8);

// The postlude: accented vowels lose their accent.
constexpr auto SPANISH_AMONG_0 = make_among({
    {"á", 1}, {"é", 2}, {"í", 3}, {"ó", 4}, {"ú", 5}, {"", 6},
});
static_assert(SPANISH_AMONG_0.size() == 6);

// Each backward step below starts with the cursor at the end of the word.

void attached_pronoun(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  if (env.find_among_b(SPANISH_AMONG_1) == 0) return;
  env.set_bra(env.cursor());
  const int32_t among_var = env.find_among_b(SPANISH_AMONG_2);
  if (among_var == 0 || env.cursor() < r.pV) return;
  // 1 to 5 replace the infinitive or gerund and the pronoun together.
  constexpr std::string_view kUnaccented[] = {"iendo", "ando", "ar", "er", "ir"};
  if (among_var <= 5) {
    env.set_bra(env.cursor());
    env.slice_from(kUnaccented[among_var - 1]);
  } else if (among_var == 6 || env.eq_s_b("u")) {  // 7 (yendo) only after a u
    env.slice_del();
  }
}

// False when no suffix matched or its region test failed.
bool standard_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(SPANISH_AMONG_4);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      break;
    case 2:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_s_b("ic", r.p2);
      break;
    case 3:
      if (env.cursor() < r.p2) return false;
      env.slice_from("log");
      break;
    case 4:
      if (env.cursor() < r.p2) return false;
      env.slice_from("u");
      break;
    case 5:
      if (env.cursor() < r.p2) return false;
      env.slice_from("ente");
      break;
    case 6:
      if (env.cursor() < r.p1) return false;
      env.slice_del();
      if (env.delete_among_b(SHARED_AMONG_3, r.p2) == 1) {
        env.delete_s_b("at", r.p2);
      }
      break;
    case 7:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_among_b(SPANISH_AMONG_3, r.p2);
      break;
    case 8:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_among_b(SHARED_AMONG_1, r.p2);
      break;
    case 9:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_s_b("at", r.p2);
      break;
  }
  return true;
}

// The table search of a verb step, confined to RV: the result, with bra
// and ket around the suffix, or 0.
template <size_t N>
int32_t find_in_rv(SnowballEnv& env, const RomanceRegions& r,
                   const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  int32_t among_var = 0;
  env.limited_b(r.pV, [&] {
    env.set_ket(env.cursor());
    among_var = env.find_among_b(table);
    env.set_bra(env.cursor());
    return among_var != 0;
  });
  return among_var;
}

bool y_verb_suffix(SnowballEnv& env, const RomanceRegions& r) {
  if (find_in_rv(env, r, SPANISH_AMONG_5) == 0) return false;
  if (!env.eq_s_b("u")) return false;
  env.slice_del();
  return true;
}

bool verb_suffix(SnowballEnv& env, const RomanceRegions& r) {
  switch (find_in_rv(env, r, SPANISH_AMONG_6)) {
    case 0:
      return false;
    case 1: {
      const int32_t c = env.cursor();
      if (env.eq_s_b("u")) {
        const int32_t u = env.cursor();
        if (env.eq_s_b("g")) {
          env.set_cursor(u);
        } else {
          env.set_cursor(c);
        }
      }
      env.set_bra(env.cursor());
      env.slice_del();
      return true;
    }
    default:
      env.slice_del();
      return true;
  }
}

void residual_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(SPANISH_AMONG_7);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < r.pV) return;
  env.slice_del();
  if (among_var != 2) return;
  // A u between g and the removed e goes too (guerra's gu).
  env.set_ket(env.cursor());
  if (!env.eq_s_b("u")) return;
  env.set_bra(env.cursor());
  const int32_t u = env.cursor();
  if (!env.eq_s_b("g")) return;
  env.set_cursor(u);
  if (env.cursor() >= r.pV) env.slice_del();
}

constexpr AmongStarts kAccentStarts = among_starts(SPANISH_AMONG_0);

void postlude(SnowballEnv& env) {
  env.set_cursor(0);
  // Most words hold no accented vowel and would only be stepped through.
  if (!env.may_match_ahead(kAccentStarts)) return;
  while (true) {
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(SPANISH_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("a"); break;
      case 2: env.slice_from("e"); break;
      case 3: env.slice_from("i"); break;
      case 4: env.slice_from("o"); break;
      case 5: env.slice_from("u"); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace

bool stem_spanish(SnowballEnv& env) {
  const RomanceRegions r = romance_mark_regions(env, kSpanishV);
  env.enter_backward_mode();
  attached_pronoun(env, r);
  env.set_cursor(env.limit());
  if (!standard_suffix(env, r)) {
    env.set_cursor(env.limit());
    if (!y_verb_suffix(env, r)) {
      env.set_cursor(env.limit());
      verb_suffix(env, r);
    }
  }
  env.set_cursor(env.limit());
  residual_suffix(env, r);
  env.leave_backward_mode();
  postlude(env);
  return true;
}

}  // namespace tesk
