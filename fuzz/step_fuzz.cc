// libFuzzer target for unpaid loops: each input builds a small index of its
// own (a few documents of one piece of text repeated, so that postings hold
// many positions and runs repeat, under one language or a list of them) and
// searches it with a query, and the search's elementary steps must stay
// within a fixed multiple of the units charged to its work meter plus its
// query's length (tests/step_ratio.h). A loop whose work grows with
// something it does not charge shows at a few hundred repetitions.
//
// Input: byte 0 picks the language, byte 1 the number of documents and
// whether repetitions are spaced; then the parts of the documents' text
// (read_body) and the query.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "index.h"
#include "index_builder.h"
#include "languages/language.h"
#include "step_ratio.h"
#include "utf8.h"

namespace tesk {
namespace {

constexpr size_t kMaxInput = 2048;
// A document's text stops growing here, so that building the index stays a
// small part of an input's time.
constexpr size_t kMaxBody = size_t{1} << 15;

constexpr std::string_view kLanguages[] = {
    "en", "zh", "ja", "tr,en", "en,tr", "ar", "de", "th", "ko", "es", "sr", "yi",
    "de,fr,es,ru,tr,en,zh,ja"};

// Reads the parts of the input's text from `rest` onward (each a repeat
// byte, then its text up to a 1 byte, or a 2 byte that ends the last part)
// into one body: each part's text repeated 1 + 8 x its repeat byte times,
// joined by spaces or by nothing, up to about kMaxBody bytes. `rest` is
// left at the query; false when the input holds no 2 byte or a text is not
// UTF-8 (texts arrive from Python as valid UTF-8).
bool read_body(std::string_view& rest, bool spaced, std::string& body) {
  while (!rest.empty()) {
    const size_t repeats = 1 + 8 * static_cast<unsigned char>(rest[0]);
    const size_t end = rest.find_first_of("\x01\x02", 1);
    if (end == std::string_view::npos) return false;
    const std::string_view text = rest.substr(1, end - 1);
    if (!utf8_valid(text)) return false;
    for (size_t r = 0; r < repeats && !text.empty() && body.size() < kMaxBody; ++r) {
      body += text;
      if (spaced) body += ' ';
    }
    const char stop = rest[end];
    rest.remove_prefix(end + 1);
    if (stop == '\x02') return true;
  }
  return false;
}

// `documents` documents of `body`, which differ in their title.
std::shared_ptr<const SearchIndex> make_index(std::string_view code, const std::string& body,
                                              size_t documents) {
  std::vector<StagedDocument> docs(documents);
  for (size_t i = 0; i < documents; ++i) {
    docs[i].reference = "d" + std::to_string(i);
    docs[i].field_texts.emplace("title", "own" + std::to_string(i));
    docs[i].field_texts.emplace("body", body);
  }
  std::vector<FieldDecl> fields = {{"title", 10.0}, {"body", 1.0}, {"empty", 1.0}};
  StagedDocuments staged = stage_documents(fields, docs);
  return build_fresh_index("id", std::move(fields), language_from_spec(code).language, staged,
                           1.2, 0.75);
}

}  // namespace
}  // namespace tesk

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tesk;
  if (size < 3 || size > kMaxInput) return 0;
  const std::string_view code = kLanguages[data[0] % std::size(kLanguages)];
  const size_t documents = 1 + data[1] % 64;
  const bool spaced = (data[1] & 64) != 0;
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string body;
  if (!read_body(rest, spaced, body)) return 0;
  const std::string_view query = rest;
  if (!utf8_valid(query)) return 0;
  const std::shared_ptr<const SearchIndex> index = make_index(code, body, documents);
  const SearchSteps counted = count_search_steps(*index, query);
  if (!counted.within()) {
    std::fprintf(stderr, "unpaid work under \"%.*s\": %s\n", static_cast<int>(code.size()),
                 code.data(), counted.describe().c_str());
    __builtin_trap();
  }
  return 0;
}
