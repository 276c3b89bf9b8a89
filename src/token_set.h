// The term trie of an index (`TokenSet`) with its exact, wildcard and
// bounded edit-distance lookups, and `expand_query_term`, which turns one
// search-time term of a clause into the index terms it stands for. The trie
// holds no document data; scoring and postings live in the index.
#ifndef TESK_TOKEN_SET_H_
#define TESK_TOKEN_SET_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "languages/language.h"
#include "work_meter.h"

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

// Receives the terms a lookup lists, one at a time; the text is valid for
// the call only.
using TermVisitor = std::function<void(std::string_view)>;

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
  // node count x (pattern length + 1) whatever the number of stars. With a
  // meter, its states, the words of its working set and the terms it lists
  // are charged as trie cells, and a lookup that runs the meter out stops
  // with part of its terms (the caller then refuses the query).
  // REQUIRES: `text` is valid UTF-8.
  std::vector<std::string> lookup_wildcard(std::string_view text,
                                           WorkMeter* meter = nullptr) const;
  // The trie cells that for_each_wildcard(text) charges for certain: a
  // pattern that begins with a star gives every node of the trie at least
  // two states; any other, nothing that is sure.
  uint64_t certain_wildcard_cells(std::string_view text) const;
  // The same terms handed to `visit` as they are found, none kept.
  void for_each_wildcard(std::string_view text, const TermVisitor& visit,
                         WorkMeter* meter = nullptr) const;

  // The terms within restricted Damerau-Levenshtein (optimal string
  // alignment) distance `max_distance` of `text`, which is taken literally
  // (already unescaped). Subtrees whose best distance exceeds the bound are
  // not visited. A `max_distance` of 0 behaves as `lookup_exact`. With a
  // meter, the cells of its rows (and of their buffer's growth), the nodes
  // of listed subtrees and the terms it lists are charged as trie cells; a
  // walk whose first level alone would run the meter out does not start.
  // REQUIRES: `text` is valid UTF-8.
  std::vector<std::string> lookup_edit_distance(std::string_view text, uint64_t max_distance,
                                                WorkMeter* meter = nullptr) const;
  // The same terms handed to `visit` as they are found, none kept.
  void for_each_within_distance(std::string_view text, uint64_t max_distance,
                                const TermVisitor& visit, WorkMeter* meter = nullptr) const;

  // Number of trie nodes, the root included.
  size_t node_count() const { return nodes_.size() - 1; }
  // The most trie cells a walk of every node (the wildcard "*") charges:
  // its states, its climbs and every term it lists.
  uint64_t whole_walk_cells() const { return whole_walk_cells_; }
  // Bytes held by the trie's nodes.
  size_t memory_bytes() const { return nodes_.capacity() * sizeof(Node); }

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
  // The node whose child `node` is, by a binary search. REQUIRES: node != 0.
  NodeId parent(NodeId node) const;

  // for_each_wildcard on the pattern, its frames counting in `Count`.
  template <typename Count>
  void walk_wildcard(const WildcardPattern& pattern, const TermVisitor& visit,
                     WorkMeter* meter) const;

  // Hands every term of the subtree of `node` to `visit`, `prefix` being the
  // text of `node` (it is restored on return; its growth is held in
  // `prefix_held`), charging `steps` a cell per node and the listing of each
  // term, and holding its stack from `meter`. False once the meter ran out.
  bool collect_subtree(NodeId node, std::string& prefix, HeldMemory& prefix_held,
                       const TermVisitor& visit, MeteredSteps& steps, WorkMeter* meter) const;

  friend class EditDistanceWalk;

  std::vector<Node> nodes_;
  size_t max_term_chars_ = 0;  // characters of the longest term
  size_t max_term_bytes_ = 0;  // bytes of the longest term
  uint64_t whole_walk_cells_ = 0;
};

// A wildcard term ready for lookup: "*" (when `term` starts with '*') +
// the language's stem of the middle + "*" (when it ends with '*'), where the
// middle is `term` without its leading and trailing stars and is stemmed as
// one word. `term` comes back unchanged when the middle is empty or when
// `clause_term` (the clause's parsed term) holds "\*".
std::string stem_wildcard_term(std::string_view term, std::string_view clause_term,
                               const Language& language);

// What the expansion of a clause's search-time terms needs of the clause,
// found once per clause (the clause text is not scanned again per term).
struct ExpansionRule {
  bool wildcard = false;             // the clause's term has an unescaped '*'
  bool literal_star = false;         // ... holds "\*": wildcard terms stay unstemmed
  std::optional<uint64_t> edit_distance;  // the clause's, if any

  // The rule of the clause whose parsed term is `clause_term`.
  static ExpansionRule of(std::string_view clause_term, std::optional<uint64_t> edit_distance);
};

// The index terms that the search-time term `term` stands for under `rule`:
// a wildcard lookup when the clause's term has an unescaped star (after
// `stem_wildcard_term`), an edit-distance lookup bounded by min(edit
// distance, characters - 1) when there is an edit distance, else an exact
// lookup of the unescaped term. Each term at most once; the order carries
// no meaning. The wildcard and edit-distance lookups charge `meter` when one
// is given.
// REQUIRES: `term` is non-empty valid UTF-8.
std::vector<std::string> expand_query_term(const TokenSet& token_set, const Language& language,
                                           const ExpansionRule& rule, std::string_view term,
                                           WorkMeter* meter = nullptr);
// The same terms handed to `visit` as they are found, none kept.
void expand_query_term(const TokenSet& token_set, const Language& language,
                       const ExpansionRule& rule, std::string_view term, const TermVisitor& visit,
                       WorkMeter* meter = nullptr);

}  // namespace tesk

#endif  // TESK_TOKEN_SET_H_
