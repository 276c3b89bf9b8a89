// Script segmentation: the two run-walking tokenizers of the segmented
// scripts (bigrams of units, or whole runs). The script classes and
// combining marks they walk by are script_class.h; the script-aware trimmer
// is in token.h.
#ifndef TESK_LANGUAGES_CJK_H_
#define TESK_LANGUAGES_CJK_H_

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "normalizer.h"
#include "script_class.h"
#include "token.h"
#include "tokenizer.h"

namespace tesk {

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

// The same walk that also cuts the runs of every class whose bit
// (1 << class) is set in `bigram_classes` into bigrams of units, as
// segment_bigrams does.
void visit_script_runs(std::string_view text, const SeparatorSet& separators,
                       uint32_t bigram_classes, TokenVisitor& visitor);

// A tokenizer of this file as a value: normalize the text by `folding`, then
// walk its script runs, splitting Other runs at `separators` and cutting the
// runs of the classes in `bigram_classes` into bigrams. Two languages with
// equal walks tokenize every text alike, which lets a code list tokenize a
// word once for all the members that share a walk.
struct ScriptRunWalk {
  CaseFolding folding = CaseFolding::kDefault;
  std::string_view separators = DEFAULT_SEPARATORS;  // static data
  uint32_t bigram_classes = 0;
  friend bool operator==(const ScriptRunWalk&, const ScriptRunWalk&) = default;
};

// The bits of `classes` for ScriptRunWalk::bigram_classes (Other has none).
uint32_t bigram_class_mask(std::span<const ScriptClass> classes);

// Whether a walk with these `bigram_classes` cuts the runs of `c`'s class
// into bigrams.
inline bool cuts_into_bigrams(uint32_t bigram_classes, char32_t c) {
  ScriptClass m = script_class(c);
  return m != ScriptClass::kOther && ((bigram_classes >> static_cast<unsigned>(m)) & 1);
}

// The tokens of `walk` over `text` (normalized here); each token has a
// position and an ordinal, as above.
std::vector<Token> tokenize_script_runs(std::string_view text, const ScriptRunWalk& walk);

}  // namespace tesk

#endif  // TESK_LANGUAGES_CJK_H_
