// Entry points of the Snowball-model stemmers, one per stemmer-table code.
// Each edits the env's word in place; the returned flag is the stemmer's own
// and no caller reads it.
//
// Adding a stemmer takes one module, one declaration and one row:
//   1. The module src/stemmers/st_<language>.cc (st_german, st_greek, ...)
//      holds its groupings, among tables (make_among / make_among_b from
//      snowball/among.h, rows in the order they are specified, a
//      static_assert on every stated row count), its context struct and its
//      routines in an anonymous namespace, and defines the entry point.
//      Copy st_lovins.cc for a stemmer of one table with row conditions, and
//      st_english.cc for one of regions and steps that look at their context.
//      (english_shared.h is what st_english and st_porter have in common, not
//      a pattern for a module header: a module needs no header of its own.)
//   2. The entry point stem_<language> is declared below.
//   3. Its row in STEMMER_TABLE (languages/language.cc) names the entry
//      point. tests/stemmers_test.cc then checks every line of its files in
//      tests/data/stem-vectors/ (a stemming row without them fails), and
//      bench/stem_bench measures it; both read STEMMER_TABLE.
#ifndef TESK_STEMMERS_STEMMERS_H_
#define TESK_STEMMERS_STEMMERS_H_

#include "stemmers/snowball/snowball_env.h"

namespace tesk {

bool stem_english(SnowballEnv& env);       // "en-snowball", st_english
bool stem_porter(SnowballEnv& env);        // "en-porter", st_porter
bool stem_lovins(SnowballEnv& env);        // "en-lovins", st_lovins
bool stem_german(SnowballEnv& env);        // "de", st_german
bool stem_danish(SnowballEnv& env);        // "da", st_danish
bool stem_norwegian(SnowballEnv& env);     // "no", st_norwegian
bool stem_swedish(SnowballEnv& env);       // "sv", st_swedish
bool stem_dutch(SnowballEnv& env);         // "nl", st_dutch
bool stem_dutch_porter(SnowballEnv& env);  // "nl-porter", st_dutch_porter
bool stem_french(SnowballEnv& env);        // "fr", st_french
bool stem_catalan(SnowballEnv& env);       // "ca", st_catalan
bool stem_spanish(SnowballEnv& env);       // "es", st_spanish
bool stem_portuguese(SnowballEnv& env);    // "pt", st_portuguese
bool stem_italian(SnowballEnv& env);       // "it", st_italian
bool stem_romanian(SnowballEnv& env);      // "ro", st_romanian
bool stem_finnish(SnowballEnv& env);       // "fi", st_finnish
bool stem_estonian(SnowballEnv& env);      // "et", st_estonian
bool stem_hungarian(SnowballEnv& env);     // "hu", st_hungarian
bool stem_turkish(SnowballEnv& env);       // "tr", st_turkish
bool stem_russian(SnowballEnv& env);       // "ru", st_russian
bool stem_serbian(SnowballEnv& env);       // "sr", st_serbian
bool stem_czech(SnowballEnv& env);         // "cs", st_czech
bool stem_polish(SnowballEnv& env);        // "pl", st_polish
bool stem_lithuanian(SnowballEnv& env);    // "lt", st_lithuanian
bool stem_arabic(SnowballEnv& env);        // "ar", st_arabic
bool stem_persian(SnowballEnv& env);       // "fa", st_persian
bool stem_yiddish(SnowballEnv& env);       // "yi", st_yiddish
bool stem_greek(SnowballEnv& env);         // "el", st_greek
bool stem_armenian(SnowballEnv& env);      // "hy", st_armenian
bool stem_hindi(SnowballEnv& env);         // "hi", st_hindi
bool stem_nepali(SnowballEnv& env);        // "ne", st_nepali
bool stem_tamil(SnowballEnv& env);         // "ta", st_tamil
bool stem_esperanto(SnowballEnv& env);     // "eo", st_esperanto
bool stem_indonesian(SnowballEnv& env);    // "id", st_indonesian
bool stem_irish(SnowballEnv& env);         // "ga", st_irish
bool stem_sesotho(SnowballEnv& env);       // "st", st_sesotho
bool stem_basque(SnowballEnv& env);        // "eu", st_basque

}  // namespace tesk

#endif  // TESK_STEMMERS_STEMMERS_H_
