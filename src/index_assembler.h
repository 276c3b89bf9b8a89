// The assembly of a `SearchIndex` (index.h) from decoded parts, as the
// loader of binary/ rebuilds one: rows, then terms with their field groups
// and postings, with the meaning of the map model (below) for orders the
// writer never makes. Decoding the bytes is binary/reader.h.
#ifndef TESK_INDEX_ASSEMBLER_H_
#define TESK_INDEX_ASSEMBLER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index.h"
#include "languages/language.h"
#include "token.h"

namespace tesk {

// Assembly of a `SearchIndex` from decoded parts (the loader). Calls, in
// this order:
//   SearchIndexAssembler a(language, field_names, field_boosts);
//   a.add_row(reference, boost, lengths)      once per row, rows 0..D-1
//   a.begin_term(text)                        once per stored term, then
//     a.begin_group(field_index)              per stored field group, then
//       a.add_posting(row, tf, positions)     per stored posting
//   a.finish(document_count, k1, b)
// Values are stored as given: the loader sanitizes boosts, k1 and b first.
// The map model is the index read as the maps it stands for: references to
// documents, and terms to fields to documents to postings, where each key
// is held once and a key given again replaces what it held. The assembler
// gives stored data that meaning even when crafted bytes break the writer's
// orders: a repeated reference gathers its rows (later values win field by
// field), a repeated field name shares one field (later boosts, lengths and
// groups win), a repeated field group within a term replaces the earlier
// one, a repeated document within a group replaces the earlier posting, a
// repeated term replaces the earlier one, and terms, documents and postings
// are sorted when they are not in order. A term with no posting is kept. The averages and the trie are computed as
// a build computes them.
class SearchIndexAssembler {
 public:
  // REQUIRES: field_boosts.size() == field_names.size().
  SearchIndexAssembler(LanguageHandle language, std::vector<std::string> field_names,
                       std::span<const double> field_boosts);
  SearchIndexAssembler(const SearchIndexAssembler&) = delete;
  SearchIndexAssembler& operator=(const SearchIndexAssembler&) = delete;
  ~SearchIndexAssembler();

  // Row `rows so far`: its reference, boost and field lengths (one per
  // stored field index, or none at all when the file holds no lengths:
  // the row then gets no length entries).
  // REQUIRES: lengths is empty or has one entry per field name.
  void add_row(std::string_view reference, double boost, std::span<const uint64_t> lengths);

  void begin_term(std::string_view text);
  // REQUIRES: a term begun; field_index < number of field names.
  void begin_group(uint32_t field_index);
  // REQUIRES: a group begun; row < rows added.
  void add_posting(uint32_t row, uint32_t tf, std::span<const TokenPosition> positions);
  // As add_posting, with tf and positions already in the index's posting
  // encoding (`posting_code`, posting_codec.h), as the loader transcribes
  // them. REQUIRES: as add_posting; `encoded` is exactly one posting.
  void add_encoded_posting(uint32_t row, std::span<const uint8_t> encoded);
  // add_encoded_posting for each rows[k] in order, with bytes
  // [ends[k - 1], ends[k]) (the first from `first`) of `bytes`, which starts
  // at offset `first`. REQUIRES: as add_encoded_posting, per posting.
  void add_encoded_postings(std::span<const uint32_t> rows, std::span<const uint8_t> bytes,
                            std::span<const size_t> ends, size_t first);

  // Optional, before the first term: room for `postings` postings of
  // `encoded_bytes` bytes in all, upper bounds the caller derived from its
  // input (used only when the stored order lets the assembler lay postings
  // out as they come).
  void reserve_postings(size_t postings, size_t encoded_bytes);

  // The index, with `document_count` as its N. The assembler is spent.
  std::shared_ptr<const SearchIndex> finish(uint64_t document_count, double k1, double b);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace tesk

#endif  // TESK_INDEX_ASSEMBLER_H_
