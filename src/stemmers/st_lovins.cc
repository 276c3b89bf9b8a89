// The "en-lovins" stemmer: Lovins' algorithm on the Snowball-model runtime.
// One backward pass removes the longest listed ending whose context condition
// holds, then a final double consonant is undoubled and the new end respelled.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// The context conditions of the endings. Each is called with the cursor at
// the start of the matched ending; the stem is the part of the word before
// it. Lengths count chars of the stem.

// The stem has at least `n` chars; the cursor stays at the end of the stem.
bool stem_has(SnowballEnv& env, int32_t n) {
  // Saves the cursor so that the checks chained after this one in a condition start again at the
  // end of the stem; hop_back fails when fewer than n chars lie before the cursor.
  const int32_t c = env.cursor();
  if (!env.hop_back(n)) return false;
  env.set_cursor(c);
  return true;
}

// The stem ends in `s`; the cursor stays at the end of the stem.
bool ends_in(SnowballEnv& env, std::string_view s) {
  // eq_s_b moves the cursor back over `s` when it matches, so the cursor is put back; chains such
  // as !ends_in(env, "e") && ends_in(env, "f") then all test the same end of the stem.
  const int32_t c = env.cursor();
  bool found = env.eq_s_b(s);
  env.set_cursor(c);
  return found;
}

// The stem ends in u, any char, e.
bool ends_in_u_any_e(SnowballEnv& env) {
  const int32_t c = env.cursor();
  // Read right to left: e is last, hop_back(1) skips one char of any value, and then u must come
  // before it. For the stem "cure" this reads e, skips r and finds u. If an early step fails, the
  // later steps are skipped by the && and the cursor is restored anyway.
  bool found = env.eq_s_b("e") && env.hop_back(1) && env.eq_s_b("u");
  env.set_cursor(c);
  return found;
}

// Conditions A to D only require a minimum stem length (2, 3, 4 or 5 chars). For example, "ness"
// on "bigness" leaves the 3-char stem "big", which passes A.
bool lovins_a(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2); }
bool lovins_b(SnowballEnv& env, EmptyContext&) { return stem_has(env, 3); }
bool lovins_c(SnowballEnv& env, EmptyContext&) { return stem_has(env, 4); }
bool lovins_d(SnowballEnv& env, EmptyContext&) { return stem_has(env, 5); }
// E and F add one rule to the length test: the stem may not end in e.
bool lovins_e(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2) && !ends_in(env, "e"); }
bool lovins_f(SnowballEnv& env, EmptyContext&) { return stem_has(env, 3) && !ends_in(env, "e"); }
bool lovins_g(SnowballEnv& env, EmptyContext&) { return stem_has(env, 3) && ends_in(env, "f"); }
bool lovins_h(SnowballEnv& env, EmptyContext&) {
  // The stem must end in t or in ll; "ll" is tested as two chars, not as one l.
  return stem_has(env, 2) && (ends_in(env, "t") || ends_in(env, "ll"));
}
bool lovins_i(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && !ends_in(env, "o") && !ends_in(env, "e");
}
bool lovins_j(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && !ends_in(env, "a") && !ends_in(env, "e");
}
bool lovins_k(SnowballEnv& env, EmptyContext&) {
  // Passes when the stem ends in l, in i, or in u, any char and e.
  return stem_has(env, 3) && (ends_in(env, "l") || ends_in(env, "i") || ends_in_u_any_e(env));
}
bool lovins_l(SnowballEnv& env, EmptyContext&) {
  // An s at the end of the stem is allowed only as part of "os"; a u or x at the end always fails.
  return stem_has(env, 2) && !ends_in(env, "u") && !ends_in(env, "x") &&
         (!ends_in(env, "s") || ends_in(env, "os"));
}
bool lovins_m(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && !ends_in(env, "a") && !ends_in(env, "c") && !ends_in(env, "e") &&
         !ends_in(env, "m");
}
bool lovins_n(SnowballEnv& env, EmptyContext&) {
  // N needs at least 3 chars of stem, and a fourth one when the third char from the end is s.
  if (!stem_has(env, 3)) return false;
  const int32_t c = env.cursor();
  // stem_has(env, 3) has just succeeded, so this hop of 2 chars cannot fail. It leaves the cursor
  // before the last two chars, so the eq_s_b below tests the third char from the end. For example,
  // "sewing" gives the stem "sew": that char is s, and with only 3 chars the condition fails and
  // "ing" stays.
  env.hop_back(2);
  const bool third_is_s = env.eq_s_b("s");
  env.set_cursor(c);
  // Restoring the cursor first lets the second stem_has measure from the end of the stem again.
  return !third_is_s || stem_has(env, 4);
}
bool lovins_o(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && (ends_in(env, "l") || ends_in(env, "i"));
}
bool lovins_p(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2) && !ends_in(env, "c"); }
bool lovins_q(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 3) && !ends_in(env, "l") && !ends_in(env, "n");
}
bool lovins_r(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && (ends_in(env, "n") || ends_in(env, "r"));
}
bool lovins_s(SnowballEnv& env, EmptyContext&) {
  // Passes for a stem ending in dr, or in a single t; a stem ending in tt fails.
  return stem_has(env, 2) && (ends_in(env, "dr") || (ends_in(env, "t") && !ends_in(env, "tt")));
}
bool lovins_t(SnowballEnv& env, EmptyContext&) {
  // Passes for a stem ending in s, or in t when o does not come before that t.
  return stem_has(env, 2) && (ends_in(env, "s") || (ends_in(env, "t") && !ends_in(env, "ot")));
}
bool lovins_u(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && (ends_in(env, "l") || ends_in(env, "m") || ends_in(env, "n") ||
                              ends_in(env, "r"));
}
bool lovins_v(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2) && ends_in(env, "c"); }
bool lovins_w(SnowballEnv& env, EmptyContext&) {
  return stem_has(env, 2) && !ends_in(env, "s") && !ends_in(env, "u");
}
bool lovins_x(SnowballEnv& env, EmptyContext&) {
  // Same tests as K, but the stem needs only 2 chars.
  return stem_has(env, 2) && (ends_in(env, "l") || ends_in(env, "i") || ends_in_u_any_e(env));
}
bool lovins_y(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2) && ends_in(env, "in"); }
bool lovins_z(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2) && !ends_in(env, "f"); }

// The stem endings of condition AA.
constexpr auto LOVINS_AMONG_0 = make_among_b({
    {"d"}, {"f"}, {"ph"}, {"th"}, {"l"}, {"er"}, {"or"}, {"es"}, {"t"},
});
// The row counts are checked at compile time, so a row that is added or dropped by mistake stops
// the build.
static_assert(LOVINS_AMONG_0.size() == 9);

bool lovins_aa(SnowballEnv& env, EmptyContext&) {
  // AA also needs two chars of stem before it looks at the listed stem endings.
  if (!stem_has(env, 2)) return false;
  const int32_t c = env.cursor();
  // A nonzero result means one of LOVINS_AMONG_0's rows ends the stem. The search moves the
  // cursor, so it is restored for the caller.
  bool found = env.find_among_b(LOVINS_AMONG_0) != 0;
  env.set_cursor(c);
  return found;
}
bool lovins_bb(SnowballEnv& env, EmptyContext&) {
  // BB fails for stems ending in "met" or "ryst", which also covers every longer stem with those
  // endings.
  return stem_has(env, 3) && !ends_in(env, "met") && !ends_in(env, "ryst");
}
bool lovins_cc(SnowballEnv& env, EmptyContext&) { return stem_has(env, 2) && ends_in(env, "l"); }

// The endings, grouped by condition.
constexpr auto LOVINS_AMONG_1 = make_among_b({
    // A (199)
    {"s'", 1, lovins_a}, {"a", 1, lovins_a}, {"ia", 1, lovins_a}, {"ata", 1, lovins_a},
    {"ic", 1, lovins_a}, {"aic", 1, lovins_a}, {"aric", 1, lovins_a}, {"istic", 1, lovins_a},
    {"aristic", 1, lovins_a}, {"ivistic", 1, lovins_a}, {"enced", 1, lovins_a},
    {"ished", 1, lovins_a}, {"ied", 1, lovins_a}, {"ioned", 1, lovins_a}, {"arized", 1, lovins_a},
    {"oid", 1, lovins_a}, {"aroid", 1, lovins_a}, {"hood", 1, lovins_a}, {"ehood", 1, lovins_a},
    {"ihood", 1, lovins_a}, {"ward", 1, lovins_a}, {"e", 1, lovins_a}, {"ae", 1, lovins_a},
    {"icance", 1, lovins_a}, {"ence", 1, lovins_a}, {"icide", 1, lovins_a}, {"otide", 1, lovins_a},
    {"able", 1, lovins_a}, {"atable", 1, lovins_a}, {"arizable", 1, lovins_a},
    {"ible", 1, lovins_a}, {"encible", 1, lovins_a}, {"ese", 1, lovins_a}, {"wise", 1, lovins_a},
    {"ate", 1, lovins_a}, {"entiate", 1, lovins_a}, {"inate", 1, lovins_a}, {"ive", 1, lovins_a},
    {"ative", 1, lovins_a}, {"alize", 1, lovins_a}, {"icalize", 1, lovins_a},
    {"ialize", 1, lovins_a}, {"entialize", 1, lovins_a}, {"ionalize", 1, lovins_a},
    {"arize", 1, lovins_a}, {"encing", 1, lovins_a}, {"ioning", 1, lovins_a},
    {"arizing", 1, lovins_a}, {"yish", 1, lovins_a}, {"i", 1, lovins_a}, {"ical", 1, lovins_a},
    {"aical", 1, lovins_a}, {"istical", 1, lovins_a}, {"oidal", 1, lovins_a}, {"ial", 1, lovins_a},
    {"ancial", 1, lovins_a}, {"arial", 1, lovins_a}, {"ential", 1, lovins_a},
    {"ional", 1, lovins_a}, {"izational", 1, lovins_a}, {"ental", 1, lovins_a},
    {"ful", 1, lovins_a}, {"eful", 1, lovins_a}, {"iful", 1, lovins_a}, {"icism", 1, lovins_a},
    {"oidism", 1, lovins_a}, {"icalism", 1, lovins_a}, {"ionalism", 1, lovins_a},
    {"ativism", 1, lovins_a}, {"ium", 1, lovins_a}, {"ian", 1, lovins_a}, {"ician", 1, lovins_a},
    {"ogen", 1, lovins_a}, {"entiation", 1, lovins_a}, {"ination", 1, lovins_a},
    {"isation", 1, lovins_a}, {"arisation", 1, lovins_a}, {"entation", 1, lovins_a},
    {"arization", 1, lovins_a}, {"o", 1, lovins_a}, {"ier", 1, lovins_a}, {"ariser", 1, lovins_a},
    {"arizer", 1, lovins_a}, {"ator", 1, lovins_a}, {"'s", 1, lovins_a}, {"ics", 1, lovins_a},
    {"istics", 1, lovins_a}, {"ences", 1, lovins_a}, {"oides", 1, lovins_a}, {"acies", 1, lovins_a},
    {"ancies", 1, lovins_a}, {"encies", 1, lovins_a}, {"aries", 1, lovins_a},
    {"ities", 1, lovins_a}, {"alities", 1, lovins_a}, {"ivities", 1, lovins_a},
    {"nesses", 1, lovins_a}, {"ates", 1, lovins_a}, {"atives", 1, lovins_a}, {"is", 1, lovins_a},
    {"ials", 1, lovins_a}, {"entials", 1, lovins_a}, {"ionals", 1, lovins_a}, {"ians", 1, lovins_a},
    {"icians", 1, lovins_a}, {"arisations", 1, lovins_a}, {"entations", 1, lovins_a},
    {"izations", 1, lovins_a}, {"arizations", 1, lovins_a}, {"iers", 1, lovins_a},
    {"ators", 1, lovins_a}, {"less", 1, lovins_a}, {"eless", 1, lovins_a}, {"ness", 1, lovins_a},
    {"ableness", 1, lovins_a}, {"ibleness", 1, lovins_a}, {"ateness", 1, lovins_a},
    {"iteness", 1, lovins_a}, {"iveness", 1, lovins_a}, {"ativeness", 1, lovins_a},
    {"ingness", 1, lovins_a}, {"ishness", 1, lovins_a}, {"iness", 1, lovins_a},
    {"alness", 1, lovins_a}, {"icalness", 1, lovins_a}, {"antialness", 1, lovins_a},
    {"entialness", 1, lovins_a}, {"ionalness", 1, lovins_a}, {"fulness", 1, lovins_a},
    {"lessness", 1, lovins_a}, {"ousness", 1, lovins_a}, {"eousness", 1, lovins_a},
    {"iousness", 1, lovins_a}, {"itousness", 1, lovins_a}, {"entness", 1, lovins_a},
    {"ists", 1, lovins_a}, {"icists", 1, lovins_a}, {"ous", 1, lovins_a}, {"eous", 1, lovins_a},
    {"aceous", 1, lovins_a}, {"antaneous", 1, lovins_a}, {"ious", 1, lovins_a},
    {"itous", 1, lovins_a}, {"icant", 1, lovins_a}, {"ement", 1, lovins_a},
    {"izement", 1, lovins_a}, {"ist", 1, lovins_a}, {"icist", 1, lovins_a}, {"alist", 1, lovins_a},
    {"icalist", 1, lovins_a}, {"ialist", 1, lovins_a}, {"ionist", 1, lovins_a},
    {"entist", 1, lovins_a}, {"acy", 1, lovins_a}, {"ency", 1, lovins_a}, {"ably", 1, lovins_a},
    {"ibly", 1, lovins_a}, {"iedly", 1, lovins_a}, {"ately", 1, lovins_a}, {"ively", 1, lovins_a},
    {"atively", 1, lovins_a}, {"atingly", 1, lovins_a}, {"ily", 1, lovins_a}, {"lily", 1, lovins_a},
    {"arily", 1, lovins_a}, {"ically", 1, lovins_a}, {"aically", 1, lovins_a},
    {"istically", 1, lovins_a}, {"oidally", 1, lovins_a}, {"ially", 1, lovins_a},
    {"entially", 1, lovins_a}, {"ionally", 1, lovins_a}, {"entally", 1, lovins_a},
    {"fully", 1, lovins_a}, {"efully", 1, lovins_a}, {"ifully", 1, lovins_a},
    {"lessly", 1, lovins_a}, {"ously", 1, lovins_a}, {"eously", 1, lovins_a},
    {"iously", 1, lovins_a}, {"ently", 1, lovins_a}, {"icianry", 1, lovins_a},
    {"atory", 1, lovins_a}, {"ity", 1, lovins_a}, {"acity", 1, lovins_a}, {"icity", 1, lovins_a},
    {"eity", 1, lovins_a}, {"ality", 1, lovins_a}, {"icality", 1, lovins_a},
    {"iality", 1, lovins_a}, {"antiality", 1, lovins_a}, {"entiality", 1, lovins_a},
    {"ionality", 1, lovins_a}, {"elity", 1, lovins_a}, {"ability", 1, lovins_a},
    {"izability", 1, lovins_a}, {"arizability", 1, lovins_a}, {"ibility", 1, lovins_a},
    {"ivity", 1, lovins_a},
    // B (30)
    {"atic", 1, lovins_b}, {"alistic", 1, lovins_b}, {"anced", 1, lovins_b}, {"ance", 1, lovins_b},
    {"age", 1, lovins_b}, {"ancing", 1, lovins_b}, {"aging", 1, lovins_b}, {"ying", 1, lovins_b},
    {"ational", 1, lovins_b}, {"ism", 1, lovins_b}, {"alism", 1, lovins_b}, {"ation", 1, lovins_b},
    {"as", 1, lovins_b}, {"ances", 1, lovins_b}, {"ages", 1, lovins_b}, {"isms", 1, lovins_b},
    {"ions", 1, lovins_b}, {"ations", 1, lovins_b}, {"ants", 1, lovins_b}, {"acious", 1, lovins_b},
    {"ant", 1, lovins_b}, {"y", 1, lovins_b}, {"ancy", 1, lovins_b}, {"ly", 1, lovins_b},
    {"ingly", 1, lovins_b}, {"ally", 1, lovins_b}, {"alistically", 1, lovins_b},
    {"ationally", 1, lovins_b}, {"izationally", 1, lovins_b}, {"arity", 1, lovins_b},
    // C (6)
    {"antic", 1, lovins_c}, {"ented", 1, lovins_c}, {"enting", 1, lovins_c}, {"ish", 1, lovins_c},
    {"ent", 1, lovins_c}, {"allically", 1, lovins_c},
    // D (1)
    {"ionate", 1, lovins_d},
    // E (15)
    {"ed", 1, lovins_e}, {"ened", 1, lovins_e}, {"elihood", 1, lovins_e}, {"izable", 1, lovins_e},
    {"ene", 1, lovins_e}, {"ature", 1, lovins_e}, {"ening", 1, lovins_e}, {"es", 1, lovins_e},
    {"eness", 1, lovins_e}, {"eableness", 1, lovins_e}, {"ariness", 1, lovins_e},
    {"edly", 1, lovins_e}, {"ely", 1, lovins_e}, {"enly", 1, lovins_e}, {"ery", 1, lovins_e},
    // F (8)
    {"ized", 1, lovins_f}, {"ize", 1, lovins_f}, {"izing", 1, lovins_f}, {"en", 1, lovins_f},
    {"ization", 1, lovins_f}, {"izer", 1, lovins_f}, {"izers", 1, lovins_f}, {"ary", 1, lovins_f},
    // G (2)
    {"ication", 1, lovins_g}, {"action", 1, lovins_g},
    // H (1)
    {"itic", 1, lovins_h},
    // I (3)
    {"ated", 1, lovins_i}, {"idine", 1, lovins_i}, {"ating", 1, lovins_i},
    // J (1)
    {"inism", 1, lovins_j},
    // K (1)
    {"arly", 1, lovins_k},
    // L (2)
    {"ide", 1, lovins_l}, {"ides", 1, lovins_l},
    // M (2)
    {"ine", 1, lovins_m}, {"ines", 1, lovins_m},
    // N (2)
    {"ing", 1, lovins_n}, {"ings", 1, lovins_n},
    // O (1)
    {"ars", 1, lovins_o},
    // P (1)
    {"ies", 1, lovins_p},
    // Q (1)
    {"ion", 1, lovins_q},
    // R (2)
    {"one", 1, lovins_r}, {"yl", 1, lovins_r},
    // S (1)
    {"on", 1, lovins_s},
    // T (1)
    {"or", 1, lovins_t},
    // U (1)
    {"um", 1, lovins_u},
    // V (1)
    {"us", 1, lovins_v},
    // W (1)
    {"s", 1, lovins_w},
    // X (1)
    {"ar", 1, lovins_x},
    // Y (4)
    {"eal", 1, lovins_y}, {"ear", 1, lovins_y}, {"ealy", 1, lovins_y}, {"early", 1, lovins_y},
    // Z (1)
    {"eature", 1, lovins_z},
    // AA (1)
    {"ite", 1, lovins_aa},
    // BB (3)
    {"allic", 1, lovins_bb}, {"al", 1, lovins_bb}, {"als", 1, lovins_bb},
    // CC (1)
    {"inity", 1, lovins_cc},
});
// The group totals in the table comments (199 + 30 + 6 + ...) must add up to this figure.
static_assert(LOVINS_AMONG_1.size() == 294);

// Rows of LOVINS_AMONG_1 under `condition`.
constexpr size_t rows_under(AmongCondition<EmptyContext> condition) {
  // Counts the rows whose condition is this very function pointer; each bool comparison adds 0 or
  // 1.
  size_t n = 0;
  for (const auto& row : LOVINS_AMONG_1.rows) n += row.condition == condition;
  return n;
}
// Checks each group's count against its table comment, so a row filed under the wrong condition
// fails to compile even when the total is still 294.
static_assert(rows_under(lovins_a) == 199 && rows_under(lovins_b) == 30 &&
              rows_under(lovins_c) == 6 && rows_under(lovins_d) == 1 &&
              rows_under(lovins_e) == 15 && rows_under(lovins_f) == 8 &&
              rows_under(lovins_g) == 2 && rows_under(lovins_h) == 1 &&
              rows_under(lovins_i) == 3 && rows_under(lovins_j) == 1 &&
              rows_under(lovins_k) == 1 && rows_under(lovins_l) == 2 &&
              rows_under(lovins_m) == 2 && rows_under(lovins_n) == 2 &&
              rows_under(lovins_o) == 1 && rows_under(lovins_p) == 1 &&
              rows_under(lovins_q) == 1 && rows_under(lovins_r) == 2 &&
              rows_under(lovins_s) == 1 && rows_under(lovins_t) == 1 &&
              rows_under(lovins_u) == 1 && rows_under(lovins_v) == 1 &&
              rows_under(lovins_w) == 1 && rows_under(lovins_x) == 1 &&
              rows_under(lovins_y) == 4 && rows_under(lovins_z) == 1 &&
              rows_under(lovins_aa) == 1 && rows_under(lovins_bb) == 3 &&
              rows_under(lovins_cc) == 1);

// The double consonants.
constexpr auto LOVINS_AMONG_2 = make_among_b({
    {"bb"}, {"dd"}, {"gg"}, {"ll"}, {"mm"}, {"nn"}, {"pp"}, {"rr"}, {"ss"}, {"tt"},
});
// These are the ten doubled letters that undouble will reduce to one.
static_assert(LOVINS_AMONG_2.size() == 10);

// The respellings; the result selects the new text.
constexpr auto LOVINS_AMONG_3 = make_among_b({
    {"iev", 1}, {"uct", 2}, {"umpt", 3}, {"rpt", 4}, {"urs", 5}, {"istr", 6}, {"metr", 7},
    {"olv", 8}, {"ul", 9}, {"bex", 10}, {"dex", 11}, {"pex", 12}, {"tex", 13}, {"ax", 14},
    {"ex", 15}, {"ix", 16}, {"lux", 17}, {"uad", 18}, {"vad", 19}, {"cid", 20}, {"lid", 21},
    {"erid", 22}, {"pand", 23}, {"end", 24}, {"ond", 25}, {"lud", 26}, {"rud", 27},
    {"her", 28}, {"mit", 29}, {"ent", 30}, {"ert", 31}, {"et", 32}, {"yt", 33}, {"yz", 33},
});
// Both "yt" and "yz" map to result 33, so there are 33 distinct results for 34 rows.
static_assert(LOVINS_AMONG_3.size() == 34);

void remove_ending(SnowballEnv& env) {
  // Every step starts from the end of the word, so each one sees what the step before it left.
  env.set_cursor(env.limit());
  // ket marks the right edge of the slice, which is the end of the word.
  env.set_ket(env.cursor());
  EmptyContext none;
  // The search takes the longest row whose condition holds. For "nationally", "ationally" leaves
  // only "n", which fails B's three chars, so "ionally" is removed under A and leaves "nat". When
  // no row fits, the word is left as it is.
  if (env.find_among_b(LOVINS_AMONG_1, none) == 0) return;
  // After a match the cursor sits at the start of the ending, so the deleted slice is exactly that
  // ending.
  env.set_bra(env.cursor());
  env.slice_del();
}

void undouble(SnowballEnv& env) {
  env.set_cursor(env.limit());
  // This only tests whether the word now ends in a double consonant. The search moved the cursor,
  // so it is reset to the end before the slice is set.
  if (env.find_among_b(LOVINS_AMONG_2) == 0) return;
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // Going back a single char means only the last letter of the pair goes. For "stopping", N
  // removes "ing" (the stem "stopp" has 5 chars and o third from the end), and this step turns
  // "stopp" into "stop".
  env.prev_char();
  env.set_bra(env.cursor());
  env.slice_del();
}

// The new text of respelling row `result`, or an empty view when the row's
// test of the char before the matched text fails.
std::string_view respelling(SnowballEnv& env, int32_t result) {
  // Called with the cursor at the start of the matched text, so the ends_in tests look at the
  // chars just before it. Every text returned is non-empty, so an empty view always means the word
  // is kept as it is.
  switch (result) {
    case 1: return "ief";
    case 2: return "uc";
    case 3: return "um";
    case 4: return "rb";
    case 5: return "ur";
    case 6: return "ister";
    case 7: return "meter";
    case 8: return "olut";
    case 9:
      // "ul" shrinks to "l" unless a, i or o comes before it.
      if (ends_in(env, "a") || ends_in(env, "i") || ends_in(env, "o")) return {};
      return "l";
    case 10: return "bic";
    case 11: return "dic";
    case 12: return "pic";
    case 13: return "tic";
    case 14: return "ac";
    case 15: return "ec";
    case 16: return "ic";
    case 17: return "luc";
    case 18: return "uas";
    case 19: return "vas";
    case 20: return "cis";
    case 21: return "lis";
    case 22: return "eris";
    case 23: return "pans";
    // "end" becomes "ens" except after s.
    case 24: return ends_in(env, "s") ? std::string_view() : "ens";
    case 25: return "ons";
    case 26: return "lus";
    case 27: return "rus";
    case 28:
      // "her" becomes "hes" except after p or t.
      if (ends_in(env, "p") || ends_in(env, "t")) return {};
      return "hes";
    case 29: return "mis";
    // "ent" becomes "ens" except after m; "et" below becomes "es" except after n.
    case 30: return ends_in(env, "m") ? std::string_view() : "ens";
    case 31: return "ers";
    case 32: return ends_in(env, "n") ? std::string_view() : "es";
    case 33: return "ys";
  }
  // This is reached only for a result that no row of LOVINS_AMONG_3 gives, and the word is then
  // left unchanged.
  return {};
}

void respell(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // Matches the longest row of LOVINS_AMONG_3 at the end of the stem. For "decided", "ed" has
  // already gone under E, leaving "decid", and "cid" matches here with result 20.
  int32_t among_var = env.find_among_b(LOVINS_AMONG_3);
  if (among_var == 0) return;
  // bra at the start of the matched text means slice_from replaces only that text; "decid" becomes
  // "decis".
  env.set_bra(env.cursor());
  std::string_view text = respelling(env, among_var);
  // An empty view is the row's own test failing, so nothing is written.
  if (!text.empty()) env.slice_from(text);
}

}  // namespace

bool stem_lovins(SnowballEnv& env) {
  // The three steps must run in this order: undoubling only works once the ending is gone, and
  // respelling acts on the stem that undoubling leaves.
  env.set_cursor(0);
  env.enter_backward_mode();
  remove_ending(env);
  undouble(env);
  respell(env);
  env.leave_backward_mode();
  // Always reports success, whether or not the word changed.
  return true;
}

}  // namespace tesk
