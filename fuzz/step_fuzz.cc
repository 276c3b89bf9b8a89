// libFuzzer target for unpaid loops: each input builds an index of its own,
// writes it, reads it back, makes a builder of it and builds that again;
// a generated shape may also update a builder restored from it and build
// the refreshed index; then it searches the index (the refreshed one where
// there is one) with a query and decodes the matches of every hit. What
// each of these costs must stay within its allowance (tests/step_ratio.h):
// the search's steps within a price per unit of each kind charged to its
// work meter, per hit and per query byte, and above the least its charges
// stand for; its heap beyond its results within a multiple of the bytes
// the meter held, and those within a multiple of its heap; a refusal's
// figure within the work counted with the limits lifted; the build's, the
// update's, the refresh's, the decoding's and the round trip's within
// prices per byte of text or of index, per update, per record and per
// position decoded; and what a built index keeps within what it stores. A
// loop whose work grows with something nothing pays for shows at a few
// hundred repetitions.
//
// An input whose first byte is 0x80 or more is the choices of a generated
// shape (tests/step_shapes.h): its other bytes, one a choice, then a
// sequence seeded by their hash, so that a mutation changes what the shape
// is made of. Any other input is a program, written by hand for one family
// of shapes, small while its repeat counts are not, so that a few dozen
// bytes build a hundred thousand documents, a run held in many fields or
// a 100 KB query:
//   byte 0   the language (kLanguages);
//   byte 1   the number of documents, as a repeat count (below);
//   byte 2   the fields: bits 0-5 their number, (1 + bits 0-2) << bits 3-5
//            ("body", "title" with boost 10, then "f2", "f3", ...); bits
//            6-7 where a document's text goes: 0 body, 1 every field,
//            2 the field of the document's number modulo the fields, 3 body
//            with the document's own word (below) in title;
//   then the documents' text and the query's, each a list of parts ended
//   by a \x02 (the query's also by the end of the input).
// A part is a repeat byte and a text up to \x01 (another part follows) or
// \x02: the text written that many times. A repeat byte b stands for
// (1 + (b & 15)) << (b >> 4): 1 to 524,288. In a text, \x03 and a spec byte
// s stand for a word made from a number: the repetition's number, the
// document's, or a hash of the one or of both (s & 3), written ((s >> 2) & 3)
// as a word of consonants that no stemmer shortens, as one Han character,
// as a run of "甲" and "乙" of (s >> 4) + 1 characters (its bits), or as
// digits; but for the run, the number is taken modulo 2^(s >> 4) (the Han
// character's modulo 2^14 at most).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hits.h"
#include "index.h"
#include "index_builder.h"
#include "languages/language.h"
#include "step_count.h"
#include "step_ratio.h"
#include "step_shapes.h"
#include "utf8.h"

namespace tesk {
namespace {

// Bounds on what an input builds, so that each runs in a few seconds
// however its counts multiply: the text of all documents and fields, of one
// document's field and of the query, the documents (enough for a cheap
// query of over 100,000 hits), the texts they hold and the documents times
// the fields declared (the index keeps a length per document and field).
constexpr size_t kMaxInput = 4096;
constexpr size_t kMaxIndexText = size_t{1} << 20;
constexpr size_t kMaxFieldText = size_t{1} << 19;
constexpr size_t kMaxQuery = size_t{100} << 10;
constexpr size_t kMaxDocuments = size_t{1} << 17;
constexpr size_t kMaxFieldTexts = size_t{1} << 17;
constexpr size_t kMaxDocumentFields = size_t{1} << 19;

constexpr std::string_view kLanguages[] = {
    "en", "zh", "ja", "tr,en", "en,tr", "ar", "de", "th", "ko", "es", "sr", "yi", "nl-porter",
    "en-snowball", "de,fr,es,ru,tr,en,zh,ja", "tr,en,zh,ja,ko,th,de,ru", "ca", "eo", "fr", "ru"};

uint64_t repeats(uint8_t b) { return uint64_t{1u + (b & 15u)} << (b >> 4); }

uint64_t hashed(uint64_t x) {
  x ^= x >> 31;
  x *= 0x9E3779B97F4A7C15u;
  return x ^ (x >> 29);
}

// A part of a program: its repeat count and its text, \x03 specs in place.
struct Part {
  uint64_t times;
  std::string_view text;
};

// Reads parts from `rest` up to a \x02 (or, when `to_end`, the end of the
// input), leaving `rest` after it. False when the input ends first, or a
// \x03 has no spec.
bool read_parts(std::string_view& rest, bool to_end, std::vector<Part>& parts) {
  while (!rest.empty()) {
    const uint64_t times = repeats(static_cast<uint8_t>(rest[0]));
    rest.remove_prefix(1);
    size_t end = 0;
    while (end < rest.size() && rest[end] != '\x01' && rest[end] != '\x02') {
      end += rest[end] == '\x03' ? 2 : 1;
    }
    if (end > rest.size()) return false;
    parts.push_back({times, rest.substr(0, end)});
    if (end == rest.size()) return to_end;
    const char stop = rest[end];
    rest.remove_prefix(end + 1);
    if (stop == '\x02') return true;
  }
  return to_end;
}

void append_char(std::string& out, char32_t c) {
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

void append_word(std::string& out, uint8_t spec, uint64_t repetition, uint64_t document) {
  static constexpr std::string_view kConsonants = "bcdfghjklmnpqrtvwxz";
  const unsigned m = spec >> 4;
  uint64_t n = 0;
  switch (spec & 3) {
    case 0: n = repetition; break;
    case 1: n = document; break;
    case 2: n = hashed(repetition); break;
    default: n = hashed(document * 0x100000001B3u + repetition); break;
  }
  switch ((spec >> 2) & 3) {
    case 0:
      n &= (uint64_t{1} << m) - 1;
      out += 'q';
      do {
        out += kConsonants[n % kConsonants.size()];
        n /= kConsonants.size();
      } while (n > 0);
      break;
    case 1:  // one of the first 2^14 unified ideographs at most
      append_char(out, static_cast<char32_t>(0x4E00 + (n & ((uint64_t{1} << std::min(m, 14u)) - 1))));
      break;
    case 2:
      for (unsigned b = 0; b <= m; ++b) append_char(out, (n >> b) & 1 ? 0x4E59 : 0x7532);
      break;
    default:
      out += std::to_string(n & ((uint64_t{1} << m) - 1));
  }
}

// The text `parts` write for document `document`: the repetitions that fit
// in `limit` bytes.
std::string expand(const std::vector<Part>& parts, uint64_t document, size_t limit) {
  std::string out;
  for (const Part& part : parts) {
    for (uint64_t r = 0; r < part.times && !part.text.empty(); ++r) {
      const size_t before = out.size();
      for (size_t i = 0; i < part.text.size(); ++i) {
        if (part.text[i] == '\x03') {
          append_word(out, static_cast<uint8_t>(part.text[i + 1]), r, document);
          ++i;
        } else {
          out += part.text[i];
        }
      }
      if (out.size() > limit) {
        out.resize(before);
        return out;
      }
    }
  }
  return out;
}

// The fields and documents a program asks for; false when a text is not
// UTF-8 (texts arrive from Python as such).
bool make_documents(size_t documents, uint8_t field_byte, const std::vector<Part>& body,
                    std::vector<FieldDecl>& fields, std::vector<StagedDocument>& docs) {
  const size_t field_count = (1 + (field_byte & 7)) << ((field_byte >> 3) & 7);
  const unsigned placement = field_byte >> 6;
  fields = {{"body", 1.0}};
  if (field_count > 1) fields.push_back({"title", 10.0});
  for (size_t f = 2; f < field_count; ++f) fields.push_back({"f" + std::to_string(f), 1.0});
  documents = std::min(documents, kMaxDocumentFields / fields.size());
  size_t text = 0;
  size_t texts = 0;
  for (size_t d = 0; d < documents && text < kMaxIndexText && texts < kMaxFieldTexts; ++d) {
    StagedDocument doc;
    doc.reference = "d" + std::to_string(d);
    const std::string t = expand(body, d, std::min(kMaxFieldText, kMaxIndexText - text));
    if (!utf8_valid(t)) return false;
    auto put = [&](size_t f, std::string value) {
      text += value.size();
      ++texts;
      doc.field_texts.emplace(fields[f].name, std::move(value));
    };
    switch (placement) {
      case 0: put(0, t); break;
      case 1:
        for (size_t f = 0; f < fields.size() && text < kMaxIndexText; ++f) put(f, t);
        break;
      case 2: put(d % fields.size(), t); break;
      default: {
        put(0, t);
        std::string own;
        append_word(own, 0xF1, 0, d);
        if (fields.size() > 1) put(1, std::move(own));
      }
    }
    docs.push_back(std::move(doc));
  }
  return true;
}

}  // namespace
}  // namespace tesk

// A build that lost its counting would pass every check: none runs then.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!tesk::step_count::kEnabled) {
    std::fprintf(stderr, "the step fuzz target is built without counting steps\n");
    __builtin_trap();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tesk;
  if (size < 1 || size > kMaxInput) return 0;
  std::string code;
  std::vector<FieldDecl> fields;
  std::vector<StagedDocument> docs;
  std::vector<DocumentUpdate> updates;
  std::string query;
  std::string summary;
  if (data[0] >= 0x80) {
    ShapeChoices choices(std::span<const uint8_t>(data + 1, size - 1));
    GeneratedShape shape = generate_shape(choices);
    code = std::move(shape.code);
    fields = std::move(shape.fields);
    docs = std::move(shape.documents);
    updates = std::move(shape.updates);
    query = std::move(shape.query);
    summary = std::move(shape.summary);
  } else {
    if (size < 4) return 0;
    code = kLanguages[data[0] % std::size(kLanguages)];
    const size_t documents = std::min<uint64_t>(repeats(data[1]), kMaxDocuments);
    std::string_view rest(reinterpret_cast<const char*>(data + 3), size - 3);
    std::vector<Part> body;
    std::vector<Part> query_parts;
    if (!read_parts(rest, false, body) || !read_parts(rest, true, query_parts)) return 0;
    query = expand(query_parts, 0, kMaxQuery);
    if (!utf8_valid(query) || !make_documents(documents, data[2], body, fields, docs)) return 0;
  }
  // Where a figure came from: the input's first bytes, as a C string.
  // TESK_STEP_REPORT=1 prints what each part cost against its allowance, as
  // the ratio test does, and lets every input run on: a run over a corpus
  // (TESK_STEP_STOP=0, -runs=0) shows what the prices must be.
  std::string where;
  if (reporting_steps()) {
    for (size_t i = 0; i < std::min<size_t>(size, 24); ++i) {
      char hex[8];
      std::snprintf(hex, sizeof hex, data[i] >= 0x20 && data[i] < 0x7f && data[i] != '\\' ? "%c" : "\\x%02x", data[i]);
      where += hex;
    }
    if (size > 24) where += "... (" + std::to_string(size) + " bytes)";
  }
  const ShapeCounts counts =
      count_shape(language_from_spec(code).language, std::move(fields), docs, query, where,
                  updates);
  for (const std::string& failure : counts.failures) std::fprintf(stderr, "%s\n", failure.c_str());
  if (!counts.failures.empty()) {
    if (!summary.empty()) std::fprintf(stderr, "the shape: %s\n", summary.c_str());
    if (!reporting_steps()) __builtin_trap();
  }
  return 0;
}
