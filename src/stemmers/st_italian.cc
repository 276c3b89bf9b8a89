// The "it" stemmer: the Snowball Italian stemmer. An elided article or
// preposition at the start goes, acute accents become grave, a u or i
// between vowels is kept out of the vowels; then an attached pronoun, a
// standard suffix or else a verb suffix, and a final vowel go.
#include "stemmers/romance_shared.h"
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr Grouping kItalianV = grouping<"aeiouàèìòù">;
constexpr Grouping kItalianAEIO = grouping<"aeioàèìò">;
constexpr Grouping kItalianCG = grouping<"cg">;

// Elided articles and prepositions (l'acqua).
constexpr auto ITALIAN_AMONG_0 = make_among({
    {"all'", -1}, {"d'", -1}, {"dall'", -1}, {"dell'", -1}, {"gl'", -1}, {"l'", -1}, {"m'", -1},
    {"nell'", -1}, {"quell'", -1}, {"quest'", -1}, {"s'", -1}, {"sull'", -1}, {"t'", -1},
    {"tutt'", -1}, {"un'", -1}, {"v'", -1},
});
static_assert(ITALIAN_AMONG_0.size() == 16);

// The prelude: acute accents become grave, and the u of qu is no vowel.
constexpr auto ITALIAN_AMONG_1 = make_among({
    {"á", 1}, {"é", 2}, {"í", 3}, {"ó", 4}, {"ú", 5}, {"qu", 6}, {"", 7},
});
static_assert(ITALIAN_AMONG_1.size() == 7);

// Pronouns attached to an infinitive or a gerund.
constexpr auto ITALIAN_AMONG_2 = make_among_b({
    {"la", -1}, {"cela", -1}, {"gliela", -1}, {"mela", -1}, {"tela", -1}, {"vela", -1}, {"le", -1},
    {"cele", -1}, {"gliele", -1}, {"mele", -1}, {"tele", -1}, {"vele", -1}, {"ne", -1},
    {"cene", -1}, {"gliene", -1}, {"mene", -1}, {"sene", -1}, {"tene", -1}, {"vene", -1},
    {"ci", -1}, {"li", -1}, {"celi", -1}, {"glieli", -1}, {"meli", -1}, {"teli", -1}, {"veli", -1},
    {"gli", -1}, {"mi", -1}, {"si", -1}, {"ti", -1}, {"vi", -1}, {"lo", -1}, {"celo", -1},
    {"glielo", -1}, {"melo", -1}, {"telo", -1}, {"velo", -1},
});
static_assert(ITALIAN_AMONG_2.size() == 37);

// The gerund (1) or the truncated infinitive (2) before a pronoun.
constexpr auto ITALIAN_AMONG_3 = make_among_b({
    {"ando", 1}, {"endo", 1}, {"ar", 2}, {"er", 2}, {"ir", 2},
});
static_assert(ITALIAN_AMONG_3.size() == 5);

constexpr auto ITALIAN_AMONG_5 = make_among_b({
    {"ica", 1}, {"osa", 1}, {"ista", 1}, {"anza", 1}, {"ice", 1}, {"atrice", 1}, {"iche", 1},
    {"abile", 1}, {"ibile", 1}, {"ose", 1}, {"ante", 1}, {"mente", 1}, {"iste", 1}, {"anze", 1},
    {"ici", 1}, {"atrici", 1}, {"ichi", 1}, {"abili", 1}, {"ibili", 1}, {"ismi", 1}, {"osi", 1},
    {"anti", 1}, {"isti", 1}, {"ico", 1}, {"ismo", 1}, {"oso", 1}, {"istà", 1}, {"istè", 1},
    {"istì", 1},
    {"azione", 2}, {"atore", 2}, {"azioni", 2}, {"atori", 2},
    {"logia", 3}, {"logie", 3},
    {"usione", 4}, {"uzione", 4}, {"usioni", 4}, {"uzioni", 4},
    {"enza", 5}, {"enze", 5},
    {"amenti", 6}, {"imenti", 6}, {"amento", 6}, {"imento", 6},
    {"amente", 7},
    {"ità", 8},
    {"iva", 9}, {"ive", 9}, {"ivi", 9}, {"ivo", 9},
});
static_assert(ITALIAN_AMONG_5.size() == 51);

// After -amente.
constexpr auto ITALIAN_AMONG_4 = make_among_b({
    {"iv", 1}, {"ic", -1}, {"abil", -1}, {"os", -1},
});
static_assert(ITALIAN_AMONG_4.size() == 4);

// Nothing makes a Y, so the row Yamo never matches; it stays with the rest.
constexpr auto ITALIAN_AMONG_6 = make_among_b({
    {"isca", 1}, {"enda", 1}, {"ata", 1}, {"ita", 1}, {"uta", 1}, {"ava", 1}, {"eva", 1},
    {"iva", 1}, {"erebbe", 1}, {"irebbe", 1}, {"isce", 1}, {"ende", 1}, {"are", 1}, {"ere", 1},
    {"ire", 1}, {"asse", 1}, {"ate", 1}, {"avate", 1}, {"evate", 1}, {"ivate", 1}, {"ete", 1},
    {"erete", 1}, {"irete", 1}, {"ite", 1}, {"ereste", 1}, {"ireste", 1}, {"ute", 1}, {"erai", 1},
    {"irai", 1}, {"isci", 1}, {"endi", 1}, {"erei", 1}, {"irei", 1}, {"assi", 1}, {"ati", 1},
    {"iti", 1}, {"eresti", 1}, {"iresti", 1}, {"uti", 1}, {"avi", 1}, {"evi", 1}, {"ivi", 1},
    {"isco", 1}, {"ando", 1}, {"endo", 1}, {"Yamo", 1}, {"iamo", 1}, {"avamo", 1}, {"evamo", 1},
    {"ivamo", 1}, {"eremo", 1}, {"iremo", 1}, {"assimo", 1}, {"ammo", 1}, {"emmo", 1},
    {"eremmo", 1}, {"iremmo", 1}, {"immo", 1}, {"ano", 1}, {"iscano", 1}, {"avano", 1},
    {"evano", 1}, {"ivano", 1}, {"eranno", 1}, {"iranno", 1}, {"ono", 1}, {"iscono", 1},
    {"arono", 1}, {"erono", 1}, {"irono", 1}, {"erebbero", 1}, {"irebbero", 1}, {"assero", 1},
    {"essero", 1}, {"issero", 1}, {"ato", 1}, {"ito", 1}, {"uto", 1}, {"avo", 1}, {"evo", 1},
    {"ivo", 1}, {"ar", 1}, {"ir", 1}, {"erà", 1}, {"irà", 1}, {"erò", 1}, {"irò", 1},
});
static_assert(ITALIAN_AMONG_6.size() == 87);

void elided_article(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  // An elided form alone is the whole word and stays.
  if (env.find_among(ITALIAN_AMONG_0) != 0 && env.cursor() < env.limit()) {
    env.set_ket(env.cursor());
    env.slice_del();
  }
  env.set_cursor(0);
}

constexpr AmongStarts kRespellStarts = among_starts(ITALIAN_AMONG_1);

// Acute accents become grave and qu becomes qU.
void respell(SnowballEnv& env) {
  env.set_cursor(0);
  // Most words hold neither an acute accent nor qu and would only be
  // stepped through.
  if (!env.may_match_ahead(kRespellStarts)) return;
  while (true) {
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(ITALIAN_AMONG_1);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("à"); break;
      case 2: env.slice_from("è"); break;
      case 3: env.slice_from("ì"); break;
      case 4: env.slice_from("ò"); break;
      case 5: env.slice_from("ù"); break;
      case 6: env.slice_from("qU"); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

void prelude(SnowballEnv& env) {
  respell(env);
  romance_mark_u_i(env, kItalianV);
}

// Each backward step below starts with the cursor at the end of the word.

void attached_pronoun(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  if (env.find_among_b(ITALIAN_AMONG_2) == 0) return;
  env.set_bra(env.cursor());
  const int32_t among_var = env.find_among_b(ITALIAN_AMONG_3);
  if (among_var == 0 || env.cursor() < r.pV) return;
  if (among_var == 1) {
    env.slice_del();
  } else {
    env.slice_from("e");  // mangiarlo: mangiar + e
  }
}

// False when no suffix matched or its region test failed.
bool standard_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(ITALIAN_AMONG_5);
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
      if (env.cursor() < r.pV) return false;
      env.slice_del();
      break;
    case 7:
      if (env.cursor() < r.p1) return false;
      env.slice_del();
      if (env.delete_among_b(ITALIAN_AMONG_4, r.p2) == 1) {
        env.delete_s_b("at", r.p2);
      }
      break;
    case 8:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      env.delete_among_b(SHARED_AMONG_1, r.p2);
      break;
    case 9:
      if (env.cursor() < r.p2) return false;
      env.slice_del();
      if (env.delete_s_b("at", r.p2)) env.delete_s_b("ic", r.p2);
      break;
  }
  return true;
}

void verb_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.limited_b(r.pV, [&] {
    env.set_ket(env.cursor());
    if (env.find_among_b(ITALIAN_AMONG_6) == 0) return false;
    env.set_bra(env.cursor());
    env.slice_del();
    return true;
  });
}

void vowel_suffix(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  if (env.in_grouping_b(kItalianAEIO)) {
    env.set_bra(env.cursor());
    if (env.cursor() >= r.pV) {
      env.slice_del();
      env.delete_s_b("i", r.pV);
    }
  }
  // A final -ch or -gh keeps its hard sound without the h.
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b("h")) return;
  env.set_bra(env.cursor());
  if (env.in_grouping_b(kItalianCG) && env.cursor() >= r.pV) env.slice_del();
}

}  // namespace

bool stem_italian(SnowballEnv& env) {
  elided_article(env);
  prelude(env);
  const RomanceRegions r = romance_mark_regions(env, kItalianV);
  env.enter_backward_mode();
  attached_pronoun(env, r);
  env.set_cursor(env.limit());
  if (!standard_suffix(env, r)) {
    env.set_cursor(env.limit());
    verb_suffix(env, r);
  }
  env.set_cursor(env.limit());
  vowel_suffix(env, r);
  env.leave_backward_mode();
  romance_restore_u_i(env);
  return true;
}

}  // namespace tesk
