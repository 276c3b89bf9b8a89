// The validating reader of the serialized index: typed read errors and their
// messages, the header and "meta" check, and the section decoders that
// `load_index` (loader.h) assembles an index from. No input makes them read
// out of bounds, loop or reserve memory out of proportion to its size.
#ifndef TESK_BINARY_READER_H_
#define TESK_BINARY_READER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "token.h"

namespace tesk {

// The reader's failure. Keep the codes, their order and `message()` in sync.
class ReadError {
 public:
  enum class Code : uint8_t {
    kTooShort,              // length, required: "index is {} bytes, need at least {}"
    kBadMagic,              // magic: "not a Tesk index: magic bytes [..]"
    kUnsupportedVersion,    // found, supported
    kSectionPastEnd,        // section, start, length
    kSectionOutOfOrder,     // earlier section, next section
    kTruncated,             // section
    kMalformedVarint,       //
    kInvalidUtf8,           // section
    kDocumentIdOutOfRange,  // id
    kFieldIdOutOfRange,     // id
    kTermIdOutOfRange,      // id
    kLanguageMismatch,      // stored code, current code
    kPipelineMismatch,      // stored names, current names
    kBadFrontCoding,        // shared length, previous term's byte length
    kUnsupportedFlags,      // flags
  };

  static ReadError too_short(uint64_t length, uint64_t required);
  static ReadError bad_magic(std::array<uint8_t, 4> magic);
  static ReadError unsupported_version(uint16_t found, uint16_t supported);
  static ReadError section_past_end(std::string_view section, uint64_t start, uint64_t length);
  static ReadError section_out_of_order(std::string_view earlier, std::string_view next);
  static ReadError truncated(std::string_view section);
  static ReadError malformed_varint();
  static ReadError invalid_utf8(std::string_view section);
  static ReadError document_id_out_of_range(uint32_t id);
  static ReadError field_id_out_of_range(uint32_t id);
  static ReadError term_id_out_of_range(uint32_t id);
  static ReadError language_mismatch(std::string stored, std::string current);
  static ReadError pipeline_mismatch(std::vector<std::string> stored,
                                     std::vector<std::string> current);
  static ReadError bad_front_coding(uint64_t shared, uint64_t previous_length);
  static ReadError unsupported_flags(uint16_t flags);

  Code code() const { return code_; }
  // The section named by kSectionPastEnd, kTruncated and kInvalidUtf8, the
  // next section of kSectionOutOfOrder; empty otherwise.
  std::string_view section() const { return section_; }
  // The numbers of the variant in field order (kBadMagic: the four bytes
  // packed little-endian into first(); kSectionPastEnd: start, length).
  uint64_t first() const { return first_; }
  uint64_t second() const { return second_; }

  // The message shown to users, e.g. "section 'docs' ends unexpectedly".
  std::string message() const;

  friend bool operator==(const ReadError&, const ReadError&) = default;

 private:
  explicit ReadError(Code code) : code_(code) {}

  Code code_;
  std::string_view section_;  // always one of the static names of format.h
  std::string_view earlier_;  // kSectionOutOfOrder only
  uint64_t first_ = 0;
  uint64_t second_ = 0;
  std::vector<std::string> stored_;   // kLanguageMismatch: one text
  std::vector<std::string> current_;  // kPipelineMismatch: the lists
};

// A value or the first read error met.
template <typename T>
class ReadResult {
 public:
  ReadResult(T value) : value_(std::in_place_index<0>, std::move(value)) {}  // NOLINT
  ReadResult(ReadError error) : value_(std::in_place_index<1>, std::move(error)) {}  // NOLINT

  bool ok() const { return value_.index() == 0; }
  T& value() { return std::get<0>(value_); }
  const T& value() const { return std::get<0>(value_); }
  const ReadError& error() const { return std::get<1>(value_); }
  ReadError& error() { return std::get<1>(value_); }

 private:
  std::variant<T, ReadError> value_;
};

// What `read_index_header` validated: the header, the "meta" section and the
// sizes of the "docs" and "terms" tables. Holds a view of the input bytes:
// valid only while they are.
struct IndexHeader {
  std::string language_code;
  std::vector<std::string> field_names;  // stored order
  std::vector<double> field_boosts;      // raw, as stored, one per field
  std::vector<std::string> pipeline_names;

  std::span<const uint8_t> bytes;  // the whole input, borrowed
  double k1 = 0;                   // raw
  double b = 0;                    // raw
  uint32_t row_count = 0;          // D
  uint32_t document_count = 0;     // N
  uint32_t field_count = 0;        // F
  uint32_t term_count = 0;         // T
  uint32_t meta_offset = 0;
  uint32_t docs_offset = 0;
  uint32_t terms_offset = 0;
  uint32_t postings_offset = 0;
  uint32_t positions_offset = 0;
  uint32_t total_length = 0;
  uint16_t version = 0;
  uint16_t flags = 0;
  uint64_t docs_tables_size = 0;   // 4(D+1) + 8D + 4DF
  uint64_t terms_tables_size = 0;  // 4(B+1) + 4(T+1)

  bool has_positions() const;
  uint64_t block_count() const;  // B = ceil(T / 16)
};

// Validates the header, decodes "meta" and checks the table sizes and the
// reference offsets of "docs", in the documented order. Cost: linear in the
// "meta" section and in D.
ReadResult<IndexHeader> read_index_header(std::span<const uint8_t> bytes);
ReadResult<IndexHeader> read_index_header(std::string_view bytes);

// The section-level decoders and the stored form of postings. They live in
// `binary` because the index has its own, decoded `TermPostings`.
namespace binary {

// A read position inside one section; errors name the section.
struct SectionCursor {
  std::span<const uint8_t> bytes;
  std::string_view name;
  size_t position = 0;

  size_t remaining() const { return bytes.size() - position; }
};

// Unsigned LEB128 of up to 64 bits; non-shortest forms are accepted.
ReadResult<uint64_t> read_varint(SectionCursor& cursor);
// As read_varint; a value above 2^32 - 1 is kMalformedVarint.
ReadResult<uint32_t> read_varint_u32(SectionCursor& cursor);
// As read_varint, as a count of the platform's word size.
ReadResult<size_t> read_varint_count(SectionCursor& cursor);
// A varint byte length, then that many bytes of valid UTF-8 (copied).
ReadResult<std::string> read_string(SectionCursor& cursor);

// Little-endian values at a byte offset of `bytes`; kTruncated(section) when
// they do not lie wholly inside.
ReadResult<uint32_t> read_u32_at(std::span<const uint8_t> bytes, uint64_t offset,
                                 std::string_view section);
ReadResult<uint64_t> read_u64_at(std::span<const uint8_t> bytes, uint64_t offset,
                                 std::string_view section);

// The reference text of `row`, borrowed from the header's bytes (valid as
// long as they are). Rows are read 0, 1, ... D - 1 by the load.
ReadResult<std::string_view> string_table_next(const IndexHeader& header, uint32_t row);

// The stored boost of a row, raw.
ReadResult<double> read_document_boost(const IndexHeader& header, uint32_t row);

// The field length of (row, field) from the D x F table, raw.
// REQUIRES: row < D and field < F of a header that `read_index_header` gave.
uint32_t read_field_length(const IndexHeader& header, uint32_t row, uint32_t field);

// The T term texts in stored order (neither sortedness nor uniqueness is
// checked).
ReadResult<std::vector<std::string>> read_term_dictionary(const IndexHeader& header);

// One posting of a term as stored.
struct PostingEntry {
  uint32_t row = 0;               // absolute, < D
  uint32_t term_frequency = 0;
  uint32_t positions_offset = 0;  // start of its block inside "positions"
  uint32_t position_count = 0;
};

// The postings of one term in one field, in stored order.
struct FieldGroup {
  uint32_t field = 0;  // < F
  uint32_t begin = 0;  // [begin, end) in TermPostings::entries
  uint32_t end = 0;
};

// The postings of one term. The entries of all groups share one array so a
// caller decoding term after term reuses the same storage.
struct TermPostings {
  uint32_t document_count = 0;  // as stored, not checked
  uint32_t positions_begin = 0;  // the term's stored positions offset
  uint32_t positions_end = 0;    // after the last positions block it holds
  std::vector<FieldGroup> groups;
  std::vector<PostingEntry> entries;

  std::span<const PostingEntry> entries_of(const FieldGroup& group) const {
    return std::span<const PostingEntry>(entries).subspan(group.begin, group.end - group.begin);
  }
};

// A cursor over the "postings" section (postings offset to positions offset).
ReadResult<SectionCursor> postings_section_cursor(const IndexHeader& header);

// Decodes term `term`'s postings into `out` (cleared first; its storage is
// reused). Every positions block it names is walked and checked as
// read_positions_block checks it, not decoded.
std::optional<ReadError> read_term_postings(const IndexHeader& header, uint32_t term,
                                            TermPostings& out);

// One term's postings with every posting in the index's encoding
// (`posting_code`, posting_codec.h): posting k is data[ends[k - 1], ends[k])
// (the first from 0), in the order of `entries`.
struct EncodedTermPostings : TermPostings {
  std::vector<uint8_t> data;  // may be larger than ends.back(): scratch
  std::vector<size_t> ends;
  std::vector<uint32_t> rows;  // entries[k].row

  std::span<const uint8_t> encoded(size_t k) const {
    const size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::span<const uint8_t>(data).subspan(begin, ends[k] - begin);
  }
};

// As read_term_postings, with the same checks, failures and order of
// checks per posting, and in the same walk each posting's tf and positions
// transcribed (positions checked as read_positions_block checks them): one
// pass over the bytes, no list of positions.
std::optional<ReadError> read_term_postings_encoded(const IndexHeader& header, uint32_t term,
                                                    EncodedTermPostings& out);

// Byte length of the positions block of `count` positions at `offset`,
// with the checks and failures of read_positions_block.
ReadResult<uint32_t> skip_positions_block(const IndexHeader& header, uint32_t offset,
                                          uint32_t count);

// Appends the `count` (start, length) pairs of the block at `offset` to `out`
// (in characters, as stored). On failure `out` may hold part of the block.
std::optional<ReadError> read_positions_block(const IndexHeader& header, uint32_t offset,
                                              uint32_t count, std::vector<TokenPosition>& out);

// As read_positions_block, with the same checks and failures, but writes
// each position as two shortest-form unsigned LEB128 varints: its start
// minus the previous start (the first minus 0), then its length. A loader
// re-encoding positions needs no intermediate list this way. Writing starts
// at byte `at` of `out`, which grows as needed and never shrinks (bytes
// past the returned end are scratch, so a reused buffer is not refilled).
// Returns the end of what was written.
ReadResult<size_t> read_positions_as_deltas(const IndexHeader& header, uint32_t offset,
                                            uint32_t count, std::vector<uint8_t>& out,
                                            size_t at);

}  // namespace binary
}  // namespace tesk

#endif  // TESK_BINARY_READER_H_
