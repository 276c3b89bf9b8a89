// The "st" stemmer: two Sesotho suffixes removed after the first vowel and
// the second char, then a noun-class prefix removed when enough of the word
// follows it.
#include <algorithm>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr Grouping kV = grouping<"aeiou">;

constexpr auto SESOTHO_AMONG_0 = make_among({
    {"ba"}, {"boi"}, {"le"}, {"li"}, {"ma"}, {"me"}, {"mo"}, {"se"},
});
static_assert(SESOTHO_AMONG_0.size() == 8);

constexpr auto SESOTHO_AMONG_1 = make_among_b({
    {"a", 1}, {"ela", 1}, {"isa", 1}, {"wa", 1}, {"ile", 1}, {"etse", 1}, {"ang", 1},
    {"eng", 1}, {"ong", 1},
});
static_assert(SESOTHO_AMONG_1.size() == 9);

constexpr auto SESOTHO_AMONG_2 = make_among_b({
    {"ana", 1}, {"nyana", 1}, {"oa", 1}, {"i", 1}, {"ano", 1},
});
static_assert(SESOTHO_AMONG_2.size() == 5);

// The cursor forward one char; false at limit.
bool sesotho_next_char(SnowballEnv& env) {
  if (env.cursor() >= env.limit()) return false;
  env.next_char();
  return true;
}

// Deletes a row of `table` that ends the word.
template <size_t N>
void delete_suffix(SnowballEnv& env,
                   const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(table) == 0) return;
  env.set_bra(env.cursor());
  env.slice_del();
}

void prefix(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  if (env.find_among(SESOTHO_AMONG_0) == 0) return;
  env.set_ket(env.cursor());
  if (!sesotho_next_char(env) || !sesotho_next_char(env)) return;
  env.set_cursor(env.ket());
  if (env.go_out_grouping(kV)) env.slice_del();
}

}  // namespace

bool stem_sesotho(SnowballEnv& env) {
  env.set_cursor(0);
  if (!env.gopast_grouping(kV)) return true;
  int32_t p1 = env.cursor();
  env.set_cursor(0);
  if (!env.hop(2)) return true;
  p1 = std::max(p1, env.cursor());
  env.set_cursor(0);
  env.enter_backward_mode();
  env.limited_b(p1, [&] {
    delete_suffix(env, SESOTHO_AMONG_2);
    delete_suffix(env, SESOTHO_AMONG_1);
    return true;
  });
  env.leave_backward_mode();
  prefix(env);
  return true;
}

}  // namespace tesk
