// `SearchIndex::search` and the two steps that prepare each clause for
// scoring: search-time terms and their expansion into index terms. The
// document sets are ascending id lists: the posting lists come in that order,
// so unions and intersections are merges, never hash lookups.
#include "search.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "hash.h"
#include "hits.h"
#include "normalizer.h"
#include "ranking.h"
#include "token_set.h"
#include "utf8.h"

namespace tesk {
namespace {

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
        seen_starts.try_emplace(kept[i].position->start, TermVariant{seen_starts.size(), 0});
    if (!inserted) ++it->second.variant;
    variants[i] = it->second;
  }
  return variants;
}

// Keeps the members of `into` that `other` holds; the smaller list is walked
// and each member found by galloping forward in the larger one.
void intersect(std::vector<DocId>& into, const std::vector<DocId>& other) {
  const bool into_smaller = into.size() <= other.size();
  const std::vector<DocId>& walked = into_smaller ? into : other;
  const std::vector<DocId>& probed = into_smaller ? other : into;
  std::vector<DocId> kept;
  const DocId* at = probed.data();
  const DocId* const end = probed.data() + probed.size();
  for (DocId d : walked) {
    at = gallop_lower_bound(at, end, d);
    if (at == end) break;
    if (*at == d) kept.push_back(d);
  }
  into = std::move(kept);
}

// A set of documents, one bit each: the prohibited documents, filled as
// each prohibited clause is expanded, so that a clause costs its postings
// and no list of its own.
class DocumentBits {
 public:
  void add_lists(const SearchIndex& index, const ClauseFields& fields,
                 std::span<const ExpandedTerm> terms) {
    if (words_.empty()) words_.assign(index.document_rows() / 64 + 1, 0);
    for (const ExpandedTerm& term : terms) {
      for_each_list(term.field_postings, fields, [&](const FieldPostings& list) {
        for (DocId d : list.documents()) words_[d / 64] |= uint64_t{1} << (d % 64);
      });
    }
  }

  // The members, ascending.
  std::vector<DocId> to_list() const {
    std::vector<DocId> out;
    for (size_t w = 0; w < words_.size(); ++w) {
      for (uint64_t bits = words_[w]; bits != 0; bits &= bits - 1) {
        out.push_back(static_cast<DocId>(w * 64 + static_cast<size_t>(std::countr_zero(bits))));
      }
    }
    return out;
  }

 private:
  std::vector<uint64_t> words_;
};

// The postings of `terms` in `fields`.
uint64_t count_postings(const ClauseFields& fields, std::span<const ExpandedTerm> terms) {
  uint64_t n = 0;
  for (const ExpandedTerm& term : terms) {
    for_each_list(term.field_postings, fields, [&](const FieldPostings& list) { n += list.size(); });
  }
  return n;
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

uint64_t saturating_mul(uint64_t a, uint64_t b) {
  return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

// The kinds of a query's work share one budget: each kind's use is a share
// of its own limit, no share may pass one, and the shares together may not
// pass kTotalShare, so that a query which spends all its trie cells may
// still score half the postings, not all of them. Each kind's whole limit
// costs about a second of one core or more, so without the shared budget a
// query could spend each in turn.
class WorkBudget {
 public:
  enum Kind { kPostings, kPhraseChecks, kTrieCells, kKinds };
  static constexpr double kTotalShare = 1.5;

  explicit WorkBudget(const SearchLimits& limits)
      : limit_{limits.postings, limits.phrase_checks, limits.trie_cells} {}

  // What `kind` may use in all, given what the other kinds have used: its
  // whole limit while they have used half of theirs or less.
  uint64_t limit_left(Kind kind) const {
    double share = kTotalShare;
    for (int k = 0; k < kKinds; ++k) {
      if (k != kind) share -= static_cast<double>(used_[k]) / static_cast<double>(limit_[k]);
    }
    if (!(share > 0.0)) return 0;
    if (share >= 1.0) return limit_[kind];
    return static_cast<uint64_t>(share * static_cast<double>(limit_[kind]));
  }

  // Counts `amount` more of `kind`; the refusal once its total passes what
  // is left for it.
  std::optional<QueryCostError> spend(Kind kind, uint64_t amount) {
    used_[kind] = saturating_add(used_[kind], amount);
    return check(kind, used_[kind], limit_left(kind));
  }

  // The trie cells are counted by the lookups (TrieBudget, bounded by
  // limit_left(kTrieCells)); this takes their total.
  std::optional<QueryCostError> take_trie_cells(const TrieBudget& cells) {
    used_[kTrieCells] = cells.used();
    return check(kTrieCells, cells.used(), cells.limit());
  }

 private:
  // "query would {verb} {amount} {what}, more than the limit of {limit} for
  // this index", or nothing when `amount` is within `limit`.
  static std::optional<QueryCostError> check(Kind kind, uint64_t amount, uint64_t limit) {
    if (amount <= limit) return std::nullopt;
    static constexpr std::string_view kVerbs[] = {"score ", "make ", "visit "};
    static constexpr std::string_view kWhats[] = {" postings", " phrase checks", " trie cells"};
    std::string m = "query would ";
    m += kVerbs[kind];
    m += std::to_string(amount);
    m += kWhats[kind];
    m += ", more than the limit of ";
    m += std::to_string(limit);
    m += " for this index";
    return QueryCostError{std::move(m)};
  }

  uint64_t limit_[kKinds];
  uint64_t used_[kKinds] = {};
};

// What a clause's expansion depends on, as one text: identical clause terms
// of one query share their expansion.
std::string expansion_key(const Clause& clause) {
  std::string key = clause.term;
  key += '\0';
  key += clause.use_pipeline ? 'p' : '-';
  key += clause.has_wildcard ? 'w' : '-';
  if (clause.edit_distance) key += std::to_string(*clause.edit_distance);
  return key;
}

}  // namespace

ClauseTerms clause_terms(const Clause& clause, const Language& language) {
  ClauseTerms out;
  const CaseFolding folding = language.case_folding();
  if (clause.use_pipeline) {
    std::vector<Token> kept = apply_pipeline(language, language.tokenize(clause.term));
    out.terms.reserve(kept.size());
    for (const Token& t : kept) out.terms.push_back(t.text);
    out.constraints = build_phrase_constraints(kept, language);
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
                                              const ClauseTerms& terms, TrieBudget* budget) {
  std::vector<ExpandedTerm> out;
  const InvertedIndex& inverted = index.inverted_index();
  const Language& language = *index.language();
  const uint64_t n = index.document_count();
  TextSet seen_terms;
  for (size_t i = 0; i < terms.terms.size(); ++i) {
    const std::string& text = terms.terms[i];
    if (text.empty()) continue;
    if (budget && budget->exceeded()) break;
    for (std::string& candidate : expand_query_term(index.term_trie(), language, clause.term,
                                                    clause.edit_distance, text, budget)) {
      if (seen_terms.contains(candidate)) continue;
      std::optional<TermPostings> postings =
          inverted.empty() ? std::nullopt : inverted.lookup(candidate);
      seen_terms.insert(std::move(candidate));
      if (!postings) continue;
      out.push_back(ExpandedTerm{terms.variants[i], postings->text(), *postings, clause.boost,
                                 inverse_document_frequency(postings->document_frequency(), n)});
    }
  }
  return out;
}

SearchLimits search_limits(const SearchIndex& index) {
  const uint64_t postings = index.inverted_index().posting_count();
  const uint64_t nodes = index.term_trie().node_count();
  SearchLimits limits;
  limits.postings = std::max(SearchLimits::kPostingsFloor,
                             saturating_mul(SearchLimits::kPostingsPerPosting, postings));
  limits.phrase_checks = std::max(SearchLimits::kPhraseChecksFloor,
                                  saturating_mul(SearchLimits::kPhraseChecksPerPosting, postings));
  limits.trie_cells = std::max(SearchLimits::kTrieCellsFloor,
                               saturating_mul(SearchLimits::kTrieCellsPerNode, nodes));
  return limits;
}

std::variant<RankedHits, QueryCostError> search_ranked(std::shared_ptr<const SearchIndex> shared,
                                                       const Query& query) {
  if (query.clauses.empty()) return RankedHits{};
  const SearchIndex& index = *shared;
  // Held for the whole call, whatever happens to other holders.
  const LanguageHandle language = index.language();
  const Bm25Params params = effective_bm25_params(index.k1(), index.b());
  const SearchLimits limits = search_limits(index);
  WorkBudget budget(limits);
  TrieBudget trie_cells(limits.trie_cells);
  // A clause's terms and their expansion, shared by the clauses of the query
  // that have the same term (and so the same expansion); the terms carry the
  // boost of the first of them.
  struct Expansion {
    ClauseTerms terms;
    std::vector<ExpandedTerm> expanded;
  };
  struct PreparedClause {
    std::shared_ptr<const Expansion> expansion;
    ClauseFields fields;
    // Whether the clause's document set is the first of its kind (same
    // expansion, fields and presence): a repeated one adds nothing to the
    // prohibited or required set.
    bool first_set = true;
  };
  std::vector<PreparedClause> prepared;
  prepared.reserve(query.clauses.size());
  TextMap<size_t> first_with_key;  // expansion key -> index into `prepared`
  TextSet document_sets;           // expansion, fields and presence of the sets taken
  DocumentBits prohibited;
  bool any_prohibited = false;
  size_t scoring_clauses = 0;
  // Every clause is expanded and its cost counted before any is scored; the
  // prohibited documents are gathered on the way.
  for (const Clause& clause : query.clauses) {
    PreparedClause& p = prepared.emplace_back();
    auto [same, fresh] = first_with_key.try_emplace(expansion_key(clause), prepared.size() - 1);
    if (fresh) {
      auto expansion = std::make_shared<Expansion>();
      expansion->terms = clause_terms(clause, *language);
      trie_cells.set_limit(budget.limit_left(WorkBudget::kTrieCells));
      expansion->expanded = expand_clause_terms(index, clause, expansion->terms, &trie_cells);
      if (auto refused = budget.take_trie_cells(trie_cells)) return std::move(*refused);
      p.expansion = std::move(expansion);
    } else {
      p.expansion = prepared[same->second].expansion;
    }
    p.fields.every = clause.fields.empty();
    std::string set_key = std::to_string(same->second);
    set_key += static_cast<char>(clause.presence);
    set_key += p.fields.every ? '*' : ':';
    for (const std::string& name : clause.fields) {
      if (std::optional<FieldId> id = index.find_field(name)) {
        p.fields.ids.push_back(*id);
        set_key.append(reinterpret_cast<const char*>(&*id), sizeof(FieldId));
      }
    }
    if (clause.presence != Presence::Optional) {
      p.first_set = document_sets.insert(std::move(set_key)).second;
    }
    const std::vector<ExpandedTerm>& expanded = p.expansion->expanded;
    if (clause.presence == Presence::Prohibited) {
      if (!p.first_set) continue;
      if (auto refused = budget.spend(WorkBudget::kPostings, count_postings(p.fields, expanded))) {
        return std::move(*refused);
      }
      prohibited.add_lists(index, p.fields, expanded);
      any_prohibited = true;
      continue;
    }
    ++scoring_clauses;
    const uint64_t clause_postings = count_postings(p.fields, expanded);
    if (auto refused = budget.spend(WorkBudget::kPostings, clause_postings)) {
      return std::move(*refused);
    }
    uint64_t constraint_terms = 0;
    for (const PhraseConstraint& c : p.expansion->terms.constraints) {
      constraint_terms += c.terms.size();
    }
    if (auto refused = budget.spend(WorkBudget::kPhraseChecks,
                                    saturating_mul(constraint_terms, clause_postings))) {
      return std::move(*refused);
    }
  }
  SearchState state;
  // Only documents every required clause reaches can be listed. Their set is
  // found first, by merging document lists, so that the scoring passes over
  // the rest instead of scoring and recording matches it would drop.
  for (size_t i = 0; i < prepared.size(); ++i) {
    if (query.clauses[i].presence != Presence::Required || !prepared[i].first_set) continue;
    std::vector<DocId> documents = clause_documents(index, prepared[i].fields,
                                                    prepared[i].expansion->expanded);
    if (state.required) {
      intersect(*state.required, documents);
    } else {
      state.required = std::move(documents);
    }
    // No document can pass any more.
    if (state.required->empty()) return RankedHits{};
  }
  const std::vector<DocId>* allowed = state.required ? &*state.required : nullptr;
  // Clauses that reach the same postings record them once.
  if (scoring_clauses > 1) {
    state.recorded.enable(index.inverted_index().group_count());
  }
  for (size_t i = 0; i < prepared.size(); ++i) {
    if (query.clauses[i].presence == Presence::Prohibited) continue;
    const PreparedClause& p = prepared[i];
    PhraseCache cache;
    const Expansion& e = *p.expansion;
    const double boost = query.clauses[i].boost;
    if (e.expanded.empty() || e.expanded.front().boost == boost) {
      score_clause(index, params, p.fields, e.expanded, e.terms.constraints, cache, allowed,
                   state, nullptr);
    } else {
      // A shared expansion under another boost: a copy for this clause only.
      std::vector<ExpandedTerm> boosted = e.expanded;
      for (ExpandedTerm& term : boosted) term.boost = boost;
      score_clause(index, params, p.fields, boosted, e.terms.constraints, cache, allowed, state,
                   nullptr);
    }
  }
  if (any_prohibited) state.prohibited = prohibited.to_list();
  order_scores(state);
  return scoring_clauses == 0 ? list_unscored_hits(std::move(shared), state)
                              : list_scored_hits(std::move(shared), state);
}

std::variant<std::vector<Hit>, QueryCostError> SearchIndex::search(const Query& query) const {
  // Every index is owned by a shared_ptr (see index.h); the hits' block keeps
  // it alive. Were one not, the hits would view it while it lives.
  std::shared_ptr<const SearchIndex> self = weak_from_this().lock();
  if (!self) self = std::shared_ptr<const SearchIndex>(std::shared_ptr<void>(), this);
  auto outcome = search_ranked(std::move(self), query);
  if (auto* error = std::get_if<QueryCostError>(&outcome)) return std::move(*error);
  return std::get<RankedHits>(outcome).to_hits();
}

}  // namespace tesk
