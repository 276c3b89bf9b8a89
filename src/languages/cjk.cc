// The two run-walking tokenizers of cjk.h. The script classes are
// script_class.h; the separator splitting of Other runs is tokenizer.cc.
#include "languages/cjk.h"

#include <cstring>

#include "normalizer.h"
#include "tokenizer.h"
#include "utf8.h"

namespace tesk {
namespace {

constexpr char32_t kVoicedMark = 0x3099;
constexpr char32_t kSemiVoicedMark = 0x309A;
constexpr char32_t kProlongedSoundMark = 0x30FC;

inline bool is_kana_mark(char32_t c) { return c == kVoicedMark || c == kSemiVoicedMark; }

// Whether `c` carries on a run of the segmented class `m`.
inline bool continues_run(char32_t c, ScriptClass m) {
  return script_class(c) == m || is_kana_mark(c) || c == kProlongedSoundMark;
}

// Whether `c` starts a new unit inside a run of the segmented class `m`.
inline bool starts_unit(char32_t c, ScriptClass m) {
  return m <= ScriptClass::kHangul ? !is_kana_mark(c) : !is_combining_mark(c);
}

// Where the run of class Other that starts at byte `i` ends; `chars` is
// advanced by its length in characters.
size_t other_run_end(std::string_view t, size_t i, uint64_t& chars) {
  while (i < t.size()) {
    if (t.size() - i >= 8) {  // eight ASCII characters at once
      uint64_t w;
      std::memcpy(&w, t.data() + i, 8);
      if ((w & 0x8080808080808080ull) == 0) {
        i += 8;
        chars += 8;
        continue;
      }
    }
    unsigned char b = static_cast<unsigned char>(t[i]);
    // Lead bytes below 0xE0 encode code points below U+0800, all Other.
    if (b < 0x80) {
      ++i;
    } else if (b < 0xE0) {
      i += 2;
    } else {
      size_t next = i;
      if (script_class(utf8_next(t, next)) != ScriptClass::kOther) break;
      i = next;
    }
    ++chars;
  }
  return i;
}

// A character boundary of the text, as a byte offset and as the number of
// characters before it.
struct TextOffset {
  size_t byte = 0;
  uint64_t chars = 0;
};

// The walk shared by both tokenizers and the visitor. Runs of a class whose
// bit is set in `bigram_classes` become bigrams of units, other segmented
// runs one token, Other runs are split at `separators`. Calls
// emit(byte_begin, byte_end, start, length) per token, in order.
template <typename Emit>
void walk_script_runs(std::string_view t, const SeparatorSet& separators,
                      uint32_t bigram_classes, Emit&& emit_span) {
  auto emit = [&](TextOffset from, TextOffset to) {
    emit_span(from.byte, to.byte, from.chars, to.chars - from.chars);
  };
  TextOffset at;
  while (at.byte < t.size()) {
    size_t next = at.byte;
    char32_t c = utf8_next(t, next);
    ScriptClass m = script_class(c);
    if (m == ScriptClass::kOther) {
      uint64_t end_chars = at.chars;
      size_t end = other_run_end(t, at.byte, end_chars);
      for_each_separated_run(t, at.byte, end, separators, at.chars, emit_span);
      at = {end, end_chars};
      continue;
    }
    const bool bigrams = (bigram_classes >> static_cast<unsigned>(m)) & 1;
    // Starts of the two most recent units whose bigram is still to come.
    TextOffset first = at, second;
    uint64_t units = 1;
    at = {next, at.chars + 1};
    while (at.byte < t.size()) {
      next = at.byte;
      c = utf8_next(t, next);
      if (!continues_run(c, m)) break;
      if (bigrams && starts_unit(c, m)) {
        if (units >= 2) {
          emit(first, at);
          first = second;
        }
        second = at;
        ++units;
      }
      at = {next, at.chars + 1};
    }
    // One unit: the whole run; otherwise the last bigram.
    emit(first, at);
  }
}

std::vector<Token> script_run_tokens(std::string_view t, const SeparatorSet& separators,
                                     uint32_t bigram_classes) {
  // Room for the tokens the walk makes, counted by a walk of its own first:
  // a long list grown as it fills holds its old room beside the new, some
  // 200 bytes a token at once, and a guess from the text's length is far
  // short of a text of one-letter words or far beyond a run of Han.
  size_t count = 0;
  walk_script_runs(t, separators, bigram_classes,
                   [&count](size_t, size_t, uint64_t, uint64_t) { ++count; });
  std::vector<Token> out;
  out.reserve(count);
  walk_script_runs(t, separators, bigram_classes,
                   [&](size_t begin, size_t end, uint64_t start, uint64_t length) {
                     append_token(out, t, begin, end, start, length);
                   });
  return out;
}

}  // namespace

uint32_t bigram_class_mask(std::span<const ScriptClass> classes) {
  uint32_t mask = 0;
  for (ScriptClass m : classes) {
    if (m != ScriptClass::kOther) mask |= 1u << static_cast<unsigned>(m);
  }
  return mask;
}

std::vector<Token> segment_bigrams(std::string_view text, std::span<const ScriptClass> classes) {
  std::string t = normalize_text(text);
  return script_run_tokens(t, default_separator_set(), bigram_class_mask(classes));
}

std::vector<Token> tokenize_script_runs(std::string_view text, const ScriptRunWalk& walk) {
  std::string t = normalize_text_as(text, walk.folding);
  if (walk.separators == DEFAULT_SEPARATORS) {
    return script_run_tokens(t, default_separator_set(), walk.bigram_classes);
  }
  return script_run_tokens(t, SeparatorSet(walk.separators), walk.bigram_classes);
}

std::vector<Token> segment_script_runs(std::string_view text, std::string_view separators) {
  if (separators == DEFAULT_SEPARATORS) return script_run_tokens(text, default_separator_set(), 0);
  return script_run_tokens(text, SeparatorSet(separators), 0);
}

void visit_script_runs(std::string_view text, const SeparatorSet& separators,
                       TokenVisitor& visitor) {
  walk_script_runs(text, separators, 0,
                   [&visitor](size_t begin, size_t end, uint64_t start, uint64_t length) {
                     visitor.visit(begin, end, start, length);
                   });
}

void visit_script_runs(std::string_view text, const SeparatorSet& separators,
                       uint32_t bigram_classes, TokenVisitor& visitor) {
  walk_script_runs(text, separators, bigram_classes,
                   [&visitor](size_t begin, size_t end, uint64_t start, uint64_t length) {
                     visitor.visit(begin, end, start, length);
                   });
}

}  // namespace tesk
