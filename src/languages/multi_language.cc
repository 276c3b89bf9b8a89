// Operations of MultiLanguage: word splitting at the union of the members'
// separators, the merge of the members' tokens, and the combined trimmer,
// stop-word test, stemmer and step names. What members share (a way of
// tokenizing, a trimmer, a stem that changes nothing) is worked out once
// when the object is made, so that a long list costs its distinct pipelines
// per word, not its members per token.
#include "languages/multi_language.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "hash.h"
#include "normalizer.h"
#include "utf8.h"

namespace tesk {
namespace {

// Open addressing over indices into a list that the caller owns: a slot
// holds an index and 32 bits of the hash of its element's key, and the
// caller's `same(index)` says whether that element has the key looked for.
// Keys are never copied out of the list. Indices are 32-bit: a list of 2^32
// tokens would take hundreds of gigabytes.
class IndexTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // The index held under `hash` whose element `same` accepts, or kNone, in
  // which case `insert` may follow for the same hash.
  template <typename Same>
  uint32_t find(uint64_t hash, Same same) {
    if (slots_.empty()) slots_.assign(16, Slot{});
    const size_t mask = slots_.size() - 1;
    const auto tag = static_cast<uint32_t>(hash >> 32);
    for (size_t at = tag & mask;; at = (at + 1) & mask) {
      const Slot& slot = slots_[at];
      if (slot.index == kNone) {
        free_ = at;
        return kNone;
      }
      if (slot.tag == tag && same(slot.index)) return slot.index;
    }
  }

  // Holds `index` in the slot where the last `find`, which found nothing,
  // stopped.
  void insert(uint32_t index, uint64_t hash) {
    slots_[free_] = Slot{static_cast<uint32_t>(hash >> 32), index};
    if (++size_ * 2 > slots_.size()) grow();
  }

 private:
  struct Slot {
    uint32_t tag = 0;
    uint32_t index = kNone;
  };

  void grow() {
    std::vector<Slot> old(slots_.size() * 2, Slot{});
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (slot.index == kNone) continue;
      size_t at = slot.tag & mask;
      while (slots_[at].index != kNone) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
  size_t free_ = 0;
};

// The keyed hash of a token's key (text, position), or of a text alone:
// the texts come from outside, like those of every map of the core.
struct TokenKeyHash {
  HashKeys keys = next_hash_keys();
  uint64_t operator()(std::string_view text, const std::optional<TokenPosition>& position) const {
    uint64_t h = (*this)(text);
    if (position) h = siphash13_u64(keys, h ^ ((position->start << 32) + position->length));
    return h;
  }
  uint64_t operator()(std::string_view text) const {
    return siphash13(keys, text);
  }
};

// The seen keys of one tokenize call: the (text, position) pairs of the
// tokens kept so far, as indices into the output list.
class SeenTokens {
 public:
  explicit SeenTokens(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // Whether a kept token has this key; when none has, `add_last` may follow
  // for the same key.
  bool contains(std::string_view text, const std::optional<TokenPosition>& position) {
    hash_ = hash_of_(text, position);
    return table_.find(hash_, [&](uint32_t i) {
             const Token& t = tokens_[i];
             return t.position == position && t.text == text;
           }) != IndexTable::kNone;
  }
  // Records the last token of the list, whose key was the last one asked.
  void add_last() { table_.insert(static_cast<uint32_t>(tokens_.size() - 1), hash_); }

 private:
  const std::vector<Token>& tokens_;
  TokenKeyHash hash_of_;
  IndexTable table_;
  uint64_t hash_ = 0;
};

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

bool is_ascii(std::string_view word) {
  return std::none_of(word.begin(), word.end(),
                      [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

// Takes the tokens of one walk over a normalized word: a token whose key is
// seen, or that mixes scripts, is dropped before it is made.
class WalkCollector final : public TokenVisitor {
 public:
  WalkCollector(std::string_view normalized, uint64_t offset, std::vector<Token>& out,
                SeenTokens& seen)
      : normalized_(normalized), offset_(offset), out_(out), seen_(seen) {}

  void visit(size_t begin, size_t end, uint64_t start, uint64_t length) override {
    const std::string_view text = normalized_.substr(begin, end - begin);
    const TokenPosition position{offset_ + start, length};
    // A seen key was kept, so it mixes no scripts: asking first is the same.
    if (seen_.contains(text, position) || mixes_scripts(text)) return;
    // The ordinal is renumbered once the list is sorted.
    out_.push_back(Token::make(std::string(text), position.start, position.length, 0));
    seen_.add_last();
  }

 private:
  std::string_view normalized_;
  uint64_t offset_;
  std::vector<Token>& out_;
  SeenTokens& seen_;
};

// Orders the tokens by start, keeping the order of equal starts; a token
// without a position goes after every token that has one. Each walk gives
// its tokens in order, so a list is often sorted already and is left alone.
void sort_by_start(std::vector<Token>& tokens) {
  auto before = [](const Token& a, const Token& b) {
    if (!b.position) return a.position.has_value();
    return a.position && a.position->start < b.position->start;
  };
  if (std::is_sorted(tokens.begin(), tokens.end(), before)) return;
  std::stable_sort(tokens.begin(), tokens.end(), before);
}

}  // namespace

MultiLanguage::MultiLanguage(std::vector<LanguageHandle> members) : members_(std::move(members)) {
  std::vector<TrimmerKind> trimmer_kinds;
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

    // A later member that tokenizes like an earlier one only repeats its
    // tokens, all of them dropped as seen; likewise a later trimmer of the
    // same kind keeps nothing the earlier one did not.
    if (std::optional<ScriptRunWalk> walk = member->script_run_walk()) {
      bigram_classes_ |= walk->bigram_classes;
      if (std::none_of(tokenizers_.begin(), tokenizers_.end(), [&](const WordTokenizer& t) {
            return t.own == nullptr && t.walk == *walk;
          })) {
        tokenizers_.push_back(WordTokenizer{nullptr, *walk, SeparatorSet(walk->separators)});
      }
    } else {
      tokenizers_.push_back(WordTokenizer{member.get(), {}, default_separator_set()});
      own_segmenters_.push_back(member.get());
    }
    TrimmerKind kind = member->trimmer_kind();
    if (kind == TrimmerKind::kOwn ||
        std::find(trimmer_kinds.begin(), trimmer_kinds.end(), kind) == trimmer_kinds.end()) {
      trimmer_kinds.push_back(kind);
      trimmers_.push_back(member.get());
    }
    if (member->stems_words()) stemmers_.push_back(member.get());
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
  SeenTokens seen(out);
  // Runs every distinct tokenizer over one word and returns the characters
  // of the word's default normalization.
  auto tokenize_word = [&](std::string_view word, uint64_t offset) -> uint64_t {
    if (word.empty()) return 0;
    // Each normalization is made once per word, for every walk that uses it.
    std::optional<std::string> normalized;
    std::optional<std::string> turkish;
    auto normalized_as = [&](CaseFolding folding) -> const std::string& {
      if (folding == CaseFolding::kTurkish) {
        if (!turkish) turkish = normalize_text_turkish(word);
        return *turkish;
      }
      if (!normalized) normalized = normalize_text(word);
      return *normalized;
    };
    for (const WordTokenizer& tokenizer : tokenizers_) {
      if (tokenizer.own == nullptr) {
        const std::string& text = normalized_as(tokenizer.walk.folding);
        WalkCollector collector(text, offset, out, seen);
        visit_script_runs(text, tokenizer.walk_separators, tokenizer.walk.bigram_classes,
                          collector);
        continue;
      }
      for (Token& t : tokenizer.own->tokenize(word)) {
        if (mixes_scripts(t.text)) continue;
        if (t.position) t.position->start += offset;
        if (seen.contains(t.text, t.position)) continue;
        out.push_back(std::move(t));
        seen.add_last();
      }
    }
    // Normalization maps ASCII one to one.
    return is_ascii(word) ? word.size() : utf8_count(normalized_as(CaseFolding::kDefault));
  };

  uint64_t offset = 0;
  size_t word_start = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    char32_t c = utf8_next(text, i);
    if (!is_separator(c, text.substr(start, i - start))) continue;
    offset += tokenize_word(text.substr(word_start, start - word_start), offset) + 1;
    word_start = i;
  }
  tokenize_word(text.substr(word_start), offset);

  sort_by_start(out);
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k].index) out[k].index = k;
  }
  return out;
}

bool MultiLanguage::trim(Token& token) const {
  for (const Language* member : trimmers_) {
    if (member->trimmer_kind() == TrimmerKind::kPlain) {
      // trim_token keeps something exactly when this span is not empty: no
      // copy is needed to find out.
      const TrimmedSpan span = plain_trim_span(token.text);
      if (span.begin == span.end) continue;
      return member->trim(token);
    }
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
  for (const Language* member : stemmers_) {
    std::string stemmed = word;
    member->stem(stemmed);
    if (stemmed != word) {
      word = std::move(stemmed);
      return;
    }
  }
}

bool MultiLanguage::is_segmented_char(char32_t c) const {
  // A member with a walk segments exactly the classes it cuts into bigrams.
  return cuts_into_bigrams(bigram_classes_, c) ||
         std::any_of(own_segmenters_.begin(), own_segmenters_.end(),
                     [c](const Language* member) { return member->is_segmented_char(c); });
}

std::vector<Token> MultiLanguage::run_pipeline(std::vector<Token> tokens) const {
  size_t kept = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& token = tokens[i];
    if (!trim(token) || is_stop_word(token.text)) continue;
    if (kept != i) tokens[kept] = std::move(token);
    ++kept;
  }
  tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(kept), tokens.end());
  if (stemmers_.empty()) return tokens;

  // A stem depends on its word alone, and under a long list each word passes
  // through many stemmers: every distinct text is stemmed once, at its first
  // token, and its later tokens take that stem. The texts are grouped before
  // any is stemmed, since stemming replaces them.
  std::vector<uint32_t> first(tokens.size());
  {
    IndexTable table;
    TokenKeyHash hash_of;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const std::string& text = tokens[i].text;
      const uint64_t hash = hash_of(text);
      uint32_t j = table.find(hash, [&](uint32_t k) { return tokens[k].text == text; });
      if (j == IndexTable::kNone) {
        j = static_cast<uint32_t>(i);
        table.insert(j, hash);
      }
      first[i] = j;
    }
  }
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (first[i] == i) {
      stem(tokens[i].text);
    } else {
      tokens[i].text = tokens[first[i]].text;
    }
  }
  return tokens;
}

}  // namespace tesk
