// Building the flat term trie and its three lookups, the stemming of wildcard
// terms and the expansion of one search-time term. Lookups walk the trie
// depth first and keep the current prefix in one buffer, so a visited node
// costs no allocation; a reported term is handed over as a view of it. A
// walk keeps a frame only where a node has more to do than its one child,
// so what it holds grows with the branching of the words it stands on, not
// with their length. What each walk does is charged to the search's meter
// as it goes, and what it holds is taken from the meter before it is made.
#include "token_set.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_set>

#include "fault.h"
#include "term_escape.h"
#include "utf8.h"

namespace tesk {
namespace {

// What the lookups charge, in trie cells. A cell is the cheapest step of a
// walk (a wildcard state, a cell of an edit-distance row: a few nanoseconds)
// or a byte of working memory. A listed term costs what its copy and the
// search's handling of it cost (a lookup in the index, an expanded term):
// as much time as a few dozen states, and as much memory. A state kept in the
// hash set costs what its node holds; a word of the dense set, zeroed once,
// costs a cell (its memory is held apart).
constexpr uint64_t kListedTermCells = 64;
// A wildcard state (a pop, a test, a push per child) and the overhead of an
// edit-distance row beyond its cells (the node's child, its prefix, the
// path) cost more than a row cell.
constexpr uint64_t kStateCells = 2;
constexpr uint64_t kRowCells = 8;
constexpr uint64_t kSparseStateCells = 48;
constexpr uint64_t kDenseWordCells = 1;

// A listed term of `bytes` bytes.
uint64_t listed_term_cells(size_t bytes) { return kListedTermCells + bytes / 8; }

// Pairs (node, pattern index) already handled by a wildcard lookup: a dense
// bit set, or a hash set when the bit set would be too large.
class VisitedStates {
 public:
  VisitedStates(size_t node_count, size_t pattern_states, bool dense) : columns_(pattern_states) {
    if (dense) {
      bits_.assign(dense_words(node_count, pattern_states), 0);
      dense_ = true;
    }
  }

  // The words of the dense bit set for these sizes (saturating).
  static uint64_t dense_words(size_t node_count, size_t pattern_states) {
    if (node_count != 0 && pattern_states > UINT64_MAX / 2 / node_count) return UINT64_MAX / 64;
    return (uint64_t{node_count} * pattern_states + 63) / 64;
  }
  // Without a meter, the dense set is used up to 16 MiB.
  static constexpr uint64_t kUnmeteredDenseWords = uint64_t{1} << 21;

 private:
  using SparseSet = std::unordered_set<size_t>;

 public:
  // The memory of a state the sparse set keeps.
  static constexpr uint64_t kSparseStateBytes = kHashNodeBytes<SparseSet>;

  bool dense() const { return dense_; }

  // True when the state was not seen before (and marks it seen).
  bool insert(size_t node, size_t index) {
    const size_t key = node * columns_ + index;
    if (dense_) {
      uint64_t& word = bits_[key / 64];
      const uint64_t bit = uint64_t{1} << (key % 64);
      if (word & bit) return false;
      word |= bit;
      return true;
    }
    return sparse_.insert(key).second;
  }

 private:
  size_t columns_;
  bool dense_ = false;
  std::vector<uint64_t> bits_;
  SparseSet sparse_;
};

}  // namespace

WildcardPattern build_wildcard_pattern(std::string_view text) {
  WildcardPattern pattern;
  pattern.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char32_t c = utf8_next(text, i);
    if (c == '*') {
      if (pattern.empty() || pattern.back() != ANY_RUN) pattern.push_back(ANY_RUN);
      continue;
    }
    if (c != '\\') {
      pattern.push_back(c);
      continue;
    }
    size_t run = 1;
    while (i < text.size() && text[i] == '\\') {
      ++run;
      ++i;
    }
    if (i < text.size() && text[i] == '*') {
      ++i;
      pattern.insert(pattern.end(), run / 2, U'\\');
      // An even run leaves the star unescaped; it is not merged with a
      // marker before the backslashes.
      pattern.push_back(run % 2 == 1 ? U'*' : ANY_RUN);
    } else {
      pattern.insert(pattern.end(), (run + 1) / 2, U'\\');
    }
  }
  return pattern;
}

TokenSet::TokenSet() : nodes_{{0, 1}, {0, 1}} {}

TokenSet TokenSet::from_sorted_terms(std::span<const std::string> terms) {
  std::vector<std::string_view> views(terms.begin(), terms.end());
  return from_sorted_terms(views);
}

TokenSet TokenSet::from_sorted_terms(std::span<const std::string_view> input) {
  std::vector<std::string_view> sorted_copy;
  std::span<const std::string_view> terms = input;
  if (!std::is_sorted(input.begin(), input.end())) {
    sorted_copy.assign(input.begin(), input.end());
    std::sort(sorted_copy.begin(), sorted_copy.end());
    terms = sorted_copy;
  }

  // Breadth first over ranges of the sorted terms: the terms below a node
  // are a contiguous range sharing its prefix, and the children of a node
  // are the groups of that range by their next character, already in
  // ascending order because UTF-8 byte order is code point order.
  // Only the ranges of nodes not yet expanded are kept: at most two levels
  // of the trie at a time.
  struct Range {
    size_t lo;
    size_t hi;
    size_t depth;  // bytes of the node's prefix
    size_t chars;  // characters of the node's prefix
  };
  TokenSet set;
  std::vector<Node>& nodes = set.nodes_;
  nodes.assign(1, Node{0, 0});
  std::deque<Range> pending{{0, terms.size(), 0, 0}};
  for (size_t id = 0; id < nodes.size(); ++id) {
    nodes[id].first_child = static_cast<NodeId>(nodes.size());
    auto [lo, hi, depth, chars] = pending.front();
    pending.pop_front();
    // Breadth first: the last node made is the deepest.
    set.max_term_chars_ = chars;
    set.max_term_bytes_ = std::max(set.max_term_bytes_, depth);
    if (lo < hi && terms[lo].size() == depth) {
      set.whole_walk_cells_ += listed_term_cells(depth);
    }
    while (lo < hi && terms[lo].size() == depth) {
      nodes[id].label_and_final |= kFinalBit;
      ++lo;
    }
    while (lo < hi) {
      size_t next = depth;
      const char32_t c = utf8_next(terms[lo], next);
      // The range shares `depth` bytes and is sorted, so the group ends at
      // the first term whose next character differs: compare its one to
      // four bytes in place.
      const char* edge = terms[lo].data() + depth;
      const size_t edge_size = next - depth;
      size_t group_end = lo + 1;
      while (group_end < hi) {
        const std::string_view t = terms[group_end];
        if (t.size() < next) break;
        size_t k = 0;
        while (k < edge_size && t[depth + k] == edge[k]) ++k;
        if (k < edge_size) break;
        ++group_end;
      }
      if (nodes.size() >= kNoNode - 1) internal_fault("term trie exceeds 2^32 - 2 nodes");
      nodes.push_back(Node{static_cast<uint32_t>(c), 0});
      pending.push_back({lo, group_end, next, chars + 1});
      lo = group_end;
    }
  }
  nodes.push_back(Node{0, static_cast<NodeId>(nodes.size())});
  nodes.shrink_to_fit();  // the trie lives as long as its index
  // Beside its terms, a walk of '*' enters each node at both of its indexes
  // and climbs back over it at most once.
  const uint64_t n = set.node_count();
  set.whole_walk_cells_ += (2 * kStateCells + 1 + std::bit_width(n) / 4) * n;
  return set;
}

TokenSet::NodeId TokenSet::child(NodeId node, char32_t c) const {
  const NodeId begin = children_begin(node);
  const NodeId end = children_end(node);
  // Most nodes have a handful of children; a scan beats a binary search.
  if (end - begin <= 8) {
    for (NodeId i = begin; i < end; ++i) {
      const char32_t l = label(i);
      if (l == c) return i;
      if (l > c) break;
    }
    return kNoNode;
  }
  const Node* first = nodes_.data() + begin;
  const Node* last = nodes_.data() + end;
  const Node* it = std::partition_point(
      first, last, [c](const Node& n) { return (n.label_and_final & ~kFinalBit) < c; });
  return it != last && (it->label_and_final & ~kFinalBit) == c
             ? static_cast<NodeId>(it - nodes_.data())
             : kNoNode;
}

TokenSet::NodeId TokenSet::parent(NodeId node) const {
  // Children ranges ascend with their parents' ids.
  const auto it = std::upper_bound(nodes_.begin(), nodes_.begin() + node, node,
                                   [](NodeId id, const Node& n) { return id < n.first_child; });
  return static_cast<NodeId>(it - nodes_.begin()) - 1;
}

std::vector<std::string> TokenSet::lookup_exact(std::string_view text) const {
  NodeId node = 0;
  for (size_t i = 0; i < text.size();) {
    node = child(node, utf8_next(text, i));
    if (node == kNoNode) return {};
  }
  if (!is_final(node)) return {};
  return {std::string(text)};
}

std::vector<std::string> TokenSet::lookup_wildcard(std::string_view text,
                                                   WorkMeter* meter) const {
  std::vector<std::string> result;
  for_each_wildcard(text, [&](std::string_view term) { result.emplace_back(term); }, meter);
  return result;
}

uint64_t TokenSet::certain_wildcard_cells(std::string_view text) const {
  // A leading star is unescaped: an escape starts with a backslash.
  return !text.empty() && text.front() == '*' ? 2 * kStateCells * node_count() : 0;
}

void TokenSet::for_each_wildcard(std::string_view text, const TermVisitor& visit,
                                 WorkMeter* meter) const {
  HeldMemory pattern_held(meter);
  if (!pattern_held.hold(bytes_of<char32_t>(text.size()))) return;
  const WildcardPattern pattern = build_wildcard_pattern(text);
  // Frames count pattern places and prefix bytes in 32 bits where they fit,
  // which is everywhere but for terms or patterns of 4 GiB.
  if (pattern.size() < UINT32_MAX && max_term_bytes_ < UINT32_MAX) {
    walk_wildcard<uint32_t>(pattern, visit, meter);
  } else {
    walk_wildcard<uint64_t>(pattern, visit, meter);
  }
}

template <typename Count>
void TokenSet::walk_wildcard(const WildcardPattern& pattern, const TermVisitor& visit,
                             WorkMeter* meter) const {
  const size_t m = pattern.size();
  MeteredSteps steps(meter, WorkMeter::kTrieCells);

  // With at most one marker a state is reachable in one way only (the
  // literal parts fix where the run starts and ends), so the visited set is
  // needed only for two or more markers.
  const bool track_visited = std::count(pattern.begin(), pattern.end(), ANY_RUN) >= 2;
  std::optional<VisitedStates> visited;
  // The walk's memory: the visited set, the frames and the prefix.
  HeldMemory visited_held(meter);
  HeldMemory frames_held(meter);
  HeldMemory prefix_held(meter);
  if (track_visited) {
    // The dense set is taken when the meter can pay for all of its words, in
    // cells and in memory; beyond, each state kept in the hash set pays for
    // itself.
    const uint64_t words = VisitedStates::dense_words(node_count(), m + 1);
    bool dense = words <= VisitedStates::kUnmeteredDenseWords;
    if (meter) {
      // dense_words saturates far below where its cells would.
      dense = meter->affords(WorkMeter::kMemory, words * sizeof(uint64_t)) &&
              meter->charge_if_affordable(WorkMeter::kTrieCells, words * kDenseWordCells);
      if (dense && !visited_held.hold(words * sizeof(uint64_t))) return;
    }
    visited.emplace(node_count(), m + 1, dense);
  }
  const uint64_t new_state_cells =
      visited && !visited->dense() ? kStateCells + kSparseStateCells : kStateCells;

  // The walk visits states (node, pattern index) depth first: a marker's
  // state goes to each child, the last first, and then to its own node at
  // the next index; a literal's goes to its one child. Terms come in that
  // order, which their clause scores in. Only a marker's state with more
  // to do once a child is done waits in a frame: a node passed on the way
  // to a single child keeps nothing, nor does a next index that finds
  // nothing there (it is visited at once, as it would be later). States
  // whose children are all done and that wait only for their next index
  // share one frame along a path, whatever its length: the nodes between
  // are found again by their parents, and those with nothing to do visited
  // again for nothing.
  struct Frame {
    NodeId node;
    // Above `node`: children [first, end) are still to visit, the last
    // first. At most `node`: only the next indexes of `node` and of its
    // ancestors up to `end` remain, the deepest first.
    NodeId end;
    Count index;
    Count prefix_bytes;
  };
  const uint64_t parent_cells = 1 + std::bit_width(node_count()) / 4;
  std::vector<Frame> frames;
  std::string prefix;

  // Counts a visit of (node, index); false when the state was seen before
  // (or the meter ran out: `out` is set).
  bool out = false;
  auto enter = [&](NodeId node, size_t index) {
    const bool fresh = !track_visited || visited->insert(node, index);
    if (!steps.step(fresh ? new_state_cells : kStateCells)) {
      out = true;
      return false;
    }
    if (!fresh) return false;
    // A state the hash set keeps.
    if (track_visited && !visited->dense() && !visited_held.add(VisitedStates::kSparseStateBytes)) {
      out = true;
      return false;
    }
    return true;
  };
  // Whether (node, index) lists nothing and leads nowhere, whatever was seen.
  auto dead_end = [&](NodeId node, size_t index) {
    if (index == m) return !is_final(node);
    return pattern[index] != ANY_RUN && child(node, pattern[index]) == kNoNode;
  };
  auto append = [&](NodeId node) {
    if (!room_held(prefix, 4, prefix_held)) return false;
    utf8_append(prefix, label(node));
    return true;
  };

  NodeId node = 0;
  size_t index = 0;
  for (;;) {
    if (enter(node, index)) {
      if (index == m) {
        if (is_final(node)) {
          if (!steps.step(listed_term_cells(prefix.size()))) return;
          visit(prefix);
        }
      } else if (pattern[index] != ANY_RUN) {
        const NodeId next = child(node, pattern[index]);
        if (next != kNoNode) {
          if (!append(next)) return;
          node = next;
          ++index;
          continue;
        }
      } else if (children_begin(node) == children_end(node)) {
        ++index;
        continue;
      } else {
        if (!room_held(frames, 1, frames_held)) return;
        frames.push_back({node, children_end(node), static_cast<Count>(index),
                          static_cast<Count>(prefix.size())});
      }
    } else if (out) {
      return;
    }
    // The next state a frame holds.
    if (frames.empty()) return;
    Frame& f = frames.back();
    prefix.resize(f.prefix_bytes);
    if (f.end <= f.node) {
      node = f.node;
      index = f.index + 1;
      if (f.node == f.end) {
        frames.pop_back();
      } else {
        if (!steps.step(parent_cells)) return;
        f.prefix_bytes -= static_cast<Count>(utf8_length(label(f.node)));
        f.node = parent(f.node);
      }
      continue;
    }
    node = --f.end;
    index = f.index;
    if (f.end == children_begin(f.node)) {
      if (dead_end(f.node, index + 1)) {
        if (!enter(f.node, index + 1) && out) return;
        frames.pop_back();
      } else {
        f.end = f.node;
        // Waiting below one that waits for the same index, it joins it.
        if (frames.size() >= 2) {
          Frame& below = frames[frames.size() - 2];
          if (below.end <= below.node && below.index == f.index) {
            below.node = f.node;
            below.prefix_bytes = f.prefix_bytes;
            frames.pop_back();
          }
        }
      }
    }
    if (!append(node)) return;
  }
}

// One edit-distance lookup: the query's characters, the band of the
// distance matrix that can hold values within the bound, the rows the walk
// still needs and the terms found. Row i of the matrix is the node at depth
// i. Cells with |i - j| > k always exceed k, so for a small bound only the
// band of 2k + 1 cells around the diagonal is kept; cells outside it read as
// kInfinite, which changes no cell whose true value is within the bound.
// Each stored row has a sentinel cell at both ends.
//
// A row is made from the two above it, so going down to a single child the
// walk works in a ring of three row slots, whatever the depth. A node with
// children still to visit keeps its row and its parent's where they are,
// in a frame, and its children get a ring of the slots it leaves free and
// new ones; a long word costs the walk its text, not a row per character.
class EditDistanceWalk {
 public:
  EditDistanceWalk(const TokenSet& set, std::string_view text, uint64_t max_distance,
                   const TermVisitor& visit, WorkMeter* meter)
      : set_(set),
        visit_(visit),
        query_held_(meter),
        u_(held_decode(text, query_held_)),
        n_(u_.size()),
        rows_held_(meter),
        frames_held_(meter),
        reach_held_(meter),
        found_held_(meter),
        chars_held_(meter),
        prefix_held_(meter),
        meter_(meter),
        steps_(meter, WorkMeter::kTrieCells) {
    // No two texts lie further apart than the longer one's length: a larger
    // bound matches what that one does.
    k_ = std::min<uint64_t>(max_distance, std::max(n_, set.max_term_chars_));
    band_ = k_ < n_ && 2 * k_ < n_;
    width_ = band_ ? 2 * k_ + 1 : n_ + 1;
    stride_ = width_ + 2;
    // In band mode cell t of row i is column j = i - k + t - 1, so the
    // diagonal neighbour in the row above has the same index; in full mode
    // cell t is column t - 1.
    shift_ = band_ ? 0 : -1;
  }

  void run();

 private:
  using NodeId = TokenSet::NodeId;
  using Slot = size_t;  // a row's place in rows_
  using Ring = std::array<Slot, 3>;
  static constexpr uint64_t kInfinite = uint64_t{1} << 62;

  // A node with two or more children still to visit.
  struct Frame {
    NodeId node;
    bool by_reach;
    Slot row;
    Slot parent_row;
    Ring ring;           // the walk's ring when it came to the node
    Ring children_ring;  // the ring its children are made in
    size_t next;  // the next child, or the next index into reach_
    size_t end;
    size_t depth;
    size_t prefix_bytes;
    size_t slots_before;  // rows_'s slots before its own
    size_t reach_before;
  };

  static std::vector<char32_t> held_decode(std::string_view text, HeldMemory& held) {
    if (!held.hold(bytes_of<char32_t>(utf8_count(text)))) return {};
    return utf8_decode(text);
  }

  int64_t column(size_t i, size_t t) const {
    return (band_ ? static_cast<int64_t>(i) - static_cast<int64_t>(k_) : 0) +
           static_cast<int64_t>(t) - 1;
  }
  // Index of column n in row i, or 0 (a sentinel) when it lies outside.
  size_t last_cell(size_t i) const {
    const int64_t t = static_cast<int64_t>(n_) - column(i, 1) + 1;
    return t >= 1 && t <= static_cast<int64_t>(width_) ? static_cast<size_t>(t) : 0;
  }
  uint64_t* row(Slot slot) { return rows_.data() + stride_ * slot; }
  // The slot of `ring` that neither `a` nor `b` is.
  static Slot free_slot(const Ring& ring, Slot a, Slot b) {
    return ring[0] != a && ring[0] != b ? ring[0] : ring[1] != a && ring[1] != b ? ring[1] : ring[2];
  }
  bool report(const std::string& term) {
    if (!steps_.step(listed_term_cells(term.size()))) return false;
    visit_(term);
    return true;
  }
  bool whole_subtree_matches(const uint64_t* row, uint64_t row_min, size_t i);
  bool children_in_reach(NodeId node, size_t depth);
  // Fills the row in slot `out` for `node` at depth i (below `parent`,
  // whose row is in `above`, and whose parent's is in `above2`); its
  // minimum.
  uint64_t fill_row(NodeId node, NodeId parent, size_t i, Slot above, Slot above2, Slot out);

  const TokenSet& set_;
  const TermVisitor& visit_;
  HeldMemory query_held_;
  const std::vector<char32_t> u_;
  const size_t n_;
  uint64_t k_;
  bool band_;
  size_t width_;
  size_t stride_;
  ptrdiff_t shift_;
  std::vector<uint64_t> rows_;
  std::vector<Frame> frames_;
  // The children of frames that are visited, ascending (the order of the
  // full walk), when looked up by character; and those of the node at hand.
  std::vector<NodeId> reach_;
  std::vector<NodeId> reach_found_;
  std::vector<char32_t> reach_chars_;
  HeldMemory rows_held_;
  HeldMemory frames_held_;
  HeldMemory reach_held_;
  HeldMemory found_held_;
  HeldMemory chars_held_;
  std::string prefix_;
  HeldMemory prefix_held_;
  WorkMeter* meter_;
  MeteredSteps steps_;
};

// A term that extends a prefix p by s lies within d(p, u[0, j)) + max(|s|,
// n - j) of u for every j, and |s| is at most the longest term less p: once
// that sum is within the bound for some j, every term below the node
// matches, and they are listed without computing further rows.
bool EditDistanceWalk::whole_subtree_matches(const uint64_t* row, uint64_t row_min, size_t i) {
  const uint64_t rest = set_.max_term_chars_ > i ? set_.max_term_chars_ - i : 0;
  if (row_min + rest > k_) return false;  // the usual case, decided at once
  steps_.step(width_);
  for (size_t t = 1; t <= width_; ++t) {
    const int64_t j = column(i, t);
    if (row[t] >= kInfinite || j < 0 || j > static_cast<int64_t>(n_)) continue;
    if (row[t] + std::max<uint64_t>(rest, n_ - static_cast<size_t>(j)) <= k_) return true;
  }
  return false;
}

// Below a node whose best cell is exactly k, a child survives only when its
// character is one of the query's within reach of the band (a match on the
// diagonal, or a transposition): every other child's cells all exceed k.
// Such a node's children are looked up by those characters instead of all
// computed; they go to reach_found_. False once the meter ran out.
bool EditDistanceWalk::children_in_reach(NodeId node, size_t depth) {
  steps_.step(width_);
  // The child row `depth + 1` reads query characters u[j - 1] (match) and
  // u[j - 2] (transposition) for its columns j within the band.
  const size_t child_row = depth + 1;
  const size_t lo = std::min(band_ ? (child_row > k_ + 1 ? child_row - k_ - 2 : 0) : 0, n_);
  const size_t hi = std::max(band_ ? std::min(n_, child_row + k_) : n_, lo);  // exclusive
  if ((reach_chars_.capacity() < hi - lo && !reserve_held(reach_chars_, hi - lo, chars_held_)) ||
      (reach_found_.capacity() < hi - lo && !reserve_held(reach_found_, hi - lo, found_held_))) {
    return false;
  }
  reach_chars_.assign(u_.begin() + static_cast<ptrdiff_t>(lo),
                      u_.begin() + static_cast<ptrdiff_t>(hi));
  std::sort(reach_chars_.begin(), reach_chars_.end(), std::less<char32_t>());
  reach_chars_.erase(std::unique(reach_chars_.begin(), reach_chars_.end()), reach_chars_.end());
  reach_found_.clear();
  for (char32_t c : reach_chars_) {
    const NodeId found = set_.child(node, c);
    if (found != TokenSet::kNoNode) reach_found_.push_back(found);
  }
  return true;
}

uint64_t EditDistanceWalk::fill_row(NodeId node, NodeId parent, size_t i, Slot above_slot,
                                    Slot above2_slot, Slot out) {
  // The walk's sizes in locals: the loop below runs once per cell.
  const size_t width = width_;
  const size_t n = n_;
  const ptrdiff_t shift = shift_;
  const char32_t* u = u_.data();
  const int64_t first_column = column(i, 1);
  const char32_t ch = set_.label(node);
  const bool can_transpose = i >= 2;
  const char32_t last = set_.label(parent);
  const uint64_t* above = row(above_slot);
  const uint64_t* above2 = can_transpose ? row(above2_slot) : nullptr;
  uint64_t* row_out = row(out);
  row_out[0] = kInfinite;
  row_out[width + 1] = kInfinite;
  uint64_t row_min = kInfinite;
  for (size_t t = 1; t <= width; ++t) {
    const int64_t j = first_column + static_cast<int64_t>(t) - 1;
    uint64_t v;
    if (j < 0 || j > static_cast<int64_t>(n)) {
      v = kInfinite;
    } else if (j == 0) {
      v = i;
    } else {
      const size_t jj = static_cast<size_t>(j);
      const uint64_t substitute = above[t + shift] + (ch == u[jj - 1] ? 0 : 1);
      const uint64_t remove = above[t + shift + 1] + 1;
      const uint64_t insert = row_out[t - 1] + 1;
      v = std::min({substitute, remove, insert});
      if (can_transpose && jj >= 2 && last == u[jj - 1] && ch == u[jj - 2]) {
        v = std::min(v, above2[t + 2 * shift] + 1);
      }
    }
    row_out[t] = v;
    row_min = std::min(row_min, v);
  }
  return row_min;
}

void EditDistanceWalk::run() {
  // Also where the query's characters could not be held.
  if (meter_ && meter_->exhausted()) return;
  if (!reserve_held(rows_, 3 * stride_, rows_held_)) return;
  rows_.assign(3 * stride_, kInfinite);
  for (size_t t = 1; t <= width_; ++t) {
    const int64_t j = column(0, t);
    rows_[t] = j >= 0 && j <= static_cast<int64_t>(n_) ? static_cast<uint64_t>(j) : kInfinite;
  }
  if (set_.is_final(0) && rows_[last_cell(0)] <= k_ && !report(prefix_)) return;
  if (whole_subtree_matches(rows_.data(), 0, 0)) {
    set_.collect_subtree(0, prefix_, prefix_held_, visit_, steps_, meter_);
    return;
  }
  // Every child of the root gets a row: a walk bound to run the meter out on
  // that level alone does not start.
  const uint64_t first_level = uint64_t{set_.children_end(0) - set_.children_begin(0)} * width_;
  if (meter_ && !meter_->affords(WorkMeter::kTrieCells, first_level)) {
    meter_->refuse(WorkMeter::kTrieCells, first_level);
    return;
  }

  // The node at hand: its depth, the slots of its row and of its parent's
  // (the root's stands for both), the ring, and whether its children are
  // those in reach_found_.
  NodeId node = 0;
  size_t depth = 0;
  Slot cur = 0;
  Slot prev = 0;
  Ring ring{0, 1, 2};
  bool by_reach = false;
  bool has_children = set_.children_begin(0) != set_.children_end(0);
  for (;;) {
    NodeId child = 0;
    NodeId parent = node;
    Slot above = cur;
    Slot above2 = prev;
    const size_t count = !has_children ? 0
                         : by_reach    ? reach_found_.size()
                                       : set_.children_end(node) - set_.children_begin(node);
    if (count == 1) {
      child = by_reach ? reach_found_[0] : set_.children_begin(node);
    } else {
      if (count >= 2) {
        // The children's ring: the slots the node's rows leave free, and
        // new ones.
        Ring children_ring;
        size_t taken = 0;
        for (Slot s : ring) {
          if (s != cur && s != prev) children_ring[taken++] = s;
        }
        const size_t slots_before = rows_.size() / stride_;
        const size_t more = 3 - taken;
        if (!steps_.step(more * stride_) ||
            !room_held(rows_, more * stride_, rows_held_) ||
            !room_held(frames_, 1, frames_held_)) {
          return;
        }
        rows_.resize(rows_.size() + more * stride_);
        for (size_t s = 0; s < more; ++s) children_ring[taken + s] = slots_before + s;
        Frame f{node,  by_reach, cur,   prev,         ring,         children_ring, 0, 0,
                depth, prefix_.size(), slots_before, reach_.size()};
        if (by_reach) {
          if (!room_held(reach_, reach_found_.size(), reach_held_)) return;
          f.next = reach_.size();
          reach_.insert(reach_.end(), reach_found_.begin(), reach_found_.end());
          f.end = reach_.size();
        } else {
          f.next = set_.children_begin(node);
          f.end = set_.children_end(node);
        }
        frames_.push_back(f);
      }
      // The next child a frame holds.
      if (frames_.empty()) return;
      Frame& f = frames_.back();
      child = f.by_reach ? reach_[f.next] : static_cast<NodeId>(f.next);
      ++f.next;
      parent = f.node;
      depth = f.depth;
      prefix_.resize(f.prefix_bytes);
      above = f.row;
      above2 = f.parent_row;
      ring = f.children_ring;
      if (f.next == f.end) {
        // The last child: the frame goes, its rows stay in its ring.
        ring = f.ring;
        rows_.resize(stride_ * f.slots_before);
        reach_.resize(f.reach_before);
        frames_.pop_back();
      }
    }
    const size_t i = depth + 1;
    const Slot out = free_slot(ring, above, above2);
    if (!steps_.step(kRowCells + width_)) return;
    const uint64_t row_min = fill_row(child, parent, i, above, above2, out);
    const uint64_t* r = row(out);
    if (!room_held(prefix_, 4, prefix_held_)) return;
    utf8_append(prefix_, set_.label(child));
    // Acceptance comes before pruning: a final node is reported on its own
    // row even when nothing below it can match.
    if (set_.is_final(child) && r[last_cell(i)] <= k_ && !report(prefix_)) return;
    node = child;
    depth = i;
    cur = out;
    prev = above;
    by_reach = false;
    has_children = row_min <= k_ && set_.children_begin(child) != set_.children_end(child);
    if (!has_children) continue;
    if (whole_subtree_matches(r, row_min, i)) {
      if (!set_.collect_subtree(child, prefix_, prefix_held_, visit_, steps_, meter_)) return;
      has_children = false;
      continue;
    }
    if (row_min == k_) {
      if (!children_in_reach(child, i)) return;
      by_reach = true;
    }
  }
}

std::vector<std::string> TokenSet::lookup_edit_distance(std::string_view text,
                                                        uint64_t max_distance,
                                                        WorkMeter* meter) const {
  std::vector<std::string> result;
  for_each_within_distance(
      text, max_distance, [&](std::string_view term) { result.emplace_back(term); }, meter);
  return result;
}

void TokenSet::for_each_within_distance(std::string_view text, uint64_t max_distance,
                                        const TermVisitor& visit, WorkMeter* meter) const {
  EditDistanceWalk(*this, text, max_distance, visit, meter).run();
}

bool TokenSet::collect_subtree(NodeId node, std::string& prefix, HeldMemory& prefix_held,
                               const TermVisitor& visit, MeteredSteps& steps,
                               WorkMeter* meter) const {
  const size_t base = prefix.size();
  // Depth first with children in ascending order, the order of the walk
  // that would have reached the same terms (a clause's terms score in it).
  // Only a node with children still to visit waits in a frame.
  struct Frame {
    NodeId next;
    NodeId end;
    size_t prefix_bytes;  // of the children's parent
  };
  std::vector<Frame> frames;
  HeldMemory frames_held(meter);
  bool within = true;
  NodeId at = node;
  for (;;) {
    const NodeId begin = children_begin(at);
    const NodeId end = children_end(at);
    if (end - begin >= 2) {
      if (!room_held(frames, 1, frames_held)) {
        within = false;
        break;
      }
      frames.push_back({begin + 1, end, prefix.size()});
    }
    if (begin == end) {
      // Back to the next child a frame holds.
      if (frames.empty()) break;
      Frame& f = frames.back();
      at = f.next++;
      prefix.resize(f.prefix_bytes);
      if (f.next == f.end) frames.pop_back();
    } else {
      at = begin;
    }
    if (!room_held(prefix, 4, prefix_held)) {
      within = false;
      break;
    }
    utf8_append(prefix, label(at));
    if (is_final(at)) {
      if (!steps.step(1 + listed_term_cells(prefix.size()))) {
        within = false;
        break;
      }
      visit(prefix);
    } else if (!steps.step()) {
      within = false;
      break;
    }
  }
  prefix.resize(base);
  return within;
}

namespace {

// `stem_wildcard_term` with the clause's "\*" already looked for.
std::string stem_wildcard(std::string_view term, bool literal_star, const Language& language) {
  const bool leading = !term.empty() && term.front() == '*';
  const bool trailing = !term.empty() && term.back() == '*';
  std::string_view middle = term;
  while (!middle.empty() && middle.front() == '*') middle.remove_prefix(1);
  while (!middle.empty() && middle.back() == '*') middle.remove_suffix(1);
  if (middle.empty() || literal_star) return std::string(term);
  std::string out;
  if (leading) out += '*';
  out += language.stemmed(middle);
  if (trailing) out += '*';
  return out;
}

}  // namespace

std::string stem_wildcard_term(std::string_view term, std::string_view clause_term,
                               const Language& language) {
  return stem_wildcard(term, contains_backslash_star(clause_term), language);
}

ExpansionRule ExpansionRule::of(std::string_view clause_term,
                                std::optional<uint64_t> edit_distance) {
  return ExpansionRule{has_unescaped_star(clause_term), contains_backslash_star(clause_term),
                       edit_distance};
}

void expand_query_term(const TokenSet& token_set, const Language& language,
                       const ExpansionRule& rule, std::string_view term, const TermVisitor& visit,
                       WorkMeter* meter) {
  auto exact = [&](std::string_view text) {
    for (const std::string& t : token_set.lookup_exact(text)) visit(t);
  };
  if (rule.wildcard) {
    const std::string stemmed = stem_wildcard(term, rule.literal_star, language);
    if (has_unescaped_star(stemmed)) return token_set.for_each_wildcard(stemmed, visit, meter);
    return exact(unescape_term(stemmed));
  }
  if (rule.edit_distance) {
    const std::string literal = unescape_term(term);
    const size_t chars = utf8_count(literal);
    const uint64_t max_distance = chars == 0 ? 0 : std::min<uint64_t>(*rule.edit_distance, chars - 1);
    if (max_distance == 0) return exact(literal);
    return token_set.for_each_within_distance(literal, max_distance, visit, meter);
  }
  exact(unescape_term(term));
}

std::vector<std::string> expand_query_term(const TokenSet& token_set, const Language& language,
                                           const ExpansionRule& rule, std::string_view term,
                                           WorkMeter* meter) {
  std::vector<std::string> result;
  expand_query_term(
      token_set, language, rule, term, [&](std::string_view t) { result.emplace_back(t); }, meter);
  return result;
}

}  // namespace tesk
