// `search_ranked` as a plan (each clause's search-time terms, their
// expansion into index terms and their posting lists, the prohibited
// documents) and an evaluation (the required documents, then scoring), both
// charging one WorkMeter. The document sets are ascending id lists: the
// posting lists come in that order, so unions and intersections are merges,
// never hash lookups.
#include "search.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "hash.h"
#include "hits.h"
#include "normalizer.h"
#include "ranking.h"
#include "term_escape.h"
#include "token_set.h"
#include "utf8.h"

namespace tesk {
namespace {

// The index terms a clause's expansion listed: an open-addressed table of
// ids, at most half full, its memory held from the meter (what it takes
// grows with the terms listed, not with the index).
class ListedTerms {
 public:
  explicit ListedTerms(WorkMeter* meter) : held_(meter) {}

  // True when `id` was not listed before (it is now); false when it was, or
  // once the meter ran out (out_of_room).
  bool insert(TermId id) {
    if (2 * (size_ + 1) > slots_.size() && !grow()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash_(id) & mask;; i = (i + 1) & mask) {
      if (slots_[i] == kEmpty) {
        slots_[i] = id;
        ++size_;
        return true;
      }
      if (slots_[i] == id) return false;
    }
  }
  bool out_of_room() const { return out_of_room_; }

 private:
  // No index holds 2^32 - 1 terms: their texts would not fit in memory.
  static constexpr TermId kEmpty = static_cast<TermId>(-1);

  bool grow() {
    const size_t capacity = slots_.empty() ? 16 : 2 * slots_.size();
    // The old slots stay beside the new while they move.
    if (!held_.hold(bytes_of<TermId>(capacity + slots_.size()))) {
      out_of_room_ = true;
      return false;
    }
    std::vector<TermId> old(capacity, kEmpty);
    old.swap(slots_);
    size_ = 0;
    for (TermId id : old) {
      if (id != kEmpty) insert(id);
    }
    held_.hold(bytes_of<TermId>(capacity));
    return true;
  }

  std::vector<TermId> slots_;
  size_t size_ = 0;
  bool out_of_room_ = false;
  IntHash hash_;
  HeldMemory held_;
};

// Under a code list holding "tr", tokens emitted at one start (one word
// folded by each member) are alternatives of one group: the group numbers
// the distinct starts in order of first appearance, the variant counts the
// earlier tokens at that start.
std::vector<std::optional<TermVariant>> start_variants(std::span<const Token> kept) {
  std::vector<std::optional<TermVariant>> variants(kept.size());
  std::unordered_map<uint64_t, TermVariant, IntHash> seen_starts;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i].position) continue;
    auto [it, inserted] =
        seen_starts.try_emplace(kept[i].position->start,
                                TermVariant{static_cast<uint32_t>(seen_starts.size()), 0});
    if (!inserted) ++it->second.variant;
    variants[i] = it->second;
  }
  return variants;
}

// Marks the terms whose variant is the only one of its group among `terms`
// (a word both foldings give alike is one alternative), and those that are
// the only term of their group.
void mark_lone_variants(std::vector<ExpandedTerm>& terms) {
  // group -> its first variant, whether another one came, and its terms.
  struct Group {
    uint64_t variant;
    bool others;
    uint64_t terms;
  };
  std::unordered_map<uint64_t, Group, IntHash> groups;
  for (const ExpandedTerm& t : terms) {
    if (!t.variant) continue;
    auto it = groups.try_emplace(t.variant->group, Group{t.variant->variant, false, 0}).first;
    if (it->second.variant != t.variant->variant) it->second.others = true;
    ++it->second.terms;
  }
  for (ExpandedTerm& t : terms) {
    if (!t.variant) continue;
    const Group& g = groups.find(t.variant->group)->second;
    t.alone = !g.others;
    t.solo = g.terms == 1;
  }
}

// Keeps the members of `into` that `other` holds, in place; the smaller list
// is walked and each member found by galloping forward in the larger one.
void intersect(std::vector<DocId>& into, const std::vector<DocId>& other) {
  const bool into_walked = into.size() <= other.size();
  const std::vector<DocId>& walked = into_walked ? into : other;
  const std::vector<DocId>& probed = into_walked ? other : into;
  size_t kept = 0;
  const DocId* at = probed.data();
  const DocId* const end = probed.data() + probed.size();
  for (DocId d : walked) {
    at = gallop_lower_bound(at, end, d);
    if (at == end) break;
    // Every member kept lies at or before where either walk has reached.
    if (*at == d) into[kept++] = d;
  }
  into.resize(kept);
}

// A set of documents, one bit each: the prohibited documents, filled as
// each prohibited clause is expanded, so that a clause costs its postings
// and no list of its own.
class DocumentBits {
 public:
  explicit DocumentBits(WorkMeter& meter) : held_(&meter) {}

  // Adds the documents of `lists`; false once the meter ran out.
  bool add(const SearchIndex& index, const ClauseLists& lists, WorkMeter& meter) {
    if (!meter.charge(WorkMeter::kPostings, reading_charge(lists))) return false;
    if (lists.lists.empty()) return true;  // no member: the set stays empty
    if (words_.empty()) {
      // Zeroed once: charged as a posting a few words.
      const size_t words = index.document_rows() / 64 + 1;
      if (!meter.charge(WorkMeter::kPostings, words / 8) ||
          !held_.hold(bytes_of<uint64_t>(words))) {
        return false;
      }
      words_.assign(words, 0);
    }
    for (const ClauseList& l : lists.lists) {
      for (DocId d : index.inverted_index().list(l.list).documents()) {
        words_[d / 64] |= uint64_t{1} << (d % 64);
      }
    }
    return true;
  }

  bool empty() const { return words_.empty(); }
  const std::vector<uint64_t>& words() const { return words_; }


  // Whether `doc` is a member. REQUIRES: !empty().
  bool contains(DocId doc) const { return (words_[doc / 64] >> (doc % 64)) & 1; }

  // The members, ascending, added to what `held` holds; false once the
  // meter ran out.
  bool to_list(std::vector<DocId>& out, HeldMemory& held) const {
    uint64_t count = 0;
    for (uint64_t w : words_) count += static_cast<uint64_t>(std::popcount(w));
    if (!held.add(bytes_of<DocId>(count))) return false;
    out.reserve(static_cast<size_t>(count));
    for (size_t w = 0; w < words_.size(); ++w) {
      for (uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        out.push_back(static_cast<DocId>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
      }
    }
    return true;
  }

 private:
  HeldMemory held_;
  std::vector<uint64_t> words_;
};

// What a clause's expansion depends on: clauses of one query with equal
// keys share their terms and expansion, whatever their boost, fields or
// presence. A wildcard clause ignores its edit distance, as its expansion
// does.
struct ExpansionKey {
  std::string_view term;
  bool use_pipeline;
  bool has_wildcard;
  std::optional<uint64_t> edit_distance;

  static ExpansionKey of(const Clause& clause) {
    return ExpansionKey{clause.term, clause.use_pipeline, clause.has_wildcard,
                        clause.has_wildcard ? std::nullopt : clause.edit_distance};
  }
  friend bool operator==(const ExpansionKey&, const ExpansionKey&) = default;
};

struct ExpansionKeyHash {
  TextHash text;
  size_t operator()(const ExpansionKey& k) const {
    size_t h = text(k.term);
    h ^= (k.use_pipeline ? 1u : 0u) | (k.has_wildcard ? 2u : 0u);
    if (k.edit_distance) h ^= std::hash<uint64_t>{}(*k.edit_distance) * 0x9E3779B97F4A7C15ull;
    return h;
  }
};

struct FieldLists;

// The lists of one expansion in every field, field by field (each field's
// in term order): made once a second clause names other fields for the same
// terms, so that each clause from then on costs the lists it takes, not a
// lookup of every term in its fields.
struct ListsByField {
  explicit ListsByField(WorkMeter* meter) : held(meter) {}
  std::vector<uint32_t> starts;  // per field id, where its lists begin; one more at the end
  std::vector<ClauseList> lists;
  std::vector<uint32_t> sizes;  // each list's postings (below 2^32: a posting a document)
  bool alternatives = false;  // of the terms, as ClauseLists has it
  HeldMemory held;
};

// The terms of one expansion key and the index terms they stand for, with
// their lists in every field once a clause without a field asked for them.
// Only the phrase constraints of the search-time terms are kept, with the
// index term of each of their positions.
struct Expansion {
  explicit Expansion(WorkMeter* meter) : held(meter), expanded_held(meter) {}
  std::vector<PhraseConstraint> constraints;
  std::vector<TermId> constraint_term_ids;
  std::vector<ExpandedTerm> expanded;
  FieldLists* every_field = nullptr;
  // Of clauses that name fields: how many sets of fields were gathered, and
  // the lists by field once that is two.
  uint32_t named_field_sets = 0;
  std::unique_ptr<ListsByField> by_field;
  HeldMemory held;  // the terms and constraints
  HeldMemory expanded_held;
};

// The bytes of phrase constraints: their objects, offsets and texts.
uint64_t constraints_bytes(const std::vector<PhraseConstraint>& constraints) {
  uint64_t bytes = bytes_of<PhraseConstraint>(constraints.capacity());
  for (const PhraseConstraint& c : constraints) {
    bytes += bytes_of<uint64_t>(c.offsets.capacity()) + bytes_of<std::string>(c.terms.capacity());
    for (const std::string& t : c.terms) bytes += string_heap_bytes(t);
  }
  return bytes;
}

// The bytes of a clause's search-time terms and constraints.
uint64_t clause_terms_bytes(const ClauseTerms& terms) {
  uint64_t bytes = bytes_of<std::string>(terms.terms.capacity()) +
                   bytes_of<std::optional<TermVariant>>(terms.variants.capacity()) +
                   bytes_of<uint32_t>(terms.constraint_sources.capacity()) +
                   constraints_bytes(terms.constraints);
  for (const std::string& t : terms.terms) bytes += string_heap_bytes(t);
  return bytes;
}

// The posting lists of one expansion in one set of fields, and whether the
// document set of a prohibited or required clause was taken from them: a
// second clause with the same lists and presence adds nothing to its set.
struct FieldLists {
  explicit FieldLists(WorkMeter* meter) : held(meter) {}
  ClauseLists lists;
  bool prohibited_taken = false;
  bool required_taken = false;
  // The scoring clauses that read the lists (but for repeats, which add
  // their first's parts), and whether SharedLists counted them.
  uint32_t readers = 0;
  bool counted = false;
  HeldMemory held;
};

// One clause of the query as the evaluation sees it. A scoring clause equal
// to an earlier one (same lists, presence and boost) adds that one's parts
// again instead of reading the lists: `scored` is shared by the two, filled
// by the first.
struct PlannedClause {
  const Clause* clause;
  const Expansion* expansion;
  FieldLists* lists;
  ScoredParts* scored = nullptr;
  bool first_set = true;  // its presence set is the first from its lists
  bool repeat = false;
};

// A query made ready for scoring: every clause expanded and its lists found,
// the prohibited documents gathered. Planning charges what it does to the
// meter; the evaluation charges the rest.
class QueryPlan : public WorkMeter::Reclaimer {
 public:
  QueryPlan(const SearchIndex& index, WorkMeter& meter)
      : index_(index), meter_(meter), held_(&meter), prohibited_(meter), shared_(&meter) {
    meter_.set_reclaimer(this);
    // The three deques, made empty; the memory floor leaves room for them.
    held_.hold(3 * kDequeBlockBytes);
  }
  ~QueryPlan() { meter_.set_reclaimer(nullptr); }

  // The parts kept for repeated clauses are spare memory: dropped, the
  // repeats read their lists again.
  // So are match records that may still be for nothing: dropped, they are
  // made once the scores are final.
  void reclaim() override {
    for (ScoredParts& s : scored_parts_) {
      s.dropped = true;
      s.parts = std::vector<ScoredParts::Part>();
      s.held.hold(0);
    }
    reclaim_lesser();
  }
  // The parts kept for repeated clauses save a clause's whole work: the
  // records (made again from the lists at the end) and the parts kept of
  // lists give way to them.
  void reclaim_lesser() override {
    if (state_ != nullptr && state_->records_spare && !state_->records_dropped) {
      state_->drop_records();
    }
    shared_.reclaim();
  }

  // Plans every clause of `query`, in order; false once the meter ran out,
  // or when the postings the evaluation must read plainly pass it.
  bool make(const Query& query);

  // The ranked hits. REQUIRES: make() succeeded. False (and no hits) once
  // the meter ran out.
  bool evaluate(std::shared_ptr<const SearchIndex> shared, RankedHits& hits);

 private:
  // Whether scoring cannot run the meter out, from what is known before it
  // starts: no phrase constraint (whose checks only verifying tells), the
  // most postings each clause can charge and the most memory its way of
  // scoring can hold.
  bool finishes_for_certain() const;

  Expansion& expansion_of(const Clause& clause);
  FieldLists& lists_of(Expansion& expansion, const Clause& clause);
  // The lists of `expansion` by field (expansion.by_field); false once the
  // meter ran out.
  bool make_lists_by_field(Expansion& expansion);
  // The lists of `expansion` in `fields` taken from expansion.by_field into
  // `out`, in the order a gathering makes them (term, then the fields'
  // order); false once the meter ran out.
  bool take_lists_by_field(const Expansion& expansion, std::span<const FieldId> fields,
                           FieldLists& out);

  const SearchIndex& index_;
  WorkMeter& meter_;
  // The plan's own structures below, each entry held as it is made.
  HeldMemory held_;
  // Deques: plans refer to their entries while more are added.
  std::deque<Expansion> expansions_;
  std::unordered_map<ExpansionKey, Expansion*, ExpansionKeyHash> expansion_by_key_;
  std::deque<FieldLists> field_lists_;
  // (expansion, field ids) -> lists, for clauses with fields.
  std::map<std::pair<const Expansion*, std::vector<FieldId>>, FieldLists*> lists_by_key_;
  std::vector<PlannedClause> clauses_;
  // (lists, presence, boost's bits) -> the first scoring clause with them.
  std::map<std::tuple<const FieldLists*, Presence, uint64_t>, size_t> scoring_by_key_;
  std::deque<ScoredParts> scored_parts_;
  DocumentBits prohibited_;
  size_t scoring_clauses_ = 0;
  SharedLists shared_;
  bool sharing_ = false;  // two or more scoring clauses read their lists
  SearchState* state_ = nullptr;  // while evaluating
};

Expansion& QueryPlan::expansion_of(const Clause& clause) {
  auto [it, fresh] = expansion_by_key_.try_emplace(ExpansionKey::of(clause), nullptr);
  if (fresh) {
    if (!held_.add(kHashNodeBytes<decltype(expansion_by_key_)> + kDequeEntryBytes<Expansion>)) {
      // No entry is left without its expansion.
      expansion_by_key_.erase(it);
      return expansions_.emplace_back(&meter_);
    }
    Expansion& e = expansions_.emplace_back(&meter_);
    it->second = &e;
    ClauseTerms terms = clause_terms(clause, *index_.language());
    if (!e.held.hold(clause_terms_bytes(terms))) return e;
    std::vector<TermId> exact_ids;
    const bool phrases = !terms.constraints.empty();
    e.expanded = expand_clause_terms(index_, clause, terms, &meter_, &e.expanded_held,
                                     phrases ? &exact_ids : nullptr);
    if (phrases && e.held.add(bytes_of<TermId>(terms.constraint_sources.size()))) {
      e.constraint_term_ids.reserve(terms.constraint_sources.size());
      for (uint32_t source : terms.constraint_sources) {
        e.constraint_term_ids.push_back(exact_ids[source]);
      }
      // Verification reads the index terms, not the texts.
      for (PhraseConstraint& c : terms.constraints) c.terms = std::vector<std::string>();
    }
    // Only the constraints are read from now on.
    e.constraints = std::move(terms.constraints);
    e.held.hold(constraints_bytes(e.constraints) +
                bytes_of<TermId>(e.constraint_term_ids.capacity()));
  }
  return *it->second;
}

FieldLists& QueryPlan::lists_of(Expansion& expansion, const Clause& clause) {
  ClauseFields fields;
  fields.every = clause.fields.empty();
  FieldLists** slot = &expansion.every_field;
  if (!fields.every) {
    for (const std::string& name : clause.fields) {
      if (std::optional<FieldId> id = index_.find_field(name)) fields.ids.push_back(*id);
    }
    auto [it, fresh] = lists_by_key_.try_emplace({&expansion, fields.ids}, nullptr);
    slot = &it->second;
    if (fresh && !held_.add(kTreeNodeBytes<decltype(lists_by_key_)> +
                            bytes_of<FieldId>(fields.ids.capacity()))) {
      return field_lists_.emplace_back(&meter_);
    }
  }
  if (*slot == nullptr) {
    if (!held_.add(kDequeEntryBytes<FieldLists>)) {
      return field_lists_.emplace_back(&meter_);
    }
    FieldLists& l = field_lists_.emplace_back(&meter_);
    *slot = &l;
    if (!fields.every && expansion.named_field_sets++ >= 1) {
      if (!expansion.by_field && !make_lists_by_field(expansion)) return l;
      take_lists_by_field(expansion, fields.ids, l);
      return l;
    }
    gather_clause_lists(index_.inverted_index(), expansion.expanded, fields, l.lists, &meter_,
                        &l.held);
    std::vector<ClauseList>& lists = l.lists.lists;
    if (lists.capacity() > lists.size() + lists.size() / 4) {
      lists.shrink_to_fit();
      l.held.hold(allocated_bytes(bytes_of<ClauseList>(lists.capacity())));
    }
  }
  return **slot;
}

bool QueryPlan::make_lists_by_field(Expansion& expansion) {
  const InvertedIndex& inverted = index_.inverted_index();
  // Every list of the terms, in term-then-field order: those of a clause of
  // every field where one was gathered, else gathered here.
  ClauseLists gathered;
  HeldMemory gathered_held(&meter_);
  const ClauseLists* every = nullptr;
  if (expansion.every_field != nullptr && !meter_.exhausted()) {
    every = &expansion.every_field->lists;
  } else {
    ClauseFields fields;
    fields.every = true;
    if (!gather_clause_lists(inverted, expansion.expanded, fields, gathered, &meter_,
                             &gathered_held)) {
      return false;
    }
    every = &gathered;
  }
  const size_t field_count = index_.field_count();
  // A pass over the fields, and two over the lists: counted, then placed.
  HeldMemory made(&meter_);
  if (!meter_.charge(WorkMeter::kPostings, field_count / 8 + 1 + 2 * every->lists.size()) ||
      !made.hold(allocated_bytes(sizeof(ListsByField)))) {
    return false;
  }
  expansion.by_field = std::make_unique<ListsByField>(&meter_);
  ListsByField& by = *expansion.by_field;
  const uint64_t lists = every->lists.size();
  // Beside the lists by field, their sizes and each one's field while they
  // are placed, and where each field's next goes.
  const uint64_t kept = saturating_add(bytes_of<uint32_t>(field_count + 1),
                                       bytes_of<ClauseList>(lists) + bytes_of<uint32_t>(lists));
  const uint64_t making = bytes_of<FieldId>(lists) + bytes_of<uint32_t>(lists) +
                          bytes_of<uint32_t>(field_count);
  if (!by.held.hold(saturating_add(made.held(), saturating_add(kept, making)))) return false;
  made.hold(0);
  std::vector<FieldId> fields(static_cast<size_t>(lists));
  std::vector<uint32_t> sizes(static_cast<size_t>(lists));
  by.starts.assign(field_count + 1, 0);
  for (size_t i = 0; i < lists; ++i) {
    const FieldPostings list = inverted.list(every->lists[i].list);
    fields[i] = list.field();
    sizes[i] = static_cast<uint32_t>(list.size());
    ++by.starts[fields[i] + 1];
  }
  for (size_t f = 1; f <= field_count; ++f) by.starts[f] += by.starts[f - 1];
  by.lists.resize(static_cast<size_t>(lists));
  by.sizes.resize(static_cast<size_t>(lists));
  // Each field's lists keep the terms' order: a stable counting sort.
  std::vector<uint32_t> next(by.starts.begin(), by.starts.end() - 1);
  for (size_t i = 0; i < lists; ++i) {
    const uint32_t at = next[fields[i]]++;
    by.lists[at] = every->lists[i];
    by.sizes[at] = sizes[i];
  }
  by.alternatives = every->alternatives;
  by.held.hold(kept);
  return true;
}

bool QueryPlan::take_lists_by_field(const Expansion& expansion, std::span<const FieldId> fields,
                                    FieldLists& out) {
  const ListsByField& by = *expansion.by_field;
  uint64_t count = 0;
  for (FieldId f : fields) count += by.starts[f + 1] - by.starts[f];
  // A list is taken and its size read; the lists of several fields are put
  // in term order.
  uint64_t charge = 1 + fields.size() + count;
  if (fields.size() > 1) charge = saturating_add(charge, count * std::bit_width(count) / 8);
  if (!meter_.charge(WorkMeter::kPostings, charge) ||
      !reserve_held(out.lists.lists, count, out.held)) {
    return false;
  }
  std::vector<ClauseList>& lists = out.lists.lists;
  out.lists.alternatives = expansion.by_field->alternatives;
  for (FieldId f : fields) {
    lists.insert(lists.end(), by.lists.begin() + by.starts[f], by.lists.begin() + by.starts[f + 1]);
    for (uint32_t i = by.starts[f]; i < by.starts[f + 1]; ++i) {
      out.lists.postings += by.sizes[i];
      out.lists.longest = std::max<uint64_t>(out.lists.longest, by.sizes[i]);
      const ExpandedTerm& t = expansion.expanded[by.lists[i].term];
      if (t.variant && !t.alone) out.lists.variant_postings += by.sizes[i];
    }
  }
  // Within a term the fields stay in the clause's order, as a gathering
  // looks them up.
  if (fields.size() > 1) {
    // The sort's buffer, beside the lists.
    HeldMemory buffer(&meter_);
    if (!buffer.hold(bytes_of<ClauseList>(count / 2 + 1))) return false;
    std::stable_sort(lists.begin(), lists.end(),
                     [](const ClauseList& a, const ClauseList& b) { return a.term < b.term; });
  }
  return true;
}

bool QueryPlan::make(const Query& query) {
  // A wildcard that begins with a star walks every node of the trie, so the
  // cells of a query's distinct such expansions are certain before any walk
  // starts, and a query whose walks alone would run the meter out is
  // refused before the first.
  uint64_t certain_cells = 0;
  std::unordered_set<ExpansionKey, ExpansionKeyHash> walks;
  HeldMemory walks_held(&meter_);
  for (const Clause& clause : query.clauses) {
    if (!clause.has_wildcard) continue;
    const uint64_t cells = index_.term_trie().certain_wildcard_cells(clause.term);
    if (cells == 0) continue;
    if (!walks_held.add(kHashNodeBytes<decltype(walks)>)) return false;
    if (walks.insert(ExpansionKey::of(clause)).second) {
      certain_cells = saturating_add(certain_cells, cells);
    }
  }
  if (!meter_.affords(WorkMeter::kTrieCells, certain_cells)) {
    meter_.refuse(WorkMeter::kTrieCells, certain_cells);
    return false;
  }
  if (!held_.add(bytes_of<PlannedClause>(query.clauses.size()))) return false;
  clauses_.reserve(query.clauses.size());
  uint64_t scoring_postings = 0;
  uint64_t repeat_postings = 0;  // of the repeated clauses
  uint64_t required_postings = 0;
  bool any_required = false;
  for (const Clause& clause : query.clauses) {
    Expansion& expansion = expansion_of(clause);
    if (meter_.exhausted()) return false;
    FieldLists& lists = lists_of(expansion, clause);
    if (meter_.exhausted()) return false;
    bool first_set = true;
    if (clause.presence == Presence::Prohibited) {
      first_set = !std::exchange(lists.prohibited_taken, true);
      if (first_set && !prohibited_.add(index_, lists.lists, meter_)) return false;
    } else {
      ++scoring_clauses_;
      const auto key = std::make_tuple(&std::as_const(lists), clause.presence,
                                       std::bit_cast<uint64_t>(clause.boost));
      auto [first, fresh] = scoring_by_key_.try_emplace(key, clauses_.size());
      if (fresh && !held_.add(kTreeNodeBytes<decltype(scoring_by_key_)>)) return false;
      // Without a required clause, the evaluation scores every posting of
      // every scoring clause (a repeated one adds its parts again); with
      // one, it reads the required clauses' documents (each list opened,
      // each posting read) for certain.
      uint64_t charge = scoring_charge(lists.lists);
      if (!fresh) {
        PlannedClause& earlier = clauses_[first->second];
        if (earlier.scored == nullptr) {
          if (!held_.add(kDequeEntryBytes<ScoredParts>)) {
            return false;
          }
          earlier.scored = &scored_parts_.emplace_back(&meter_);
        }
        ++earlier.scored->repeats_left;
        // It adds the earlier clause's parts again: a part for each
        // document scored, of the longest list at least where none is
        // passed over (else perhaps none).
        const uint64_t longest = lists.lists.longest;
        charge = longest == 0 ? 0 : longest / kReplayedPartsPerPosting + 1;
        clauses_.push_back(PlannedClause{&clause, &expansion, &lists, earlier.scored, false, true});
        repeat_postings = saturating_add(repeat_postings, charge);
        continue;
      }
      scoring_postings = saturating_add(scoring_postings, charge);
      if (clause.presence == Presence::Required) {
        any_required = true;
        first_set = !std::exchange(lists.required_taken, true);
        if (first_set) required_postings = saturating_add(required_postings, reading_charge(lists.lists));
      }
    }
    clauses_.push_back(PlannedClause{&clause, &expansion, &lists, nullptr, first_set});
  }
  // Lists that several scoring clauses read have their parts kept: a later
  // read costs a fraction of a posting.
  size_t reading = 0;
  for (const PlannedClause& p : clauses_) {
    if (p.clause->presence == Presence::Prohibited || p.repeat) continue;
    ++reading;
    ++p.lists->readers;
  }
  if (reading >= 2) {
    sharing_ = true;
    scoring_postings = 0;
    // Each set of lists is counted once, for all the clauses that read it,
    // in the order of the first of them.
    for (const PlannedClause& p : clauses_) {
      if (p.clause->presence == Presence::Prohibited || p.repeat || p.lists->counted) continue;
      p.lists->counted = true;
      const uint64_t readers = p.lists->readers;
      uint64_t charge = 0;
      if (!shared_.count(index_.inverted_index(), p.lists->lists, readers, charge)) {
        return false;
      }
      // The first reader's alternatives, each part of them: where no
      // document is passed over, it scores every posting.
      if (prohibited_.empty()) {
        charge = saturating_add(charge, kVariantPartPostings * p.lists->lists.variant_postings);
      }
      scoring_postings = saturating_add(scoring_postings, charge);
    }
  }
  if (prohibited_.empty()) scoring_postings = saturating_add(scoring_postings, repeat_postings);
  // The fast refusal: what the evaluation reads for certain, the required
  // clauses' documents or, without them, every scoring clause's postings.
  const uint64_t certain = any_required ? required_postings : scoring_postings;
  if (!meter_.affords(WorkMeter::kPostings, certain)) {
    meter_.refuse(WorkMeter::kPostings, certain);
    return false;
  }
  return true;
}

bool QueryPlan::finishes_for_certain() const {
  const uint64_t rows = index_.document_rows();
  uint64_t postings = slots_charge(index_);
  uint64_t memory = 0;
  for (const PlannedClause& p : clauses_) {
    if (p.clause->presence == Presence::Prohibited) continue;
    if (!p.expansion->constraints.empty()) return false;
    const ClauseLists& lists = p.lists->lists;
    // A repeat adds its parts again (a walk of the scores at most) or, once
    // they are dropped, reads its lists again.
    uint64_t charge = scoring_charge(lists);
    if (p.repeat) charge = saturating_add(charge, rows / kReplayedPartsPerPosting + 2);
    postings = saturating_add(postings, charge);
    memory = std::max(memory, clause_memory_bound(index_, lists, false,
                                                  index_.longest_document_tokens()));
  }
  memory = saturating_add(memory, scores_memory_bound(index_));
  return meter_.affords(WorkMeter::kPostings, postings) &&
         meter_.affords(WorkMeter::kMemory, memory);
}

bool QueryPlan::evaluate(std::shared_ptr<const SearchIndex> shared, RankedHits& hits) {
  SearchState state(&meter_);
  state_ = &state;
  struct Done {
    QueryPlan* plan;
    ~Done() { plan->state_ = nullptr; }
  } done{this};
  // Only documents every required clause reaches and no prohibited one does
  // can be listed. Their set is found first, by merging document lists, so
  // that the scoring passes over the rest instead of scoring and recording
  // matches it would drop.
  for (const PlannedClause& p : clauses_) {
    if (p.clause->presence != Presence::Required || !p.first_set) continue;
    HeldMemory held(&meter_);
    std::vector<DocId> documents = clause_documents(index_, p.lists->lists, &meter_, &held);
    if (meter_.exhausted()) return false;
    if (state.required) {
      intersect(*state.required, documents);
    } else {
      state.required = std::move(documents);
      state.required_held.hold(held.held());
    }
    // No document can pass any more.
    if (state.required->empty()) return true;
  }
  if (state.required && !prohibited_.empty()) {
    std::erase_if(*state.required, [this](DocId d) { return prohibited_.contains(d); });
    if (state.required->empty()) return true;
  }
  const std::vector<DocId>* allowed = state.required ? &*state.required : nullptr;
  if (allowed == nullptr && !prohibited_.empty()) state.excluded = &prohibited_.words();
  // Clauses that reach the same postings record them once.
  if (scoring_clauses_ > 1 &&
      !state.recorded.enable(index_.inverted_index().group_count(), state.held)) {
    return false;
  }
  // Every record belongs to a hit once the search finishes. A search that
  // may still be refused keeps them only as memory it can spare, so that a
  // refusal holds no more than its limit.
  state.records_spare = !finishes_for_certain();
  if (sharing_) state.shared = &shared_;
  const Bm25Params params = effective_bm25_params(index_.k1(), index_.b());
  for (const PlannedClause& p : clauses_) {
    if (p.clause->presence == Presence::Prohibited) continue;
    if (p.repeat && !p.scored->dropped) {
      if (!replay_parts(index_, *p.scored, state, &meter_)) return false;
      // Unless the parts were dropped before any was added.
      if (!p.scored->dropped) continue;
    }
    const Expansion& e = *p.expansion;
    PhraseCache cache(e.constraint_term_ids);
    if (!score_clause(index_, params, e.expanded, p.lists->lists, p.clause->boost,
                      e.constraints, cache, allowed, state, nullptr, &meter_,
                      p.repeat ? nullptr : p.scored)) {
      return false;
    }
  }
  if (!order_scores(state)) return false;
  // Finished: the records are results now.
  state.records_spare = false;
  state.records_held.hold(0);
  if (state.records_dropped) {
    for (DocScore& entry : state.scores) entry.last_match = kNoRecord;
    // The entries' places, where the meter has room for them: the slots
    // the scores held while they were made.
    if (meter_.affords(WorkMeter::kMemory, bytes_of<uint32_t>(index_.document_rows())) &&
        state.held.add(bytes_of<uint32_t>(index_.document_rows()))) {
      state.slot_of.assign(index_.document_rows(), SearchState::kNoSlot);
      for (size_t i = 0; i < state.scores.size(); ++i) {
        state.slot_of[state.scores[i].doc] = static_cast<uint32_t>(i);
      }
    }
    for (const PlannedClause& p : clauses_) {
      if (p.clause->presence != Presence::Prohibited && !p.repeat &&
          !record_clause_matches(index_, p.lists->lists, state, &meter_)) {
        return false;
      }
    }
    state.slot_of = std::vector<uint32_t>();
  }
  if (scoring_clauses_ == 0) {
    // Every clause is prohibited: every other document is listed.
    if (!prohibited_.empty() && !prohibited_.to_list(state.prohibited, state.held)) return false;
    hits = list_unscored_hits(std::move(shared), state);
  } else {
    hits = list_scored_hits(std::move(shared), state);
    hits.records_remade = state.records_dropped;
  }
  return true;
}

}  // namespace

ClauseTerms clause_terms(const Clause& clause, const Language& language) {
  ClauseTerms out;
  const CaseFolding folding = language.case_folding();
  if (clause.use_pipeline) {
    std::vector<Token> kept = apply_pipeline(language, language.tokenize(clause.term));
    out.terms.reserve(kept.size());
    for (const Token& t : kept) out.terms.push_back(t.text);
    out.constraints = build_phrase_constraints(kept, language, &out.constraint_sources);
    if (folding == CaseFolding::kBoth) {
      out.variants = start_variants(kept);
    } else {
      out.variants.assign(kept.size(), std::nullopt);
    }
    return out;
  }
  std::string first = normalize_text_as(clause.term, folding);
  if (folding == CaseFolding::kBoth) {
    std::string second = normalize_text_turkish(clause.term);
    if (second != first) {
      out.terms = {std::move(first), std::move(second)};
      out.variants = {TermVariant{0, 0}, TermVariant{0, 1}};
      return out;
    }
  }
  out.terms.push_back(std::move(first));
  out.variants.push_back(std::nullopt);
  return out;
}

std::vector<ExpandedTerm> expand_clause_terms(const SearchIndex& index, const Clause& clause,
                                              const ClauseTerms& terms, WorkMeter* meter,
                                              HeldMemory* held, std::vector<TermId>* exact_ids) {
  std::vector<ExpandedTerm> out;
  const InvertedIndex& inverted = index.inverted_index();
  const Language& language = *index.language();
  const uint64_t n = index.document_count();
  // The clause's text is looked at once, not once per search-time term.
  const ExpansionRule rule{clause.has_wildcard,
                           clause.has_wildcard && contains_backslash_star(clause.term),
                           clause.edit_distance};
  // A term that names itself (neither a wildcard nor within an edit
  // distance) is found by one lookup of its text.
  const bool exact = !rule.wildcard && !rule.edit_distance;
  // A lookup lists each term once, so a clause of one search-time term (the
  // most common) needs no set of the terms seen.
  const bool one_term =
      std::count_if(terms.terms.begin(), terms.terms.end(),
                    [](const std::string& t) { return !t.empty(); }) <= 1;
  ListedTerms seen(meter);
  if (exact_ids) exact_ids->assign(terms.terms.size(), kNoTerm);
  bool room = true;
  // An exact clause finds at most one index term a search-time term.
  if (exact && held) {
    const size_t most = terms.terms.size();
    room = reserve_held(out, most, *held);
  }
  auto add = [&](size_t i, TermId id) {
    if (held && !room_held(out, 1, *held)) {
      room = false;
      return;
    }
    out.push_back(ExpandedTerm{terms.variants[i], id, false, false,
                               inverse_document_frequency(
                                   inverted.term(id).document_frequency(), n)});
  };
  // A lookup lists any number of terms. Their ids are gathered first, each
  // search-time term's after the one before, and the expanded terms (eight
  // times their size) made at their count, not grown to it.
  std::vector<TermId> listed;
  std::vector<size_t> listed_ends;
  HeldMemory listed_held(meter);
  HeldMemory ends_held(meter);
  if (!exact && !reserve_held(listed_ends, terms.terms.size(), ends_held)) room = false;
  for (size_t i = 0; i < terms.terms.size() && room; ++i) {
    const std::string& text = terms.terms[i];
    if (exact) {
      if (text.empty() || inverted.empty()) continue;
      if (meter && meter->exhausted()) break;
      const std::optional<TermId> id = text.find('\\') == std::string::npos
                                           ? inverted.find(text)
                                           : inverted.find(unescape_term(text));
      if (!id) continue;
      if (exact_ids) (*exact_ids)[i] = *id;
      if (one_term || seen.insert(*id)) {
        add(i, *id);
      } else {
        room = !seen.out_of_room();
      }
      continue;
    }
    if (!text.empty() && !inverted.empty() && !(meter && meter->exhausted())) {
      const std::string literal = exact_ids ? unescape_term(text) : std::string();
      expand_query_term(index.term_trie(), language, rule, text, [&](std::string_view candidate) {
        if (!room) return;
        const std::optional<TermId> id = inverted.find(candidate);
        if (!id) return;
        if (exact_ids && candidate == literal) (*exact_ids)[i] = *id;
        if (!one_term && !seen.insert(*id)) {
          room = !seen.out_of_room();
          return;
        }
        room = room_held(listed, 1, listed_held);
        if (room) listed.push_back(*id);
      }, meter);
    }
    listed_ends.push_back(listed.size());
  }
  if (!exact && room && (!held || held->hold(bytes_of<ExpandedTerm>(listed.size())))) {
    out.reserve(listed.size());
    size_t from = 0;
    for (size_t i = 0; i < listed_ends.size(); ++i) {
      for (; from < listed_ends[i]; ++from) add(i, listed[from]);
    }
  }
  mark_lone_variants(out);
  return out;
}

WorkLimits search_limits(const SearchIndex& index, uint64_t query_characters) {
  const uint64_t postings = index.inverted_index().posting_count();
  const uint64_t nodes = index.term_trie().node_count();
  WorkLimits limits;
  limits.postings = std::max(SearchLimits::kPostingsFloor,
                             saturating_mul(SearchLimits::kPostingsPerPosting, postings));
  limits.phrase_checks = std::max(SearchLimits::kPhraseChecksFloor,
                                  saturating_mul(SearchLimits::kPhraseChecksPerPosting, postings));
  // A listing of every term always fits, with room to score what it lists:
  // it takes two thirds of the cells at most, which leaves it five sixths
  // of the postings (the budget they share), more than scoring each term's
  // lists in every field charges.
  const uint64_t whole = index.term_trie().whole_walk_cells();
  limits.trie_cells = std::max({SearchLimits::kTrieCellsFloor,
                                saturating_mul(SearchLimits::kTrieCellsPerNode, nodes),
                                saturating_add(whole, whole / 2)});
  const uint64_t index_bytes = uint64_t{index.memory_bytes()} + index.term_trie().memory_bytes();
  limits.memory = std::max({saturating_mul(SearchLimits::kMemoryPerIndexByte, index_bytes),
                            saturating_mul(SearchLimits::kMemoryPerQueryCharacter, query_characters),
                            SearchLimits::kMemoryFloor});
  return limits;
}

std::variant<RankedHits, QueryCostError> search_ranked(std::shared_ptr<const SearchIndex> shared,
                                                       const Query& query) {
  if (query.clauses.empty()) return RankedHits{};
  const WorkLimits limits = search_limits(*shared, query.characters);
  return search_ranked(std::move(shared), query, limits);
}

std::variant<RankedHits, QueryCostError> search_ranked(std::shared_ptr<const SearchIndex> shared,
                                                       const Query& query,
                                                       const WorkLimits& limits) {
  if (query.clauses.empty()) return RankedHits{};
  const SearchIndex& index = *shared;
  // Held for the whole call, whatever happens to other holders.
  const LanguageHandle language = index.language();
  WorkMeter meter(limits);
  // The parsed query is the search's own memory while it runs.
  HeldMemory query_held(&meter);
  if (!query_held.hold(query.held_bytes())) return meter.refusal();
  QueryPlan plan(index, meter);
  RankedHits hits;
  if (!plan.make(query) || !plan.evaluate(std::move(shared), hits)) return meter.refusal();
  return hits;
}

}  // namespace tesk
