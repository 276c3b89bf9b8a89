// The "et" stemmer: Estonian whole-word verb forms, then emphasis, verb,
// noun, case, plural and degree endings removed from R1, the undoubling of
// kk, pp and tt before a final vowel, and a final apostrophe.
#include <iterator>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Vowels: mark_regions uses them to place p1, verb() needs one before b, da, me or n, and
// undouble_kpt needs one to end the word.
constexpr Grouping kV = grouping<"aeiouäõöü">;
// The vowels plus the apostrophe: case_ending, plural_three_first_cases (d, de), degrees (m, mai)
// and i_plural each want one of these just before the ending they remove.
constexpr Grouping kVA = grouping<"'aeiou">;
// A gi ending is removed only after one of these letters.
constexpr Grouping kGI = grouping<"aceijlmnoqruvwxäõöü">;
// A ki ending is removed only after one of these letters.
constexpr Grouping kKI = grouping<"bdfghkpstzšž">;

// p1 is where R1 starts; the suffix steps look for endings only from p1 on, so p1 at the limit
// means no ending can be found.
struct EstonianContext {
  int32_t p1 = 0;
};

// Result r replaces the whole word by kExceptionStems[r - 1].
constexpr auto ESTONIAN_AMONG_10 = make_among({
    {"joob", 1}, {"jood", 1}, {"joodakse", 1}, {"jooma", 1}, {"joomata", 1}, {"joome", 1},
    {"joon", 1}, {"joote", 1}, {"joovad", 1}, {"juua", 1}, {"juuakse", 1}, {"jõi", 1},
    {"jõid", 1}, {"jõime", 1}, {"jõin", 1}, {"jõite", 1}, {"saab", 2}, {"saad", 2},
    {"saada", 2}, {"saadakse", 2}, {"saadi", 2}, {"saaks", 2}, {"saaksid", 2}, {"saaksime", 2},
    {"saaksin", 2}, {"saaksite", 2}, {"saama", 2}, {"saamata", 2}, {"saame", 2}, {"saan", 2},
    {"saate", 2}, {"saavad", 2}, {"sai", 2}, {"said", 2}, {"saime", 2}, {"sain", 2},
    {"saite", 2}, {"viia", 3}, {"viiakse", 3}, {"viib", 3}, {"viid", 3}, {"viidi", 3},
    {"viiks", 3}, {"viiksid", 3}, {"viiksime", 3}, {"viiksin", 3}, {"viiksite", 3},
    {"viima", 3}, {"viimata", 3}, {"viime", 3}, {"viin", 3}, {"viisime", 3}, {"viisin", 3},
    {"viisite", 3}, {"viite", 3}, {"viivad", 3}, {"keeb", 4}, {"keed", 4}, {"keedakse", 4},
    {"keeks", 4}, {"keeksid", 4}, {"keeksime", 4}, {"keeksin", 4}, {"keeksite", 4},
    {"keema", 4}, {"keemata", 4}, {"keeme", 4}, {"keen", 4}, {"kees", 4}, {"keeta", 4},
    {"keete", 4}, {"keevad", 4}, {"lööb", 5}, {"lööd", 5}, {"löödakse", 5}, {"löödi", 5},
    {"lööks", 5}, {"lööksid", 5}, {"lööksime", 5}, {"lööksin", 5}, {"lööksite", 5},
    {"lööma", 5}, {"löömata", 5}, {"lööme", 5}, {"löön", 5}, {"lööte", 5}, {"löövad", 5},
    {"lüüa", 5}, {"lüüakse", 5}, {"lõi", 6}, {"lõid", 6}, {"lõime", 6}, {"lõin", 6},
    {"lõite", 6}, {"loob", 7}, {"lood", 7}, {"loodi", 7}, {"looks", 7}, {"looksid", 7},
    {"looksime", 7}, {"looksin", 7}, {"looksite", 7}, {"looma", 7}, {"loomata", 7},
    {"loome", 7}, {"loon", 7}, {"loote", 7}, {"loovad", 7}, {"luua", 7}, {"luuakse", 7},
    {"käia", 8}, {"käiakse", 8}, {"käib", 8}, {"käid", 8}, {"käidi", 8}, {"käiks", 8},
    {"käiksid", 8}, {"käiksime", 8}, {"käiksin", 8}, {"käiksite", 8}, {"käima", 8},
    {"käimata", 8}, {"käime", 8}, {"käin", 8}, {"käis", 8}, {"käite", 8}, {"käivad", 8},
    {"sõi", 9}, {"sõid", 9}, {"sõime", 9}, {"sõin", 9}, {"sõite", 9}, {"sööb", 9}, {"sööd", 9},
    {"söödakse", 9}, {"söödi", 9}, {"sööks", 9}, {"sööksid", 9}, {"sööksime", 9},
    {"sööksin", 9}, {"sööksite", 9}, {"sööma", 9}, {"söömata", 9}, {"sööme", 9}, {"söön", 9},
    {"sööte", 9}, {"söövad", 9}, {"süüa", 9}, {"süüakse", 9}, {"toob", 10}, {"tood", 10},
    {"toodi", 10}, {"tooks", 10}, {"tooksid", 10}, {"tooksime", 10}, {"tooksin", 10},
    {"tooksite", 10}, {"tooma", 10}, {"toomata", 10}, {"toome", 10}, {"toon", 10},
    {"toote", 10}, {"toovad", 10}, {"tuua", 10}, {"tuuakse", 10}, {"tõi", 10}, {"tõid", 10},
    {"tõime", 10}, {"tõin", 10}, {"tõite", 10}, {"võib", 11}, {"võid", 11}, {"võida", 11},
    {"võidakse", 11}, {"võidi", 11}, {"võiks", 11}, {"võiksid", 11}, {"võiksime", 11},
    {"võiksin", 11}, {"võiksite", 11}, {"võima", 11}, {"võimata", 11}, {"võime", 11},
    {"võin", 11}, {"võis", 11}, {"võite", 11}, {"võivad", 11}, {"jäi", 12}, {"jäid", 12},
    {"jäime", 12}, {"jäin", 12}, {"jäite", 12}, {"jääb", 12}, {"jääd", 12}, {"jääda", 12},
    {"jäädakse", 12}, {"jäädi", 12}, {"jääks", 12}, {"jääksid", 12}, {"jääksime", 12},
    {"jääksin", 12}, {"jääksite", 12}, {"jääma", 12}, {"jäämata", 12}, {"jääme", 12},
    {"jään", 12}, {"jääte", 12}, {"jäävad", 12}, {"müüa", 13}, {"müüakse", 13}, {"müüb", 13},
    {"müüd", 13}, {"müüdi", 13}, {"müüks", 13}, {"müüksid", 13}, {"müüksime", 13},
    {"müüksin", 13}, {"müüksite", 13}, {"müüma", 13}, {"müümata", 13}, {"müüme", 13},
    {"müün", 13}, {"müüs", 13}, {"müüte", 13}, {"müüvad", 13}, {"loeb", 14}, {"loed", 14},
    {"loeks", 14}, {"loeksid", 14}, {"loeksime", 14}, {"loeksin", 14}, {"loeksite", 14},
    {"loeme", 14}, {"loen", 14}, {"loete", 14}, {"loevad", 14}, {"põeb", 15}, {"põed", 15},
    {"põeks", 15}, {"põeksid", 15}, {"põeksime", 15}, {"põeksin", 15}, {"põeksite", 15},
    {"põeme", 15}, {"põen", 15}, {"põete", 15}, {"põevad", 15}, {"laob", 16}, {"laod", 16},
    {"laoks", 16}, {"laoksid", 16}, {"laoksime", 16}, {"laoksin", 16}, {"laoksite", 16},
    {"laome", 16}, {"laon", 16}, {"laote", 16}, {"laovad", 16}, {"teeb", 17}, {"teed", 17},
    {"teeks", 17}, {"teeksid", 17}, {"teeksime", 17}, {"teeksin", 17}, {"teeksite", 17},
    {"teeme", 17}, {"teen", 17}, {"teete", 17}, {"teevad", 17}, {"tegema", 17},
    {"tegemata", 17}, {"teha", 17}, {"tehakse", 17}, {"tehti", 17}, {"näeb", 18}, {"näed", 18},
    {"näeks", 18}, {"näeksid", 18}, {"näeksime", 18}, {"näeksin", 18}, {"näeksite", 18},
    {"näeme", 18}, {"näen", 18}, {"näete", 18}, {"näevad", 18}, {"nägema", 18},
    {"nägemata", 18}, {"näha", 18}, {"nähakse", 18}, {"nähti", 18},
});
static_assert(ESTONIAN_AMONG_10.size() == 290);
// Indexed by the row result of ESTONIAN_AMONG_10 minus 1, so results 1 to 18 cover all 18 entries;
// for example "saaksime" has result 2 and becomes "saa", while "lõi" (result 6) is replaced by
// itself.
constexpr std::string_view kExceptionStems[] = {
    "joo", "saa", "viima", "keesi", "löö", "lõi", "loo", "käisi", "söö",
    "too", "võisi", "jääma", "müüsi", "luge", "põde", "lado", "tegi", "nägi",
};
static_assert(std::size(kExceptionStems) == 18);

constexpr auto ESTONIAN_AMONG_0 = make_among_b({{"gi", 1}, {"ki", 2}});
static_assert(ESTONIAN_AMONG_0.size() == 2);

// Result 1 endings are deleted, "akse" becomes "a", and result 3 endings go only after a vowel: in
// "ostame" the "me" follows "a", which gives "osta".
constexpr auto ESTONIAN_AMONG_1 = make_among_b({
    {"mata", 1}, {"ksid", 1}, {"nuksid", 1}, {"sime", 1}, {"ksime", 1}, {"nuksime", 1},
    {"dakse", 1}, {"takse", 1}, {"site", 1}, {"ksite", 1}, {"nuksite", 1}, {"sin", 1},
    {"ksin", 1}, {"nuksin", 1}, {"daks", 1}, {"taks", 1},
    {"akse", 2},
    {"da", 3}, {"b", 3}, {"me", 3}, {"n", 3},
});
static_assert(ESTONIAN_AMONG_1.size() == 21);

// Each vowel of kV doubled; a long vowel before an ending blocks some removals and allows others.
constexpr auto ESTONIAN_AMONG_2 = make_among_b({
    {"aa"}, {"ee"}, {"ii"}, {"oo"}, {"uu"}, {"ää"}, {"õõ"}, {"öö"}, {"üü"},
});
static_assert(ESTONIAN_AMONG_2.size() == 9);

// The three result groups replace each ending form with a base form, so "lasse", "lasi" and "last"
// all become "lase".
constexpr auto ESTONIAN_AMONG_3 = make_among_b({
    {"lane", 1}, {"lasse", 1}, {"lasi", 1}, {"last", 1},
    {"mine", 2}, {"misse", 2}, {"misi", 2}, {"mist", 2},
    {"line", 3}, {"lisse", 3}, {"lisi", 3}, {"list", 3},
});
static_assert(ESTONIAN_AMONG_3.size() == 12);

// Result 1 endings need a kVA char or a long vowel in front of them; the lone "t" (result 2) needs
// four chars before it.
constexpr auto ESTONIAN_AMONG_4 = make_among_b({
    {"ga", 1}, {"ta", 1}, {"le", 1}, {"sse", 1}, {"l", 1}, {"s", 1}, {"ks", 1}, {"lt", 1},
    {"st", 1},
    {"t", 2},
});
static_assert(ESTONIAN_AMONG_4.size() == 10);

// Handled by plural_three_first_cases, one case per result.
constexpr auto ESTONIAN_AMONG_6 = make_among_b({
    {"ikkude", 1}, {"ike", 1}, {"ikke", 1}, {"sid", 2}, {"te", 3}, {"d", 4}, {"de", 4},
});
static_assert(ESTONIAN_AMONG_6.size() == 7);

constexpr auto ESTONIAN_AMONG_5 = make_among_b({
    {"las", 1}, {"lis", 1}, {"mis", 1}, {"t"}, {"", 2},
});
static_assert(ESTONIAN_AMONG_5.size() == 5);

// "ma" is always deleted; "m" and "mai" only after a kVA char.
constexpr auto ESTONIAN_AMONG_9 = make_among_b({{"mai", 1}, {"m", 1}, {"ma", 2}});
static_assert(ESTONIAN_AMONG_9.size() == 3);

constexpr auto ESTONIAN_AMONG_7 = make_among_b({{"va"}, {"du"}, {"nu"}, {"tu"}});
static_assert(ESTONIAN_AMONG_7.size() == 4);

// A doubled kk, pp or tt before a final vowel is cut to one letter.
constexpr auto ESTONIAN_AMONG_8 = make_among_b({{"kk", 1}, {"pp", 2}, {"tt", 3}});
static_assert(ESTONIAN_AMONG_8.size() == 3);

// A test: the callers put the cursor back, whatever the result.
bool estonian_hop_back_4(SnowballEnv& env) { return env.hop_back(4); }

// True, cursor unchanged, when at least four chars precede the cursor.
bool four_chars_before(SnowballEnv& env) {
  // The cursor is saved because a successful hop_back moves it, and callers go on from where the
  // ending starts.
  const int32_t c = env.cursor();
  const bool found = estonian_hop_back_4(env);
  env.set_cursor(c);
  return found;
}

// True, cursor unchanged, when a long vowel ends at the cursor.
bool long_vowel_before(SnowballEnv& env) {
  const int32_t c = env.cursor();
  const bool found = env.find_among_b(ESTONIAN_AMONG_2) != 0;
  env.set_cursor(c);
  return found;
}

// True, cursor unchanged, when a VA char or a long vowel ends at the cursor.
bool va_or_long_vowel_before(SnowballEnv& env) {
  const int32_t c = env.cursor();
  // in_grouping_b steps back on success, so the cursor is put back before the long-vowel test,
  // which must end at the same spot.
  const bool found = env.in_grouping_b(kVA);
  env.set_cursor(c);
  return found || long_vowel_before(env);
}

// The whole word is a listed verb form: true when it was replaced.
bool exception_word(SnowballEnv& env) {
  // The match has to start at the beginning of the word.
  env.set_cursor(0);
  env.set_bra(0);
  const int32_t among_var = env.find_among(ESTONIAN_AMONG_10);
  // A row that is only a prefix is rejected: "saabuma" matches "saab", but the cursor stops at 4,
  // not 7.
  if (among_var == 0 || env.cursor() != env.limit()) return false;
  env.set_ket(env.cursor());
  env.slice_from(kExceptionStems[among_var - 1]);
  return true;
}

void mark_regions(SnowballEnv& env, EstonianContext& ctx) {
  // The default is an empty R1 when no boundary is found below.
  ctx.p1 = env.limit();
  env.set_cursor(0);
  // When the word has at least two chars, an apostrophe found from the third char on ends the stem
  // part: R1 starts right after it. In "abc'st" that gives p1 = 4. An apostrophe among the first
  // two chars is not looked for.
  if (env.hop(2)) {
    const int32_t apostrophe = env.find("'", env.cursor());
    if (apostrophe >= 0) {
      ctx.p1 = apostrophe + 1;
      return;
    }
  }
  // Otherwise R1 starts after the first non-vowel that follows a vowel: in "kala" the first gopast
  // ends at 2 and the second at 3, so p1 = 3.
  env.set_cursor(0);
  if (!env.gopast_grouping(kV)) return;
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = env.cursor();
}

// From the end of the word, the among search of `table` with limit_backward
// at p1: ket at the end, bra at the start of the match. 0 when p1 lies after
// the end or nothing matched; limit_backward is back at 0 after.
template <size_t N>
int32_t search_r1(SnowballEnv& env, const EstonianContext& ctx,
                  const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_cursor(env.limit());
  return env.find_among_b_in_region(ctx.p1, table);
}

void emphasis(SnowballEnv& env, const EstonianContext& ctx) {
  const int32_t among_var = search_r1(env, ctx, ESTONIAN_AMONG_0);
  if (among_var == 0 || !four_chars_before(env)) return;
  // c is the start of the matched gi or ki.
  const int32_t c = env.cursor();
  switch (among_var) {
    case 1:
      // In "kooligi", p1 is 4, the "gi" starts at 5 and has five chars before it, "i" is in kGI
      // and "li" is no long vowel, so the result is "kooli".
      if (!env.in_grouping_b(kGI)) return;
      // The long vowel has to end right before gi, not one char earlier where in_grouping_b left
      // the cursor.
      env.set_cursor(c);
      if (long_vowel_before(env)) return;
      break;
    case 2:
      if (!env.in_grouping_b(kKI)) return;
      break;
  }
  env.slice_del();
}

// The result decides whether the noun steps run: any removed verb ending skips them.
bool verb(SnowballEnv& env, const EstonianContext& ctx) {
  switch (search_r1(env, ctx, ESTONIAN_AMONG_1)) {
    case 1:
      env.slice_del();
      return true;
    case 2:
      env.slice_from("a");
      return true;
    case 3:
      if (!env.in_grouping_b(kV)) return false;
      env.slice_del();
      return true;
    default:
      return false;
  }
}

void special_noun_endings(SnowballEnv& env, const EstonianContext& ctx) {
  switch (search_r1(env, ctx, ESTONIAN_AMONG_3)) {
    case 1: env.slice_from("lase"); break;
    case 2: env.slice_from("mise"); break;
    case 3: env.slice_from("lise"); break;
  }
}

void case_ending(SnowballEnv& env, const EstonianContext& ctx) {
  switch (search_r1(env, ctx, ESTONIAN_AMONG_4)) {
    case 1:
      // The cursor sits at the start of the ending, so the test looks at the char or long vowel
      // just before it.
      if (va_or_long_vowel_before(env)) env.slice_del();
      break;
    case 2:
      if (four_chars_before(env)) env.slice_del();
      break;
  }
}

void plural_three_first_cases(SnowballEnv& env, const EstonianContext& ctx) {
  switch (search_r1(env, ctx, ESTONIAN_AMONG_6)) {
    case 1:
      env.slice_from("iku");
      break;
    case 2:
      if (!long_vowel_before(env)) env.slice_del();
      break;
    case 3: {
      // With fewer than four chars before "te", it becomes "t" rather than being deleted.
      if (!four_chars_before(env)) {
        env.slice_from("t");
        break;
      }
      // c marks the start of "te", so the las/lis/mis search begins there after the s or t test
      // has moved the cursor.
      const int32_t c = env.cursor();
      if (!env.eq_s_b("s") && !env.eq_s_b("t")) {
        env.slice_del();
        break;
      }
      env.set_cursor(c);
      // These edits act on the "te" span that search_r1 marked: after las, lis or mis it becomes
      // "e", and on result 2 it is deleted.
      switch (env.find_among_b(ESTONIAN_AMONG_5)) {  // its empty row always matches
        case 1: env.slice_from("e"); break;
        case 2: env.slice_del(); break;
      }
      break;
    }
    case 4:
      if (va_or_long_vowel_before(env)) env.slice_del();
      break;
  }
}

void degrees(SnowballEnv& env, const EstonianContext& ctx) {
  switch (search_r1(env, ctx, ESTONIAN_AMONG_9)) {
    case 1:
      if (env.in_grouping_b(kVA)) env.slice_del();
      break;
    case 2:
      env.slice_del();
      break;
  }
}

void i_plural(SnowballEnv& env, const EstonianContext& ctx) {
  env.set_cursor(env.limit());
  // limit_backward is p1 here, so the final i must lie inside R1.
  const bool found = env.limited_b(ctx.p1, [&] {
    env.set_ket(env.cursor());
    if (!env.eq_s_b("i")) return false;
    env.set_bra(env.cursor());
    return true;
  });
  // The kVA test runs after the region limit is gone, so that char may lie before p1.
  if (found && env.in_grouping_b(kVA)) env.slice_del();
}

void nu(SnowballEnv& env, const EstonianContext& ctx) {
  if (search_r1(env, ctx, ESTONIAN_AMONG_7) != 0) env.slice_del();
}

void undouble_kpt(SnowballEnv& env, const EstonianContext& ctx) {
  env.set_cursor(env.limit());
  // Only a final vowel inside R1 allows the undoubling; the kk, pp or tt before it may lie outside
  // R1. "lukku" has p1 = 3, its final "u" at 4 qualifies, and "kk" becomes "k": "luku".
  if (!env.limited_b(ctx.p1, [&] { return env.in_grouping_b(kV); })) return;
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(ESTONIAN_AMONG_8);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("k"); break;
    case 2: env.slice_from("p"); break;
    case 3: env.slice_from("t"); break;
  }
}

// True when an apostrophe went.
bool remove_final_apostrophe(SnowballEnv& env) {
  env.set_cursor(env.limit());
  // Only an apostrophe at the very end of the word is deleted.
  return env.delete_s_b("'");
}

}  // namespace

bool stem_estonian(SnowballEnv& env) {
  // A listed verb form gets its stem from the table and skips every other step; the function then
  // returns false.
  if (exception_word(env)) return false;
  EstonianContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  emphasis(env, ctx);
  // The noun steps run in this order only when no verb ending was removed, and each one looks at
  // the end left by the one before.
  if (!verb(env, ctx)) {
    special_noun_endings(env, ctx);
    case_ending(env, ctx);
    plural_three_first_cases(env, ctx);
    degrees(env, ctx);
    i_plural(env, ctx);
    nu(env, ctx);
  }
  // The undoubling and the apostrophe removal run for every word that reaches this point, whatever
  // the earlier steps did.
  undouble_kpt(env, ctx);
  const bool apostrophe_removed = remove_final_apostrophe(env);
  env.leave_backward_mode();
  // The result tells whether a final apostrophe was removed.
  return apostrophe_removed;
}

}  // namespace tesk
