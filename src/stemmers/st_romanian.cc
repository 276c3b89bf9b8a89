// The "ro" stemmer: the Snowball Romanian stemmer. The cedilla forms of ș
// and ț are normalised to the comma-below ones and a u or i between vowels
// is kept out of the vowels; then step 0, the combined and standard
// suffixes, a verb suffix when no standard suffix went, and a final vowel.
#include "stemmers/romance_shared.h"
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Ties the regions to the flag that standard_suffix sets. stem_romanian reads the flag to decide
// whether verb_suffix runs.
struct RomanianContext {
  RomanceRegions r;
  bool standard_suffix_removed = false;
};

constexpr Grouping kRomanianV = grouping<"aeiouâîă">;

// The normalisation: ş (U+015F) and ţ (U+0163) to ș (U+0219) and ț (U+021B).
constexpr auto ROMANIAN_AMONG_0 = make_among({
    {"ş", 1}, {"ţ", 2},
});
static_assert(ROMANIAN_AMONG_0.size() == 2);

// Step 0: plural and article endings.
constexpr auto ROMANIAN_AMONG_1 = make_among_b({
    {"ului", 1}, {"ul", 1},
    {"aua", 2},
    {"ea", 3}, {"ele", 3}, {"elor", 3},
    {"iua", 4}, {"iile", 4}, {"iei", 4}, {"ii", 4}, {"ilor", 4}, {"iilor", 4},
    {"ile", 5},
    {"atei", 6},
    {"ația", 7}, {"ație", 7},
});
static_assert(ROMANIAN_AMONG_1.size() == 16);

// Combined suffixes, reduced to their first part.
constexpr auto ROMANIAN_AMONG_2 = make_among_b({
    {"abilitate", 1}, {"abilitati", 1}, {"abilităi", 1}, {"abilități", 1},
    {"ibilitate", 2},
    {"ivitate", 3}, {"ivitati", 3}, {"ivităi", 3}, {"ivități", 3},
    {"icala", 4}, {"iciva", 4}, {"icale", 4}, {"icitate", 4}, {"icive", 4}, {"icali", 4},
    {"icatori", 4}, {"icitati", 4}, {"icivi", 4}, {"icităi", 4}, {"icități", 4}, {"ical", 4},
    {"icator", 4}, {"iciv", 4}, {"icală", 4}, {"icivă", 4},
    {"ativa", 5}, {"ațiune", 5}, {"atoare", 5}, {"ătoare", 5}, {"ative", 5}, {"atori", 5},
    {"ători", 5}, {"ativi", 5}, {"ator", 5}, {"ător", 5}, {"ativ", 5}, {"ativă", 5},
    {"itiva", 6}, {"ițiune", 6}, {"itoare", 6}, {"itive", 6}, {"itori", 6}, {"itivi", 6},
    {"itor", 6}, {"itiv", 6}, {"itivă", 6},
});
static_assert(ROMANIAN_AMONG_2.size() == 46);

constexpr auto ROMANIAN_AMONG_3 = make_among_b({
    {"ica", 1}, {"abila", 1}, {"ibila", 1}, {"oasa", 1}, {"ata", 1}, {"ita", 1}, {"anta", 1},
    {"uta", 1}, {"iva", 1}, {"ic", 1}, {"ice", 1}, {"abile", 1}, {"ibile", 1}, {"oase", 1},
    {"ate", 1}, {"itate", 1}, {"ite", 1}, {"ante", 1}, {"ute", 1}, {"ive", 1}, {"ici", 1},
    {"abili", 1}, {"ibili", 1}, {"atori", 1}, {"osi", 1}, {"ati", 1}, {"itati", 1}, {"iti", 1},
    {"anti", 1}, {"uti", 1}, {"ivi", 1}, {"ităi", 1}, {"oși", 1}, {"ități", 1}, {"abil", 1},
    {"ibil", 1}, {"ator", 1}, {"os", 1}, {"at", 1}, {"it", 1}, {"ant", 1}, {"ut", 1}, {"iv", 1},
    {"ică", 1}, {"abilă", 1}, {"ibilă", 1}, {"oasă", 1}, {"ată", 1}, {"ită", 1}, {"antă", 1},
    {"ută", 1}, {"ivă", 1},
    {"iune", 2}, {"iuni", 2},
    {"ista", 3}, {"isme", 3}, {"iste", 3}, {"isti", 3}, {"iști", 3}, {"ism", 3}, {"ist", 3},
    {"istă", 3},
});
static_assert(ROMANIAN_AMONG_3.size() == 62);

constexpr auto ROMANIAN_AMONG_4 = make_among_b({
    {"ea", 1}, {"ia", 1}, {"esc", 1}, {"ăsc", 1}, {"ind", 1}, {"ând", 1}, {"are", 1}, {"ere", 1},
    {"ire", 1}, {"âre", 1}, {"ase", 1}, {"ise", 1}, {"use", 1}, {"âse", 1}, {"ește", 1},
    {"ăște", 1}, {"eze", 1}, {"ai", 1}, {"eai", 1}, {"iai", 1}, {"ești", 1}, {"ăști", 1}, {"ui", 1},
    {"ezi", 1}, {"ași", 1}, {"aseși", 1}, {"iseși", 1}, {"useși", 1}, {"âseși", 1}, {"iși", 1},
    {"uși", 1}, {"âși", 1}, {"eați", 1}, {"iați", 1}, {"arăți", 1}, {"aserăți", 1}, {"iserăți", 1},
    {"userăți", 1}, {"âserăți", 1}, {"irăți", 1}, {"urăți", 1}, {"ârăți", 1}, {"âi", 1}, {"am", 1},
    {"eam", 1}, {"iam", 1}, {"asem", 1}, {"isem", 1}, {"usem", 1}, {"âsem", 1}, {"arăm", 1},
    {"aserăm", 1}, {"iserăm", 1}, {"userăm", 1}, {"âserăm", 1}, {"irăm", 1}, {"urăm", 1},
    {"ârăm", 1}, {"au", 1}, {"eau", 1}, {"iau", 1}, {"indu", 1}, {"ându", 1}, {"ez", 1},
    {"ească", 1}, {"ară", 1}, {"aseră", 1}, {"iseră", 1}, {"useră", 1}, {"âseră", 1}, {"iră", 1},
    {"ură", 1}, {"âră", 1}, {"ează", 1},
    {"se", 2}, {"sese", 2}, {"sei", 2}, {"seși", 2}, {"seseși", 2}, {"ați", 2}, {"eți", 2},
    {"iți", 2}, {"serăți", 2}, {"seserăți", 2}, {"âți", 2}, {"em", 2}, {"sesem", 2}, {"im", 2},
    {"ăm", 2}, {"serăm", 2}, {"seserăm", 2}, {"âm", 2}, {"seră", 2}, {"seseră", 2},
});
static_assert(ROMANIAN_AMONG_4.size() == 94);

constexpr auto ROMANIAN_AMONG_5 = make_among_b({
    {"a", 1}, {"e", 1}, {"ie", 1}, {"i", 1}, {"ă", 1},
});
static_assert(ROMANIAN_AMONG_5.size() == 5);

constexpr AmongStarts kCedillaStarts = among_starts(ROMANIAN_AMONG_0);

// Walks the word from the start. At each position it tries the two cedilla letters; where neither
// matches, it moves ahead one char. The loop ends at the limit.
void normalise(SnowballEnv& env) {
  env.set_cursor(0);
  // Most words hold no ş or ţ and would only be stepped through.
  if (!env.may_match_ahead(kCedillaStarts)) return;
  while (env.cursor() < env.limit()) {
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(ROMANIAN_AMONG_0);
    if (among_var == 0) {
      env.next_char();
      continue;
    }
    // Same byte length: the cursor stays after the rewritten letter.
    env.set_ket(env.cursor());
    env.slice_from(among_var == 1 ? "ș" : "ț");
  }
  // The cursor is put back at 0 for romance_mark_u_i, which runs next.
  env.set_cursor(0);
}

// Each backward step below starts with the cursor at the end of the word.

void step_0(SnowballEnv& env, const RomanceRegions& r) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(ROMANIAN_AMONG_1);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  // The region test comes after the longest match. An ending that starts before R1 leaves the word
  // as it is.
  if (env.cursor() < r.p1) return;
  switch (among_var) {
    case 1: env.slice_del(); break;
    case 2: env.slice_from("a"); break;
    case 3: env.slice_from("e"); break;
    case 4: env.slice_from("i"); break;
    case 5:
      // eq_s_b only tests what comes before "ile", and the slice still spans just bra to ket. So
      // "abile" keeps its ending, while any other "ile" in R1 becomes "i".
      if (!env.eq_s_b("ab")) env.slice_from("i");
      break;
    case 6: env.slice_from("at"); break;
    case 7: env.slice_from("ați"); break;
  }
}

// One combined suffix in R1 reduced: true when the word changed.
bool combo_suffix(SnowballEnv& env, RomanianContext& ctx) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(ROMANIAN_AMONG_2);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.r.p1) return false;
  switch (among_var) {
    case 1: env.slice_from("abil"); break;
    case 2: env.slice_from("ibil"); break;
    case 3: env.slice_from("iv"); break;
    case 4: env.slice_from("ic"); break;
    case 5: env.slice_from("at"); break;
    case 6: env.slice_from("it"); break;
  }
  ctx.standard_suffix_removed = true;
  return true;
}

void standard_suffix(SnowballEnv& env, RomanianContext& ctx) {
  ctx.standard_suffix_removed = false;
  while (combo_suffix(env, ctx)) env.set_cursor(env.limit());
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(ROMANIAN_AMONG_3);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  // The flag may already be true from the combined suffixes. An early return here does not clear
  // it.
  if (env.cursor() < ctx.r.p2) return;
  switch (among_var) {
    case 1:
      env.slice_del();
      break;
    case 2:
      // -țiune and -țiuni become -t.
      if (!env.eq_s_b("ț")) return;
      env.set_bra(env.cursor());
      env.slice_from("t");
      break;
    case 3:
      // Every ism or ist form becomes "ist".
      env.slice_from("ist");
      break;
  }
  ctx.standard_suffix_removed = true;
}

void verb_suffix(SnowballEnv& env, const RomanceRegions& r) {
  // The search is limited to RV. A row with result 1 goes only after a non-vowel or a u, and a row
  // with result 2 goes after any letter.
  env.limited_b(r.pV, [&] {
    env.set_ket(env.cursor());
    const int32_t among_var = env.find_among_b(ROMANIAN_AMONG_4);
    if (among_var == 0) return false;
    env.set_bra(env.cursor());
    if (among_var == 1 && !env.out_grouping_b(kRomanianV) && !env.eq_s_b("u")) return false;
    env.slice_del();
    return true;
  });
}

void vowel_suffix(SnowballEnv& env, const RomanceRegions& r) {
  // Removes a final a, e, ie, i or ă when it starts in RV.
  env.delete_among_b(ROMANIAN_AMONG_5, r.pV);
}

}  // namespace

bool stem_romanian(SnowballEnv& env) {
  RomanianContext ctx;
  normalise(env);
  // romance_mark_u_i runs before the regions are marked, both with kRomanianV. romance_restore_u_i
  // then runs after the backward steps.
  romance_mark_u_i(env, kRomanianV);
  ctx.r = romance_mark_regions(env, kRomanianV);
  env.enter_backward_mode();
  step_0(env, ctx.r);
  // step_0 leaves the cursor wherever its match began, so each later step resets the cursor to the
  // end first.
  env.set_cursor(env.limit());
  standard_suffix(env, ctx);
  if (!ctx.standard_suffix_removed) {
    env.set_cursor(env.limit());
    verb_suffix(env, ctx.r);
  }
  env.set_cursor(env.limit());
  vowel_suffix(env, ctx.r);
  env.leave_backward_mode();
  romance_restore_u_i(env);
  return true;
}

}  // namespace tesk
