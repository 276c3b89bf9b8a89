// Building the flat term trie and its three lookups, the stemming of wildcard
// terms and the expansion of one search-time term. Lookups walk the trie
// depth first and keep the current prefix in one buffer, so a visited node
// costs no allocation; only reported terms are copied.
#include "token_set.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <unordered_set>

#include "fault.h"
#include "term_escape.h"
#include "utf8.h"

namespace tesk {
namespace {

// Pairs (node, pattern index) already handled by a wildcard lookup. A dense
// bit set while it stays small, a hash set beyond.
class VisitedStates {
 public:
  VisitedStates(size_t node_count, size_t pattern_states) : columns_(pattern_states) {
    const size_t words = dense_words(node_count, pattern_states);
    if (words > 0) {
      bits_.assign(words, 0);
      dense_ = true;
    }
  }

  // The words of the dense bit set for these sizes, or 0 when the states
  // are kept in a hash set.
  static size_t dense_words(size_t node_count, size_t pattern_states) {
    constexpr size_t kMaxDenseBits = size_t{1} << 27;  // 16 MiB
    if (node_count > kMaxDenseBits / pattern_states) return 0;
    return (node_count * pattern_states + 63) / 64;
  }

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
                                                   TrieBudget* budget) const {
  const WildcardPattern pattern = build_wildcard_pattern(text);
  const size_t m = pattern.size();
  std::vector<std::string> result;

  // With at most one marker a state is reachable in one way only (the
  // literal parts fix where the run starts and ends), so the visited set is
  // needed only for two or more markers.
  const bool track_visited = std::count(pattern.begin(), pattern.end(), ANY_RUN) >= 2;
  std::optional<VisitedStates> visited;
  if (track_visited) {
    // Clearing the dense set costs a cell per word.
    if (budget && !budget->spend(VisitedStates::dense_words(node_count(), m + 1))) return result;
    visited.emplace(node_count(), m + 1);
  }
  // States are counted in batches, off the per-state path.
  constexpr uint64_t kBatch = 4096;
  uint64_t states = 0;

  struct State {
    NodeId node;
    size_t index;
    size_t prefix_bytes;
  };
  // LIFO order keeps the prefix buffer valid: when a state is popped, every
  // state handled since it was pushed extended the same parent prefix.
  std::vector<State> stack{{0, 0, 0}};
  std::string prefix;
  while (!stack.empty()) {
    if (budget && ++states % kBatch == 0 && !budget->spend(kBatch)) return result;
    const State s = stack.back();
    stack.pop_back();
    if (track_visited && !visited->insert(s.node, s.index)) continue;
    if (s.node != 0) {
      const char32_t c = label(s.node);
      prefix.resize(s.prefix_bytes - utf8_length(c));
      utf8_append(prefix, c);
    } else {
      prefix.clear();
    }
    if (s.index == m) {
      if (is_final(s.node)) result.push_back(prefix);
      continue;
    }
    const char32_t p = pattern[s.index];
    if (p != ANY_RUN) {
      const NodeId next = child(s.node, p);
      if (next != kNoNode) stack.push_back({next, s.index + 1, s.prefix_bytes + utf8_length(p)});
      continue;
    }
    stack.push_back({s.node, s.index + 1, s.prefix_bytes});
    for (NodeId c = children_begin(s.node); c < children_end(s.node); ++c) {
      stack.push_back({c, s.index, s.prefix_bytes + utf8_length(label(c))});
    }
  }
  if (budget) budget->spend(states % kBatch);
  return result;
}

std::vector<std::string> TokenSet::lookup_edit_distance(std::string_view text,
                                                        uint64_t max_distance,
                                                        TrieBudget* budget) const {
  const std::vector<char32_t> u = utf8_decode(text);
  const size_t n = u.size();
  // No two texts lie further apart than the longer one's length: a larger
  // bound matches what that one does.
  const uint64_t k = std::min<uint64_t>(max_distance, std::max(n, max_term_chars_));
  std::vector<std::string> result;

  // Row i of the distance matrix is the node at depth i. Cells with
  // |i - j| > k always exceed k, so for a small bound only the band of
  // 2k + 1 cells around the diagonal is kept; cells outside it read as
  // kInfinite, which changes no cell whose true value is within the bound.
  // Each stored row has a sentinel cell at both ends.
  constexpr uint64_t kInfinite = uint64_t{1} << 62;
  const bool band = k < n && 2 * k < n;
  const size_t width = band ? 2 * k + 1 : n + 1;
  const size_t stride = width + 2;
  // In band mode cell t of row i is column j = i - k + t - 1, so the
  // diagonal neighbour in the row above has the same index; in full mode
  // cell t is column t - 1.
  const ptrdiff_t shift = band ? 0 : -1;
  auto column = [&](size_t i, size_t t) -> int64_t {
    return (band ? static_cast<int64_t>(i) - static_cast<int64_t>(k) : 0) +
           static_cast<int64_t>(t) - 1;
  };
  // Index of column n in row i, or 0 (a sentinel) when it lies outside.
  auto last_cell = [&](size_t i) -> size_t {
    const int64_t t = static_cast<int64_t>(n) - column(i, 1) + 1;
    return t >= 1 && t <= static_cast<int64_t>(width) ? static_cast<size_t>(t) : 0;
  };

  // A term that extends a prefix p by s lies within d(p, u[0, j)) +
  // max(|s|, n - j) of u for every j, and |s| is at most the longest term
  // less p: once that sum is within the bound for some j, every term below
  // the node matches, and they are listed without computing further rows.
  auto whole_subtree_matches = [&](const uint64_t* row, uint64_t row_min, size_t i) {
    const uint64_t rest = max_term_chars_ > i ? max_term_chars_ - i : 0;
    if (row_min + rest > k) return false;  // the usual case, decided at once
    if (budget) budget->spend(width);
    for (size_t t = 1; t <= width; ++t) {
      const int64_t j = column(i, t);
      if (row[t] >= kInfinite || j < 0 || j > static_cast<int64_t>(n)) continue;
      if (row[t] + std::max<uint64_t>(rest, n - static_cast<size_t>(j)) <= k) return true;
    }
    return false;
  };

  std::vector<uint64_t> rows(stride * 2, kInfinite);
  for (size_t t = 1; t <= width; ++t) {
    const int64_t j = column(0, t);
    rows[t] = j >= 0 && j <= static_cast<int64_t>(n) ? static_cast<uint64_t>(j) : kInfinite;
  }
  if (is_final(0) && rows[last_cell(0)] <= k) result.emplace_back();
  std::string prefix;
  if (whole_subtree_matches(rows.data(), 0, 0)) {
    collect_subtree(0, prefix, result, budget);
    return result;
  }
  // Every child of the root gets a row: a walk bound to pass the budget on
  // that level alone does not start.
  if (budget) {
    const uint64_t first_level = uint64_t{children_end(0) - children_begin(0)} * width;
    if (budget->cannot_afford(first_level)) {
      budget->spend(first_level);
      return result;
    }
  }

  // Below a node whose best cell is exactly k, a child survives only when its
  // character is one of the query's within reach of the band (a match on the
  // diagonal, or a transposition): every other child's cells all exceed k.
  // Such a node's children are looked up by those characters instead of all
  // computed. `reach[d]` holds the children of the level at depth d that are
  // visited, ascending (the order of the full walk).
  struct Level {
    NodeId node;
    NodeId next_child;  // the next child, or the next index into reach[depth]
    size_t prefix_bytes;
    bool by_reach;
  };
  std::vector<std::vector<NodeId>> reach;
  std::vector<char32_t> reach_chars;
  auto children_in_reach = [&](NodeId node, size_t depth) {
    if (budget) budget->spend(width);
    // The child row `depth + 1` reads query characters u[j - 1] (match) and
    // u[j - 2] (transposition) for its columns j within the band.
    const size_t child_row = depth + 1;
    const size_t lo = band ? (child_row > k + 1 ? child_row - k - 2 : 0) : 0;
    const size_t hi = band ? std::min(n, child_row + k) : n;  // exclusive
    reach_chars.assign(u.begin() + static_cast<ptrdiff_t>(std::min(lo, n)),
                       u.begin() + static_cast<ptrdiff_t>(std::max(hi, std::min(lo, n))));
    std::sort(reach_chars.begin(), reach_chars.end());
    reach_chars.erase(std::unique(reach_chars.begin(), reach_chars.end()), reach_chars.end());
    if (reach.size() <= depth) reach.resize(depth + 1);
    std::vector<NodeId>& out = reach[depth];
    out.clear();
    for (char32_t c : reach_chars) {
      const NodeId found = child(node, c);
      if (found != kNoNode) out.push_back(found);
    }
  };
  std::vector<Level> path{{0, children_begin(0), 0, false}};
  while (!path.empty()) {
    Level& level = path.back();
    NodeId node;
    if (level.by_reach) {
      const std::vector<NodeId>& visit = reach[path.size() - 1];
      if (level.next_child == visit.size()) {
        path.pop_back();
        continue;
      }
      node = visit[level.next_child++];
    } else {
      if (level.next_child == children_end(level.node)) {
        path.pop_back();
        continue;
      }
      node = level.next_child++;
    }
    const size_t parent_depth = path.size() - 1;
    const size_t i = parent_depth + 1;
    const char32_t ch = label(node);
    const bool can_transpose = parent_depth >= 1;
    const char32_t last = label(level.node);
    const size_t parent_prefix_bytes = level.prefix_bytes;  // `level` dies on push_back

    // A row's cells; the buffer holds a row per depth, and its growth counts
    // eight cells per stored cell, so that the walk's memory (in bytes)
    // stays within the budget too.
    if (budget && !budget->spend(rows.size() < stride * (i + 1) ? width + 8 * stride : width)) {
      return result;
    }
    if (rows.size() < stride * (i + 1)) rows.resize(stride * (i + 1), kInfinite);
    const uint64_t* above = rows.data() + stride * (i - 1);
    const uint64_t* above2 = can_transpose ? rows.data() + stride * (i - 2) : nullptr;
    uint64_t* row = rows.data() + stride * i;
    row[0] = kInfinite;
    row[width + 1] = kInfinite;
    uint64_t row_min = kInfinite;
    for (size_t t = 1; t <= width; ++t) {
      const int64_t j = column(i, t);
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

    prefix.resize(parent_prefix_bytes);
    utf8_append(prefix, ch);
    // Acceptance comes before pruning: a final node is reported on its own
    // row even when nothing below it can match.
    if (is_final(node) && row[last_cell(i)] <= k) result.push_back(prefix);
    if (row_min > k || children_begin(node) == children_end(node)) continue;
    if (whole_subtree_matches(row, row_min, i)) {
      collect_subtree(node, prefix, result, budget);
      continue;
    }
    if (row_min == k) {
      children_in_reach(node, i);
      path.push_back({node, 0, prefix.size(), true});
    } else {
      path.push_back({node, children_begin(node), prefix.size(), false});
    }
  }
  return result;
}

void TokenSet::collect_subtree(NodeId node, std::string& prefix, std::vector<std::string>& out,
                               TrieBudget* budget) const {
  const size_t base = prefix.size();
  struct Entry {
    NodeId node;
    size_t prefix_bytes;  // of the node's parent
  };
  // Depth first with children in ascending order, the order of the walk
  // that would have reached the same terms (a clause's terms score in it).
  std::vector<Entry> stack;
  for (NodeId c = children_end(node); c-- > children_begin(node);) stack.push_back({c, base});
  uint64_t visited = 0;
  while (!stack.empty()) {
    ++visited;
    const Entry e = stack.back();
    stack.pop_back();
    prefix.resize(e.prefix_bytes);
    utf8_append(prefix, label(e.node));
    if (is_final(e.node)) out.push_back(prefix);
    for (NodeId c = children_end(e.node); c-- > children_begin(e.node);) {
      stack.push_back({c, prefix.size()});
    }
  }
  prefix.resize(base);
  if (budget) budget->spend(visited);
}

std::string stem_wildcard_term(std::string_view term, std::string_view clause_term,
                               const Language& language) {
  const bool leading = !term.empty() && term.front() == '*';
  const bool trailing = !term.empty() && term.back() == '*';
  std::string_view middle = term;
  while (!middle.empty() && middle.front() == '*') middle.remove_prefix(1);
  while (!middle.empty() && middle.back() == '*') middle.remove_suffix(1);
  if (middle.empty() || contains_backslash_star(clause_term)) return std::string(term);
  std::string out;
  if (leading) out += '*';
  out += language.stemmed(middle);
  if (trailing) out += '*';
  return out;
}

std::vector<std::string> expand_query_term(const TokenSet& token_set, const Language& language,
                                           std::string_view clause_term,
                                           std::optional<uint64_t> edit_distance,
                                           std::string_view term, TrieBudget* budget) {
  if (has_unescaped_star(clause_term)) {
    const std::string stemmed = stem_wildcard_term(term, clause_term, language);
    if (has_unescaped_star(stemmed)) return token_set.lookup_wildcard(stemmed, budget);
    return token_set.lookup_exact(unescape_term(stemmed));
  }
  if (edit_distance) {
    const std::string literal = unescape_term(term);
    const size_t chars = utf8_count(literal);
    const uint64_t max_distance = chars == 0 ? 0 : std::min<uint64_t>(*edit_distance, chars - 1);
    if (max_distance == 0) return token_set.lookup_exact(literal);
    return token_set.lookup_edit_distance(literal, max_distance, budget);
  }
  return token_set.lookup_exact(unescape_term(term));
}

}  // namespace tesk
