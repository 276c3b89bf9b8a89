// Test helpers shared by the index, search, phrase and binary tests: indexes
// built from documents given by field name (staged into a `StagedDocuments`
// store and built by the package's own builds), indexes assembled posting by
// posting, and searches through `search_ranked` with their hits copied into
// a form that compares.
#ifndef TESK_TESTS_INDEX_FIXTURES_H_
#define TESK_TESTS_INDEX_FIXTURES_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "hits.h"
#include "index.h"
#include "index_assembler.h"
#include "index_builder.h"
#include "languages/language.h"
#include "query_parser.h"
#include "search.h"

namespace tesk {

using IndexPtr = std::shared_ptr<const SearchIndex>;

inline LanguageHandle language(std::string_view code) {
  return language_from_spec(code).language;
}
inline LanguageHandle english() { return language("en"); }

// A fresh index, reference field "id", of `docs` staged in order (a
// reference given twice keeps its last version).
inline IndexPtr build(LanguageHandle language, std::vector<FieldDecl> fields,
                      const std::vector<StagedDocument>& docs, double k1 = 1.2,
                      double b = 0.75) {
  StagedDocuments staged = stage_documents(fields, docs);
  return build_fresh_index("id", std::move(fields), std::move(language), staged, k1, b);
}

// The incremental build of `restored` with `docs` staged in order.
inline IndexPtr rebuild(const SearchIndexBuilder& restored,
                        const std::vector<StagedDocument>& docs) {
  return build_incremental_index(restored, stage_documents(restored.fields(), docs));
}

// An index put together posting by posting, without the language pipeline,
// so that positions, boosts, lengths and parameters can be anything.
struct Row {
  std::string ref;
  double boost = 1.0;
  std::vector<uint64_t> lengths;
};
struct Entry {
  std::string term;
  uint32_t field;
  uint32_t row;
  uint32_t tf;
  std::vector<TokenPosition> positions;  // as given, unsorted if so
};
struct IndexSpec {
  LanguageHandle language;
  std::vector<std::string> fields;
  std::vector<double> boosts;
  std::vector<Row> rows;
  std::vector<Entry> entries;  // in any order
  uint64_t document_count = 0;
  double k1 = 1.2;
  double b = 0.75;
};

inline IndexPtr assemble(IndexSpec spec) {
  SearchIndexAssembler a(std::move(spec.language), std::move(spec.fields), spec.boosts);
  for (const Row& r : spec.rows) a.add_row(r.ref, r.boost, r.lengths);
  std::vector<Entry>& entries = spec.entries;
  std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
    return std::tie(x.term, x.field, x.row) < std::tie(y.term, y.field, y.row);
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const bool new_term = i == 0 || entries[i - 1].term != e.term;
    if (new_term) a.begin_term(e.term);
    if (new_term || entries[i - 1].field != e.field) a.begin_group(e.field);
    a.add_posting(e.row, e.tf, e.positions);
  }
  return a.finish(spec.document_count, spec.k1, spec.b);
}

// `text` parsed against `index`; a parse error fails the test.
inline Query parse(const SearchIndex& index, std::string_view text) {
  ParseResult r = parse_query(text, index.field_table(), index.language()->separators(),
                              *index.language());
  EXPECT_TRUE(std::holds_alternative<Query>(r)) << text;
  return std::holds_alternative<Query>(r) ? std::get<Query>(std::move(r)) : Query{};
}

// The ranked hits of `query` on `index`; a query over its work limit fails
// the test. REQUIRES: `index` is held by a shared_ptr.
inline RankedHits ranked(const SearchIndex& index, std::string_view query) {
  auto searched = search_ranked(index.shared_from_this(), parse(index, query));
  EXPECT_TRUE(std::holds_alternative<RankedHits>(searched)) << query;
  return std::holds_alternative<RankedHits>(searched) ? std::get<RankedHits>(std::move(searched))
                                                      : RankedHits{};
}

// One hit copied out of its search: its reference, its score and its match
// list in listed order (each entry a term, a field and its positions).
struct FoundMatch {
  std::string term;
  std::string field;
  std::vector<TokenPosition> positions;
  friend bool operator==(const FoundMatch&, const FoundMatch&) = default;
};
struct Found {
  std::string ref;
  double score = 0.0;
  std::vector<FoundMatch> matches;
};

inline std::vector<Found> found(const RankedHits& hits) {
  std::vector<Found> out;
  for (const RankedHit& h : hits.ranked) {
    Found f{std::string(hits.block->index->document_ref(h.doc)), h.score, {}};
    const MatchList list = HitMatches{hits.block, h.last_match}.list();
    for (const MatchList::Entry& e : list.entries) {
      EXPECT_EQ(hits.block->index->inverted_index().term_text(e.term_id), e.term);
      std::span<const TokenPosition> positions = list.positions_of(e);
      f.matches.push_back(
          {std::string(e.term), std::string(e.field), {positions.begin(), positions.end()}});
    }
    out.push_back(std::move(f));
  }
  return out;
}

inline std::vector<Found> search(const SearchIndex& index, std::string_view query) {
  return found(ranked(index, query));
}

// The score of the hit `ref`; a missing hit fails the test.
inline double score_of(const std::vector<Found>& hits, std::string_view ref) {
  for (const Found& h : hits) {
    if (h.ref == ref) return h.score;
  }
  ADD_FAILURE() << "no hit " << ref;
  return std::numeric_limits<double>::quiet_NaN();
}

// The distinct terms of a hit's matches, in listed order.
inline std::vector<std::string> matched_terms(const Found& hit) {
  std::vector<std::string> terms;
  for (const FoundMatch& m : hit.matches) {
    if (terms.empty() || terms.back() != m.term) terms.push_back(m.term);
  }
  return terms;
}

}  // namespace tesk

#endif  // TESK_TESTS_INDEX_FIXTURES_H_
