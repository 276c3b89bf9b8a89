// Cutting query tokens into phrase runs, verifying a run against the stored
// positions of a field and document, and the per-clause factor.
#include "phrase.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "hash.h"
#include "stamped_table.h"
#include "step_count.h"
#include "utf8.h"

namespace tesk {

void flush_phrase(std::vector<PhraseRunEntry>& buffer, std::vector<PhraseConstraint>& constraints) {
  if (buffer.size() >= 2) {
    PhraseConstraint c;
    c.terms.reserve(buffer.size());
    c.offsets.reserve(buffer.size());
    const uint64_t first = buffer.front().start;
    for (PhraseRunEntry& e : buffer) {
      c.terms.push_back(std::move(e.term));
      c.offsets.push_back(e.start - first);
    }
    constraints.push_back(std::move(c));
  }
  buffer.clear();
}

std::vector<PhraseConstraint> build_phrase_constraints(std::span<const Token> kept,
                                                       const Language& language) {
  std::vector<PhraseConstraint> constraints;
  std::vector<PhraseRunEntry> buffer;
  for (const Token& token : kept) {
    bool segmented = false;
    if (!token.text.empty()) {
      size_t i = 0;
      segmented = language.is_segmented_char(utf8_next(token.text, i));
    }
    if (!token.position || !segmented) {
      flush_phrase(buffer, constraints);
      continue;
    }
    const TokenPosition pos = *token.position;
    if (!buffer.empty()) {
      const PhraseRunEntry& last = buffer.back();
      // Joins only when last.start < start < last.start + max(last.length, 1);
      // written as a difference so that huge values cannot wrap.
      const bool inside = pos.start > last.start &&
                          pos.start - last.start < std::max<uint64_t>(last.length, 1);
      if (!inside) flush_phrase(buffer, constraints);
    }
    buffer.push_back(PhraseRunEntry{token.text, pos.start, pos.length});
  }
  flush_phrase(buffer, constraints);
  return constraints;
}

namespace {

// What verifying costs, in phrase checks of some twenty nanoseconds: a
// probe into a term's starts is one, a start read is one. Whether a term is
// in the document is a search forward from where its list was left, as
// much as a couple of probes; reading its posting as a few more when its
// place in the stored data is found again, one a posting stepped over when
// it lies a few postings after the last one read.
constexpr uint64_t kPresenceChecks = 2;
constexpr uint64_t kPostingReadChecks = 6;
// Looking up a constraint's result (a keyed hash and a probe or two).
constexpr uint64_t kResultLookupChecks = 2;

// Tables keyed by an id or a pair of ids.
template <typename V>
using IdTable = StampedTable<uint64_t, V, IntHash>;

uint64_t pair_key(uint64_t high, FieldId field) { return (high << 32) | field; }

// One term's sorted distinct starts in a field of the document at hand.
// Reading a start and searching for one are steps.
class StartList {
 public:
  StartList(const uint64_t* first, size_t size) : first_(first), size_(size) {}
  size_t size() const { return size_; }
  uint64_t operator[](size_t i) const {
    step_count::add();
    return first_[i];
  }
  uint64_t front() const { return (*this)[0]; }
  uint64_t back() const { return (*this)[size_ - 1]; }
  // The place of the first start not below `value`.
  size_t lower_bound(uint64_t value) const {
    step_count::add();
    return static_cast<size_t>(std::lower_bound(first_, first_ + size_, value) - first_);
  }
  bool contains(uint64_t value) const {
    step_count::add();
    return std::binary_search(first_, first_ + size_, value);
  }

 private:
  const uint64_t* first_;
  size_t size_;
};

}  // namespace

// The distinct terms of a clause's constraints, looked up once, and, for the
// document at hand, each one's sorted distinct starts per field.
struct PhraseCache::State {
  // A term's posting in a field of the document at hand, and, once read,
  // where its starts lie in `starts`. `present` is false when the term, its
  // field, the document or its positions are missing.
  struct Range {
    size_t begin = 0;
    size_t size = 0;
    bool present = false;
    bool read = false;
    PositionList positions;
  };

  bool prepared = false;
  std::vector<std::optional<TermPostings>> terms;       // by distinct term id
  // A constraint's distinct term: its id and the smallest and largest of
  // its offsets in the constraint.
  struct ConstraintTerm {
    uint32_t id;
    uint64_t min_offset;
    uint64_t max_offset;
  };
  // Per constraint: its distinct terms, the rarest first (a document that
  // lacks one of them is turned down before any start is read), and per
  // position the place of its term among them. Empty for a constraint
  // equal to an earlier one, which stands for it.
  std::vector<std::vector<ConstraintTerm>> distinct_terms;
  std::vector<std::vector<uint32_t>> term_places;
  // Per constraint, how many of the clause's constraints equal it (0 for
  // those an earlier one stands for): they verify alike.
  std::vector<uint32_t> copies;
  std::vector<std::vector<uint32_t>> constraints_of;    // by distinct term id
  // Index term id -> distinct term id, for the constraint terms the index
  // holds (no other term is ever scored).
  IdTable<uint32_t> distinct_of;

  bool has_doc = false;
  DocId doc = 0;
  IdTable<bool> results;    // (constraint, field) -> verified, of the document at hand
  // A constraint term's list in a field, and where its search last ended.
  struct ListPlace {
    FieldPostings postings;
    size_t at = 0;
    bool present = false;
    // The posting last read, which a read a few documents on steps forward
    // from instead of finding its place in the stored data again.
    FieldPostings::Iterator read;
    size_t read_at = 0;
    bool has_read = false;
  };
  // (term id, field) -> its list, for the whole clause.
  IdTable<ListPlace> lists;
  IdTable<Range> ranges;    // (term id, field) -> its posting, of the document at hand
  std::vector<uint64_t> starts;   // of the document at hand
  std::vector<Range*> found;       // one constraint's postings, by distinct term
  std::vector<StartList> scratch;  // one constraint's starts, by distinct term

  // Drops the entries of another document.
  void move_to(DocId d) {
    if (has_doc && d == doc) return;
    has_doc = true;
    doc = d;
    results.clear();
    ranges.clear();
    starts.clear();
  }

  void prepare(std::span<const PhraseConstraint> constraints, const InvertedIndex& index,
               MeteredSteps& checks) {
    prepared = true;
    TextMap<uint32_t> ids;
    // Constraints by a keyed hash of their terms and offsets, so that equal
    // ones (a word repeated in the clause) are verified once; a match of the
    // hash is confirmed by comparing the two.
    const HashKeys keys = next_hash_keys();
    IdTable<std::vector<uint32_t>> by_hash;
    std::vector<uint32_t> places;
    std::vector<uint32_t> place_of;  // by distinct term id
    distinct_terms.resize(constraints.size());
    term_places.resize(constraints.size());
    copies.assign(constraints.size(), 0);
    for (size_t k = 0; k < constraints.size(); ++k) {
      const PhraseConstraint& c = constraints[k];
      checks.step(c.terms.size());
      uint64_t hash = c.terms.size();
      places.clear();
      for (size_t i = 0; i < c.terms.size(); ++i) {
        const std::string& t = c.terms[i];
        auto [it, fresh] = ids.try_emplace(t, static_cast<uint32_t>(terms.size()));
        const uint32_t id = it->second;
        if (fresh) {
          terms.push_back(index.lookup(t));
          constraints_of.emplace_back();
          if (terms.back()) distinct_of.put(terms.back()->id(), id);
        }
        places.push_back(id);
        hash = siphash13_u64(keys, hash ^ id);
        hash = siphash13_u64(keys, hash ^ c.offsets[i]);
      }
      std::vector<uint32_t>* same_hash = by_hash.find(hash);
      if (same_hash == nullptr) same_hash = &by_hash.put(hash, {});
      bool fresh = true;
      for (uint32_t j : *same_hash) {
        if (constraints[j].terms == c.terms && constraints[j].offsets == c.offsets) {
          ++copies[j];
          fresh = false;
          break;
        }
      }
      if (!fresh) continue;
      same_hash->push_back(static_cast<uint32_t>(k));
      copies[k] = 1;
      // The distinct terms in order of first position, then the rarest
      // first; a term held twice by one constraint counts it once.
      std::vector<ConstraintTerm>& d = distinct_terms[k];
      for (size_t i = 0; i < places.size(); ++i) {
        const uint32_t id = places[i];
        std::vector<uint32_t>& holding = constraints_of[id];
        if (holding.empty() || holding.back() != k) {
          holding.push_back(static_cast<uint32_t>(k));
          d.push_back(ConstraintTerm{id, c.offsets[i], c.offsets[i]});
        }
      }
      checks.step(d.size());
      std::stable_sort(d.begin(), d.end(),
                       step_count::counted([this](const ConstraintTerm& a, const ConstraintTerm& b) {
                         return document_frequency(a.id) < document_frequency(b.id);
                       }));
      // Distinct term ids are dense: an array finds their places, and only
      // this constraint's entries are read.
      if (place_of.size() < terms.size()) place_of.resize(terms.size());
      for (uint32_t j = 0; j < d.size(); ++j) place_of[d[j].id] = j;
      std::vector<uint32_t>& at = term_places[k];
      at.reserve(places.size());
      for (size_t i = 0; i < places.size(); ++i) {
        const uint32_t j = place_of[places[i]];
        at.push_back(j);
        d[j].min_offset = std::min(d[j].min_offset, c.offsets[i]);
        d[j].max_offset = std::max(d[j].max_offset, c.offsets[i]);
      }
    }
  }

  uint32_t document_frequency(uint32_t id) const {
    return terms[id] ? terms[id]->document_frequency() : 0;
  }

  // The list of term `id` in `field`, left at the posting of the document
  // at hand, or null when the document has none there. The documents of a
  // clause come in ascending order, so each list is searched forward from
  // where it was left (from its start when asked out of order).
  ListPlace* place_in_doc(uint32_t id, FieldId field) {
    const uint64_t key = pair_key(id, field);
    ListPlace* place = lists.find(key);
    if (place == nullptr) {
      ListPlace fresh;
      if (terms[id]) {
        if (std::optional<FieldPostings> list = terms[id]->in_field(field)) {
          fresh.postings = *list;
          fresh.present = true;
        }
      }
      place = &lists.put(key, fresh);
    }
    if (!place->present) return nullptr;
    const std::span<const DocId> docs = place->postings.documents();
    const DocId* begin = docs.data();
    const DocId* from = begin + place->at;
    if (from != begin && *(from - 1) >= doc) from = begin;
    const DocId* found = gallop_lower_bound(from, begin + docs.size(), doc);
    place->at = static_cast<size_t>(found - begin);
    return found != begin + docs.size() && *found == doc ? place : nullptr;
  }

  // The posting where place_in_doc left `place`.
  Posting read_posting(ListPlace* place, MeteredSteps& checks) {
    if (place->has_read && place->read_at <= place->at &&
        place->at - place->read_at <= kPostingReadChecks) {
      checks.step(place->at - place->read_at);
      for (; place->read_at < place->at; ++place->read_at) ++place->read;
    } else {
      checks.step(kPostingReadChecks);
      place->read = place->postings.at(place->at);
      place->read_at = place->at;
      place->has_read = true;
    }
    return *place->read;
  }

  // The posting of term `id` in `field` of the document at hand, looked up
  // once per document.
  Range& posting_in_doc(uint32_t id, FieldId field, MeteredSteps& checks) {
    const uint64_t key = pair_key(id, field);
    if (Range* r = ranges.find(key)) return *r;
    Range r;
    checks.step(kPresenceChecks);
    if (ListPlace* place = place_in_doc(id, field)) {
      const Posting posting = read_posting(place, checks);
      r.present = !posting.positions.empty();
      r.positions = posting.positions;
    }
    return ranges.put(key, r);
  }

  // The sorted distinct starts of a present posting, read once per document.
  void read_starts(Range& r, MeteredSteps& checks) {
    if (r.read) return;
    r.read = true;
    r.begin = starts.size();
    for (TokenPosition p : r.positions) starts.push_back(p.start);
    auto first = starts.begin() + static_cast<ptrdiff_t>(r.begin);
    if (!std::is_sorted(first, starts.end())) {
      std::sort(first, starts.end(), step_count::counted(std::less<uint64_t>()));
    }
    starts.erase(std::unique(first, starts.end()), starts.end());
    r.size = starts.size() - r.begin;
    checks.step(r.positions.size());
  }

  // Whether constraint `k` stands in `field` of the document at hand.
  // REQUIRES: no earlier constraint equals it.
  bool verify(const PhraseConstraint& c, size_t k, FieldId field, MeteredSteps& checks) {
    const std::vector<ConstraintTerm>& d = distinct_terms[k];
    // The rarest first: most documents lack one of its terms.
    for (const ConstraintTerm& t : d) {
      if (!checks.step()) return false;
      if (!posting_in_doc(t.id, field, checks).present) return false;
    }
    // Table entries stay where they are while no entry is added; `starts`
    // does not once every term's are read.
    found.clear();
    for (const ConstraintTerm& t : d) {
      Range* r = ranges.find(pair_key(t.id, field));
      read_starts(*r, checks);
      found.push_back(r);
    }
    scratch.clear();
    for (const Range* r : found) scratch.push_back(StartList(starts.data() + r->begin, r->size));
    // The bases every term allows: a term stands at base + offset only
    // between its first and its last start, for each of its offsets. This
    // also keeps every probed sum within 64 bits.
    if (!checks.step(d.size())) return false;
    uint64_t lowest = 0;
    uint64_t highest = UINT64_MAX;
    size_t anchor = 0;
    for (size_t j = 0; j < d.size(); ++j) {
      const StartList& s = scratch[j];
      if (s.back() < d[j].max_offset) return false;
      highest = std::min(highest, s.back() - d[j].max_offset);
      if (s.front() > d[j].min_offset) lowest = std::max(lowest, s.front() - d[j].min_offset);
      if (s.size() < scratch[anchor].size()) anchor = j;
    }
    if (lowest > highest) return false;
    // The anchor's starts below the lowest base are passed over by a search,
    // not a walk: every constraint holding the term would walk them again.
    const StartList& anchors = scratch[anchor];
    const uint64_t anchor_offset = d[anchor].min_offset;
    const uint64_t first_start = lowest + anchor_offset;  // at most its last start
    const std::vector<uint32_t>& at = term_places[k];
    if (!checks.step()) return false;
    for (size_t j = anchors.lower_bound(first_start); j < anchors.size(); ++j) {
      const uint64_t base = anchors[j] - anchor_offset;
      if (base > highest) break;
      bool passes = true;
      for (size_t i = 0; i < at.size() && passes; ++i) {
        if (at[i] == anchor && c.offsets[i] == anchor_offset) continue;
        if (!checks.step()) return false;
        passes = scratch[at[i]].contains(base + c.offsets[i]);
      }
      if (passes) return true;
    }
    return false;
  }
};

// The state is made on first use: most clauses have no constraints.
PhraseCache::PhraseCache() = default;
PhraseCache::~PhraseCache() = default;

PhraseCache::State& PhraseCache::state() {
  if (!state_) state_ = std::make_unique<State>();
  return *state_;
}

std::optional<bool> PhraseCache::find(size_t constraint, FieldId field, DocId doc) const {
  if (!state_ || !state_->has_doc || doc != state_->doc) return std::nullopt;
  const bool* found = state_->results.find(pair_key(constraint, field));
  return found ? std::optional<bool>(*found) : std::nullopt;
}

void PhraseCache::store(size_t constraint, FieldId field, DocId doc, bool verified) {
  state().move_to(doc);
  state_->results.put(pair_key(constraint, field), verified);
}

bool PhraseConstraint::verify(const InvertedIndex& index, FieldId field, DocId doc) const {
  PhraseCache cache;
  MeteredSteps checks(nullptr, WorkMeter::kPhraseChecks);
  PhraseCache::State& s = cache.state();
  s.prepare(std::span<const PhraseConstraint>(this, 1), index, checks);
  s.move_to(doc);
  return s.verify(*this, 0, field, checks);
}

double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                     TermId term, FieldId field, DocId doc, const InvertedIndex& index,
                     WorkMeter* meter) {
  PhraseCache::State& s = cache.state();
  MeteredSteps checks(meter, WorkMeter::kPhraseChecks);
  if (!s.prepared) s.prepare(constraints, index, checks);
  const uint32_t* distinct = s.distinct_of.find(term);
  if (distinct == nullptr) return 1.0;
  s.move_to(doc);
  // Doubling is exact up to the largest power of two and then infinite,
  // whatever the order of the verified constraints.
  int verified = 0;
  for (uint32_t k : s.constraints_of[*distinct]) {
    if (!checks.step(kResultLookupChecks)) return 1.0;
    const uint64_t key = pair_key(k, field);
    const bool* known = s.results.find(key);
    bool result;
    if (known) {
      result = *known;
    } else {
      result = s.verify(constraints[k], k, field, checks);
      s.results.put(key, result);
    }
    // Equal constraints verify alike.
    if (result) verified = std::min<int>(2048, verified + static_cast<int>(s.copies[k]));
  }
  return std::ldexp(1.0, verified);
}

double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                     std::string_view term, FieldId field, DocId doc, const InvertedIndex& index,
                     WorkMeter* meter) {
  // A text the index lacks is in no scored posting, and stands in no
  // verified constraint.
  const std::optional<TermId> id = index.find(term);
  if (!id) return 1.0;
  return phrase_factor(constraints, cache, *id, field, doc, index, meter);
}

}  // namespace tesk
