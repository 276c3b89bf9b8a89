// Entry points of the Snowball-model stemmers, one per stemmer-table code.
// Each edits the env's word in place; the returned flag is the stemmer's own
// and no caller reads it.
#ifndef TESK_STEMMERS_STEMMERS_H_
#define TESK_STEMMERS_STEMMERS_H_

#include "stemmers/snowball/snowball_env.h"

namespace tesk {

bool stem_en_snowball(SnowballEnv& env);  // "en-snowball", st_english
bool stem_en_porter(SnowballEnv& env);    // "en-porter", st_porter
bool stem_en_lovins(SnowballEnv& env);    // "en-lovins", st_lovins

// Leaves the word as it is: the entry of the codes whose stemmer does not
// exist yet.
bool stem_unchanged(SnowballEnv& env);

}  // namespace tesk

#endif  // TESK_STEMMERS_STEMMERS_H_
