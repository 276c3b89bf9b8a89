// `SearchIndex::search` and the two steps that prepare each clause for
// scoring: search-time terms and their expansion into index terms. The
// document sets are ascending id lists: the posting lists come in that order,
// so unions and intersections are merges, never hash lookups.
#include "search.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "hash.h"
#include "hits.h"
#include "normalizer.h"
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

// The union of ascending lists, ascending and without repeats, in one sort
// (uniting them one by one would walk the union once per list).
std::vector<DocId> unite_all(std::vector<std::vector<DocId>> lists) {
  if (lists.size() == 1) return std::move(lists[0]);
  size_t total = 0;
  for (const std::vector<DocId>& l : lists) total += l.size();
  std::vector<DocId> all;
  all.reserve(total);
  for (const std::vector<DocId>& l : lists) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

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
                                              const ClauseTerms& terms) {
  std::vector<ExpandedTerm> out;
  const InvertedIndex& inverted = index.inverted_index();
  const Language& language = *index.language();
  const uint64_t n = index.document_count();
  TextSet seen_terms;
  for (size_t i = 0; i < terms.terms.size(); ++i) {
    const std::string& text = terms.terms[i];
    if (text.empty()) continue;
    for (std::string& candidate : expand_query_term(index.term_trie(), language, clause.term,
                                                    clause.edit_distance, text)) {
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

RankedHits search_ranked(std::shared_ptr<const SearchIndex> shared, const Query& query) {
  if (query.clauses.empty()) return {};
  const SearchIndex& index = *shared;
  // Held for the whole call, whatever happens to other holders.
  const LanguageHandle language = index.language();
  const Bm25Params params = effective_bm25_params(index.k1(), index.b());
  // A clause's terms and their expansion, shared by the clauses of the query
  // that have the same term (and so the same expansion); the terms carry the
  // boost of the first of them.
  struct Expansion {
    ClauseTerms terms;
    std::vector<ExpandedTerm> expanded;
  };
  struct PreparedClause {
    std::shared_ptr<const Expansion> expansion;
    std::vector<FieldId> fields;
  };
  std::vector<PreparedClause> prepared;
  prepared.reserve(query.clauses.size());
  TextMap<size_t> first_with_key;  // expansion key -> index into `prepared`
  size_t scoring_clauses = 0;
  for (const Clause& clause : query.clauses) {
    PreparedClause& p = prepared.emplace_back();
    auto [same, fresh] = first_with_key.try_emplace(expansion_key(clause), prepared.size() - 1);
    if (fresh) {
      auto expansion = std::make_shared<Expansion>();
      expansion->terms = clause_terms(clause, *language);
      expansion->expanded = expand_clause_terms(index, clause, expansion->terms);
      p.expansion = std::move(expansion);
    } else {
      p.expansion = prepared[same->second].expansion;
    }
    if (clause.presence != Presence::Prohibited) ++scoring_clauses;
    for (const std::string& name : clause.fields) {
      if (std::optional<FieldId> id = index.find_field(name)) p.fields.push_back(*id);
    }
  }
  SearchState state;
  // Only documents every required clause reaches can be listed. Their set is
  // found first, by merging document lists, so that the scoring passes over
  // the rest instead of scoring and recording matches it would drop.
  for (size_t i = 0; i < prepared.size(); ++i) {
    if (query.clauses[i].presence != Presence::Required) continue;
    std::vector<DocId> documents = clause_documents(index, prepared[i].fields,
                                                    prepared[i].expansion->expanded);
    if (state.required) {
      intersect(*state.required, documents);
    } else {
      state.required = std::move(documents);
    }
    // No document can pass any more.
    if (state.required->empty()) return {};
  }
  const std::vector<DocId>* allowed = state.required ? &*state.required : nullptr;
  // Clauses that reach the same postings record them once.
  if (scoring_clauses > 1) {
    state.recorded.enable(index.inverted_index().term_count(), index.field_count());
  }
  std::vector<std::vector<DocId>> prohibited;
  bool all_prohibited = true;
  for (size_t i = 0; i < prepared.size(); ++i) {
    const PreparedClause& p = prepared[i];
    PhraseCache cache;
    switch (query.clauses[i].presence) {
      case Presence::Prohibited:
        prohibited.push_back(clause_documents(index, p.fields, p.expansion->expanded));
        break;
      case Presence::Required:
      case Presence::Optional: {
        all_prohibited = false;
        const Expansion& e = *p.expansion;
        const double boost = query.clauses[i].boost;
        if (e.expanded.empty() || e.expanded.front().boost == boost) {
          score_clause(index, params, p.fields, e.expanded, e.terms.constraints, cache, allowed,
                       state, nullptr);
        } else {
          // A shared expansion under another boost: a copy for this clause only.
          std::vector<ExpandedTerm> boosted = e.expanded;
          for (ExpandedTerm& term : boosted) term.boost = boost;
          score_clause(index, params, p.fields, boosted, e.terms.constraints, cache, allowed,
                       state, nullptr);
        }
        break;
      }
    }
  }
  if (!prohibited.empty()) state.prohibited = unite_all(std::move(prohibited));
  order_scores(state);
  return all_prohibited ? list_unscored_hits(std::move(shared), state)
                        : list_scored_hits(std::move(shared), state);
}

std::vector<Hit> SearchIndex::search(const Query& query) const {
  // Every index is owned by a shared_ptr (see index.h); the hits' block keeps
  // it alive. Were one not, the hits would view it while it lives.
  std::shared_ptr<const SearchIndex> self = weak_from_this().lock();
  if (!self) self = std::shared_ptr<const SearchIndex>(std::shared_ptr<void>(), this);
  return search_ranked(std::move(self), query).to_hits();
}

}  // namespace tesk
