// Building the flat term trie and its three lookups, the stemming of wildcard
// terms and the expansion of one search-time term. Lookups walk the trie
// depth first and keep the current prefix in one buffer, so a visited node
// costs no allocation; a reported term is handed over as a view of it. What
// each walk does is charged to the search's meter as it goes.
#include "token_set.h"

#include <algorithm>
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
// as much time as a hundred states, and as much memory. A state kept in the
// hash set costs what its node holds, and a word of the dense set its bytes.
constexpr uint64_t kListedTermCells = 96;
// A wildcard state (a pop, a test, a push per child) and the overhead of an
// edit-distance row beyond its cells (the node's child, its prefix, the
// path) cost more than a row cell.
constexpr uint64_t kStateCells = 2;
constexpr uint64_t kRowCells = 8;
constexpr uint64_t kSparseStateCells = 48;
// The memory of a state the hash set of visited states keeps.
constexpr uint64_t kSparseStateBytes = 48;
constexpr uint64_t kDenseWordCells = 8;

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
  std::unordered_set<size_t> sparse_;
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
  const WildcardPattern pattern = build_wildcard_pattern(text);
  const size_t m = pattern.size();
  MeteredSteps steps(meter, WorkMeter::kTrieCells);

  // With at most one marker a state is reachable in one way only (the
  // literal parts fix where the run starts and ends), so the visited set is
  // needed only for two or more markers.
  const bool track_visited = std::count(pattern.begin(), pattern.end(), ANY_RUN) >= 2;
  std::optional<VisitedStates> visited;
  // The walk's memory: the visited set and the stack of states.
  HeldMemory visited_held(meter);
  HeldMemory stack_held(meter);
  if (track_visited) {
    // The dense set is taken when the meter can pay for all of its words, in
    // cells and in memory; beyond, each state kept in the hash set pays for
    // itself.
    const uint64_t words = VisitedStates::dense_words(node_count(), m + 1);
    bool dense = words <= VisitedStates::kUnmeteredDenseWords;
    if (meter) {
      dense = words <= UINT64_MAX / kDenseWordCells &&
              meter->affords(WorkMeter::kMemory, words * sizeof(uint64_t)) &&
              meter->charge_if_affordable(WorkMeter::kTrieCells, words * kDenseWordCells);
      if (dense && !visited_held.hold(words * sizeof(uint64_t))) return;
    }
    visited.emplace(node_count(), m + 1, dense);
  }
  const uint64_t new_state_cells =
      visited && !visited->dense() ? kStateCells + kSparseStateCells : kStateCells;

  struct State {
    NodeId node;
    size_t index;
    size_t prefix_bytes;
  };
  // LIFO order keeps the prefix buffer valid: when a state is popped, every
  // state handled since it was pushed extended the same parent prefix.
  std::vector<State> stack{{0, 0, 0}};
  auto room = [&](size_t more) { return room_held(stack, more, stack_held); };
  std::string prefix;
  while (!stack.empty()) {
    const State s = stack.back();
    stack.pop_back();
    const bool fresh = !track_visited || visited->insert(s.node, s.index);
    if (!steps.step(fresh ? new_state_cells : kStateCells)) return;
    if (!fresh) continue;
    // A state the hash set keeps: its node, the bucket's pointer and its hash.
    if (track_visited && !visited->dense() && !visited_held.add(kSparseStateBytes)) return;
    if (s.node != 0) {
      const char32_t c = label(s.node);
      prefix.resize(s.prefix_bytes - utf8_length(c));
      utf8_append(prefix, c);
    } else {
      prefix.clear();
    }
    if (s.index == m) {
      if (is_final(s.node)) {
        if (!steps.step(listed_term_cells(prefix.size()))) return;
        visit(prefix);
      }
      continue;
    }
    const char32_t p = pattern[s.index];
    if (p != ANY_RUN) {
      const NodeId next = child(s.node, p);
      if (next != kNoNode) {
        if (!room(1)) return;
        stack.push_back({next, s.index + 1, s.prefix_bytes + utf8_length(p)});
      }
      continue;
    }
    if (!room(1 + children_end(s.node) - children_begin(s.node))) return;
    stack.push_back({s.node, s.index + 1, s.prefix_bytes});
    for (NodeId c = children_begin(s.node); c < children_end(s.node); ++c) {
      stack.push_back({c, s.index, s.prefix_bytes + utf8_length(label(c))});
    }
  }
}

// One edit-distance lookup: the query's characters, the band of the
// distance matrix that can hold values within the bound, a row per depth of
// the walk and the terms found. Row i of the matrix is the node at depth i.
// Cells with |i - j| > k always exceed k, so for a small bound only the band
// of 2k + 1 cells around the diagonal is kept; cells outside it read as
// kInfinite, which changes no cell whose true value is within the bound.
// Each stored row has a sentinel cell at both ends.
class EditDistanceWalk {
 public:
  EditDistanceWalk(const TokenSet& set, std::string_view text, uint64_t max_distance,
                   const TermVisitor& visit, WorkMeter* meter)
      : set_(set),
        visit_(visit),
        u_(utf8_decode(text)),
        n_(u_.size()),
        rows_held_(meter),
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
  static constexpr uint64_t kInfinite = uint64_t{1} << 62;

  // A node of the current path whose children are being visited.
  struct Level {
    NodeId node;
    NodeId next_child;  // the next child, or the next index into reach_[depth]
    size_t prefix_bytes;
    bool by_reach;
  };

  int64_t column(size_t i, size_t t) const {
    return (band_ ? static_cast<int64_t>(i) - static_cast<int64_t>(k_) : 0) +
           static_cast<int64_t>(t) - 1;
  }
  // Index of column n in row i, or 0 (a sentinel) when it lies outside.
  size_t last_cell(size_t i) const {
    const int64_t t = static_cast<int64_t>(n_) - column(i, 1) + 1;
    return t >= 1 && t <= static_cast<int64_t>(width_) ? static_cast<size_t>(t) : 0;
  }
  bool report(const std::string& term) {
    if (!steps_.step(listed_term_cells(term.size()))) return false;
    visit_(term);
    return true;
  }
  bool whole_subtree_matches(const uint64_t* row, uint64_t row_min, size_t i);
  void children_in_reach(NodeId node, size_t depth);
  // Fills row i for `node` (below `parent`, whose row is i - 1); its minimum.
  uint64_t fill_row(NodeId node, NodeId parent, size_t i);

  const TokenSet& set_;
  const TermVisitor& visit_;
  const std::vector<char32_t> u_;
  const size_t n_;
  uint64_t k_;
  bool band_;
  size_t width_;
  size_t stride_;
  ptrdiff_t shift_;
  std::vector<uint64_t> rows_;
  HeldMemory rows_held_;
  // reach_[d]: the children of the level at depth d that are visited,
  // ascending (the order of the full walk), when looked up by character.
  std::vector<std::vector<NodeId>> reach_;
  std::vector<char32_t> reach_chars_;
  std::string prefix_;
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
// computed.
void EditDistanceWalk::children_in_reach(NodeId node, size_t depth) {
  steps_.step(width_);
  // The child row `depth + 1` reads query characters u[j - 1] (match) and
  // u[j - 2] (transposition) for its columns j within the band.
  const size_t child_row = depth + 1;
  const size_t lo = band_ ? (child_row > k_ + 1 ? child_row - k_ - 2 : 0) : 0;
  const size_t hi = band_ ? std::min(n_, child_row + k_) : n_;  // exclusive
  reach_chars_.assign(u_.begin() + static_cast<ptrdiff_t>(std::min(lo, n_)),
                      u_.begin() + static_cast<ptrdiff_t>(std::max(hi, std::min(lo, n_))));
  std::sort(reach_chars_.begin(), reach_chars_.end(), std::less<char32_t>());
  reach_chars_.erase(std::unique(reach_chars_.begin(), reach_chars_.end()), reach_chars_.end());
  if (reach_.size() <= depth) reach_.resize(depth + 1);
  std::vector<NodeId>& out = reach_[depth];
  out.clear();
  for (char32_t c : reach_chars_) {
    const NodeId found = set_.child(node, c);
    if (found != TokenSet::kNoNode) out.push_back(found);
  }
}

uint64_t EditDistanceWalk::fill_row(NodeId node, NodeId parent, size_t i) {
  // The walk's sizes in locals: the loop below runs once per cell.
  const size_t width = width_;
  const size_t n = n_;
  const ptrdiff_t shift = shift_;
  const char32_t* u = u_.data();
  const int64_t first_column = column(i, 1);
  const char32_t ch = set_.label(node);
  const bool can_transpose = i >= 2;
  const char32_t last = set_.label(parent);
  const uint64_t* above = rows_.data() + stride_ * (i - 1);
  const uint64_t* above2 = can_transpose ? rows_.data() + stride_ * (i - 2) : nullptr;
  uint64_t* row = rows_.data() + stride_ * i;
  row[0] = kInfinite;
  row[width + 1] = kInfinite;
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
      const uint64_t insert = row[t - 1] + 1;
      v = std::min({substitute, remove, insert});
      if (can_transpose && jj >= 2 && last == u[jj - 1] && ch == u[jj - 2]) {
        v = std::min(v, above2[t + 2 * shift] + 1);
      }
    }
    row[t] = v;
    row_min = std::min(row_min, v);
  }
  return row_min;
}

void EditDistanceWalk::run() {
  rows_.assign(stride_ * 2, kInfinite);
  for (size_t t = 1; t <= width_; ++t) {
    const int64_t j = column(0, t);
    rows_[t] = j >= 0 && j <= static_cast<int64_t>(n_) ? static_cast<uint64_t>(j) : kInfinite;
  }
  if (set_.is_final(0) && rows_[last_cell(0)] <= k_ && !report(prefix_)) return;
  if (whole_subtree_matches(rows_.data(), 0, 0)) {
    set_.collect_subtree(0, prefix_, visit_, steps_);
    return;
  }
  // Every child of the root gets a row: a walk bound to run the meter out on
  // that level alone does not start.
  const uint64_t first_level = uint64_t{set_.children_end(0) - set_.children_begin(0)} * width_;
  if (meter_ && !meter_->affords(WorkMeter::kTrieCells, first_level)) {
    meter_->refuse(WorkMeter::kTrieCells, first_level);
    return;
  }

  std::vector<Level> path{{0, set_.children_begin(0), 0, false}};
  while (!path.empty()) {
    Level& level = path.back();
    NodeId node;
    if (level.by_reach) {
      const std::vector<NodeId>& visit = reach_[path.size() - 1];
      if (level.next_child == visit.size()) {
        path.pop_back();
        continue;
      }
      node = visit[level.next_child++];
    } else {
      if (level.next_child == set_.children_end(level.node)) {
        path.pop_back();
        continue;
      }
      node = level.next_child++;
    }
    const size_t i = path.size();
    const NodeId parent = level.node;
    const size_t parent_prefix_bytes = level.prefix_bytes;  // `level` dies on push_back

    // A row's cells; the buffer holds a row per depth, and its growth costs
    // eight cells per stored cell, so that the walk's memory (in bytes)
    // stays within the meter too.
    const bool grows = rows_.size() < stride_ * (i + 1);
    if (!steps_.step(kRowCells + (grows ? width_ + 8 * stride_ : width_))) break;
    if (grows) {
      // Grown geometrically, and held from the meter first.
      if (!room_held(rows_, stride_ * (i + 1) - rows_.size(), rows_held_)) break;
      rows_.resize(stride_ * (i + 1), kInfinite);
    }
    const uint64_t row_min = fill_row(node, parent, i);
    const uint64_t* row = rows_.data() + stride_ * i;

    prefix_.resize(parent_prefix_bytes);
    utf8_append(prefix_, set_.label(node));
    // Acceptance comes before pruning: a final node is reported on its own
    // row even when nothing below it can match.
    if (set_.is_final(node) && row[last_cell(i)] <= k_ && !report(prefix_)) break;
    if (row_min > k_ || set_.children_begin(node) == set_.children_end(node)) continue;
    if (whole_subtree_matches(row, row_min, i)) {
      if (!set_.collect_subtree(node, prefix_, visit_, steps_)) break;
      continue;
    }
    if (row_min == k_) {
      children_in_reach(node, i);
      path.push_back({node, 0, prefix_.size(), true});
    } else {
      path.push_back({node, set_.children_begin(node), prefix_.size(), false});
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

bool TokenSet::collect_subtree(NodeId node, std::string& prefix, const TermVisitor& visit,
                               MeteredSteps& steps) const {
  const size_t base = prefix.size();
  struct Entry {
    NodeId node;
    size_t prefix_bytes;  // of the node's parent
  };
  // Depth first with children in ascending order, the order of the walk
  // that would have reached the same terms (a clause's terms score in it).
  std::vector<Entry> stack;
  for (NodeId c = children_end(node); c-- > children_begin(node);) stack.push_back({c, base});
  bool within = true;
  while (!stack.empty()) {
    const Entry e = stack.back();
    stack.pop_back();
    prefix.resize(e.prefix_bytes);
    utf8_append(prefix, label(e.node));
    if (is_final(e.node)) {
      if (!steps.step(1 + listed_term_cells(prefix.size()))) {
        within = false;
        break;
      }
      visit(prefix);
    } else if (!steps.step()) {
      within = false;
      break;
    }
    for (NodeId c = children_end(e.node); c-- > children_begin(e.node);) {
      stack.push_back({c, prefix.size()});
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
