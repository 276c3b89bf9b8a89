// What the two English Snowball-model stemmers share ("en-snowball" in
// st_english, "en-porter" in st_porter): the vowel groupings, the table of
// endings examined after an -ed or -ing is removed, and the routines that
// find the regions and mark and restore consonant y.
#ifndef TESK_STEMMERS_ENGLISH_SHARED_H_
#define TESK_STEMMERS_ENGLISH_SHARED_H_

#include "stemmers/snowball/snowball_env.h"

namespace tesk {

inline constexpr Grouping kEnglishV = grouping<"aeiouy">;
// Y is the y marked as a consonant by the prelude.
inline constexpr Grouping kEnglishVWXY = grouping<"Yaeiouwxy">;

inline constexpr auto SHARED_AMONG_0 = make_among_b({
    {"at", 1}, {"bl", 1}, {"iz", 1},
    {"bb", 2}, {"dd", 2}, {"ff", 2}, {"gg", 2}, {"mm", 2}, {"nn", 2}, {"pp", 2}, {"rr", 2},
    {"tt", 2},
    {"", 3},
});
static_assert(SHARED_AMONG_0.size() == 13);

// gopast v, then gopast non-v: moves past the next vowel, then past the next
// non-vowel. False (cursor at limit) when either is missing.
bool english_gopast_v_non_v(SnowballEnv& env);

// True when a char of v stands somewhere before the cursor; the cursor stays.
bool english_vowel_before(SnowballEnv& env);

// From the cursor on, turns every y that directly follows a vowel into Y and
// then sets `Y_found`. The scan resumes at that vowel, so a new Y never
// counts as a vowel for the next y ("ayy" gives "aYy").
void english_mark_ys(SnowballEnv& env, bool& Y_found);

// Turns every Y of the word back into y.
void english_restore_ys(SnowballEnv& env);

}  // namespace tesk

#endif  // TESK_STEMMERS_ENGLISH_SHARED_H_
