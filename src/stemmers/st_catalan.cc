// The "ca" stemmer: the Snowball Catalan stemmer. Removes an attached
// pronoun, then a standard or else a verb suffix, then a residual suffix,
// all in R1 or R2, and last strips the accents and turns the middle dot
// into a full stop.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Start positions of the regions R1 and R2. An ending counts as inside a region when its start,
// `bra`, is at or after the mark. mark_regions sets both before any step reads them, and p2 is
// never below p1.
struct CatalanContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
};

// These are the vowels, accented and diaeresis forms included, and only mark_regions reads them to
// place p1 and p2.
constexpr Grouping kCatalanV = grouping<"aeiouàáèéíïòóúü">;

// Cleaning, forward: the letter that replaces each accented one.
constexpr auto CATALAN_AMONG_0 = make_among({
    {"à", 1}, {"á", 1}, {"è", 2}, {"é", 2}, {"ì", 3}, {"í", 3}, {"ï", 3}, {"ò", 4}, {"ó", 4},
    {"ú", 5}, {"ü", 5}, {"·", 6}, {"", 7},
});
// Each size check fails the build when a row is added to or dropped from its table. The empty last
// row can match anywhere, and cleaning's default case treats it the same as no match: it steps one
// char.
static_assert(CATALAN_AMONG_0.size() == 13);

// Attached pronouns, with their apostrophe or hyphen forms.
constexpr auto CATALAN_AMONG_1 = make_among_b({
    {"la", 1}, {"-la", 1}, {"sela", 1}, {"le", 1}, {"me", 1}, {"-me", 1}, {"se", 1}, {"-te", 1},
    {"hi", 1}, {"'hi", 1}, {"li", 1}, {"-li", 1}, {"'l", 1}, {"'m", 1}, {"-m", 1}, {"'n", 1},
    {"-n", 1}, {"ho", 1}, {"'ho", 1}, {"lo", 1}, {"selo", 1}, {"'s", 1}, {"las", 1}, {"selas", 1},
    {"les", 1}, {"-les", 1}, {"'ls", 1}, {"-ls", 1}, {"'ns", 1}, {"-ns", 1}, {"ens", 1},
    {"los", 1}, {"selos", 1}, {"nos", 1}, {"-nos", 1}, {"vos", 1}, {"us", 1}, {"-us", 1},
    {"'t", 1},
});
// Every row has result 1, so a match can only mean a deletion, and it happens only when the whole
// pronoun lies in R1.
static_assert(CATALAN_AMONG_1.size() == 39);

// standard_suffix reads the results as follows. 1 deletes in R1, 2 deletes in R2, 3 rewrites to
// "log" in R2, 4 to "ic" in R2 and 5 to "c" in R1.
constexpr auto CATALAN_AMONG_2 = make_among_b({
    {"enca", 1}, {"ancia", 1}, {"encia", 1}, {"ència", 1}, {"ícia", 1}, {"inia", 1}, {"íinia", 1},
    {"eria", 1}, {"ària", 1}, {"atòria", 1}, {"alla", 1}, {"ella", 1}, {"ívola", 1}, {"ima", 1},
    {"íssima", 1}, {"ana", 1}, {"ina", 1}, {"era", 1}, {"sfera", 1}, {"ora", 1}, {"dora", 1},
    {"adora", 1}, {"adura", 1}, {"esa", 1}, {"osa", 1}, {"assa", 1}, {"essa", 1}, {"issa", 1},
    {"eta", 1}, {"ita", 1}, {"ota", 1}, {"ista", 1}, {"ialista", 1}, {"ionista", 1}, {"iva", 1},
    {"ativa", 1}, {"nça", 1}, {"ístic", 1}, {"enc", 1}, {"esc", 1}, {"ud", 1}, {"atge", 1},
    {"ble", 1}, {"able", 1}, {"ible", 1}, {"isme", 1}, {"ialisme", 1}, {"ionisme", 1},
    {"ivisme", 1}, {"aire", 1}, {"icte", 1}, {"iste", 1}, {"ici", 1}, {"íci", 1}, {"ari", 1},
    {"tori", 1}, {"al", 1}, {"il", 1}, {"all", 1}, {"ell", 1}, {"ívol", 1}, {"isam", 1},
    {"issem", 1}, {"ìssem", 1}, {"íssem", 1}, {"íssim", 1}, {"amen", 1}, {"ìssin", 1}, {"ar", 1},
    {"ificar", 1}, {"egar", 1}, {"ejar", 1}, {"itar", 1}, {"itzar", 1}, {"fer", 1}, {"or", 1},
    {"dor", 1}, {"dur", 1}, {"doras", 1}, {"uds", 1}, {"nces", 1}, {"ancies", 1}, {"encies", 1},
    {"ències", 1}, {"ícies", 1}, {"inies", 1}, {"ínies", 1}, {"eries", 1}, {"àries", 1},
    {"atòries", 1}, {"bles", 1}, {"ables", 1}, {"ibles", 1}, {"imes", 1}, {"íssimes", 1},
    {"formes", 1}, {"ismes", 1}, {"ialismes", 1}, {"ines", 1}, {"eres", 1}, {"ores", 1},
    {"dores", 1}, {"idores", 1}, {"dures", 1}, {"eses", 1}, {"oses", 1}, {"asses", 1},
    {"ictes", 1}, {"ites", 1}, {"otes", 1}, {"istes", 1}, {"ialistes", 1}, {"ionistes", 1},
    {"ives", 1}, {"atives", 1}, {"allengües", 1}, {"icis", 1}, {"ícis", 1}, {"aris", 1},
    {"toris", 1}, {"ls", 1}, {"als", 1}, {"ells", 1}, {"ims", 1}, {"íssims", 1}, {"ions", 1},
    {"cions", 1}, {"esos", 1}, {"osos", 1}, {"assos", 1}, {"issos", 1}, {"ers", 1}, {"ors", 1},
    {"dors", 1}, {"adors", 1}, {"idors", 1}, {"ats", 1}, {"itats", 1}, {"bilitats", 1},
    {"ivitats", 1}, {"ativitats", 1}, {"ïtats", 1}, {"ets", 1}, {"ants", 1}, {"ents", 1},
    {"ments", 1}, {"aments", 1}, {"ots", 1}, {"uts", 1}, {"ius", 1}, {"trius", 1}, {"atius", 1},
    {"ès", 1}, {"és", 1}, {"ís", 1}, {"dís", 1}, {"ós", 1}, {"itat", 1}, {"bilitat", 1},
    {"ivitat", 1}, {"ativitat", 1}, {"ïtat", 1}, {"et", 1}, {"ant", 1}, {"ent", 1}, {"ient", 1},
    {"ment", 1}, {"ament", 1}, {"isament", 1}, {"ot", 1}, {"isseu", 1}, {"ìsseu", 1},
    {"ísseu", 1}, {"triu", 1}, {"íssiu", 1}, {"atiu", 1}, {"ó", 1}, {"ió", 1}, {"ció", 1},
    {"ació", 1}, {"ada", 2}, {"ades", 2}, {"acions", 2}, {"lógica", 3}, {"logia", 3},
    {"logía", 3}, {"logi", 3}, {"lógics", 3}, {"logies", 3}, {"lógiques", 3}, {"logíes", 3},
    {"logis", 3}, {"ica", 4}, {"ic", 4}, {"ics", 4}, {"iques", 4}, {"quíssima", 5},
    {"quíssim", 5}, {"quíssimes", 5}, {"quíssims", 5},
});
static_assert(CATALAN_AMONG_2.size() == 200);

// Verb endings: a result 1 row is deleted when it starts in R1. Result 2 is only the row "ando",
// and it needs R2.
constexpr auto CATALAN_AMONG_3 = make_among_b({
    {"aba", 1}, {"esca", 1}, {"isca", 1}, {"ïsca", 1}, {"ada", 1}, {"ida", 1}, {"uda", 1},
    {"ïda", 1}, {"ia", 1}, {"aria", 1}, {"iria", 1}, {"ara", 1}, {"iera", 1}, {"ira", 1},
    {"adora", 1}, {"ïra", 1}, {"ava", 1}, {"ixa", 1}, {"itza", 1}, {"ía", 1}, {"aría", 1},
    {"ería", 1}, {"iría", 1}, {"ïa", 1}, {"isc", 1}, {"ïsc", 1}, {"ad", 1}, {"ed", 1}, {"id", 1},
    {"ie", 1}, {"re", 1}, {"dre", 1}, {"ase", 1}, {"iese", 1}, {"aste", 1}, {"iste", 1},
    {"ii", 1}, {"ini", 1}, {"esqui", 1}, {"eixi", 1}, {"itzi", 1}, {"am", 1}, {"em", 1},
    {"arem", 1}, {"irem", 1}, {"àrem", 1}, {"írem", 1}, {"àssem", 1}, {"éssem", 1}, {"iguem", 1},
    {"ïguem", 1}, {"avem", 1}, {"àvem", 1}, {"ávem", 1}, {"irìem", 1}, {"íem", 1}, {"aríem", 1},
    {"iríem", 1}, {"assim", 1}, {"essim", 1}, {"issim", 1}, {"àssim", 1}, {"èssim", 1},
    {"éssim", 1}, {"íssim", 1}, {"ïm", 1}, {"an", 1}, {"aban", 1}, {"arian", 1}, {"aran", 1},
    {"ieran", 1}, {"iran", 1}, {"ían", 1}, {"arían", 1}, {"erían", 1}, {"irían", 1}, {"en", 1},
    {"ien", 1}, {"arien", 1}, {"irien", 1}, {"aren", 1}, {"eren", 1}, {"iren", 1}, {"àren", 1},
    {"ïren", 1}, {"asen", 1}, {"iesen", 1}, {"assen", 1}, {"essen", 1}, {"issen", 1},
    {"éssen", 1}, {"ïssen", 1}, {"esquen", 1}, {"isquen", 1}, {"ïsquen", 1}, {"aven", 1},
    {"ixen", 1}, {"eixen", 1}, {"ïxen", 1}, {"ïen", 1}, {"in", 1}, {"inin", 1}, {"sin", 1},
    {"isin", 1}, {"assin", 1}, {"essin", 1}, {"issin", 1}, {"ïssin", 1}, {"esquin", 1},
    {"eixin", 1}, {"aron", 1}, {"ieron", 1}, {"arán", 1}, {"erán", 1}, {"irán", 1}, {"iïn", 1},
    {"ado", 1}, {"ido", 1}, {"iendo", 1}, {"io", 1}, {"ixo", 1}, {"eixo", 1}, {"ïxo", 1},
    {"itzo", 1}, {"ar", 1}, {"tzar", 1}, {"er", 1}, {"eixer", 1}, {"ir", 1}, {"ador", 1},
    {"as", 1}, {"abas", 1}, {"adas", 1}, {"idas", 1}, {"aras", 1}, {"ieras", 1}, {"ías", 1},
    {"arías", 1}, {"erías", 1}, {"irías", 1}, {"ids", 1}, {"es", 1}, {"ades", 1}, {"ides", 1},
    {"udes", 1}, {"ïdes", 1}, {"atges", 1}, {"ies", 1}, {"aries", 1}, {"iries", 1}, {"ares", 1},
    {"ires", 1}, {"adores", 1}, {"ïres", 1}, {"ases", 1}, {"ieses", 1}, {"asses", 1},
    {"esses", 1}, {"isses", 1}, {"ïsses", 1}, {"ques", 1}, {"esques", 1}, {"ïsques", 1},
    {"aves", 1}, {"ixes", 1}, {"eixes", 1}, {"ïxes", 1}, {"ïes", 1}, {"abais", 1}, {"arais", 1},
    {"ierais", 1}, {"íais", 1}, {"aríais", 1}, {"eríais", 1}, {"iríais", 1}, {"aseis", 1},
    {"ieseis", 1}, {"asteis", 1}, {"isteis", 1}, {"inis", 1}, {"sis", 1}, {"isis", 1},
    {"assis", 1}, {"essis", 1}, {"issis", 1}, {"ïssis", 1}, {"esquis", 1}, {"eixis", 1},
    {"itzis", 1}, {"áis", 1}, {"aréis", 1}, {"eréis", 1}, {"iréis", 1}, {"ams", 1}, {"ados", 1},
    {"idos", 1}, {"amos", 1}, {"ábamos", 1}, {"áramos", 1}, {"iéramos", 1}, {"íamos", 1},
    {"aríamos", 1}, {"eríamos", 1}, {"iríamos", 1}, {"aremos", 1}, {"eremos", 1}, {"iremos", 1},
    {"ásemos", 1}, {"iésemos", 1}, {"imos", 1}, {"adors", 1}, {"ass", 1}, {"erass", 1},
    {"ess", 1}, {"ats", 1}, {"its", 1}, {"ents", 1}, {"às", 1}, {"aràs", 1}, {"iràs", 1},
    {"arás", 1}, {"erás", 1}, {"irás", 1}, {"és", 1}, {"arés", 1}, {"ís", 1}, {"iïs", 1},
    {"at", 1}, {"it", 1}, {"ant", 1}, {"ent", 1}, {"int", 1}, {"ut", 1}, {"ït", 1}, {"au", 1},
    {"erau", 1}, {"ieu", 1}, {"ineu", 1}, {"areu", 1}, {"ireu", 1}, {"àreu", 1}, {"íreu", 1},
    {"asseu", 1}, {"esseu", 1}, {"eresseu", 1}, {"àsseu", 1}, {"ésseu", 1}, {"igueu", 1},
    {"ïgueu", 1}, {"àveu", 1}, {"áveu", 1}, {"itzeu", 1}, {"ìeu", 1}, {"irìeu", 1}, {"íeu", 1},
    {"aríeu", 1}, {"iríeu", 1}, {"assiu", 1}, {"issiu", 1}, {"àssiu", 1}, {"èssiu", 1},
    {"éssiu", 1}, {"íssiu", 1}, {"ïu", 1}, {"ix", 1}, {"eix", 1}, {"ïx", 1}, {"itz", 1},
    {"ià", 1}, {"arà", 1}, {"irà", 1}, {"itzà", 1}, {"ará", 1}, {"erá", 1}, {"irá", 1},
    {"irè", 1}, {"aré", 1}, {"eré", 1}, {"iré", 1}, {"í", 1}, {"iï", 1}, {"ió", 1}, {"ando", 2},
});
static_assert(CATALAN_AMONG_3.size() == 283);

// Residual suffixes.
constexpr auto CATALAN_AMONG_4 = make_among_b({
    {"a", 1}, {"e", 1}, {"i", 1}, {"ïn", 1}, {"o", 1}, {"ir", 1}, {"s", 1}, {"is", 1}, {"os", 1},
    {"ïs", 1}, {"it", 1}, {"eu", 1}, {"iu", 1}, {"itz", 1}, {"à", 1}, {"á", 1}, {"é", 1},
    {"ì", 1}, {"í", 1}, {"ï", 1}, {"ó", 1}, {"iqu", 2},
});
// In the residual table above, result 1 is deleted and result 2, the row "iqu", becomes "ic".
// Either way the ending must start in R1.
static_assert(CATALAN_AMONG_4.size() == 22);

// p1 after the first non-vowel that follows a vowel, p2 the same from p1.
void mark_regions(SnowballEnv& env, CatalanContext& ctx) {
  // Both marks start at the end of the word. Where a scan below fails, any region it had not yet
  // reached stays empty.
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (!env.gopast_grouping(kCatalanV)) return;
  if (!env.gopast_non_grouping(kCatalanV)) return;
  ctx.p1 = env.cursor();
  // Worked example "casa": passing the vowel at 1 and the s at 2 puts p1 at 3. Past the a at 3 the
  // scan for a non-vowel fails, so p2 stays at 4, the end.
  if (!env.gopast_grouping(kCatalanV)) return;
  if (!env.gopast_non_grouping(kCatalanV)) return;
  ctx.p2 = env.cursor();
}

// Each backward step starts at the end of the word; `bra` is the start of
// the ending it found, so the region tests compare `bra` with the marks.

void attached_pronoun(SnowballEnv& env, const CatalanContext& ctx) {
  // Each backward step scans from the current end. ket marks where the ending stops.
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // find_among_b leaves the cursor at the start of the ending it found, and that position becomes
  // `bra`.
  if (env.find_among_b(CATALAN_AMONG_1) == 0) return;
  env.set_bra(env.cursor());
  // A pronoun outside R1 stays in place. Nothing is returned, so the later steps run either way.
  if (env.bra() >= ctx.p1) env.slice_del();
}

// Returns true only when a row applied. A table match whose region test fails still returns false,
// so stem_catalan then tries verb_suffix on the same word.
bool standard_suffix(SnowballEnv& env, const CatalanContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(CATALAN_AMONG_2);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  // Both tests are taken once, at `bra`: the ending must start inside the region, not merely end
  // there.
  const bool r1 = env.bra() >= ctx.p1;
  const bool r2 = env.bra() >= ctx.p2;
  switch (among_var) {
    case 1:
      if (!r1) return false;
      env.slice_del();
      break;
    case 2:
      if (!r2) return false;
      env.slice_del();
      break;
    case 3:
      if (!r2) return false;
      // Result 3 keeps the "log" of endings such as "logies" or "lógiques", so these forms meet on
      // one stem.
      env.slice_from("log");
      break;
    case 4:
      if (!r2) return false;
      env.slice_from("ic");
      break;
    case 5:
      if (!r1) return false;
      // With a row such as "quíssima" starting in R1, the word is left ending in "c".
      env.slice_from("c");
      break;
  }
  return true;
}

// Runs only when standard_suffix returned false. Like attached_pronoun, it leaves the word
// unchanged when its region test fails.
void verb_suffix(SnowballEnv& env, const CatalanContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(CATALAN_AMONG_3);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  // Only the row "ando" (result 2) must start at or after p2; every other row needs p1.
  if (env.bra() >= (among_var == 1 ? ctx.p1 : ctx.p2)) env.slice_del();
}

void residual_suffix(SnowballEnv& env, const CatalanContext& ctx) {
  // Starts again at the current end, which the earlier steps may have moved back.
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(CATALAN_AMONG_4);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.bra() < ctx.p1) return;
  if (among_var == 1) {
    env.slice_del();
  } else {
    env.slice_from("ic");
  }
}

// Built at compile time from the rows of CATALAN_AMONG_0, for skip_unstarted_char in cleaning.
constexpr AmongStarts kCleaningStarts = among_starts(CATALAN_AMONG_0);

// Forward over the whole word, after the suffix steps so that their tables
// see the accented forms.
void cleaning(SnowballEnv& env) {
  // Runs forward from the start over the whole word, after stem_catalan has left backward mode.
  env.set_cursor(0);
  while (true) {
    // Where no accented letter or middle dot starts only the empty row
    // could match.
    if (env.skip_unstarted_char(kCleaningStarts)) continue;
    // bra and ket bound the row found, and slice_from replaces that span. For example an "ó"
    // becomes "o", and the middle dot of "col·lecció" becomes ".".
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(CATALAN_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("a"); break;
      case 2: env.slice_from("e"); break;
      case 3: env.slice_from("i"); break;
      case 4: env.slice_from("o"); break;
      case 5: env.slice_from("u"); break;
      case 6: env.slice_from("."); break;
      // No row but the empty one matched here. The loop stops at the end of the word, and
      // otherwise steps over one char so it always moves forward.
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace

bool stem_catalan(SnowballEnv& env) {
  // The marks are taken once, on the unstemmed word. The backward steps only change its end, so
  // the marks keep pointing at the same chars.
  CatalanContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  // The *_b searches need backward mode, and cleaning's forward pass needs it left again, hence
  // the order of these calls.
  env.enter_backward_mode();
  attached_pronoun(env, ctx);
  // Standard and verb suffixes are alternatives: a verb ending is tried only when no standard rule
  // applied. The residual step then runs in both cases.
  if (!standard_suffix(env, ctx)) verb_suffix(env, ctx);
  residual_suffix(env, ctx);
  env.leave_backward_mode();
  cleaning(env);
  // Returns true whether or not the word changed.
  return true;
}

}  // namespace tesk
