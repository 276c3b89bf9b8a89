// libFuzzer target for the query language: any query text must parse into
// clauses or a parse error, and a parsed query must evaluate against an index
// of a few thousand documents without crashing, and within the run's time
// limit per input, under several languages (the first input byte picks one).
// Every hit's matches are listed as the binding lists them, and each list of
// positions must be in order without repeats.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hits.h"
#include "index.h"
#include "index_builder.h"
#include "languages/language.h"
#include "position_order.h"
#include "query_parser.h"
#include "search.h"
#include "utf8.h"

namespace tesk {
namespace {

// Long enough for thousands of clauses, where a search whose cost grows with
// the square of its clauses shows.
constexpr size_t kMaxInput = 4096;

constexpr std::string_view kLanguages[] = {"en", "zh", "xx", "en,tr", "ja", "th", "en-lovins"};

// Documents beside the three written ones in the first language's index,
// enough that a search whose cost grows with the square of its clauses runs
// past the per-input time limit. The other indexes stay small, so that their
// inputs run fast.
constexpr size_t kGeneratedDocuments = 3000;
constexpr size_t kWordsPerDocument = 8;

// Short words of a few letters, so that fuzzed terms, wildcards and edit
// distances reach many of them.
std::string generated_word(uint32_t& seed) {
  seed = seed * 1664525u + 1013904223u;  // a fixed sequence, the same every run
  std::string word;
  const size_t length = 2 + (seed >> 28) % 5;
  for (size_t i = 0; i < length; ++i) word += static_cast<char>('a' + ((seed >> (3 * i)) & 7));
  return word;
}

std::shared_ptr<const SearchIndex> make_index(std::string_view code) {
  const char* texts[][2] = {
      {"Running with the wind", "Ｔｈｅ quick brown fox, 東京都 and ｶﾞｲﾄﾞ"},
      {"İstanbul ışık", "the lazy dog jumps over the fox; ที่นี่ ひらがな"},
      {"", "a b c d e f g runners run ran"},
  };
  const size_t generated = code == kLanguages[0] ? kGeneratedDocuments : 0;
  std::vector<StagedDocument> docs(std::size(texts) + generated);
  uint32_t seed = 2026;
  for (size_t i = 0; i < docs.size(); ++i) {
    docs[i].reference = "d" + std::to_string(i);
    if (i < std::size(texts)) {
      docs[i].field_texts.emplace("title", texts[i][0]);
      docs[i].field_texts.emplace("body", texts[i][1]);
    } else {
      std::string title = generated_word(seed);
      std::string body;
      for (size_t w = 0; w < kWordsPerDocument; ++w) body += generated_word(seed) + " ";
      docs[i].field_texts.emplace("title", std::move(title));
      docs[i].field_texts.emplace("body", std::move(body));
    }
    docs[i].boost = 1.0 + static_cast<double>(i % 3);
  }
  std::vector<FieldDecl> fields = {{"title", 10.0}, {"body", 1.0}};
  StagedDocuments staged = stage_documents(fields, docs);
  return build_fresh_index("id", std::move(fields), language_from_spec(code).language, staged,
                           1.2, 0.75);
}

const std::shared_ptr<const SearchIndex>& index_for(size_t which) {
  static std::vector<std::shared_ptr<const SearchIndex>> indexes = [] {
    std::vector<std::shared_ptr<const SearchIndex>> all;
    for (std::string_view code : kLanguages) all.push_back(make_index(code));
    return all;
  }();
  return indexes[which];
}

}  // namespace
}  // namespace tesk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tesk;
  if (size == 0 || size > kMaxInput) return 0;
  size_t which = data[0] % std::size(kLanguages);
  std::string_view query(reinterpret_cast<const char*>(data + 1), size - 1);
  // Queries arrive from Python as valid UTF-8.
  if (!utf8_valid(query)) return 0;
  const std::shared_ptr<const SearchIndex>& index = index_for(which);
  const Language& language = *index->language();
  ParseResult parsed = parse_query(query, index->field_table(), language.separators(), language);
  if (std::holds_alternative<QueryParseError>(parsed)) return 0;
  auto searched = search_ranked(index, std::get<Query>(parsed));
  if (std::holds_alternative<QueryCostError>(searched)) return 0;
  const RankedHits& hits = std::get<RankedHits>(searched);
  if (hits.ranked.size() > index->document_rows()) __builtin_trap();
  for (const RankedHit& hit : hits.ranked) {
    const MatchList matches = list_matches(*hits.block, hit.last_match);
    for (const MatchList::Entry& e : matches.entries) {
      const auto positions = matches.positions_of(e);
      for (size_t k = 1; k < positions.size(); ++k) {
        if (!position_less(positions[k - 1], positions[k])) __builtin_trap();
      }
    }
  }
  return 0;
}
