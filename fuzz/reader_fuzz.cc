// libFuzzer target for the index reader and loader: any bytes must give an
// index or a read error, never a crash, a hang or memory out of proportion.
// A loaded index must write back to bytes that load and write the same, and
// a search for every term (`*`) must list the matches of each of its hits.
// With TESK_FUZZ_WRITE_SEEDS=DIR it writes its seed corpus to DIR and exits.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "binary/loader.h"
#include "binary/reader.h"
#include "binary/writer.h"
#include "hits.h"
#include "index.h"
#include "index_builder.h"
#include "languages/language.h"
#include "query_parser.h"
#include "search.h"
#include "stub_language.h"

namespace tesk {
namespace {

// Larger inputs explore nothing new; the cap keeps runs fast.
constexpr size_t kMaxInput = 1 << 20;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "reader_fuzz: %s\n", what);
  std::abort();
}

// Searches `*` and lists every hit's matches, which decodes each position
// the search recorded. Every hit of a scoring clause has a match.
void search_every_term(const std::shared_ptr<const SearchIndex>& index) {
  const Language& language = *index->language();
  ParseResult parsed = parse_query("*", index->field_table(), language.separators(), language);
  if (!std::holds_alternative<Query>(parsed)) fail("the query * does not parse");
  auto searched = search_ranked(index, std::get<Query>(parsed));
  if (std::holds_alternative<QueryCostError>(searched)) return;
  const RankedHits& hits = std::get<RankedHits>(searched);
  if (hits.ranked.size() > index->document_rows()) fail("more hits than documents");
  for (const RankedHit& hit : hits.ranked) {
    if (list_matches(*hits.block, hit.last_match).entries.empty()) fail("a hit without matches");
  }
}

void run(std::span<const uint8_t> bytes) {
  auto header = read_index_header(bytes);
  if (!header.ok()) {
    (void)header.error().message();
    return;
  }
  const bool positions = header.value().has_positions();
  // A language that claims whatever the file stored, so that every input
  // gets past the language and pipeline checks into the sections. Loading
  // never calls the text operations.
  LanguageHandle language = std::make_shared<StubLanguage>(header.value().language_code,
                                                           header.value().pipeline_names);
  auto loaded = load_index(bytes, language);
  if (!loaded.ok()) {
    (void)loaded.error().message();
    return;
  }
  WriteResult written = write_index(make_index_write_view(*loaded.value(), positions));
  if (!written.ok()) fail("a loaded index does not write");
  auto reloaded = load_index(std::span<const uint8_t>(written.bytes), language);
  if (!reloaded.ok()) fail(("written bytes do not load: " + reloaded.error().message()).c_str());
  WriteResult rewritten = write_index(make_index_write_view(*reloaded.value(), positions));
  if (!rewritten.ok() || rewritten.bytes != written.bytes) fail("a round trip changed the bytes");
  search_every_term(loaded.value());
}

// Seeds: small indexes of the shapes the writer makes.
void write_seeds(const char* dir) {
  auto staged = [](std::string ref, std::string title, std::string body, double boost) {
    StagedDocument d;
    d.reference = std::move(ref);
    d.field_texts["title"] = std::move(title);
    d.field_texts["body"] = std::move(body);
    d.boost = boost;
    return d;
  };
  struct Seed {
    const char* code;
    std::vector<FieldDecl> fields;
    std::vector<StagedDocument> docs;
  };
  std::vector<Seed> seeds = {
      {"en", {}, {}},
      {"en", {{"title", 1.0}}, {staged("d1", "running", "", 1.0)}},
      {"en",
       {{"title", 10.0}, {"body", 1.0}},
       {staged("a", "Running dogs", "The dogs were running in the park", 2.0),
        staged("b", "", "cats sleep all day, dogs run all night", 1.0),
        staged("c", "alpha beta gamma delta epsilon zeta eta theta",
               "iota kappa lambda mu nu xi omicron pi rho sigma tau", 0.5)}},
      {"zh", {{"title", 2.0}}, {staged("z", "中文全文搜索引擎", "", 1.0)}},
      {"th,ru", {{"body", 1.0}}, {staged("t", "", "ภาษาไทย Привет мир", 1.0)}},
      {"xx", {{"body", 1.0}}, {staged("u", "", "the the cat", 1.0)}},
  };
  int n = 0;
  for (const Seed& seed : seeds) {
    auto index = build_fresh_index("id", seed.fields, language_from_spec(seed.code).language,
                                   stage_documents(seed.fields, seed.docs), 1.2, 0.75);
    for (bool positions : {true, false}) {
      WriteResult out = write_index(make_index_write_view(*index, positions));
      if (!out.ok()) fail("a seed does not write");
      std::string path = std::string(dir) + "/seed" + std::to_string(n++);
      std::FILE* f = std::fopen(path.c_str(), "wb");
      if (f == nullptr || std::fwrite(out.bytes.data(), 1, out.bytes.size(), f) != out.bytes.size() ||
          std::fclose(f) != 0) {
        fail("cannot write a seed");
      }
    }
  }
}

}  // namespace
}  // namespace tesk

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("TESK_FUZZ_WRITE_SEEDS")) {
    tesk::write_seeds(dir);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > tesk::kMaxInput) return 0;
  tesk::run(std::span<const uint8_t>(data, size));
  return 0;
}
