// The "hy" stemmer: removes one ending, one verb suffix, one adjective
// suffix and one noun suffix of an Armenian word, in that order, none of
// them reaching before the first vowel.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Region starts found by mark_regions: pV is just past the first vowel, and p2 is just past the
// second vowel-then-non-vowel run after it. Each stays at the end of the word when the word runs
// out first, which leaves its region empty.
struct ArmenianContext {
  int32_t pV = 0;
  int32_t p2 = 0;
};

// The vowels that mark_regions steps over; every other char counts as a non-vowel.
constexpr Grouping kArmenianV = grouping<"աեէըիուօ">;

// Every row is deleted when it is chosen.
constexpr auto ARMENIAN_AMONG_0 = make_among_b({
    {"բար", 1}, {"րորդ", 1}, {"երորդ", 1}, {"ալի", 1}, {"ակի", 1}, {"որակ", 1}, {"եղ", 1},
    {"վուն", 1}, {"արան", 1}, {"ական", 1}, {"են", 1}, {"երեն", 1}, {"եկեն", 1}, {"որէն", 1},
    {"ին", 1}, {"գին", 1}, {"ովին", 1}, {"լայն", 1}, {"պես", 1}, {"իվ", 1}, {"ատ", 1}, {"ավետ", 1},
    {"կոտ", 1},
});
// Row counts are checked at compile time, so adding or dropping a row without updating the count
// stops the build.
static_assert(ARMENIAN_AMONG_0.size() == 23);

constexpr auto ARMENIAN_AMONG_1 = make_among_b({
    {"ար", 1}, {"ացար", 1}, {"եցար", 1}, {"ացրիր", 1}, {"ացիր", 1}, {"եցիր", 1}, {"վեցիր", 1},
    {"ալուց", 1}, {"ելուց", 1}, {"աց", 1}, {"եց", 1}, {"ացրեց", 1}, {"ալու", 1}, {"ելու", 1},
    {"աք", 1}, {"ցաք", 1}, {"ացաք", 1}, {"ացրիք", 1}, {"ացիք", 1}, {"եցիք", 1}, {"վեցիք", 1},
    {"անք", 1}, {"ցանք", 1}, {"ացանք", 1}, {"ացրինք", 1}, {"ացինք", 1}, {"եցինք", 1}, {"վեցինք", 1},
    {"ա", 1}, {"ացա", 1}, {"եցա", 1}, {"վե", 1}, {"ացրի", 1}, {"ացի", 1}, {"եցի", 1}, {"վեցի", 1},
    {"ալ", 1}, {"ըալ", 1}, {"ացնալ", 1}, {"անալ", 1}, {"ենալ", 1}, {"ել", 1}, {"ըել", 1},
    {"նել", 1}, {"ցնել", 1}, {"եցնել", 1}, {"չել", 1}, {"վել", 1}, {"ացվել", 1}, {"եցվել", 1},
    {"տել", 1}, {"ատել", 1}, {"ոտել", 1}, {"կոտել", 1}, {"ված", 1}, {"ում", 1}, {"վում", 1},
    {"ան", 1}, {"ցան", 1}, {"ացան", 1}, {"ացրին", 1}, {"ացին", 1}, {"եցին", 1}, {"վեցին", 1},
    {"ալիս", 1}, {"ելիս", 1}, {"ավ", 1}, {"ացավ", 1}, {"եցավ", 1}, {"ալով", 1}, {"ելով", 1},
});
static_assert(ARMENIAN_AMONG_1.size() == 71);

constexpr auto ARMENIAN_AMONG_2 = make_among_b({
    {"գար", 1}, {"վոր", 1}, {"ավոր", 1}, {"անօց", 1}, {"ոց", 1}, {"ու", 1}, {"ք", 1}, {"արք", 1},
    {"չեք", 1}, {"իք", 1}, {"ալիք", 1}, {"անիք", 1}, {"վածք", 1}, {"ույք", 1}, {"ունք", 1},
    {"մունք", 1}, {"ենք", 1}, {"ոնք", 1}, {"իչք", 1}, {"որդ", 1}, {"ույթ", 1}, {"ցի", 1},
    {"ուհի", 1}, {"իլ", 1}, {"ուկ", 1}, {"ակ", 1}, {"յակ", 1}, {"անակ", 1}, {"իկ", 1}, {"յուն", 1},
    {"ություն", 1}, {"ան", 1}, {"արան", 1}, {"պան", 1}, {"ստան", 1}, {"եղէն", 1}, {"ածո", 1},
    {"իչ", 1}, {"ուս", 1}, {"ուստ", 1},
});
static_assert(ARMENIAN_AMONG_2.size() == 40);

// Case and number endings. This is the first step, and stem_armenian lets it delete only when the
// ending starts in the region from p2.
constexpr auto ARMENIAN_AMONG_3 = make_among_b({
    {"եր", 1}, {"ներ", 1}, {"ց", 1}, {"ուց", 1}, {"ից", 1}, {"երից", 1}, {"ներից", 1}, {"ցից", 1},
    {"վանից", 1}, {"ոջից", 1}, {"վից", 1}, {"ոց", 1}, {"սա", 1}, {"վա", 1}, {"ամբ", 1}, {"դ", 1},
    {"երդ", 1}, {"ներդ", 1}, {"ուդ", 1}, {"անդ", 1}, {"ությանդ", 1}, {"վանդ", 1}, {"ոջդ", 1},
    {"ը", 1}, {"երը", 1}, {"ները", 1}, {"անը", 1}, {"ությանը", 1}, {"վանը", 1}, {"ոջը", 1},
    {"ի", 1}, {"երի", 1}, {"ների", 1}, {"վի", 1}, {"երում", 1}, {"ներում", 1}, {"անում", 1},
    {"ն", 1}, {"երն", 1}, {"ներն", 1}, {"ուն", 1}, {"ան", 1}, {"ության", 1}, {"վան", 1}, {"ին", 1},
    {"երին", 1}, {"ներին", 1}, {"ությանն", 1}, {"ոջ", 1}, {"ությանս", 1}, {"վանս", 1}, {"ոջս", 1},
    {"ով", 1}, {"երով", 1}, {"ներով", 1}, {"անով", 1}, {"վով", 1},
});
static_assert(ARMENIAN_AMONG_3.size() == 57);
void mark_regions(SnowballEnv& env, ArmenianContext& ctx) {
  ctx.pV = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  // A word with no vowel leaves both marks at the end, so nothing is deleted. For a word of
  // consonant, vowel, consonant, vowel, consonant, consonant, pV falls after the second char and
  // p2 after the fifth.
  if (!env.gopast_grouping(kArmenianV)) return;
  ctx.pV = env.cursor();
  if (!env.gopast_non_grouping(kArmenianV)) return;
  if (!env.gopast_grouping(kArmenianV)) return;
  if (!env.gopast_non_grouping(kArmenianV)) return;
  ctx.p2 = env.cursor();
}

// A step of one table: the word ends in a row, which is deleted when it
// starts at or after `start`.
template <size_t N>
void delete_ending(SnowballEnv& env,
                   const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table,
                   int32_t start) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // find_among_b takes the longest row that ends the word and cannot reach before the backward
  // limit, so with that limit at pV, no row that crosses pV matches.
  if (env.find_among_b(table) == 0) return;
  env.set_bra(env.cursor());
  // When the longest row starts before start, nothing is deleted and no shorter row is tried.
  if (env.cursor() >= start) env.slice_del();
}

}  // namespace

bool stem_armenian(SnowballEnv& env) {
  ArmenianContext ctx;
  mark_regions(env, ctx);
  // The backward limit at pV keeps every match inside the region after the first vowel, so the pV
  // test of the last three steps always holds.
  env.set_limit_backward(ctx.pV);
  // Each step starts again from the current end of the word, so a later step sees the word without
  // the suffixes deleted before it.
  delete_ending(env, ARMENIAN_AMONG_3, ctx.p2);  // ending
  delete_ending(env, ARMENIAN_AMONG_1, ctx.pV);  // verb
  delete_ending(env, ARMENIAN_AMONG_0, ctx.pV);  // adjective
  delete_ending(env, ARMENIAN_AMONG_2, ctx.pV);  // noun
  // Resets the backward limit and leaves the cursor at the start of the word.
  env.set_limit_backward(0);
  env.set_cursor(0);
  return true;
}

}  // namespace tesk
