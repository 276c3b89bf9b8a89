// Encoding of a built index into the serialized format: one encoder per
// section, each the mirror of the reader's decoder of it, and `write_index`,
// which runs them and assembles the file once at its exact length. Limits
// are checked in a fixed order so the first quantity that does not fit is
// the one reported.
#include "binary/writer.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "binary/format.h"
#include "byte_encoding.h"
#include "fault.h"
#include "position_order.h"

namespace tesk {

using binary::kMaxU32;

namespace {

constexpr std::string_view kDocumentCount = "document count";
constexpr std::string_view kFieldCount = "field count";
constexpr std::string_view kReferenceHeap = "document reference heap";
constexpr std::string_view kFieldLength = "field length";
constexpr std::string_view kPostingsOffset = "postings offset";
constexpr std::string_view kTermDictionary = "term dictionary";
constexpr std::string_view kTermCount = "term count";
constexpr std::string_view kIndexSize = "index size";
constexpr std::string_view kPositionLength = "position length";

using Bytes = std::vector<uint8_t>;

// Length in bytes of the longest common prefix of `a` and `b` made of whole
// characters: equal bytes up to the first difference, cut back to the start
// of a character that the difference splits.
size_t shared_prefix(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  size_t p = std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin();
  while (p > 0 && p < a.size() && (static_cast<uint8_t>(a[p]) & 0xC0) == 0x80) --p;
  return p;
}

// One positions block in the uniform or the pair form.
// REQUIRES: positions sorted, not empty.
void write_positions_block(Bytes& out, const std::vector<TokenPosition>& positions) {
  const uint64_t first_length = positions.front().length;
  bool uniform = first_length != 0;
  for (const TokenPosition& p : positions) {
    if (p.length != first_length) {
      uniform = false;
      break;
    }
  }
  put_varint(out, uniform ? first_length : 0);
  uint64_t previous = 0;
  for (const TokenPosition& p : positions) {
    put_varint(out, p.start > previous ? p.start - previous : 0);
    if (!uniform) put_varint(out, p.length);
    previous = p.start;
  }
}

// A quantity that does not fit the format, or nullopt.
using Overflow = std::optional<std::string_view>;

WriteResult fail(std::string_view quantity) { return WriteResult{{}, SerializeError{quantity}}; }

// The stored field numbering: a field's index is its place in the declared
// list. A name listed twice (only crafted bytes do that) maps to its last
// place.
struct FieldNumbering {
  std::vector<uint32_t> index_of_field;  // per field id
  std::vector<double> boost_at;          // per field index
};

FieldNumbering number_fields(const SearchIndex& index) {
  std::span<const std::string> field_names = index.field_names();
  FieldNumbering numbering;
  numbering.index_of_field.assign(index.field_count(), 0);
  numbering.boost_at.assign(field_names.size(), 1.0);
  for (uint64_t i = 0; i < field_names.size(); ++i) {
    if (auto id = index.find_field(field_names[i])) {
      numbering.index_of_field[*id] = static_cast<uint32_t>(i);
      numbering.boost_at[i] = index.field_boost(*id);
    }
  }
  return numbering;
}

// "meta": the language code, the field names, their boosts, the step names.
Bytes write_meta_section(const IndexWriteView& view, const FieldNumbering& fields) {
  Bytes meta;
  write_string(meta, view.language_code);
  for (const std::string& name : view.index->field_names()) write_string(meta, name);
  for (double boost : fields.boost_at) put_f64(meta, boost);
  put_varint(meta, view.pipeline_names.size());
  for (const std::string& name : view.pipeline_names) write_string(meta, name);
  return meta;
}

// "docs": reference offsets, boosts, field lengths, reference texts, one
// row per document in id order (ascending references, the row order).
Overflow write_docs_section(const SearchIndex& index, const FieldNumbering& fields, Bytes& docs) {
  const uint64_t d = index.document_rows();
  const uint64_t f = fields.boost_at.size();
  uint64_t heap = 0;
  for (uint64_t r = 0; r < d; ++r) {
    heap += index.document_ref(r).size();
    if (heap > kMaxU32) return kReferenceHeap;
  }
  const uint64_t cells = d * f;
  docs.assign(4 * (d + 1) + 8 * d + 4 * cells + heap, 0);
  uint8_t* offsets = docs.data();
  uint8_t* boosts = offsets + 4 * (d + 1);
  uint8_t* lengths = boosts + 8 * d;
  uint8_t* texts = lengths + 4 * cells;
  uint64_t at = 0;
  for (uint64_t r = 0; r < d; ++r) {
    std::string_view ref = index.document_ref(r);
    store_u32(offsets + 4 * r, static_cast<uint32_t>(at));
    if (!ref.empty()) std::memcpy(texts + at, ref.data(), ref.size());
    at += ref.size();
    store_f64(boosts + 8 * r, index.document_boost(r));
  }
  store_u32(offsets + 4 * d, static_cast<uint32_t>(at));
  if (f > 0) {
    for (uint64_t r = 0; r < d; ++r) {
      std::span<const uint64_t> row = index.field_lengths(r);
      for (size_t id = 0; id < row.size(); ++id) {
        if (row[id] > kMaxU32) return kFieldLength;
        store_u32(lengths + 4 * (r * f + fields.index_of_field[id]),
                  static_cast<uint32_t>(row[id]));
      }
    }
  }
  return std::nullopt;
}

// "postings" and "positions" of every term, and the postings offset of
// each term (plus the end) for the "terms" tables.
struct PostingsSections {
  Bytes postings;
  Bytes positions;
  std::vector<uint32_t> offsets;
};

// What write_term_postings reuses from term to term.
struct TermScratch {
  struct Group {
    uint32_t field_index;
    FieldPostings postings;
  };
  std::vector<Group> groups;
  std::vector<uint32_t> seen;  // per row: 1 + the last term counted
  std::vector<TokenPosition> positions;
};

// One term's postings (its positions offset, distinct documents, groups in
// field index order, per group its postings by row delta) and their
// positions blocks; read_term_postings and read_positions_block decode them.
Overflow write_term_postings(const IndexWriteView& view, const FieldNumbering& fields, TermId id,
                             TermScratch& scratch, PostingsSections& out) {
  Bytes& postings = out.postings;
  Bytes& positions = out.positions;
  std::vector<TermScratch::Group>& groups = scratch.groups;
  TermPostings term = view.index->inverted_index().term(id);
  groups.clear();
  for (size_t i = 0; i < term.field_count(); ++i) {
    FieldPostings group = term.field_at(i);
    if (group.empty()) continue;
    groups.push_back(TermScratch::Group{fields.index_of_field[group.field()], group});
  }
  auto by_field_index = [](const TermScratch::Group& a, const TermScratch::Group& b) {
    return a.field_index < b.field_index;
  };
  if (!std::is_sorted(groups.begin(), groups.end(), by_field_index)) {
    std::stable_sort(groups.begin(), groups.end(), by_field_index);
  }
  uint64_t distinct = 0;
  const uint32_t stamp = static_cast<uint32_t>(id + 1);
  for (const TermScratch::Group& g : groups) {
    for (DocId doc : g.postings.documents()) {
      if (scratch.seen[doc] != stamp) {
        scratch.seen[doc] = stamp;
        ++distinct;
      }
    }
  }

  put_varint(postings, view.positions ? positions.size() : 0);
  put_varint(postings, distinct);
  put_varint(postings, groups.size());
  for (const TermScratch::Group& g : groups) {
    put_varint(postings, g.field_index);
    put_varint(postings, g.postings.size());
    DocId previous = 0;
    for (Posting posting : g.postings) {
      put_varint(postings, posting.doc - previous);
      previous = posting.doc;
      put_varint(postings, posting.tf);
      if (!view.positions || posting.positions.empty()) {
        put_varint(postings, 0);
        continue;
      }
      // One posting's positions at a time, in room made for the largest so
      // far and no more: the largest posting is what the writer holds beside
      // its sections (the old room is let go before the new is made).
      scratch.positions.clear();
      if (scratch.positions.capacity() < posting.positions.size()) {
        scratch.positions = std::vector<TokenPosition>();
        scratch.positions.reserve(posting.positions.size());
      }
      posting.positions.append_to(scratch.positions);
      sort_positions(scratch.positions);  // repeats are written as the posting holds them
      for (const TokenPosition& p : scratch.positions) {
        if (p.length > binary::kMaxPositionLength) return kPositionLength;
      }
      put_varint(postings, scratch.positions.size());
      write_positions_block(positions, scratch.positions);
    }
  }
  return std::nullopt;
}

// Every term's postings, term by term in ascending byte order.
Overflow write_postings_sections(const IndexWriteView& view, const FieldNumbering& fields,
                                 PostingsSections& out) {
  const InvertedIndex& inverted = view.index->inverted_index();
  const uint64_t t = inverted.term_count();
  out.postings.reserve(inverted.posting_count() * 3 + t * 4);
  out.offsets.reserve(t + 1);
  TermScratch scratch;
  scratch.seen.assign(view.index->document_rows(), 0);
  for (uint64_t id = 0; id < t; ++id) {
    if (out.postings.size() > kMaxU32) return kPostingsOffset;
    out.offsets.push_back(static_cast<uint32_t>(out.postings.size()));
    if (Overflow overflow =
            write_term_postings(view, fields, static_cast<TermId>(id), scratch, out)) {
      return overflow;
    }
  }
  if (out.postings.size() > kMaxU32) return kPostingsOffset;
  out.offsets.push_back(static_cast<uint32_t>(out.postings.size()));
  return std::nullopt;
}

// The term dictionary of "terms" in blocks of 16 front-coded terms, with
// the offset of each block (plus the end); read_term_dictionary decodes it.
struct TermDictionary {
  Bytes bytes;
  std::vector<uint32_t> block_offsets;
};

Overflow write_term_dictionary(const InvertedIndex& inverted, TermDictionary& out) {
  const uint64_t t = inverted.term_count();
  Bytes& dictionary = out.bytes;
  out.block_offsets.reserve(binary::block_count(t) + 1);
  for (uint64_t id = 0; id < t; ++id) {
    std::string_view text = inverted.term_text(static_cast<TermId>(id));
    if (id % binary::kTermsPerBlock == 0) {
      if (dictionary.size() > kMaxU32) return kTermDictionary;
      out.block_offsets.push_back(static_cast<uint32_t>(dictionary.size()));
      write_string(dictionary, text);
    } else {
      size_t p = shared_prefix(inverted.term_text(static_cast<TermId>(id - 1)), text);
      put_varint(dictionary, p);
      write_string(dictionary, text.substr(p));
    }
  }
  if (dictionary.size() > kMaxU32) return kTermDictionary;
  out.block_offsets.push_back(static_cast<uint32_t>(dictionary.size()));
  return std::nullopt;
}

// Where each section starts, and the total length.
struct SectionOffsets {
  uint64_t meta;
  uint64_t docs;
  uint64_t terms;
  uint64_t postings;
  uint64_t positions;
  uint64_t total;
};

// The 64-byte header that read_index_header checks.
void write_header(const IndexWriteView& view, uint64_t field_count, const SectionOffsets& at,
                  uint8_t* p) {
  const SearchIndex& index = *view.index;
  std::memcpy(p + binary::kMagicOffset, binary::kMagic.data(), binary::kMagic.size());
  store_u16(p + binary::kVersionOffset, binary::kFormatVersion);
  store_u16(p + binary::kFlagsOffset, view.positions ? binary::kFlagPositions : 0);
  store_u32(p + binary::kRowCountOffset, static_cast<uint32_t>(index.document_rows()));
  store_u32(p + binary::kDocumentCountOffset, static_cast<uint32_t>(index.document_count()));
  store_u32(p + binary::kFieldCountOffset, static_cast<uint32_t>(field_count));
  store_u32(p + binary::kTermCountOffset, static_cast<uint32_t>(index.term_count()));
  store_f64(p + binary::kK1Offset, index.k1());
  store_f64(p + binary::kBOffset, index.b());
  store_u32(p + binary::kMetaOffsetOffset, static_cast<uint32_t>(at.meta));
  store_u32(p + binary::kDocsOffsetOffset, static_cast<uint32_t>(at.docs));
  store_u32(p + binary::kTermsOffsetOffset, static_cast<uint32_t>(at.terms));
  store_u32(p + binary::kPostingsOffsetOffset, static_cast<uint32_t>(at.postings));
  store_u32(p + binary::kPositionsOffsetOffset, static_cast<uint32_t>(at.positions));
  store_u32(p + binary::kTotalLengthOffset, static_cast<uint32_t>(at.total));
}

}  // namespace

std::string SerializeError::message() const {
  return "index too large to serialize: " + std::string(quantity) +
         " exceeds the u32-addressed binary format";
}

void write_string(std::vector<uint8_t>& out, std::string_view text) {
  put_varint(out, text.size());
  out.insert(out.end(), text.begin(), text.end());
}

IndexWriteView make_index_write_view(const SearchIndex& index, bool positions) {
  IndexWriteView view;
  view.pipeline_names = index.language()->pipeline_names();
  view.language_code = index.language()->code();
  view.index = &index;
  view.positions = positions;
  return view;
}

WriteResult write_index(const IndexWriteView& view) {
  const SearchIndex& index = *view.index;
  const InvertedIndex& inverted = index.inverted_index();

  // Rows: the index numbers its documents in ascending byte order of their
  // references, which is the row order.
  const uint64_t d = index.document_rows();
  if (d > kMaxU32 + 1) return fail(kDocumentCount);
  for (uint64_t r = 1; r < d; ++r) {
    if (!(index.document_ref(r - 1) < index.document_ref(r))) {
      internal_fault("document references are not in ascending order");
    }
  }
  const uint64_t f = index.field_names().size();
  if (f > kMaxU32 + 1) return fail(kFieldCount);
  const FieldNumbering fields = number_fields(index);

  // The sections, in the order that reports the first quantity that does
  // not fit.
  const Bytes meta = write_meta_section(view, fields);
  Bytes docs;
  if (Overflow overflow = write_docs_section(index, fields, docs)) return fail(*overflow);
  PostingsSections postings;
  if (Overflow overflow = write_postings_sections(view, fields, postings)) return fail(*overflow);
  TermDictionary dictionary;
  if (Overflow overflow = write_term_dictionary(inverted, dictionary)) return fail(*overflow);

  // Header counts and offsets.
  const uint64_t t = inverted.term_count();
  if (d > kMaxU32 || index.document_count() > kMaxU32) return fail(kDocumentCount);
  if (f > kMaxU32) return fail(kFieldCount);
  if (t > kMaxU32) return fail(kTermCount);
  const uint64_t blocks = binary::block_count(t);
  const uint64_t terms_size = 4 * (blocks + 1) + 4 * (t + 1) + dictionary.bytes.size();
  SectionOffsets at;
  at.meta = binary::kHeaderSize;
  at.docs = at.meta + meta.size();
  at.terms = at.docs + docs.size();
  at.postings = at.terms + terms_size;
  at.positions = at.postings + postings.postings.size();
  at.total = at.positions + postings.positions.size();
  for (uint64_t offset : {at.docs, at.terms, at.postings, at.positions, at.total}) {
    if (offset > kMaxU32) return fail(kIndexSize);
  }

  // Header and sections in one buffer of the exact length. "terms" is its
  // block offsets, the postings offsets, then the dictionary.
  WriteResult result;
  Bytes& out = result.bytes;
  out.resize(at.total);
  uint8_t* p = out.data();
  write_header(view, f, at, p);
  auto copy = [&p](uint64_t offset, const void* data, size_t size) {
    if (size > 0) std::memcpy(p + offset, data, size);
  };
  copy(at.meta, meta.data(), meta.size());
  copy(at.docs, docs.data(), docs.size());
  uint8_t* terms = p + at.terms;
  for (uint64_t k = 0; k <= blocks; ++k) store_u32(terms + 4 * k, dictionary.block_offsets[k]);
  terms += 4 * (blocks + 1);
  for (uint64_t i = 0; i <= t; ++i) store_u32(terms + 4 * i, postings.offsets[i]);
  terms += 4 * (t + 1);
  copy(terms - p, dictionary.bytes.data(), dictionary.bytes.size());
  copy(at.postings, postings.postings.data(), postings.postings.size());
  copy(at.positions, postings.positions.data(), postings.positions.size());
  return result;
}

}  // namespace tesk
