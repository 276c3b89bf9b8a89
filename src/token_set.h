// The term trie of an index (`TokenSet`) with its exact, wildcard and
// bounded edit-distance lookups, and `expand_query_term`, which turns one
// search-time term of a clause into the index terms it stands for. The trie
// holds no document data; scoring and postings live in the index.
#ifndef TESK_TOKEN_SET_H_
#define TESK_TOKEN_SET_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language.h"

namespace tesk {

// A wildcard pattern: characters (scalar values) and `ANY_RUN` markers, each
// standing for any run of characters, the empty run included.
inline constexpr char32_t ANY_RUN = 0xFFFFFFFF;
using WildcardPattern = std::vector<char32_t>;

// The pattern of a wildcard text, escaped as query terms are: each run of
// unescaped stars becomes one `ANY_RUN`, "\*" a literal star, "\\" one
// backslash.
// REQUIRES: `text` is valid UTF-8.
WildcardPattern build_wildcard_pattern(std::string_view text);

// A bound on the trie cells that a run of lookups may visit: the (node,
// pattern place) states of wildcard lookups, the (node, column) cells of
// edit-distance rows and the nodes of listed subtrees. A lookup that passes
// it stops at once and returns part of its terms; its caller must then treat
// the result as incomplete (see `exceeded`).
class TrieBudget {
 public:
  explicit TrieBudget(uint64_t limit) : limit_(limit) {}

  // Counts `cells` more (saturating); false once the count is over the limit.
  bool spend(uint64_t cells) {
    used_ = cells > UINT64_MAX - used_ ? UINT64_MAX : used_ + cells;
    return used_ <= limit_;
  }
  // Whether `cells` more would take the count over the limit.
  bool cannot_afford(uint64_t cells) const { return cells > limit_ || used_ > limit_ - cells; }
  bool exceeded() const { return used_ > limit_; }
  // The limit becomes `limit` (what other work has left of a shared budget).
  void set_limit(uint64_t limit) { limit_ = limit; }
  // Cells counted so far: when exceeded, at least what the lookups needed.
  uint64_t used() const { return used_; }
  uint64_t limit() const { return limit_; }

 private:
  uint64_t limit_;
  uint64_t used_ = 0;
};

// A character trie over a set of terms, immutable once built. Children of a
// node are kept contiguous and sorted by character, so the whole trie is one
// flat array of eight-byte nodes and a child is found by a short search.
// Lookups are const and may run on any number of threads.
//
// Every lookup returns owned copies of index terms, each at most once. Only
// `lookup_exact` has a meaningful order (it returns at most one term).
class TokenSet {
 public:
  // The empty set: a root that is not final.
  TokenSet();

  // The trie over `terms`. Terms are expected in ascending bytewise order
  // (the order of the index's term dictionary); other orders and repeated
  // terms give the same set, at the cost of a sort. The empty term makes the
  // root final.
  // REQUIRES: every term is valid UTF-8.
  static TokenSet from_sorted_terms(std::span<const std::string_view> terms);
  static TokenSet from_sorted_terms(std::span<const std::string> terms);

  // [text] when `text` is a term, else []. One child search per character.
  std::vector<std::string> lookup_exact(std::string_view text) const;

  // The terms matched by `build_wildcard_pattern(text)`. Work is bounded by
  // node count x (pattern length + 1) whatever the number of stars, and
  // counted in `budget` when one is given.
  // REQUIRES: `text` is valid UTF-8.
  std::vector<std::string> lookup_wildcard(std::string_view text,
                                           TrieBudget* budget = nullptr) const;

  // The terms within restricted Damerau-Levenshtein (optimal string
  // alignment) distance `max_distance` of `text`, which is taken literally
  // (already unescaped). Subtrees whose best distance exceeds the bound are
  // not visited. A `max_distance` of 0 behaves as `lookup_exact`. The cells
  // are counted in `budget` when one is given; a walk whose first level alone
  // would pass it does not start.
  // REQUIRES: `text` is valid UTF-8.
  std::vector<std::string> lookup_edit_distance(std::string_view text, uint64_t max_distance,
                                                TrieBudget* budget = nullptr) const;

  // Number of trie nodes, the root included.
  size_t node_count() const { return nodes_.size() - 1; }

 private:
  using NodeId = uint32_t;
  static constexpr NodeId kNoNode = 0xFFFFFFFF;
  static constexpr uint32_t kFinalBit = 0x80000000;  // above every scalar value

  // Node ids are breadth-first, so a child's id is larger than its parent's
  // and the children of node i are the ids [nodes_[i].first_child,
  // nodes_[i + 1].first_child). A sentinel after the last node closes the
  // last range.
  struct Node {
    uint32_t label_and_final;  // the character on the edge into the node, | kFinalBit
    NodeId first_child;
  };

  char32_t label(NodeId node) const { return nodes_[node].label_and_final & ~kFinalBit; }
  bool is_final(NodeId node) const { return (nodes_[node].label_and_final & kFinalBit) != 0; }
  NodeId children_begin(NodeId node) const { return nodes_[node].first_child; }
  NodeId children_end(NodeId node) const { return nodes_[node + 1].first_child; }
  // The child of `node` reached by `c`, or kNoNode.
  NodeId child(NodeId node, char32_t c) const;

  // Appends every term of the subtree of `node` to `out`, `prefix` being the
  // text of `node` (it is restored on return), counting a cell per node in
  // `budget` when one is given.
  void collect_subtree(NodeId node, std::string& prefix, std::vector<std::string>& out,
                       TrieBudget* budget) const;

  std::vector<Node> nodes_;
  size_t max_term_chars_ = 0;  // characters of the longest term
};

// A wildcard term ready for lookup: "*" (when `term` starts with '*') +
// the language's stem of the middle + "*" (when it ends with '*'), where the
// middle is `term` without its leading and trailing stars and is stemmed as
// one word. `term` comes back unchanged when the middle is empty or when
// `clause_term` (the clause's parsed term) holds "\*".
std::string stem_wildcard_term(std::string_view term, std::string_view clause_term,
                               const Language& language);

// The index terms that the search-time term `term` stands for, where
// `clause_term` is its clause's own term (escapes kept) and `edit_distance`
// the clause's: a wildcard lookup when `clause_term` has an unescaped star
// (after `stem_wildcard_term`), an edit-distance lookup bounded by
// min(edit distance, characters - 1) when there is an edit distance, else an
// exact lookup of the unescaped term. Each term at most once; the order
// carries no meaning. The wildcard and edit-distance lookups count their
// cells in `budget` when one is given.
// REQUIRES: `term` is non-empty valid UTF-8.
std::vector<std::string> expand_query_term(const TokenSet& token_set, const Language& language,
                                           std::string_view clause_term,
                                           std::optional<uint64_t> edit_distance,
                                           std::string_view term,
                                           TrieBudget* budget = nullptr);

}  // namespace tesk

#endif  // TESK_TOKEN_SET_H_
