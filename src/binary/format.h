// The serialized index format, shared by the writer and the reader: magic,
// version, flag bits, header field offsets, section names and order, and the
// limits both sides enforce. The layout itself is described in
// doc/index_format.md; encoding and decoding live in writer.cc and reader.cc.
#ifndef TESK_BINARY_FORMAT_H_
#define TESK_BINARY_FORMAT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tesk::binary {

// The first four bytes of every index file.
inline constexpr std::string_view kMagic = "TESK";
inline constexpr uint16_t kFormatVersion = 1;

// Flag bits of the header's u16 at kFlagsOffset; every other bit is reserved.
inline constexpr uint16_t kFlagPositions = 0x1;
inline constexpr uint16_t kKnownFlags = kFlagPositions;

// Header: 64 bytes; byte offsets of its fields.
inline constexpr size_t kHeaderSize = 64;
inline constexpr size_t kMagicOffset = 0;
inline constexpr size_t kVersionOffset = 4;
inline constexpr size_t kFlagsOffset = 6;
inline constexpr size_t kRowCountOffset = 8;        // D, document rows
inline constexpr size_t kDocumentCountOffset = 12;  // N, the BM25 document count
inline constexpr size_t kFieldCountOffset = 16;     // F
inline constexpr size_t kTermCountOffset = 20;      // T
inline constexpr size_t kK1Offset = 24;             // f64
inline constexpr size_t kBOffset = 32;              // f64
inline constexpr size_t kMetaOffsetOffset = 40;
inline constexpr size_t kDocsOffsetOffset = 44;
inline constexpr size_t kTermsOffsetOffset = 48;
inline constexpr size_t kPostingsOffsetOffset = 52;
inline constexpr size_t kPositionsOffsetOffset = 56;
inline constexpr size_t kTotalLengthOffset = 60;

// Section names as they appear in error messages, in file order. "end" names
// the total-length field, "header" the fixed 64 bytes.
inline constexpr std::string_view kHeaderSection = "header";
inline constexpr std::string_view kMetaSection = "meta";
inline constexpr std::string_view kDocsSection = "docs";
inline constexpr std::string_view kTermsSection = "terms";
inline constexpr std::string_view kPostingsSection = "postings";
inline constexpr std::string_view kPositionsSection = "positions";
inline constexpr std::string_view kEndSection = "end";

// Terms per front-coded dictionary block.
inline constexpr uint32_t kTermsPerBlock = 16;

// Longest position (in characters) a positions block may hold; the reader
// refuses anything longer, so the writer refuses to produce it.
inline constexpr uint64_t kMaxPositionLength = 1'048'576;

// An unsigned LEB128 value of up to 64 bits takes at most this many bytes.
inline constexpr size_t kMaxVarintBytes = 10;

// Offsets and counts are u32: every quantity must stay at or below this.
inline constexpr uint64_t kMaxU32 = 0xFFFF'FFFFu;

// Number of dictionary blocks for `term_count` terms: ceil(T / 16).
inline constexpr uint64_t block_count(uint64_t term_count) {
  return (term_count + kTermsPerBlock - 1) / kTermsPerBlock;
}

}  // namespace tesk::binary

#endif  // TESK_BINARY_FORMAT_H_
