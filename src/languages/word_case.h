// In-place lowercasing of a single term for the stemmers and the stop-word
// test: the same result as the text lowercasings of normalizer.h, without an
// allocation when the word is already lowercase. Whole texts go through
// normalizer.h instead.
#ifndef TESK_LANGUAGES_WORD_CASE_H_
#define TESK_LANGUAGES_WORD_CASE_H_

#include <string>

namespace tesk {

// Replaces `word` by `standard_lowercase(word)`, or by
// `turkish_lowercase(word)` when `turkish` is true. Allocates only when the
// lowercase form is longer than the word or the word holds a non-ASCII
// character that lowercasing changes.
// REQUIRES: word is valid UTF-8.
void lowercase_word(std::string& word, bool turkish);

}  // namespace tesk

#endif  // TESK_LANGUAGES_WORD_CASE_H_
