// The separator tokenizer: splits an already normalized text at separator
// characters, with character positions.
#ifndef TESK_TOKENIZER_H_
#define TESK_TOKENIZER_H_

#include <string_view>
#include <vector>

#include "token.h"

namespace tesk {

// Splits `text` at every character of `separators` (an empty `separators`
// has none). Tokens are the non-empty runs between separators, each with its
// character position and its ordinal in the result.
std::vector<Token> tokenize_on_separators(std::string_view text, std::string_view separators);

}  // namespace tesk

#endif  // TESK_TOKENIZER_H_
