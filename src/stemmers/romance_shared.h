// What the Spanish, Portuguese, Italian and Romanian Snowball-model stemmers
// share: the rule that finds the regions pV, p1 and p2, the marking of a u or
// i between vowels (Italian, Romanian) and its undoing, and the small
// backward tables that more than one of them searches after a suffix.
#ifndef TESK_STEMMERS_ROMANCE_SHARED_H_
#define TESK_STEMMERS_ROMANCE_SHARED_H_

#include <cstdint>

#include "stemmers/snowball/snowball_env.h"

namespace tesk {

// After an -idad(e)/-ità (Spanish, Portuguese, Italian).
inline constexpr auto SHARED_AMONG_1 = make_among_b({{"ic", 1}, {"abil", 1}, {"iv", 1}});
static_assert(SHARED_AMONG_1.size() == 3);

// The postlude of the u and i marking (Italian, Romanian).
inline constexpr auto SHARED_AMONG_2 = make_among({{"I", 1}, {"U", 2}, {"", 3}});
static_assert(SHARED_AMONG_2.size() == 3);

// After an -amente (Spanish, Portuguese).
inline constexpr auto SHARED_AMONG_3 =
    make_among_b({{"iv", 1}, {"ic", -1}, {"ad", -1}, {"os", -1}});
static_assert(SHARED_AMONG_3.size() == 4);

// Byte offsets into the word; each is the word's length when not found.
struct RomanceRegions {
  int32_t pV;
  int32_t p1;
  int32_t p2;
};

// The regions of the word, by its vowel grouping `v`. The cursor is left at 0.
RomanceRegions romance_mark_regions(SnowballEnv& env, const Grouping& v);

// From the start, turns every u and every i that stands between two chars of
// `v` into U or I, which are then no vowels. The cursor is left at 0.
void romance_mark_u_i(SnowballEnv& env, const Grouping& v);

// Turns every U and I of the word back into u and i.
void romance_restore_u_i(SnowballEnv& env);

}  // namespace tesk

#endif  // TESK_STEMMERS_ROMANCE_SHARED_H_
