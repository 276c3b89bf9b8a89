// The writer of the serialized index: `IndexWriteView` (what it is given),
// `write_index` (the whole file, byte for byte as doc/index_format.md lays
// it out) and `SerializeError` (a quantity that does not fit the format's
// u32 offsets). Reading the bytes back is reader.h and loader.h.
#ifndef TESK_BINARY_WRITER_H_
#define TESK_BINARY_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "index.h"

namespace tesk {

// A read-only view of a built index and what its language reports. It
// borrows the index (which must outlive the view) and owns its copy of the
// step names. The writer depends only on what the view shows, never on the
// order of a hash map inside the index: it sorts everything it emits.
struct IndexWriteView {
  std::vector<std::string> pipeline_names;  // `Language::pipeline_names`
  std::string_view language_code;           // `Language::code`
  // Field names and boosts, documents (references, boosts, field lengths),
  // the inverted index, the document count, k1 and b.
  const SearchIndex* index = nullptr;
  bool positions = true;  // whether positions are written
};

// The view of `index` with the code and step names of its own language.
// REQUIRES: `index` outlives the view.
IndexWriteView make_index_write_view(const SearchIndex& index, bool positions);

// The quantity that does not fit: one of "document count", "field count",
// "document reference heap", "field length", "postings offset", "term
// dictionary", "term count", "index size", or "position length" (a position
// longer than the reader accepts, which would make bytes that never load).
struct SerializeError {
  std::string_view quantity;  // static text

  // "index too large to serialize: {quantity} exceeds the u32-addressed
  // binary format".
  std::string message() const;

  friend bool operator==(const SerializeError&, const SerializeError&) = default;
};

// The whole file, or the first quantity that does not fit (no bytes then).
struct WriteResult {
  std::vector<uint8_t> bytes;
  std::optional<SerializeError> error;

  bool ok() const { return !error.has_value(); }
};

// Serializes the view. Deterministic: the same index gives the same bytes on
// every run and thread. Pure; safe on any thread.
// REQUIRES: view.index is not null.
WriteResult write_index(const IndexWriteView& view);

// Appends a varint of `text`'s byte length, then its bytes.
void write_string(std::vector<uint8_t>& out, std::string_view text);

}  // namespace tesk

#endif  // TESK_BINARY_WRITER_H_
