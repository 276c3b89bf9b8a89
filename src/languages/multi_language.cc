// Operations of MultiLanguage: word splitting at the union of the members'
// separators, the merge of the members' tokens, and the combined trimmer,
// stop-word test, stemmer and step names.
#include "languages/multi_language.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "hash.h"
#include "languages/cjk.h"
#include "normalizer.h"
#include "utf8.h"

namespace tesk {
namespace {

// The seen set holds indices into the output list and compares the tokens
// they name by (text, position): the key is never copied out of the token.
// Keyed like every map of the core, since the texts come from outside.
struct TokenKeyHash {
  const std::vector<Token>* tokens;
  HashKeys keys;
  size_t operator()(size_t i) const {
    const Token& t = (*tokens)[i];
    uint64_t h = siphash13(keys, t.text);
    if (t.position) h = siphash13_u64(keys, h ^ ((t.position->start << 32) + t.position->length));
    return static_cast<size_t>(h);
  }
};

struct TokenKeyEqual {
  const std::vector<Token>* tokens;
  bool operator()(size_t a, size_t b) const {
    const Token& x = (*tokens)[a];
    const Token& y = (*tokens)[b];
    return x.text == y.text && x.position == y.position;
  }
};

using SeenSet = std::unordered_set<size_t, TokenKeyHash, TokenKeyEqual>;

// True when the token's characters, leaving out the kana sound marks, the
// prolonged sound mark and the combining marks, come from two or more
// script classes (Other counting as one).
bool mixes_scripts(std::string_view text) {
  bool have_class = false;
  ScriptClass first = ScriptClass::kOther;
  size_t i = 0;
  while (i < text.size()) {
    char32_t c = utf8_next(text, i);
    if (c == 0x30FC || c == 0x3099 || c == 0x309A || is_combining_mark(c)) continue;
    ScriptClass k = script_class(c);
    if (!have_class) {
      first = k;
      have_class = true;
    } else if (k != first) {
      return true;
    }
  }
  return false;
}

// Characters of `normalize_text(word)`. Normalization maps ASCII one to one.
uint64_t normalized_length(std::string_view word) {
  bool ascii = std::none_of(word.begin(), word.end(),
                            [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
  return ascii ? word.size() : utf8_count(normalize_text(word));
}

void tokenize_word(const std::vector<LanguageHandle>& members, std::string_view word,
                   uint64_t offset, std::vector<Token>& out, SeenSet& seen) {
  if (word.empty()) return;
  for (const LanguageHandle& member : members) {
    for (Token& t : member->tokenize(word)) {
      if (mixes_scripts(t.text)) continue;
      if (t.position) t.position->start += offset;
      out.push_back(std::move(t));
      if (!seen.insert(out.size() - 1).second) out.pop_back();
    }
  }
}

}  // namespace

MultiLanguage::MultiLanguage(std::vector<LanguageHandle> members) : members_(std::move(members)) {
  for (const LanguageHandle& member : members_) {
    if (!code_.empty()) code_.push_back(',');
    code_.append(member->code());

    std::string_view seps = member->separators();
    size_t i = 0;
    while (i < seps.size()) {
      size_t start = i;
      utf8_next(seps, i);
      std::string_view encoded = seps.substr(start, i - start);
      if (separators_.find(encoded) == std::string::npos) separators_.append(encoded);
    }

    std::vector<std::string> names = member->pipeline_names();
    pipeline_names_.insert(pipeline_names_.end(), std::make_move_iterator(names.begin()),
                           std::make_move_iterator(names.end()));
  }
  std::sort(pipeline_names_.begin(), pipeline_names_.end());
  pipeline_names_.erase(std::unique(pipeline_names_.begin(), pipeline_names_.end()),
                        pipeline_names_.end());
  for (unsigned char b : separators_) {
    if (b < 0x80) ascii_separator_[b] = true;
  }
}

bool MultiLanguage::is_separator(char32_t c, std::string_view encoded) const {
  if (c < 0x80) return ascii_separator_[c];
  return separators_.find(encoded) != std::string::npos;
}

std::vector<Token> MultiLanguage::tokenize(std::string_view text) const {
  std::vector<Token> out;
  SeenSet seen(16, TokenKeyHash{&out, next_hash_keys()}, TokenKeyEqual{&out});
  uint64_t offset = 0;
  size_t word_start = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    char32_t c = utf8_next(text, i);
    if (!is_separator(c, text.substr(start, i - start))) continue;
    std::string_view word = text.substr(word_start, start - word_start);
    tokenize_word(members_, word, offset, out, seen);
    offset += normalized_length(word) + 1;
    word_start = i;
  }
  tokenize_word(members_, text.substr(word_start), offset, out, seen);

  std::stable_sort(out.begin(), out.end(), [](const Token& a, const Token& b) {
    if (!b.position) return a.position.has_value();
    return a.position && a.position->start < b.position->start;
  });
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k].index) out[k].index = k;
  }
  return out;
}

bool MultiLanguage::trim(Token& token) const {
  for (const LanguageHandle& member : members_) {
    Token copy = token;
    if (member->trim(copy)) {
      token = std::move(copy);
      return true;
    }
  }
  return false;
}

bool MultiLanguage::is_stop_word(std::string_view word) const {
  return std::all_of(members_.begin(), members_.end(),
                     [word](const LanguageHandle& member) { return member->is_stop_word(word); });
}

void MultiLanguage::stem(std::string& word) const {
  for (const LanguageHandle& member : members_) {
    std::string stemmed = word;
    member->stem(stemmed);
    if (stemmed != word) {
      word = std::move(stemmed);
      return;
    }
  }
}

bool MultiLanguage::is_segmented_char(char32_t c) const {
  return std::any_of(members_.begin(), members_.end(),
                     [c](const LanguageHandle& member) { return member->is_segmented_char(c); });
}

}  // namespace tesk
