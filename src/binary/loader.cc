// `load_index`: the reader's decoders in file order feeding the index's
// assembler, one term at a time, with the stored values sanitized on the
// way in.
#include "binary/loader.h"

#include <string>
#include <vector>

#include "binary/format.h"
#include "byte_encoding.h"
#include "index_assembler.h"
#include "score_params.h"

namespace tesk {

ReadResult<std::shared_ptr<const SearchIndex>> load_index(std::span<const uint8_t> bytes,
                                                          LanguageHandle language) {
  auto header_result = read_index_header(bytes);
  if (!header_result.ok()) return header_result.error();
  const IndexHeader& header = header_result.value();

  std::string_view current_code = language->code();
  if (split_language_codes(header.language_code) != split_language_codes(current_code)) {
    return ReadError::language_mismatch(header.language_code, std::string(current_code));
  }
  std::vector<std::string> current_steps = language->pipeline_names();
  if (header.pipeline_names != current_steps) {
    return ReadError::pipeline_mismatch(header.pipeline_names, std::move(current_steps));
  }

  // References stay views of `bytes` until the assembler copies them.
  std::vector<std::string_view> references;
  references.reserve(header.row_count);
  for (uint32_t r = 0; r < header.row_count; ++r) {
    auto reference = binary::string_table_next(header, r);
    if (!reference.ok()) return reference.error();
    references.push_back(reference.value());
  }

  auto terms = binary::read_term_dictionary(header);
  if (!terms.ok()) return terms.error();

  const uint32_t field_count = header.field_count;
  std::vector<double> field_boosts(header.field_boosts);
  for (double& boost : field_boosts) boost = sanitize_boost(boost);
  SearchIndexAssembler assembler(language, header.field_names, field_boosts);

  // Rows: every row gets every field's length; without fields, none.
  std::vector<uint64_t> lengths(header.row_count > 0 ? field_count : 0);
  for (uint32_t r = 0; r < header.row_count; ++r) {
    for (uint32_t f = 0; f < lengths.size(); ++f) {
      lengths[f] = binary::read_field_length(header, r, f);
    }
    auto boost = binary::read_document_boost(header, r);
    if (!boost.ok()) return boost.error();
    assembler.add_row(references[r], sanitize_boost(boost.value()), lengths);
  }

  // Each term's blocks lie one after another, but nothing in the format
  // stops two terms from naming the same blocks. Decoding the same bytes
  // again and again would multiply time and memory without bound, so all
  // terms together may walk no more position bytes than the section holds,
  // which any file the writer made satisfies.
  const uint64_t positions_size = uint64_t{header.total_length} - header.positions_offset;
  uint64_t positions_walked = 0;

  // Every stored posting takes at least three bytes (row delta, tf,
  // position count), which bounds the posting count by the input.
  const uint64_t postings_size = uint64_t{header.positions_offset} - header.postings_offset;
  assembler.reserve_postings(postings_size / 3, postings_size + positions_size);

  // Each term's postings arrive already in the index's encoding, checked
  // and transcribed in one walk of the stored bytes.
  binary::EncodedTermPostings postings;
  for (uint32_t i = 0; i < header.term_count; ++i) {
    if (auto error = binary::read_term_postings_encoded(header, i, postings)) {
      return *std::move(error);
    }
    positions_walked += postings.positions_end - postings.positions_begin;
    if (positions_walked > positions_size) {
      return ReadError::truncated(binary::kPositionsSection);
    }
    assembler.begin_term(terms.value()[i]);
    for (const binary::FieldGroup& group : postings.groups) {
      assembler.begin_group(group.field);
      if (group.begin == group.end) continue;
      const size_t first = group.begin == 0 ? 0 : postings.ends[group.begin - 1];
      const size_t count = group.end - group.begin;
      assembler.add_encoded_postings(
          std::span<const uint32_t>(postings.rows).subspan(group.begin, count),
          std::span<const uint8_t>(postings.data)
              .subspan(first, postings.ends[group.end - 1] - first),
          std::span<const size_t>(postings.ends).subspan(group.begin, count), first);
    }
  }

  return assembler.finish(header.document_count, sanitize_k1(header.k1), sanitize_b(header.b));
}

ReadResult<std::shared_ptr<const SearchIndex>> load_index(std::string_view bytes,
                                                          LanguageHandle language) {
  return load_index(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
      std::move(language));
}

}  // namespace tesk
