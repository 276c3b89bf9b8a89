// The "ru" stemmer: the Snowball Russian stemmer. Folds ё to е, then
// removes a perfective gerund, or a reflexive ending followed by an
// adjectival, verb or noun ending, then a final и, a derivational ending in
// R2, and tidies up superlatives, double н and a soft sign.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct RussianContext {
  int32_t pV = 0;
  int32_t p2 = 0;
};

constexpr Grouping kV = grouping<"аеиоуыэюя">;

// Perfective gerund
constexpr auto RUSSIAN_AMONG_0 = make_among_b({
    {"в", 1}, {"вши", 1}, {"вшись", 1}, {"ив", 2}, {"ивши", 2}, {"ившись", 2}, {"ыв", 2},
    {"ывши", 2}, {"ывшись", 2},
});
static_assert(RUSSIAN_AMONG_0.size() == 9);

// Adjective
constexpr auto RUSSIAN_AMONG_1 = make_among_b({
    {"ему", 1}, {"ому", 1}, {"ых", 1}, {"их", 1}, {"ую", 1}, {"юю", 1}, {"ею", 1}, {"ою", 1},
    {"яя", 1}, {"ая", 1}, {"ые", 1}, {"ее", 1}, {"ие", 1}, {"ое", 1}, {"ыми", 1}, {"ими", 1},
    {"ый", 1}, {"ей", 1}, {"ий", 1}, {"ой", 1}, {"ым", 1}, {"ем", 1}, {"им", 1}, {"ом", 1},
    {"его", 1}, {"ого", 1},
});
static_assert(RUSSIAN_AMONG_1.size() == 26);

// Participle
constexpr auto RUSSIAN_AMONG_2 = make_among_b({
    {"вш", 1}, {"щ", 1}, {"ющ", 1}, {"ем", 1}, {"нн", 1}, {"ывш", 2}, {"ивш", 2}, {"ующ", 2},
});
static_assert(RUSSIAN_AMONG_2.size() == 8);

// Reflexive
constexpr auto RUSSIAN_AMONG_3 = make_among_b({
    {"сь", 1}, {"ся", 1},
});
static_assert(RUSSIAN_AMONG_3.size() == 2);

// Verb
constexpr auto RUSSIAN_AMONG_4 = make_among_b({
    {"ют", 1}, {"ет", 1}, {"ны", 1}, {"ть", 1}, {"ешь", 1}, {"ла", 1}, {"на", 1}, {"ете", 1},
    {"йте", 1}, {"ли", 1}, {"й", 1}, {"л", 1}, {"ем", 1}, {"н", 1}, {"ло", 1}, {"но", 1},
    {"нно", 1}, {"ыт", 2}, {"уют", 2}, {"ят", 2}, {"ует", 2}, {"ит", 2}, {"ены", 2}, {"ыть", 2},
    {"ить", 2}, {"ишь", 2}, {"ю", 2}, {"ую", 2}, {"ыла", 2}, {"ила", 2}, {"ена", 2}, {"ите", 2},
    {"уйте", 2}, {"ейте", 2}, {"ыли", 2}, {"или", 2}, {"уй", 2}, {"ей", 2}, {"ыл", 2}, {"ил", 2},
    {"ым", 2}, {"им", 2}, {"ен", 2}, {"ыло", 2}, {"ило", 2}, {"ено", 2},
});
static_assert(RUSSIAN_AMONG_4.size() == 46);

// Noun
constexpr auto RUSSIAN_AMONG_5 = make_among_b({
    {"у", 1}, {"ях", 1}, {"иях", 1}, {"ах", 1}, {"ы", 1}, {"ь", 1}, {"ю", 1}, {"ью", 1},
    {"ию", 1}, {"я", 1}, {"ья", 1}, {"ия", 1}, {"а", 1}, {"ев", 1}, {"ов", 1}, {"е", 1},
    {"ье", 1}, {"ие", 1}, {"и", 1}, {"еи", 1}, {"ии", 1}, {"ями", 1}, {"иями", 1}, {"ами", 1},
    {"й", 1}, {"ей", 1}, {"ией", 1}, {"ий", 1}, {"ой", 1}, {"ям", 1}, {"иям", 1}, {"ам", 1},
    {"ем", 1}, {"ием", 1}, {"ом", 1}, {"о", 1},
});
static_assert(RUSSIAN_AMONG_5.size() == 36);

// Derivational
constexpr auto RUSSIAN_AMONG_6 = make_among_b({
    {"ост", 1}, {"ость", 1},
});
static_assert(RUSSIAN_AMONG_6.size() == 2);

// Tidy up
constexpr auto RUSSIAN_AMONG_7 = make_among_b({
    {"ейш", 1}, {"ейше", 1}, {"н", 2}, {"ь", 3},
});
static_assert(RUSSIAN_AMONG_7.size() == 4);

void mark_regions(SnowballEnv& env, RussianContext& ctx) {
  ctx.pV = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (!env.gopast_grouping(kV)) return;
  ctx.pV = env.cursor();
  if (env.gopast_non_grouping(kV) && env.gopast_grouping(kV) && env.gopast_non_grouping(kV)) {
    ctx.p2 = env.cursor();
  }
}

// The char before the cursor is а or я (inside the region).
bool after_a_or_ya(SnowballEnv& env) { return env.eq_s_b("а") || env.eq_s_b("я"); }

// Searches `table` at the end; deletes the match when its result is 2, or
// when it is 1 and а or я precedes it.
template <size_t N>
bool delete_group_2_or_after_a(
    SnowballEnv& env, const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(table);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  if (among_var == 1 && !after_a_or_ya(env)) return false;
  env.slice_del();
  return true;
}

template <size_t N>
bool delete_match(SnowballEnv& env,
                  const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_ket(env.cursor());
  if (env.find_among_b(table) == 0) return false;
  env.set_bra(env.cursor());
  env.slice_del();
  return true;
}

bool adjectival(SnowballEnv& env) {
  if (!delete_match(env, RUSSIAN_AMONG_1)) return false;
  const int32_t from_end = env.limit() - env.cursor();
  if (!delete_group_2_or_after_a(env, RUSSIAN_AMONG_2)) env.set_cursor(env.limit() - from_end);
  return true;
}

// Step 3a: the endings of the word's grammatical form.
void remove_ending(SnowballEnv& env) {
  if (delete_group_2_or_after_a(env, RUSSIAN_AMONG_0)) return;
  env.set_cursor(env.limit());
  if (!delete_match(env, RUSSIAN_AMONG_3)) env.set_cursor(env.limit());
  const int32_t from_end = env.limit() - env.cursor();
  if (adjectival(env)) return;
  env.set_cursor(env.limit() - from_end);
  if (delete_group_2_or_after_a(env, RUSSIAN_AMONG_4)) return;
  env.set_cursor(env.limit() - from_end);
  delete_match(env, RUSSIAN_AMONG_5);
}

void tidy_up(SnowballEnv& env) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(RUSSIAN_AMONG_7);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      env.slice_del();
      env.set_ket(env.cursor());
      if (!env.eq_s_b("н")) return;
      env.set_bra(env.cursor());
      if (env.eq_s_b("н")) env.slice_del();
      return;
    case 2:
      if (env.eq_s_b("н")) env.slice_del();
      return;
    case 3:
      env.slice_del();
      return;
    default:
      return;
  }
}

}  // namespace

bool stem_russian(SnowballEnv& env) {
  RussianContext ctx;
  // ё and е are both two bytes: folding moves no position.
  for (int32_t i = env.find("ё"); i >= 0; i = env.find("ё", i)) {
    env.set_bra(i);
    env.set_ket(i + 2);
    env.slice_from("е");
  }
  mark_regions(env, ctx);

  env.set_cursor(env.limit());
  env.limited_b(ctx.pV, [&] {
    remove_ending(env);
    env.set_cursor(env.limit());
    env.set_ket(env.cursor());
    if (env.eq_s_b("и")) {
      env.set_bra(env.cursor());
      env.slice_del();
    }
    env.set_cursor(env.limit());
    env.set_ket(env.cursor());
    if (env.find_among_b(RUSSIAN_AMONG_6) != 0) {
      env.set_bra(env.cursor());
      if (env.cursor() >= ctx.p2) env.slice_del();
    }
    env.set_cursor(env.limit());
    tidy_up(env);
    return true;
  });
  return true;
}

}  // namespace tesk
