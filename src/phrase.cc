// Cutting query tokens into phrase runs, verifying a run against the stored
// positions of a field and document, and the per-clause factor.
#include "phrase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "hash.h"
#include "posting_codec.h"
#include "stamped_table.h"
#include "utf8.h"

namespace tesk {

void flush_phrase(std::vector<PhraseRunEntry>& buffer, std::vector<PhraseConstraint>& constraints,
                  std::vector<uint32_t>* sources) {
  if (buffer.size() >= 2) {
    if (sources) {
      for (const PhraseRunEntry& e : buffer) sources->push_back(e.source);
    }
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
                                                       const Language& language,
                                                       std::vector<uint32_t>* sources) {
  std::vector<PhraseConstraint> constraints;
  // A run is the tokens [begin, end) of `kept`: each one after the first
  // joined the one before it. Made into a constraint once it ends, with no
  // copy of it kept meanwhile.
  size_t begin = 0;
  size_t end = 0;
  auto flush = [&] {
    if (end - begin >= 2) {
      PhraseConstraint c;
      c.terms.reserve(end - begin);
      c.offsets.reserve(end - begin);
      const uint64_t first = kept[begin].position->start;
      for (size_t k = begin; k < end; ++k) {
        c.terms.push_back(kept[k].text);
        c.offsets.push_back(kept[k].position->start - first);
        if (sources) sources->push_back(static_cast<uint32_t>(k));
      }
      constraints.push_back(std::move(c));
    }
    begin = end;
  };
  for (size_t k = 0; k < kept.size(); ++k) {
    const Token& token = kept[k];
    bool segmented = false;
    if (!token.text.empty()) {
      size_t i = 0;
      segmented = language.is_segmented_char(utf8_next(token.text, i));
    }
    if (!token.position || !segmented) {
      flush();
      begin = end = k + 1;
      continue;
    }
    const TokenPosition pos = *token.position;
    if (end > begin) {
      const TokenPosition last = *kept[end - 1].position;
      // Joins only when last.start < start < last.start + max(last.length, 1);
      // written as a difference so that huge values cannot wrap.
      const bool inside = pos.start > last.start &&
                          pos.start - last.start < std::max<uint64_t>(last.length, 1);
      if (!inside) flush();
    }
    end = k + 1;
  }
  flush();
  return constraints;
}

namespace {

// What verifying costs, in phrase checks of a few nanoseconds: a probe into
// a term's starts is one, a start read is one. Whether a term is in the
// document is a search forward from where its list was left, whose first
// read misses the cache on a large index: as much time as a dozen probes.
// Reading its posting, where its place in the stored data is found again,
// costs as much; one a posting stepped over when it lies a few postings
// after the last one read.
constexpr uint64_t kPresenceChecks = 16;
constexpr uint64_t kPostingReadChecks = 16;
// Up to this many postings on, stepping over them beats finding the place.
constexpr uint64_t kPostingSteps = 6;
// Looking up a constraint's result (its field's place and a read).
constexpr uint64_t kResultLookupChecks = 1;

// A probe into `n` starts is a binary search: a check, and one more every
// four halvings.
uint64_t probe_checks(size_t n) { return 1 + static_cast<uint64_t>(std::bit_width(n)) / 4; }

// Tables keyed by an id or a pair of ids.
template <typename V>
using IdTable = StampedTable<uint64_t, V, IntHash>;


// One term's sorted distinct starts in a field of the document at hand.
// Reading a start and searching for one are steps.
class StartList {
 public:
  StartList(const uint64_t* first, size_t size) : first_(first), size_(size) {}
  size_t size() const { return size_; }
  uint64_t operator[](size_t i) const {
    return first_[i];
  }
  uint64_t front() const { return (*this)[0]; }
  uint64_t back() const { return (*this)[size_ - 1]; }
  // The place of the first start not below `value`.
  size_t lower_bound(uint64_t value) const {
    return static_cast<size_t>(std::lower_bound(first_, first_ + size_, value) - first_);
  }
  bool contains(uint64_t value) const {
    return std::binary_search(first_, first_ + size_, value);
  }

 private:
  const uint64_t* first_;
  size_t size_;
};

}  // namespace

// Index term ids to the numbers of a clause's distinct constraint terms: an
// open-addressed table of one word a slot, keyed per table.
class DistinctIds {
 public:
  // Room for `count` terms, at most two thirds full.
  void reserve(size_t count) { slots_.assign(capacity_for(count), kEmpty); }
  static uint64_t bytes_for(size_t count) { return capacity_for(count) * sizeof(uint64_t); }
  // The number of `term`, inserted as `fresh` when absent.
  uint32_t find_or_add(TermId term, uint32_t fresh) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash_(term) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kEmpty) {
        slots_[i] = (uint64_t{term} << 32) | fresh;
        return fresh;
      }
      if ((slots_[i] >> 32) == term) return static_cast<uint32_t>(slots_[i]);
    }
  }
  // The number of `term`, or kNone.
  uint32_t find(TermId term) const {
    if (slots_.empty()) return kNone;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash_(term) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kEmpty) return kNone;
      if ((slots_[i] >> 32) == term) return static_cast<uint32_t>(slots_[i]);
    }
  }
  static constexpr uint32_t kNone = static_cast<uint32_t>(-1);

 private:
  static size_t capacity_for(size_t count) {
    size_t capacity = 16;
    while (2 * capacity < 3 * count) capacity *= 2;
    return capacity;
  }
  // No term id is 2^32 - 1 with a number of 2^32 - 1: far beyond any index.
  static constexpr uint64_t kEmpty = UINT64_MAX;
  std::vector<uint64_t> slots_;
  IntHash hash_;
};

// The distinct terms of a clause's constraints, each found in the index once,
// and, per field verified, each one's list and where its search last ended,
// and its starts in the document at hand. Everything is in flat arrays by a
// distinct term's number, so that a long run costs a few words a term and
// no allocation of its own; the memory is held from the meter.
struct PhraseCache::State {
  static constexpr uint32_t kNone = DistinctIds::kNone;
  static constexpr uint64_t kUnknownList = UINT64_MAX;
  static constexpr uint64_t kNoList = UINT64_MAX - 1;
  static constexpr uint8_t kHasRead = 1;    // `read` holds the posting at `read_at`
  static constexpr uint8_t kPresent = 2;    // of `stamp`: present with positions
  static constexpr uint8_t kStartsRead = 4;  // of `stamp`: [begin, begin + size) of starts

  // A distinct term in one field: its list (looked up once for the clause),
  // where the search of its documents last ended, the posting last read,
  // and for the document numbered `stamp` whether it is there and its
  // starts.
  struct Slot {
    uint64_t list = kUnknownList;
    const uint8_t* read = nullptr;  // the encoded posting at `read_at`
    uint32_t at = 0;
    uint32_t read_at = 0;
    uint32_t stamp = 0;
    uint32_t begin = 0;
    uint32_t size = 0;
    uint8_t flags = 0;
  };

  // A constraint's distinct term: its number and the smallest and largest
  // of its offsets in the constraint.
  struct ConstraintTerm {
    uint32_t id;
    uint64_t min_offset;
    uint64_t max_offset;
  };

  bool prepared = false;
  HeldMemory held;
  // By distinct number: the index term and its document frequency.
  std::vector<TermId> term_ids;
  std::vector<uint32_t> dfs;
  DistinctIds distinct_of;
  // Per constraint k: its distinct terms, the rarest first (a document that
  // lacks one of them is turned down before any start is read), in
  // cterms[cterm_begin[k], cterm_begin[k + 1]), and per position the place
  // of its term among them, in term_places from place_begin[k]. Empty for a
  // constraint equal to an earlier one, which stands for it, and for one
  // with a term the index lacks, which never stands.
  std::vector<ConstraintTerm> cterms;
  std::vector<uint32_t> cterm_begin;
  std::vector<uint32_t> term_places;
  std::vector<uint32_t> place_begin;
  // Per constraint, how many of the clause's constraints equal it (0 for
  // those an earlier one stands for, and those that never stand).
  std::vector<uint32_t> copies;
  // The constraints holding each distinct term, ascending:
  // holding[holding_begin[id], holding_begin[id + 1]).
  std::vector<uint32_t> holding_begin;
  std::vector<uint32_t> holding;

  // Per field verified, a slot per distinct term and a result per
  // constraint: (stamp << 1) | verified, of the document at hand when its
  // stamp is `stamp` (0: none yet).
  std::vector<FieldId> slot_fields;
  std::vector<std::vector<Slot>> slots;
  std::vector<std::vector<uint64_t>> results;

  bool has_doc = false;
  DocId doc = 0;
  uint32_t stamp = 0;
  std::vector<uint64_t> starts;  // of the document at hand
  HeldMemory starts_held;

  explicit State(WorkMeter* meter) : held(meter), starts_held(meter) {}

  // Drops the entries of another document.
  void move_to(DocId d) {
    if (has_doc && d == doc) return;
    has_doc = true;
    doc = d;
    ++stamp;
    starts.clear();
  }

  // `ids`, when not empty, holds the index term of every position of every
  // constraint in order (kNoTerm where the index lacks it), as the clause's
  // expansion found them; otherwise each is looked up. False once the meter
  // ran out.
  bool prepare(std::span<const PhraseConstraint> constraints, const InvertedIndex& index,
               std::span<const TermId> ids, MeteredSteps& checks) {
    prepared = true;
    size_t entries = 0;
    for (const PhraseConstraint& c : constraints) entries += c.offsets.size();
    // Every array below, at its largest: a distinct term per position.
    constexpr uint64_t kPerEntry = sizeof(uint32_t) * 2 + sizeof(ConstraintTerm) +
                                   sizeof(TermId) + sizeof(uint32_t) * 4;
    const uint64_t kept = kPerEntry * entries + DistinctIds::bytes_for(entries) +
                          sizeof(uint32_t) * 4 * (constraints.size() + 1);
    // And while they are made: the constraints by hash (a table of 16-byte
    // slots, at most half full, its old slots beside the new as it grows),
    // the chains of equal hashes, where each one's terms begin, and a
    // constraint's places and each term's place.
    const uint64_t making = 3 * 16 * 2 * (uint64_t{constraints.size()} + 1) +
                            (sizeof(uint32_t) + sizeof(size_t)) * constraints.size() +
                            2 * sizeof(uint32_t) * entries;
    if (!held.hold(kept + making)) return false;
    distinct_of.reserve(entries);
    // At most a distinct term a position: made room for once, not grown.
    term_ids.reserve(entries);
    dfs.reserve(entries);
    cterms.reserve(entries);
    term_places.reserve(entries);
    cterm_begin.reserve(constraints.size() + 1);
    place_begin.reserve(constraints.size() + 1);
    copies.assign(constraints.size(), 0);
    // Constraints by a keyed hash of their terms and offsets, so that equal
    // ones (a word repeated in the clause) are verified once; a match of the
    // hash is confirmed by comparing the two.
    const HashKeys keys = next_hash_keys();
    IdTable<uint32_t> first_by_hash;  // and the chain of those after it
    std::vector<uint32_t> same_hash_next(constraints.size(), kNone);
    std::vector<uint32_t> places;
    std::vector<uint32_t> place_of;  // by distinct number
    // Where each constraint's index terms begin in `ids`.
    std::vector<size_t> ids_at(ids.empty() ? 0 : constraints.size());
    size_t id_at = 0;
    for (size_t k = 0; k < constraints.size(); ++k) {
      const PhraseConstraint& c = constraints[k];
      // With the index terms given, the texts may be gone.
      const size_t positions = c.offsets.size();
      cterm_begin.push_back(static_cast<uint32_t>(cterms.size()));
      place_begin.push_back(static_cast<uint32_t>(term_places.size()));
      checks.step(positions);
      uint64_t hash = positions;
      places.clear();
      bool stands = true;
      if (!ids.empty()) ids_at[k] = id_at;
      for (size_t i = 0; i < positions; ++i) {
        std::optional<TermId> term;
        if (ids.empty()) {
          term = index.find(c.terms[i]);
        } else if (ids[id_at + i] != kNoTerm) {
          term = ids[id_at + i];
        }
        if (!term) {
          stands = false;
          continue;
        }
        const uint32_t id = distinct_of.find_or_add(*term, static_cast<uint32_t>(term_ids.size()));
        if (id == term_ids.size()) {
          term_ids.push_back(*term);
          dfs.push_back(index.term(*term).document_frequency());
        }
        places.push_back(id);
        hash = siphash13_u64(keys, hash ^ id);
        hash = siphash13_u64(keys, hash ^ c.offsets[i]);
      }
      id_at += positions;
      if (!stands) continue;
      // Equal texts are equal index terms, and every term is in the index.
      auto same = [&](uint32_t j) {
        const PhraseConstraint& o = constraints[j];
        if (o.offsets != c.offsets) return false;
        if (ids.empty()) return o.terms == c.terms;
        return std::equal(ids.begin() + ids_at[j], ids.begin() + ids_at[j] + positions,
                          ids.begin() + ids_at[k]);
      };
      uint32_t* first = first_by_hash.find(hash);
      bool fresh = true;
      for (uint32_t j = first ? *first : kNone; j != kNone; j = same_hash_next[j]) {
        if (same(j)) {
          ++copies[j];
          fresh = false;
          break;
        }
      }
      if (!fresh) continue;
      if (first) {
        same_hash_next[k] = *first;
        *first = static_cast<uint32_t>(k);
      } else {
        first_by_hash.put(hash, static_cast<uint32_t>(k));
      }
      copies[k] = 1;
      // The distinct terms in order of first position, then the rarest
      // first; a term held twice by one constraint counts it once.
      const size_t d_begin = cterms.size();
      if (place_of.size() < term_ids.size()) place_of.resize(term_ids.size(), kNone);
      for (size_t i = 0; i < places.size(); ++i) {
        if (place_of[places[i]] != kNone) continue;
        place_of[places[i]] = 0;
        cterms.push_back(ConstraintTerm{places[i], c.offsets[i], c.offsets[i]});
      }
      const auto d = cterms.begin() + static_cast<ptrdiff_t>(d_begin);
      checks.step(static_cast<uint64_t>(cterms.end() - d));
      std::stable_sort(d, cterms.end(), [this](const ConstraintTerm& a, const ConstraintTerm& b) {
        return dfs[a.id] < dfs[b.id];
      });
      // Distinct numbers are dense: an array finds their places, and only
      // this constraint's entries are read.
      for (uint32_t j = 0; j < cterms.size() - d_begin; ++j) place_of[d[j].id] = j;
      for (size_t i = 0; i < places.size(); ++i) {
        const uint32_t j = place_of[places[i]];
        term_places.push_back(j);
        d[j].min_offset = std::min(d[j].min_offset, c.offsets[i]);
        d[j].max_offset = std::max(d[j].max_offset, c.offsets[i]);
      }
      for (auto t = d; t != cterms.end(); ++t) place_of[t->id] = kNone;
    }
    cterm_begin.push_back(static_cast<uint32_t>(cterms.size()));
    place_begin.push_back(static_cast<uint32_t>(term_places.size()));
    // The constraints of each distinct term, by counting.
    holding_begin.assign(term_ids.size() + 1, 0);
    for (size_t k = 0; k < constraints.size(); ++k) {
      for (uint32_t t = cterm_begin[k]; t < cterm_begin[k + 1]; ++t) ++holding_begin[cterms[t].id + 1];
    }
    for (size_t id = 0; id < term_ids.size(); ++id) holding_begin[id + 1] += holding_begin[id];
    holding.resize(cterms.size());
    std::vector<uint32_t>& next = place_of;  // reused: the next free place per term
    next.assign(holding_begin.begin(), holding_begin.end() - 1);
    for (size_t k = 0; k < constraints.size(); ++k) {
      for (uint32_t t = cterm_begin[k]; t < cterm_begin[k + 1]; ++t) {
        holding[next[cterms[t].id]++] = static_cast<uint32_t>(k);
      }
    }
    return held.hold(kept);
  }

  static constexpr size_t kNoField = static_cast<size_t>(-1);

  // The place of `field` among the fields verified, or kNoField.
  size_t field_place(FieldId field) const {
    for (size_t f = 0; f < slot_fields.size(); ++f) {
      if (slot_fields[f] == field) return f;
    }
    return kNoField;
  }

  // The place of `field`, its slots and results made (and held) the first
  // time it is verified, at a phrase check a few of them; kNoField once the
  // meter ran out.
  size_t make_field(FieldId field, MeteredSteps& checks) {
    if (const size_t f = field_place(field); f != kNoField) return f;
    const size_t constraints = copies.size();
    if (!checks.step((term_ids.size() + constraints) / 4 + 1) ||
        !held.add(bytes_of<Slot>(term_ids.size()) + bytes_of<uint64_t>(constraints) +
                  sizeof(std::vector<Slot>) + sizeof(std::vector<uint64_t>) +
                  sizeof(FieldId))) {
      return kNoField;
    }
    slot_fields.push_back(field);
    slots.emplace_back(term_ids.size());
    results.emplace_back(constraints, 0);
    return slot_fields.size() - 1;
  }

  // The stored result of constraint `k` in the field at place `f` for the
  // document at hand, or nullopt.
  std::optional<bool> result(size_t f, size_t k) const {
    if (f == kNoField || k >= results[f].size()) return std::nullopt;
    const uint64_t r = results[f][k];
    if ((r >> 1) != stamp) return std::nullopt;
    return (r & 1) != 0;
  }
  void set_result(size_t f, size_t k, bool verified) {
    if (k >= results[f].size()) results[f].resize(k + 1, 0);
    results[f][k] = (uint64_t{stamp} << 1) | (verified ? 1 : 0);
  }

  // Whether the list of distinct term `id` in `field` holds the document at
  // hand, left at its place there. The documents of a clause come in
  // ascending order, so each list is searched forward from where it was
  // left (from its start when asked out of order).
  bool find_in_doc(Slot& s, uint32_t id, FieldId field, const InvertedIndex& index) {
    if (s.list == kUnknownList) {
      const std::optional<FieldPostings> list = index.term(term_ids[id]).in_field(field);
      s.list = list ? list->list_id() : kNoList;
    }
    if (s.list == kNoList) return false;
    const std::span<const DocId> docs = index.list(s.list).documents();
    const DocId* begin = docs.data();
    const DocId* from = begin + s.at;
    if (from != begin && *(from - 1) >= doc) from = begin;
    const DocId* found = gallop_lower_bound(from, begin + docs.size(), doc);
    s.at = static_cast<uint32_t>(found - begin);
    return found != begin + docs.size() && *found == doc;
  }

  // The posting where find_in_doc left `s`.
  Posting read_posting(Slot& s, const InvertedIndex& index, MeteredSteps& checks) {
    if ((s.flags & kHasRead) && s.read_at <= s.at && s.at - s.read_at <= kPostingSteps) {
      checks.step(s.at - s.read_at);
      for (; s.read_at < s.at; ++s.read_at) s.read = posting_code::skip(s.read);
    } else {
      checks.step(kPostingReadChecks);
      s.read = index.list(s.list).at(s.at).data();
      s.read_at = s.at;
      s.flags |= kHasRead;
    }
    return FieldPostings::Iterator::posting_of(doc, s.read);
  }

  // Whether distinct term `id` stands in `field` of the document at hand,
  // with positions: its posting, looked up once per document.
  bool present_in_doc(Slot& s, uint32_t id, FieldId field, const InvertedIndex& index,
                      MeteredSteps& checks) {
    if (s.stamp == stamp) return s.flags & kPresent;
    s.stamp = stamp;
    s.flags &= kHasRead;
    checks.step(kPresenceChecks);
    if (find_in_doc(s, id, field, index) && !read_posting(s, index, checks).positions.empty()) {
      s.flags |= kPresent;
    }
    return s.flags & kPresent;
  }

  // The sorted distinct starts of a present posting, read once per
  // document; false once the meter ran out.
  bool read_starts(Slot& s, MeteredSteps& checks) {
    if (s.flags & kStartsRead) return true;
    s.flags |= kStartsRead;
    // The posting read last is this document's.
    const PositionList positions = FieldPostings::Iterator::posting_of(doc, s.read).positions;
    if (!room_held(starts, positions.size(), starts_held)) return false;
    s.begin = static_cast<uint32_t>(starts.size());
    for (TokenPosition p : positions) starts.push_back(p.start);
    auto first = starts.begin() + static_cast<ptrdiff_t>(s.begin);
    if (!std::is_sorted(first, starts.end())) std::sort(first, starts.end());
    starts.erase(std::unique(first, starts.end()), starts.end());
    s.size = static_cast<uint32_t>(starts.size() - s.begin);
    return checks.step(positions.size());
  }

  // Whether constraint `k` stands in `field` of the document at hand.
  // REQUIRES: no earlier constraint equals it, and it has no term the index
  // lacks.
  bool verify(const PhraseConstraint& c, size_t k, FieldId field, const InvertedIndex& index,
              MeteredSteps& checks) {
    const size_t f = make_field(field, checks);
    if (f == kNoField) return false;
    std::vector<Slot>& sl = slots[f];
    const std::span<const ConstraintTerm> d(cterms.data() + cterm_begin[k],
                                            cterm_begin[k + 1] - cterm_begin[k]);
    // The rarest first: most documents lack one of its terms.
    for (const ConstraintTerm& t : d) {
      if (!checks.step()) return false;
      if (!present_in_doc(sl[t.id], t.id, field, index, checks)) return false;
    }
    // Every term's starts are read before any is viewed: `starts` may move.
    for (const ConstraintTerm& t : d) {
      if (!read_starts(sl[t.id], checks)) return false;
    }
    // The starts of the constraint's j-th distinct term.
    auto starts_of = [&](size_t j) {
      const Slot& s = sl[d[j].id];
      return StartList(starts.data() + s.begin, s.size);
    };
    // The bases every term allows: a term stands at base + offset only
    // between its first and its last start, for each of its offsets. This
    // also keeps every probed sum within 64 bits.
    if (!checks.step(d.size())) return false;
    uint64_t lowest = 0;
    uint64_t highest = UINT64_MAX;
    size_t anchor = 0;
    size_t anchor_size = SIZE_MAX;
    for (size_t j = 0; j < d.size(); ++j) {
      const StartList s = starts_of(j);
      if (s.back() < d[j].max_offset) return false;
      highest = std::min(highest, s.back() - d[j].max_offset);
      if (s.front() > d[j].min_offset) lowest = std::max(lowest, s.front() - d[j].min_offset);
      if (s.size() < anchor_size) {
        anchor = j;
        anchor_size = s.size();
      }
    }
    if (lowest > highest) return false;
    // The anchor's starts below the lowest base are passed over by a search,
    // not a walk: every constraint holding the term would walk them again.
    const StartList anchors = starts_of(anchor);
    const uint64_t anchor_offset = d[anchor].min_offset;
    const uint64_t first_start = lowest + anchor_offset;  // at most its last start
    const uint32_t* at = term_places.data() + place_begin[k];
    const size_t positions = c.offsets.size();
    if (!checks.step(probe_checks(anchors.size()))) return false;
    for (size_t j = anchors.lower_bound(first_start); j < anchors.size(); ++j) {
      const uint64_t base = anchors[j] - anchor_offset;
      if (base > highest) break;
      bool passes = true;
      for (size_t i = 0; i < positions && passes; ++i) {
        if (at[i] == anchor && c.offsets[i] == anchor_offset) continue;
        const StartList s = starts_of(at[i]);
        if (!checks.step(probe_checks(s.size()))) return false;
        passes = s.contains(base + c.offsets[i]);
      }
      if (passes) return true;
    }
    return false;
  }
};

// The state is made on first use: most clauses have no constraints.
PhraseCache::PhraseCache(std::span<const TermId> term_ids) : term_ids_(term_ids) {}
PhraseCache::~PhraseCache() = default;

PhraseCache::State& PhraseCache::state(WorkMeter* meter) {
  if (!state_) state_ = std::make_unique<State>(meter);
  return *state_;
}

std::optional<bool> PhraseCache::find(size_t constraint, FieldId field, DocId doc) const {
  if (!state_ || !state_->has_doc || doc != state_->doc) return std::nullopt;
  return state_->result(state_->field_place(field), constraint);
}

bool PhraseConstraint::verify(const InvertedIndex& index, FieldId field, DocId doc) const {
  PhraseCache cache;
  MeteredSteps checks(nullptr, WorkMeter::kPhraseChecks);
  PhraseCache::State& s = cache.state(nullptr);
  s.prepare(std::span<const PhraseConstraint>(this, 1), index, {}, checks);
  if (s.copies[0] == 0) return false;  // a term the index lacks
  s.move_to(doc);
  return s.verify(*this, 0, field, index, checks);
}

double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                     TermId term, FieldId field, DocId doc, const InvertedIndex& index,
                     WorkMeter* meter) {
  PhraseCache::State& s = cache.state(meter);
  MeteredSteps checks(meter, WorkMeter::kPhraseChecks);
  if (!s.prepared && !s.prepare(constraints, index, cache.term_ids_, checks)) return 1.0;
  const uint32_t distinct = s.distinct_of.find(term);
  if (distinct == PhraseCache::State::kNone) return 1.0;
  s.move_to(doc);
  // Doubling is exact up to the largest power of two and then infinite,
  // whatever the order of the verified constraints.
  int verified = 0;
  size_t f = s.field_place(field);
  for (uint32_t h = s.holding_begin[distinct]; h < s.holding_begin[distinct + 1]; ++h) {
    const uint32_t k = s.holding[h];
    if (!checks.step(kResultLookupChecks)) return 1.0;
    const std::optional<bool> known = s.result(f, k);
    bool result;
    if (known) {
      result = *known;
    } else {
      result = s.verify(constraints[k], k, field, index, checks);
      if (meter && meter->exhausted()) return 1.0;
      // Verifying made the field's place.
      f = s.field_place(field);
      s.set_result(f, k, result);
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
