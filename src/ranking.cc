// The scored and unscored listings and the two hit orders.
// The sorts are written out rather than taken from <algorithm>: the score
// order is not a strict weak order once a score is NaN, and the standard
// sorts may then misbehave, while these only ever move elements within
// bounds and so keep each one exactly once.
#include "ranking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace tesk {
namespace {

// Lists up to this many elements are sorted by insertion.
constexpr size_t kInsertionSortMax = 20;

// a comes before b: higher score first; equal scores, or a NaN on either
// side, by reference.
template <typename RefLess>
bool score_before(double a, double b, RefLess ref_less) {
  if (a > b) return true;
  if (a == b || std::isnan(a) || std::isnan(b)) return ref_less();
  return false;
}

// Moves each element left while the one before it must come after it; an
// equal element stops it, which keeps the sort stable.
template <typename T, typename Before>
void insertion_sort(T* first, T* last, Before before) {
  if (last - first < 2) return;
  for (T* i = first + 1; i != last; ++i) {
    if (!before(*i, *(i - 1))) continue;
    T moving = std::move(*i);
    T* j = i;
    do {
      *j = std::move(*(j - 1));
      --j;
    } while (j != first && before(moving, *(j - 1)));
    *j = std::move(moving);
  }
}

// Stable merge of [first, mid) and [mid, last) into `out`: on a tie the left
// run's element goes first.
template <typename T, typename Before>
void merge_runs(T* first, T* mid, T* last, T* out, Before before) {
  T* a = first;
  T* b = mid;
  while (a != mid && b != last) *out++ = before(*b, *a) ? std::move(*b++) : std::move(*a++);
  out = std::move(a, mid, out);
  std::move(b, last, out);
}

// Insertion sort up to kInsertionSortMax elements; beyond, a bottom-up
// stable merge sort (runs of kInsertionSortMax sorted by insertion, then
// merged back and forth between the list and one scratch buffer of its
// size). A list already in order is left as it is, as any stable sort would
// leave it.
template <typename T, typename Before>
void stable_sort(std::vector<T>& items, Before before) {
  const size_t n = items.size();
  if (n <= kInsertionSortMax) {
    insertion_sort(items.data(), items.data() + n, before);
    return;
  }
  size_t in_order = 1;
  while (in_order < n && !before(items[in_order], items[in_order - 1])) ++in_order;
  if (in_order == n) return;
  for (size_t i = 0; i < n; i += kInsertionSortMax) {
    insertion_sort(items.data() + i, items.data() + std::min(n, i + kInsertionSortMax), before);
  }
  std::vector<T> scratch(n);
  T* from = items.data();
  T* to = scratch.data();
  for (size_t width = kInsertionSortMax; width < n; width *= 2) {
    for (size_t lo = 0; lo < n; lo += 2 * width) {
      const size_t mid = std::min(n, lo + width);
      const size_t hi = std::min(n, lo + 2 * width);
      merge_runs(from + lo, from + mid, from + hi, to + lo, before);
    }
    std::swap(from, to);
  }
  if (from != items.data()) std::move(from, from + n, items.data());
}

// Long hit lists are sorted as indices and moved into place once.
template <typename Before>
void sort_hits(std::vector<Hit>& hits, Before before) {
  if (hits.size() <= kInsertionSortMax) {
    insertion_sort(hits.data(), hits.data() + hits.size(), before);
    return;
  }
  std::vector<size_t> order(hits.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  stable_sort(order, [&](size_t a, size_t b) { return before(hits[a], hits[b]); });
  std::vector<Hit> sorted;
  sorted.reserve(hits.size());
  for (size_t k : order) sorted.push_back(std::move(hits[k]));
  hits = std::move(sorted);
}

// The presence filter: not prohibited and, when the search has a required
// set, in it. Both sets are ascending, so documents asked about in ascending
// order are checked by two forward walks.
class PresenceFilter {
 public:
  explicit PresenceFilter(const SearchState& state) : state_(state) {}

  bool passes(DocId doc) {
    const std::vector<DocId>& prohibited = state_.prohibited;
    while (prohibited_at_ < prohibited.size() && prohibited[prohibited_at_] < doc) {
      ++prohibited_at_;
    }
    if (prohibited_at_ < prohibited.size() && prohibited[prohibited_at_] == doc) return false;
    if (!state_.required) return true;
    const std::vector<DocId>& required = *state_.required;
    while (required_at_ < required.size() && required[required_at_] < doc) ++required_at_;
    return required_at_ < required.size() && required[required_at_] == doc;
  }

 private:
  const SearchState& state_;
  size_t prohibited_at_ = 0;
  size_t required_at_ = 0;
};

// A key whose ascending unsigned order is descending score order, for scores
// that are not NaN; -0.0 and 0.0 get one key, as they compare equal. The
// key of any other score gives the score back (`score_of_key`).
uint64_t descending_score_key(double score) {
  uint64_t bits;
  const double canonical = score + 0.0;  // -0.0 becomes 0.0
  std::memcpy(&bits, &canonical, sizeof bits);
  const uint64_t ascending = (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
  return ~ascending;
}

double score_of_key(uint64_t key) {
  const uint64_t ascending = ~key;
  const uint64_t bits = (ascending >> 63) != 0 ? ascending & ~(uint64_t{1} << 63) : ~ascending;
  double score;
  std::memcpy(&score, &bits, sizeof score);
  return score;
}

// A listed document as the radix sort moves it: the whole hit in 16 bytes,
// its score held by its key.
struct KeyedHit {
  uint64_t key;
  DocId doc;
  uint32_t last_match;  // as DocScore holds it
};

// A document's latest record as a hit holds it.
size_t match_of(uint32_t last_match) {
  return last_match == kNoRecord ? kNoMatchRecord : last_match;
}

// Stable LSD radix sort of `items` by ascending key, 11 bits a pass, on the
// keys less the smallest key, so that only the passes that the spread of the
// keys needs are made; the histograms of all passes are counted in one walk,
// and a pass in which every key has the same digit is skipped. Stability
// keeps the ascending ids of the listing within a score: the tie order.
// REQUIRES: fewer than 2^32 items.
void radix_sort_by_key(std::vector<KeyedHit>& items) {
  constexpr int kBits = 11;
  constexpr int kPassesMax = (64 + kBits - 1) / kBits;
  constexpr size_t kBuckets = size_t{1} << kBits;
  const size_t n = items.size();
  if (n < 2) return;
  uint64_t low = items[0].key;
  uint64_t high = low;
  for (const KeyedHit& item : items) {
    low = std::min(low, item.key);
    high = std::max(high, item.key);
  }
  int passes = 0;
  for (uint64_t spread = high - low; spread != 0 && passes < kPassesMax; spread >>= kBits) ++passes;
  if (passes == 0) return;  // one key: the listing's order stands
  std::vector<KeyedHit> scratch(n);
  std::vector<uint32_t> count(static_cast<size_t>(passes) * kBuckets);
  for (const KeyedHit& item : items) {
    const uint64_t key = item.key - low;
    for (int p = 0; p < passes; ++p) {
      ++count[p * kBuckets + ((key >> (p * kBits)) & (kBuckets - 1))];
    }
  }
  for (int p = 0; p < passes; ++p) {
    uint32_t* c = count.data() + p * kBuckets;
    const int shift = p * kBits;
    if (c[((items[0].key - low) >> shift) & (kBuckets - 1)] == n) continue;
    uint32_t sum = 0;
    for (size_t b = 0; b < kBuckets; ++b) sum += std::exchange(c[b], sum);
    for (const KeyedHit& item : items) {
      scratch[c[((item.key - low) >> shift) & (kBuckets - 1)]++] = item;
    }
    items.swap(scratch);
  }
}

}  // namespace

void sort_hits_by_score(std::vector<Hit>& hits) {
  sort_hits(hits, [](const Hit& a, const Hit& b) {
    return score_before(a.score, b.score, [&] { return a.ref < b.ref; });
  });
}

void sort_hits_by_ref(std::vector<Hit>& hits) {
  sort_hits(hits, [](const Hit& a, const Hit& b) { return a.ref < b.ref; });
}

RankedHits list_scored_hits(std::shared_ptr<const SearchIndex> index, SearchState& state) {
  PresenceFilter filter(state);
  RankedHits out;
  std::vector<RankedHit>& ranked = out.ranked;
  // The order of sort_hits_by_score, with ids standing in for references.
  // Without NaN the order is total, and a radix sort of the listing (in
  // ascending id) reaches it in linear time. A NaN takes the comparison sort
  // that defines its place; so does a -0.0, which shares the key of 0.0, and
  // a listing the 16-byte form cannot hold.
  std::vector<KeyedHit> keyed;
  keyed.reserve(state.scores.size());
  bool radix = state.scores.size() <= std::numeric_limits<uint32_t>::max();
  for (const DocScore& entry : state.scores) {
    if (!filter.passes(entry.doc)) continue;
    radix = radix && !std::isnan(entry.score) && !(entry.score == 0.0 && std::signbit(entry.score));
    keyed.push_back(KeyedHit{descending_score_key(entry.score), entry.doc, entry.last_match});
  }
  if (radix) {
    // The keys hold all the listing needs: the entries are freed before the
    // sort takes its buffer.
    state.scores = std::vector<DocScore>();
    // Each score comes back from its key exactly: it is neither NaN nor -0.0.
    if (keyed.size() > kInsertionSortMax) radix_sort_by_key(keyed);
    ranked.resize(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
      const KeyedHit& item = keyed[k];
      ranked[k] = RankedHit{item.doc, score_of_key(item.key), match_of(item.last_match)};
    }
  } else {
    PresenceFilter again(state);
    ranked.reserve(keyed.size());
    for (const DocScore& entry : state.scores) {
      if (again.passes(entry.doc)) {
        ranked.push_back(RankedHit{entry.doc, entry.score, match_of(entry.last_match)});
      }
    }
  }
  if (!radix || keyed.size() <= kInsertionSortMax) {
    stable_sort(ranked, [](const RankedHit& a, const RankedHit& b) {
      return score_before(a.score, b.score, [&] { return a.doc < b.doc; });
    });
  }
  if (ranked.empty()) return out;
  auto block = std::make_shared<MatchBlock>();
  block->index = std::move(index);
  block->records = std::move(state.matches);
  out.block = std::move(block);
  return out;
}

RankedHits list_unscored_hits(std::shared_ptr<const SearchIndex> index, const SearchState& state) {
  // Every reference the index knows (with field lengths or only a boost) has
  // an id, and ids ascend with the references: the walk is already in the
  // order of sort_hits_by_ref.
  RankedHits out;
  // Counted first, so that the list is made at its size: grown, its old
  // room would stand beside the new for a moment.
  size_t count = 0;
  PresenceFilter counting(state);
  for (size_t i = 0; i < index->document_rows(); ++i) {
    count += counting.passes(static_cast<DocId>(i));
  }
  out.ranked.reserve(count);
  PresenceFilter filter(state);
  for (size_t i = 0; i < index->document_rows(); ++i) {
    const DocId doc = static_cast<DocId>(i);
    if (filter.passes(doc)) out.ranked.push_back(RankedHit{doc, 0.0, kNoMatchRecord});
  }
  if (out.ranked.empty()) return out;
  auto block = std::make_shared<MatchBlock>();
  block->index = std::move(index);
  out.block = std::move(block);
  return out;
}

}  // namespace tesk
