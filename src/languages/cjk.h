// Script segmentation: script classes of the segmented scripts (Han, kana,
// Hangul, Thai, Lao, Khmer, Myanmar, Tibetan), their combining marks, and the
// two run-walking tokenizers (bigrams of units, or whole runs). The
// script-aware trimmer is in token.h.
#ifndef TESK_LANGUAGES_CJK_H_
#define TESK_LANGUAGES_CJK_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "token.h"
#include "tokenizer.h"

namespace tesk {

enum class ScriptClass : uint8_t {
  kHan = 0,
  kHiragana = 1,
  kKatakana = 2,
  kHangul = 3,
  kThai = 4,
  kLao = 5,
  kKhmer = 6,
  kMyanmar = 7,
  kTibetan = 8,
  kOther = 9,
};

// The class of a code point by fixed ranges; kOther outside them. U+3099 and
// U+309A are Hiragana, U+30FC Katakana, U+3006 and U+30FB Other.
ScriptClass script_class(char32_t c);
// The fixed list of combining marks of the Thai, Lao, Tibetan, Myanmar and
// Khmer blocks, and U+3099, U+309A.
bool is_combining_mark(char32_t c);
// Unicode alphanumeric, "_", or a combining mark of the segmented scripts.
bool is_word_char(char32_t c);

// A run is a maximal stretch of one class; a run of a segmented class also
// takes in U+3099, U+309A and U+30FC. Both tokenizers below give every token
// "position" (start, length in characters of the text they walked) and
// "index" (0, 1, 2, ... in list order). REQUIRES: text valid UTF-8.

// Normalizes `text` with `normalize_text` (also for Turkish), then walks its
// script runs: Other runs are split on DEFAULT_SEPARATORS, runs of a class in
// `classes` become overlapping bigrams of units (a character with the marks
// that follow it; one unit gives the whole run), runs of other segmented
// classes one token. Positions count characters of the normalized text.
std::vector<Token> segment_bigrams(std::string_view text, std::span<const ScriptClass> classes);

// The same walk over an already normalized text without bigrams: Other runs
// split on `separators`, every segmented run one token.
std::vector<Token> segment_script_runs(std::string_view text, std::string_view separators);

// Receives the tokens of a walk as byte ranges of the walked text, with
// their positions (start, length in characters).
class TokenVisitor {
 public:
  virtual void visit(size_t byte_begin, size_t byte_end, uint64_t start, uint64_t length) = 0;

 protected:
  ~TokenVisitor() = default;
};

// segment_script_runs without building tokens: the same tokens, in the same
// order, handed to `visitor` as spans of `text`. `separators` must outlive
// the call.
void visit_script_runs(std::string_view text, const SeparatorSet& separators,
                       TokenVisitor& visitor);

}  // namespace tesk

#endif  // TESK_LANGUAGES_CJK_H_
