// The "hu" stemmer: Hungarian case, owner and plural endings removed from R1,
// with a doubled consonant undoubled after the instrumental and the factive
// and a final long vowel shortened where an ending leaves one.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Vowels, short and long; mark_regions is the only user, so R1 is measured against this set alone.
constexpr Grouping kV = grouping<"aeiouáéíóöúüőű">;

struct HungarianContext {
  // Start of R1. mark_regions first sets it to limit, so a word with no region found gets none,
  // and every search_r1 call then returns 0.
  int32_t p1 = 0;
};

// Instrumental endings. Both rows give 1 because instrumental only asks whether one matched.
constexpr auto HUNGARIAN_AMONG_2 = make_among_b({{"al", 1}, {"el", 1}});
static_assert(HUNGARIAN_AMONG_2.size() == 2);

// Doubled consonants, including doubled digraphs such as ccs or ssz. double_before only asks
// whether a row ends at the cursor, so the rows carry no result.
constexpr auto HUNGARIAN_AMONG_1 = make_among_b({
    {"bb"}, {"cc"}, {"ccs"}, {"dd"}, {"ff"}, {"gg"}, {"ggy"}, {"jj"}, {"kk"}, {"ll"}, {"lly"},
    {"mm"}, {"nn"}, {"nny"}, {"pp"}, {"rr"}, {"ss"}, {"ssz"}, {"tt"}, {"tty"}, {"vv"}, {"zz"},
    {"zzs"},
});
static_assert(HUNGARIAN_AMONG_1.size() == 23);

// Case endings. case_ending only tests for a nonzero result, so whichever one matches is deleted.
constexpr auto HUNGARIAN_AMONG_3 = make_among_b({
    {"ba"}, {"ra"}, {"be"}, {"re"}, {"ig"}, {"nak"}, {"nek"}, {"val"}, {"vel"}, {"ul"}, {"ből"},
    {"ről"}, {"től"}, {"nál"}, {"nél"}, {"ból"}, {"ról"}, {"tól"}, {"ül"}, {"n"}, {"an"},
    {"ban"}, {"en"}, {"ben"}, {"képpen"}, {"on"}, {"ön"}, {"képp"}, {"kor"}, {"t"}, {"at"},
    {"et"}, {"ként"}, {"anként"}, {"enként"}, {"onként"}, {"ot"}, {"ért"}, {"öt"}, {"hez"},
    {"hoz"}, {"höz"}, {"vá"}, {"vé"},
});
static_assert(HUNGARIAN_AMONG_3.size() == 44);

// A long final vowel exposed by a case ending: á gives 1 (to a), é gives 2 (to e). For almára,
// case_ending deletes ra and this step turns almá into alma.
constexpr auto HUNGARIAN_AMONG_0 = make_among_b({{"á", 1}, {"é", 2}});
static_assert(HUNGARIAN_AMONG_0.size() == 2);

// én gives 1 and becomes e; án and ánként give 2 and become a.
constexpr auto HUNGARIAN_AMONG_4 = make_among_b({{"én", 1}, {"án", 2}, {"ánként", 2}});
static_assert(HUNGARIAN_AMONG_4.size() == 3);

// 1 deletes the ending; 2 turns ástul into a and 3 turns éstül into e, so the stem keeps a short
// final vowel.
constexpr auto HUNGARIAN_AMONG_5 = make_among_b({
    {"stul", 1}, {"astul", 1}, {"stül", 1}, {"estül", 1}, {"ástul", 2}, {"éstül", 3},
});
static_assert(HUNGARIAN_AMONG_5.size() == 6);

// Factive endings. Like the instrumental ones, they count only when a doubled consonant stands
// right before them.
constexpr auto HUNGARIAN_AMONG_6 = make_among_b({{"á", 1}, {"é", 1}});
static_assert(HUNGARIAN_AMONG_6.size() == 2);

// 1 deletes the ending; 2 (the éé forms) leaves e; 3 (the á forms) leaves a.
constexpr auto HUNGARIAN_AMONG_8 = make_among_b({
    {"éi", 1}, {"é", 1}, {"ké", 1}, {"aké", 1}, {"eké", 1}, {"oké", 1}, {"öké", 1},
    {"ééi", 2}, {"éké", 2}, {"éé", 2},
    {"áéi", 3}, {"áké", 3},
});
static_assert(HUNGARIAN_AMONG_8.size() == 12);

// Singular-owner endings: 1 deletes, 2 (the á forms) leaves a, 3 (the é forms) leaves e.
constexpr auto HUNGARIAN_AMONG_9 = make_among_b({
    {"a", 1}, {"ja", 1}, {"d", 1}, {"ad", 1}, {"ed", 1}, {"od", 1}, {"öd", 1}, {"e", 1},
    {"je", 1}, {"nk", 1}, {"unk", 1}, {"ünk", 1}, {"uk", 1}, {"juk", 1}, {"ük", 1}, {"jük", 1},
    {"m", 1}, {"am", 1}, {"em", 1}, {"om", 1}, {"o", 1},
    {"ád", 2}, {"ánk", 2}, {"ájuk", 2}, {"ám", 2}, {"á", 2},
    {"éd", 3}, {"énk", 3}, {"éjük", 3}, {"ém", 3}, {"é", 3},
});
static_assert(HUNGARIAN_AMONG_9.size() == 31);

// Plural-owner endings, grouped like the singular ones: 1 deletes, 2 leaves a, 3 leaves e.
constexpr auto HUNGARIAN_AMONG_10 = make_among_b({
    {"id", 1}, {"aid", 1}, {"jaid", 1}, {"eid", 1}, {"jeid", 1}, {"i", 1}, {"ai", 1},
    {"jai", 1}, {"ei", 1}, {"jei", 1}, {"itek", 1}, {"eitek", 1}, {"jeitek", 1}, {"ik", 1},
    {"aik", 1}, {"jaik", 1}, {"eik", 1}, {"jeik", 1}, {"ink", 1}, {"aink", 1}, {"jaink", 1},
    {"eink", 1}, {"jeink", 1}, {"aitok", 1}, {"jaitok", 1}, {"im", 1}, {"aim", 1}, {"jaim", 1},
    {"eim", 1}, {"jeim", 1},
    {"áid", 2}, {"ái", 2}, {"áik", 2}, {"áink", 2}, {"áitok", 2}, {"áim", 2},
    {"éid", 3}, {"éi", 3}, {"éitek", 3}, {"éik", 3}, {"éink", 3}, {"éim", 3},
});
static_assert(HUNGARIAN_AMONG_10.size() == 42);

// Plural: ák leaves a, ék leaves e, and k alone or after a short vowel is deleted.
constexpr auto HUNGARIAN_AMONG_7 = make_among_b({
    {"ák", 1}, {"ék", 2}, {"k", 3}, {"ak", 3}, {"ek", 3}, {"ok", 3}, {"ök", 3},
});
static_assert(HUNGARIAN_AMONG_7.size() == 7);

// Digraphs such as cs or sz count as two consonants.
void mark_regions(SnowballEnv& env, HungarianContext& ctx) {
  ctx.p1 = env.limit();
  env.set_cursor(0);
  // A word that starts with a vowel moves on through the vowel grouping; a word that starts with a
  // consonant searches out to the first vowel. Both branches then step one char further, and R1
  // begins after that char.
  if (env.in_grouping(kV)) {
    if (!env.go_in_grouping(kV)) return;
  } else {
    // Resets the cursor so that the consonant branch always searches from the first char.
    env.set_cursor(0);
    if (!env.go_out_grouping(kV)) return;
  }
  env.next_char();
  ctx.p1 = env.cursor();
}

// From the end of the word, the among search of `table`: ket at the end,
// bra at the start of the match. 0 when nothing matched or the match starts
// before p1.
template <size_t N>
int32_t search_r1(SnowballEnv& env, const HungarianContext& ctx,
                  const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  // Resets to the end on each call. Every step therefore sees the word as the previous step left
  // it, wherever that step left the cursor.
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(table);
  if (among_var == 0) return 0;
  env.set_bra(env.cursor());
  // A match that starts before p1 is rejected whole rather than trimmed to R1, and the caller then
  // changes nothing.
  return env.bra() < ctx.p1 ? 0 : among_var;
}

// True, cursor unchanged, when a doubled consonant ends at the cursor.
bool double_before(SnowballEnv& env) {
  // Saved because the among search moves the cursor left past the doubled pair.
  const int32_t c = env.cursor();
  const bool found = env.find_among_b(HUNGARIAN_AMONG_1) != 0;
  env.set_cursor(c);
  return found;
}

// Deletes the last char but one of the word: bb gives b, ccs gives cs.
void undouble(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.prev_char();
  env.set_ket(env.cursor());
  env.prev_char();
  // For vízz, ket sits before the last z and bra one char earlier, so only one z is deleted and
  // víz remains.
  env.set_bra(env.cursor());
  env.slice_del();
}

void instrumental(SnowballEnv& env, const HungarianContext& ctx) {
  // Both conditions are needed: the ending must be in R1 and a doubled consonant must stand right
  // before it. A bare -al or -el stays.
  if (search_r1(env, ctx, HUNGARIAN_AMONG_2) == 0 || !double_before(env)) return;
  // The ending goes first so that the doubled pair ends the word, which undouble needs because it
  // works back from limit: vízzel gives vízz, then víz.
  env.slice_del();
  undouble(env);
}

void v_ending(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_0)) {
    case 1: env.slice_from("a"); break;
    case 2: env.slice_from("e"); break;
  }
}

void case_ending(SnowballEnv& env, const HungarianContext& ctx) {
  if (search_r1(env, ctx, HUNGARIAN_AMONG_3) == 0) return;
  env.slice_del();
  // Runs only after a case ending was removed, so a final á or é is shortened only where that
  // removal exposed it.
  v_ending(env, ctx);
}

void special_case(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_4)) {
    case 1: env.slice_from("e"); break;
    case 2: env.slice_from("a"); break;
  }
}

void other_case(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_5)) {
    case 1: env.slice_del(); break;
    case 2: env.slice_from("a"); break;
    case 3: env.slice_from("e"); break;
  }
}

void factive(SnowballEnv& env, const HungarianContext& ctx) {
  if (search_r1(env, ctx, HUNGARIAN_AMONG_6) == 0 || !double_before(env)) return;
  env.slice_del();
  undouble(env);
}

void owned(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_8)) {
    case 1: env.slice_del(); break;
    case 2: env.slice_from("e"); break;
    case 3: env.slice_from("a"); break;
  }
}

void singular_owner(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_9)) {
    case 1: env.slice_del(); break;
    case 2: env.slice_from("a"); break;
    case 3: env.slice_from("e"); break;
  }
}

void plural_owner(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_10)) {
    case 1: env.slice_del(); break;
    case 2: env.slice_from("a"); break;
    case 3: env.slice_from("e"); break;
  }
}

void plural(SnowballEnv& env, const HungarianContext& ctx) {
  switch (search_r1(env, ctx, HUNGARIAN_AMONG_7)) {
    case 1: env.slice_from("a"); break;
    case 2: env.slice_from("e"); break;
    case 3: env.slice_del(); break;
  }
}

}  // namespace

bool stem_hungarian(SnowballEnv& env) {
  HungarianContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  // The order matters. Each step sees the word left by the one before, so case endings go before
  // owner endings and plural endings.
  instrumental(env, ctx);
  case_ending(env, ctx);
  special_case(env, ctx);
  other_case(env, ctx);
  factive(env, ctx);
  owned(env, ctx);
  singular_owner(env, ctx);
  plural_owner(env, ctx);
  plural(env, ctx);
  env.leave_backward_mode();
  // Always true; the stem is the word as changed in place.
  return true;
}

}  // namespace tesk
