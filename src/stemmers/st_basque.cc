// The "eu" stemmer: Basque verbal and then nominal suffixes removed or
// respelled one after the other from the end, each within its region, and
// one adjectival suffix after them.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// The vowels of every region test; any other char, ñ included, counts as a non-vowel.
constexpr Grouping kV = grouping<"aeiou">;

// Region starts set by mark_regions. Each stays at the end of the word when its condition fails,
// which leaves that region empty.
struct BasqueContext {
  int32_t pV = 0;
  int32_t p1 = 0;
  int32_t p2 = 0;
};

// Verbal suffixes: rows with result 1 are deleted only within the region from pV, and rows with
// result 2 only within the region from p2.
constexpr auto BASQUE_AMONG_0 = make_among_b({
    {"idea", 1}, {"bidea", 1}, {"kidea", 1}, {"pidea", 1}, {"kundea", 1}, {"galea", 1},
    {"tailea", 1}, {"tzailea", 1}, {"gunea", 1}, {"kunea", 1}, {"tzaga", 1}, {"gaia", 1},
    {"aldia", 1}, {"taldia", 1}, {"karia", 1}, {"karria", 1}, {"ka", 1}, {"tzaka", 1},
    {"la", 1}, {"mena", 1}, {"pena", 1}, {"kina", 1}, {"ezina", 1}, {"tezina", 1}, {"kuna", 1},
    {"tuna", 1}, {"kizuna", 1}, {"era", 1}, {"bera", 1}, {"kera", 1}, {"pera", 1}, {"orra", 1},
    {"korra", 1}, {"dura", 1}, {"gura", 1}, {"kura", 1}, {"tura", 1}, {"eta", 1}, {"keta", 1},
    {"gailua", 1}, {"eza", 1}, {"erreza", 1}, {"gaitza", 1}, {"kaitza", 1}, {"kuntza", 1},
    {"ide", 1}, {"bide", 1}, {"kide", 1}, {"pide", 1}, {"kunde", 1}, {"tzake", 1}, {"tzeke", 1},
    {"le", 1}, {"gale", 1}, {"taile", 1}, {"tzaile", 1}, {"gune", 1}, {"kune", 1}, {"tze", 1},
    {"atze", 1}, {"gai", 1}, {"aldi", 1}, {"taldi", 1}, {"ki", 1}, {"ari", 1}, {"kari", 1},
    {"lari", 1}, {"tari", 1}, {"etari", 1}, {"karri", 1}, {"arazi", 1}, {"tarazi", 1},
    {"an", 1}, {"ean", 1}, {"rean", 1}, {"kan", 1}, {"etan", 1}, {"men", 1}, {"pen", 1},
    {"kin", 1}, {"rekin", 1}, {"ezin", 1}, {"tezin", 1}, {"tun", 1}, {"kizun", 1}, {"go", 1},
    {"ago", 1}, {"tio", 1}, {"dako", 1}, {"or", 1}, {"kor", 1}, {"tzat", 1}, {"du", 1},
    {"gailu", 1}, {"tu", 1}, {"atu", 1}, {"aldatu", 1}, {"tatu", 1}, {"ez", 1}, {"errez", 1},
    {"tzez", 1}, {"gaitz", 1}, {"kaitz", 1}, {"garria", 2}, {"tza", 2}, {"garri", 2},
    {"arabera"}, {"atseden"}, {"baditu"},
});
static_assert(BASQUE_AMONG_0.size() == 109);

// Nominal suffixes; the result chooses both the region test and the action in nominal_suffixes.
constexpr auto BASQUE_AMONG_1 = make_among_b({
    {"ada", 1}, {"kada", 1}, {"anda", 1}, {"denda", 1}, {"gabea", 1}, {"kabea", 1},
    {"aldea", 1}, {"kaldea", 1}, {"taldea", 1}, {"ordea", 1}, {"zalea", 1}, {"tzalea", 1},
    {"gilea", 1}, {"emea", 1}, {"kumea", 1}, {"nea", 1}, {"enea", 1}, {"zionea", 1},
    {"unea", 1}, {"gunea", 1}, {"pea", 1}, {"aurrea", 1}, {"tea", 1}, {"kotea", 1},
    {"artea", 1}, {"ostea", 1}, {"etxea", 1}, {"ga", 1}, {"anga", 1}, {"gaia", 1}, {"aldia", 1},
    {"taldia", 1}, {"handia", 1}, {"mendia", 1}, {"geia", 1}, {"egia", 1}, {"degia", 1},
    {"tegia", 1}, {"nahia", 1}, {"ohia", 1}, {"kia", 1}, {"tokia", 1}, {"oia", 1}, {"koia", 1},
    {"aria", 1}, {"karia", 1}, {"laria", 1}, {"taria", 1}, {"eria", 1}, {"keria", 1},
    {"teria", 1}, {"larria", 1}, {"kirria", 1}, {"duria", 1}, {"asia", 1}, {"tia", 1},
    {"ezia", 1}, {"bizia", 1}, {"ontzia", 1}, {"ka", 1}, {"ska", 1}, {"xka", 1}, {"zka", 1},
    {"gibela", 1}, {"gela", 1}, {"kaila", 1}, {"skila", 1}, {"tila", 1}, {"ola", 1}, {"na", 1},
    {"kana", 1}, {"ena", 1}, {"garrena", 1}, {"gerrena", 1}, {"urrena", 1}, {"zaina", 1},
    {"tzaina", 1}, {"kina", 1}, {"mina", 1}, {"garna", 1}, {"una", 1}, {"duna", 1},
    {"asuna", 1}, {"tasuna", 1}, {"ondoa", 1}, {"kondoa", 1}, {"ngoa", 1}, {"zioa", 1},
    {"koa", 1}, {"takoa", 1}, {"zkoa", 1}, {"noa", 1}, {"zinoa", 1}, {"aroa", 1}, {"taroa", 1},
    {"zaroa", 1}, {"eroa", 1}, {"oroa", 1}, {"osoa", 1}, {"toa", 1}, {"ttoa", 1}, {"ztoa", 1},
    {"txoa", 1}, {"tzoa", 1}, {"ñoa", 1}, {"ra", 1}, {"ara", 1}, {"dara", 1}, {"liara", 1},
    {"tiara", 1}, {"tara", 1}, {"etara", 1}, {"tzara", 1}, {"bera", 1}, {"kera", 1},
    {"pera", 1}, {"tzarra", 1}, {"korra", 1}, {"tra", 1}, {"sa", 1}, {"osa", 1}, {"ta", 1},
    {"eta", 1}, {"keta", 1}, {"sta", 1}, {"dua", 1}, {"mendua", 1}, {"ordua", 1}, {"lekua", 1},
    {"burua", 1}, {"durua", 1}, {"tsua", 1}, {"tua", 1}, {"mentua", 1}, {"estua", 1},
    {"txua", 1}, {"zua", 1}, {"tzua", 1}, {"za", 1}, {"eza", 1}, {"eroza", 1}, {"koitza", 1},
    {"antza", 1}, {"gintza", 1}, {"kintza", 1}, {"kuntza", 1}, {"gabe", 1}, {"kabe", 1},
    {"kide", 1}, {"alde", 1}, {"kalde", 1}, {"talde", 1}, {"orde", 1}, {"ge", 1}, {"zale", 1},
    {"tzale", 1}, {"gile", 1}, {"eme", 1}, {"kume", 1}, {"ne", 1}, {"zione", 1}, {"une", 1},
    {"gune", 1}, {"pe", 1}, {"aurre", 1}, {"te", 1}, {"kote", 1}, {"arte", 1}, {"oste", 1},
    {"etxe", 1}, {"gai", 1}, {"di", 1}, {"aldi", 1}, {"taldi", 1}, {"handi", 1}, {"mendi", 1},
    {"gei", 1}, {"egi", 1}, {"degi", 1}, {"tegi", 1}, {"nahi", 1}, {"ohi", 1}, {"ki", 1},
    {"toki", 1}, {"oi", 1}, {"goi", 1}, {"koi", 1}, {"ari", 1}, {"kari", 1}, {"lari", 1},
    {"tari", 1}, {"larri", 1}, {"kirri", 1}, {"duri", 1}, {"asi", 1}, {"ti", 1}, {"ontzi", 1},
    {"ñi", 1}, {"ak", 1}, {"ek", 1}, {"tarik", 1}, {"gibel", 1}, {"ail", 1}, {"kail", 1},
    {"kan", 1}, {"tan", 1}, {"etan", 1}, {"garren", 1}, {"gerren", 1}, {"urren", 1},
    {"zain", 1}, {"tzain", 1}, {"kin", 1}, {"min", 1}, {"dun", 1}, {"asun", 1}, {"tasun", 1},
    {"aizun", 1}, {"ondo", 1}, {"kondo", 1}, {"go", 1}, {"ngo", 1}, {"zio", 1}, {"ko", 1},
    {"tako", 1}, {"etako", 1}, {"eko", 1}, {"tariko", 1}, {"sko", 1}, {"tuko", 1}, {"zko", 1},
    {"no", 1}, {"zino", 1}, {"ro", 1}, {"aro", 1}, {"taro", 1}, {"zaro", 1}, {"ero", 1},
    {"giro", 1}, {"oro", 1}, {"oso", 1}, {"to", 1}, {"tto", 1}, {"zto", 1}, {"txo", 1},
    {"tzo", 1}, {"gintzo", 1}, {"ño", 1}, {"zp", 1}, {"ar", 1}, {"dar", 1}, {"behar", 1},
    {"liar", 1}, {"tiar", 1}, {"tar", 1}, {"tzar", 1}, {"kor", 1}, {"os", 1}, {"ket", 1},
    {"du", 1}, {"mendu", 1}, {"ordu", 1}, {"leku", 1}, {"duru", 1}, {"tsu", 1}, {"tu", 1},
    {"mentu", 1}, {"estu", 1}, {"txu", 1}, {"zu", 1}, {"tzu", 1}, {"gintzu", 1}, {"z", 1},
    {"ez", 1}, {"eroz", 1}, {"tz", 1}, {"koitz", 1}, {"garria", 2}, {"ora", 2}, {"tza", 2},
    {"garri", 2}, {"ren", 2}, {"or", 2}, {"buru", 2}, {"joka", 3}, {"en", 4}, {"ten", 4},
    {"tzen", 4}, {"tatu", 4}, {"trako", 5}, {"minutuko", 6}, {"aurka"}, {"geldi"}, {"igaro"},
    {"zehar"},
});
static_assert(BASQUE_AMONG_1.size() == 295);

// Adjectival suffixes; only rows with result 1 need the pV region.
constexpr auto BASQUE_AMONG_2 = make_among_b({
    {"keria", 1}, {"la", 1}, {"era", 1}, {"dade", 1}, {"tade", 1}, {"date", 1}, {"tate", 1},
    {"gi", 1}, {"ki", 1}, {"ik", 1}, {"lanik", 1}, {"rik", 1}, {"larik", 1}, {"ztik", 1},
    {"go", 1}, {"ro", 1}, {"ero", 1}, {"to", 1}, {"zlea", 2},
});
static_assert(BASQUE_AMONG_2.size() == 19);

// gopast v, then gopast non-v; false when either is missing.
bool gopast_v_non_v(SnowballEnv& env) {
  // On failure the cursor may be left part way, so callers use its position only on success;
  // mark_regions calls it once for p1 and again for p2.
  return env.gopast_grouping(kV) && env.gopast_non_grouping(kV);
}

// pV after the first char: past the next vowel after a second non-vowel,
// past the next non-vowel after a second vowel; but a word that starts with
// a non-vowel and a vowel has pV after its third char.
bool mark_pV(SnowballEnv& env) {
  env.set_cursor(0);
  // The word starts with a vowel. In "etxetan" the non-vowel t is followed by x, and the next
  // vowel is the e at index 3, so pV lands after "etxe".
  if (env.in_grouping(kV)) {
    const int32_t second = env.cursor();
    if (env.out_grouping(kV) && env.gopast_grouping(kV)) return true;
    env.set_cursor(second);
    // Two vowels in a row: in "aurre" the u is followed by r, so pV lands after "aur".
    if (env.in_grouping(kV) && env.gopast_non_grouping(kV)) return true;
    return false;
  }
  if (!env.out_grouping(kV)) return false;
  const int32_t second = env.cursor();
  // Two non-vowels in a row: in "trako" the first vowel is the a, so pV lands after "tra".
  if (env.out_grouping(kV) && env.gopast_grouping(kV)) return true;
  env.set_cursor(second);
  // In "mendi" the e follows m, so pV falls after the third char, "men". A two-char word such as
  // "ma" has no third char and leaves pV at the end.
  if (!env.in_grouping(kV) || env.cursor() >= env.limit()) return false;
  env.next_char();
  return true;
}

void mark_regions(SnowballEnv& env, BasqueContext& ctx) {
  // All three marks start at the end; an empty word, or one that never reaches a mark, keeps them
  // there.
  ctx.pV = ctx.p1 = ctx.p2 = env.limit();
  if (mark_pV(env)) ctx.pV = env.cursor();
  env.set_cursor(0);
  if (!gopast_v_non_v(env)) return;
  ctx.p1 = env.cursor();
  // In "mendi" p1 falls after "men". The i is followed by no non-vowel, so p2 stays at the end.
  if (gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

// One round of a repeated suffix step: the among search of `table` ending at
// the cursor, ket there and bra at the start of the match. 0 when nothing
// matched; the cursor is then back where it was.
template <size_t N>
int32_t search_at_cursor(SnowballEnv& env,
                         const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  const int32_t c = env.cursor();
  env.set_ket(c);
  const int32_t among_var = env.find_among_b(table);
  if (among_var == 0) {
    env.set_cursor(c);
    return 0;
  }
  // Callers compare bra with the region marks and slice between bra and ket.
  env.set_bra(env.cursor());
  return among_var;
}

// Each round ends with the cursor at the start of the text it deleted or
// kept, where the next round looks; a round that changes nothing puts the
// cursor back and ends the repetition.
void verbal_suffixes(SnowballEnv& env, const BasqueContext& ctx) {
  while (true) {
    const int32_t c = env.cursor();
    const int32_t among_var = search_at_cursor(env, BASQUE_AMONG_0);
    if (among_var == 0) return;
    // A region failure ends the whole repetition. The row is not deleted, and neither a shorter
    // row nor an earlier suffix is tried.
    if ((among_var == 1 && env.bra() < ctx.pV) || (among_var == 2 && env.bra() < ctx.p2)) {
      env.set_cursor(c);
      return;
    }
    // A row whose result is -1 is kept, but the round still ends at its start, so the next round
    // searches for a suffix before it.
    if (among_var != -1) env.slice_del();
  }
}

void nominal_suffixes(SnowballEnv& env, const BasqueContext& ctx) {
  while (true) {
    const int32_t c = env.cursor();
    const int32_t among_var = search_at_cursor(env, BASQUE_AMONG_1);
    if (among_var == 0) return;
    // Results 1, 2 and 4 delete within RV, R2 and R1; the others need no region.
    const int32_t mark = among_var == 1   ? ctx.pV
                         : among_var == 2 ? ctx.p2
                         : among_var == 4 ? ctx.p1
                                          : 0;
    if (env.bra() < mark) {
      env.set_cursor(c);
      return;
    }
    // A result of -1 matches no case, so its text stays and the loop goes on before it.
    switch (among_var) {
      case 1:
      case 2:
      case 4: env.slice_del(); break;
      case 3: env.slice_from("jok"); break;
      case 5: env.slice_from("tra"); break;
      case 6: env.slice_from("minutu"); break;
    }
  }
}

void adjectival_suffix(SnowballEnv& env, const BasqueContext& ctx) {
  // A single search with no repetition, starting where nominal_suffixes left the cursor; when
  // nothing matches, the switch does nothing.
  switch (search_at_cursor(env, BASQUE_AMONG_2)) {
    case 1:
      if (env.bra() >= ctx.pV) env.slice_del();
      break;
    case 2:
      // The result-2 row, "zlea", becomes "z" without any region test, wherever it starts.
      env.slice_from("z");
      break;
  }
}

}  // namespace

bool stem_basque(SnowballEnv& env) {
  BasqueContext ctx;
  // Regions are measured on the word before any suffix is removed, and they stay fixed while the
  // steps shorten the word.
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  // The three steps share the cursor without resetting it. Each one searches from where the
  // previous one stopped, which is before any text that a -1 row kept.
  verbal_suffixes(env, ctx);
  nominal_suffixes(env, ctx);
  adjectival_suffix(env, ctx);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
