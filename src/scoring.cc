// BM25 arithmetic and the scoring pass of one clause. A clause is scored
// document at a time: its posting lists (one per term and field) are each in
// ascending document id, so a k-way merge visits every document once, with
// all of its postings in term-then-field order, and the result merges into
// the ascending score list without any hash map.
#include "scoring.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tesk {

Bm25Params effective_bm25_params(double k1, double b) {
  Bm25Params p;
  p.k1 = std::isfinite(k1) && !(k1 < 0.0) ? k1 : 1.2;
  p.b = std::isfinite(b) ? std::clamp(b, 0.0, 1.0) : 0.75;
  p.k1_plus_1 = p.k1 + 1.0;
  p.one_minus_b = 1.0 - p.b;
  return p;
}

double inverse_document_frequency(uint64_t df, uint64_t n) {
  const uint64_t d = std::min(df, n);
  const double nf = static_cast<double>(n);
  const double df_f = static_cast<double>(d);
  return std::log(std::fabs(((nf - df_f) + 0.5) / (df_f + 0.5)) + 1.0);
}

double bm25_part(uint32_t tf, double dl, double avg, double idf, double field_boost,
                 double doc_boost, const Bm25Params& params) {
  if (!(doc_boost >= 0.0 && field_boost >= 0.0 && idf >= 0.0 && avg > 0.0 && tf >= 1 &&
        std::isfinite(idf) && std::isfinite(avg) && std::isfinite(field_boost) &&
        std::isfinite(doc_boost))) {
    return 0.0;
  }
  const double t = static_cast<double>(tf);
  const double raw =
      doc_boost * (field_boost * ((idf * (params.k1_plus_1 * t)) /
                                  (params.k1 * (params.one_minus_b + (dl / avg) * params.b) + t)));
  // std::round rounds halves away from zero.
  return std::round(raw * 1000.0) / 1000.0;
}

namespace {

// One posting list of the clause: a term in a field.
struct Cursor {
  const DocId* doc;
  const DocId* end;
  FieldPostings::Iterator posting;
  uint32_t term;  // index into the clause's terms
  FieldId field;
};

// Min-heap order on (current document, cursor index): the cursors at one
// document come out in term-then-field order, the order of the parts.
struct CursorAfter {
  const std::vector<Cursor>* cursors;
  bool operator()(uint32_t a, uint32_t b) const {
    DocId da = *(*cursors)[a].doc;
    DocId db = *(*cursors)[b].doc;
    return da != db ? da > db : a > b;
  }
};

std::vector<Cursor> open_cursors(std::span<const FieldId> fields,
                                 std::span<const ExpandedTerm> terms) {
  std::vector<Cursor> cursors;
  for (size_t t = 0; t < terms.size(); ++t) {
    for (FieldId field : fields) {
      std::optional<FieldPostings> postings = terms[t].field_postings.in_field(field);
      if (!postings || postings->empty()) continue;
      std::span<const DocId> docs = postings->documents();
      cursors.push_back(Cursor{docs.data(), docs.data() + docs.size(), postings->begin(),
                               static_cast<uint32_t>(t), field});
    }
  }
  return cursors;
}

// The sum of the parts of one alternative in one field of the current
// document.
struct VariantPart {
  FieldId field;
  TermVariant variant;
  double sum;
};

}  // namespace

void score_clause(const SearchIndex& index, const Bm25Params& params,
                  std::span<const FieldId> fields, std::span<const ExpandedTerm> terms,
                  std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                  SearchState& state, std::vector<DocId>* clause_documents) {
  std::vector<Cursor> cursors = open_cursors(fields, terms);
  if (cursors.empty()) return;
  std::vector<uint32_t> heap(cursors.size());
  for (uint32_t i = 0; i < heap.size(); ++i) heap[i] = i;
  const CursorAfter after{&cursors};
  std::make_heap(heap.begin(), heap.end(), after);

  size_t postings = 0;
  for (const Cursor& c : cursors) postings += static_cast<size_t>(c.end - c.doc);
  state.matches.reserve(state.matches.size() + postings);
  if (clause_documents) clause_documents->reserve(postings);

  const InvertedIndex& inverted = index.inverted_index();
  std::vector<DocScore> merged;
  merged.reserve(state.scores.size() + postings);
  const std::vector<DocScore>& old = state.scores;
  size_t o = 0;
  std::vector<VariantPart> variant_parts;

  while (!heap.empty()) {
    const DocId doc = *cursors[heap.front()].doc;
    while (o < old.size() && old[o].doc < doc) merged.push_back(old[o++]);
    DocScore entry = o < old.size() && old[o].doc == doc ? old[o++] : DocScore{doc};
    const double doc_boost = index.document_boost(doc);
    variant_parts.clear();

    while (!heap.empty() && *cursors[heap.front()].doc == doc) {
      std::pop_heap(heap.begin(), heap.end(), after);
      Cursor& c = cursors[heap.back()];
      const ExpandedTerm& term = terms[c.term];
      const Posting posting = *c.posting;

      const double factor =
          constraints.empty()
              ? 1.0
              : phrase_factor(constraints, cache, term.term, c.field, doc, inverted);
      const double dl = static_cast<double>(index.field_length(doc, c.field));
      const double part =
          (factor * term.boost) * bm25_part(posting.tf, dl, index.average_field_length(c.field),
                                            term.idf, index.field_boost(c.field), doc_boost,
                                            params);
      if (!term.variant) {
        entry.score += part;
      } else {
        auto v = std::find_if(variant_parts.begin(), variant_parts.end(), [&](const VariantPart& p) {
          return p.field == c.field && p.variant == *term.variant;
        });
        if (v == variant_parts.end()) {
          variant_parts.push_back(VariantPart{c.field, *term.variant, part});
        } else {
          v->sum += part;
        }
      }
      state.matches.push_back(
          MatchRecord{posting.positions, term.field_postings.id(), c.field, entry.last_match});
      entry.last_match = state.matches.size() - 1;

      ++c.posting;
      if (++c.doc == c.end) {
        heap.pop_back();
      } else {
        std::push_heap(heap.begin(), heap.end(), after);
      }
    }

    // group_best: per field and group, the largest alternative's sum (from
    // 0.0), added once.
    for (size_t i = 0; i < variant_parts.size(); ++i) {
      const VariantPart& p = variant_parts[i];
      bool first = true;
      for (size_t j = 0; j < i && first; ++j) {
        first = !(variant_parts[j].field == p.field &&
                  variant_parts[j].variant.group == p.variant.group);
      }
      if (!first) continue;
      double group_best = 0.0;
      for (size_t j = i; j < variant_parts.size(); ++j) {
        if (variant_parts[j].field == p.field && variant_parts[j].variant.group == p.variant.group) {
          group_best = std::max(group_best, variant_parts[j].sum);
        }
      }
      entry.score += group_best;
    }

    merged.push_back(entry);
    if (clause_documents) clause_documents->push_back(doc);
  }
  merged.insert(merged.end(), old.begin() + static_cast<ptrdiff_t>(o), old.end());
  state.scores = std::move(merged);
}

std::vector<DocId> clause_documents(std::span<const FieldId> fields,
                                    std::span<const ExpandedTerm> terms) {
  std::vector<DocId> docs;
  size_t lists = 0;
  for (const ExpandedTerm& term : terms) {
    for (FieldId field : fields) {
      std::optional<FieldPostings> postings = term.field_postings.in_field(field);
      if (!postings) continue;
      std::span<const DocId> d = postings->documents();
      docs.insert(docs.end(), d.begin(), d.end());
      ++lists;
    }
  }
  // One list is already ascending and distinct.
  if (lists > 1) {
    std::sort(docs.begin(), docs.end());
    docs.erase(std::unique(docs.begin(), docs.end()), docs.end());
  }
  return docs;
}

}  // namespace tesk
