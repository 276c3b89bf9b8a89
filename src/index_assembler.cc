// The loader's assembly of a `SearchIndex` from decoded parts
// (`SearchIndexAssembler`): gives crafted bytes the meaning of the map model
// and lays the result out through `IndexLayout`. Decoding the bytes is
// binary/reader.cc; the layout itself is index.cc.
#include <algorithm>
#include <numeric>

#include "index.h"
#include "index_layout.h"

namespace tesk {

// ---------------------------------------------------------------------------
// SearchIndexAssembler

struct SearchIndexAssembler::State {
  LanguageHandle language;
  std::vector<std::string> field_names;
  std::vector<std::string> distinct;      // distinct field names, first-seen order
  std::vector<double> distinct_boosts;    // the last stored boost of each
  std::vector<FieldId> field_of_index;    // stored field index -> distinct id

  // Rows as stored.
  std::vector<char> ref_chars;
  std::vector<uint64_t> ref_offsets{0};
  std::vector<double> row_boosts;
  std::vector<uint64_t> row_lengths;      // rows x distinct; 0 when not stored
  bool rows_sorted = true;                // strictly ascending so far

  // Terms, groups and postings as stored.
  struct Term {
    uint64_t text_begin, text_end;
    uint64_t group_begin;                 // into groups
  };
  struct Group {
    FieldId field;
    uint64_t posting_begin;               // into rows_of / data_of
  };
  std::vector<char> term_chars;
  std::vector<Term> terms;
  std::vector<Group> groups;
  std::vector<uint32_t> posting_rows;
  std::vector<uint64_t> posting_data{0};  // posting k: [data[k], data[k+1])
  std::vector<uint8_t> data;
  bool terms_sorted = true;

  std::string_view ref(size_t row) const {
    return std::string_view(ref_chars.data() + ref_offsets[row],
                            ref_offsets[row + 1] - ref_offsets[row]);
  }
  std::string_view term_text(const Term& t) const {
    return std::string_view(term_chars.data() + t.text_begin, t.text_end - t.text_begin);
  }
};

SearchIndexAssembler::SearchIndexAssembler(LanguageHandle language,
                                           std::vector<std::string> field_names,
                                           std::span<const double> field_boosts)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.language = std::move(language);
  for (size_t i = 0; i < field_names.size(); ++i) {
    const std::string& name = field_names[i];
    auto it = std::find(s.distinct.begin(), s.distinct.end(), name);
    FieldId id;
    if (it == s.distinct.end()) {
      id = static_cast<FieldId>(s.distinct.size());
      s.distinct.push_back(name);
      s.distinct_boosts.push_back(field_boosts[i]);
    } else {
      id = static_cast<FieldId>(it - s.distinct.begin());
      s.distinct_boosts[id] = field_boosts[i];
    }
    s.field_of_index.push_back(id);
  }
  s.field_names = std::move(field_names);
}

SearchIndexAssembler::~SearchIndexAssembler() = default;

void SearchIndexAssembler::add_row(std::string_view reference, double boost,
                                   std::span<const uint64_t> lengths) {
  State& s = *state_;
  size_t row = s.row_boosts.size();
  if (row > 0 && !(s.ref(row - 1) < reference)) s.rows_sorted = false;
  s.ref_chars.insert(s.ref_chars.end(), reference.begin(), reference.end());
  s.ref_offsets.push_back(s.ref_chars.size());
  s.row_boosts.push_back(boost);
  size_t width = s.distinct.size();
  s.row_lengths.resize(s.row_lengths.size() + width, 0);
  uint64_t* out = s.row_lengths.data() + row * width;
  for (size_t i = 0; i < lengths.size(); ++i) out[s.field_of_index[i]] = lengths[i];
}

void SearchIndexAssembler::begin_term(std::string_view text) {
  State& s = *state_;
  uint64_t begin = s.term_chars.size();
  s.term_chars.insert(s.term_chars.end(), text.begin(), text.end());
  if (!s.terms.empty() && !(s.term_text(s.terms.back()) < text)) s.terms_sorted = false;
  s.terms.push_back({begin, s.term_chars.size(), s.groups.size()});
}

void SearchIndexAssembler::begin_group(uint32_t field_index) {
  State& s = *state_;
  s.groups.push_back({s.field_of_index[field_index], s.posting_rows.size()});
}

void SearchIndexAssembler::add_posting(uint32_t row, uint32_t tf,
                                       std::span<const TokenPosition> positions) {
  State& s = *state_;
  s.posting_rows.push_back(row);
  posting_code::encode(s.data, tf, positions);
  s.posting_data.push_back(s.data.size());
}

std::shared_ptr<const SearchIndex> SearchIndexAssembler::finish(uint64_t document_count,
                                                                double k1, double b) {
  State& s = *state_;
  const size_t rows = s.row_boosts.size();
  const size_t width = s.distinct.size();

  // Documents: rows in reference order, a repeated reference gathering its
  // rows (the later row wins: its boost, and its lengths field by field,
  // which with every row holding every field means the whole row).
  std::vector<uint32_t> order(rows);
  std::iota(order.begin(), order.end(), 0);
  if (!s.rows_sorted) {
    std::stable_sort(order.begin(), order.end(),
                     [&s](uint32_t a, uint32_t b) { return s.ref(a) < s.ref(b); });
  }
  std::vector<DocId> doc_of_row(rows);
  IndexLayout layout;
  layout.set_fields(std::move(s.field_names), s.distinct, s.distinct_boosts);
  layout.reserve_documents(rows, s.ref_chars.size());
  DocId next_doc = 0;
  for (size_t i = 0; i < rows;) {
    size_t j = i + 1;
    while (j < rows && s.ref(order[j]) == s.ref(order[i])) ++j;
    uint32_t last = order[j - 1];
    layout.add_document(
        s.ref(last), s.row_boosts[last],
        std::span<const uint64_t>(s.row_lengths.data() + size_t{last} * width, width));
    for (size_t k = i; k < j; ++k) doc_of_row[order[k]] = next_doc;
    ++next_doc;
    i = j;
  }

  // Terms in byte order, a repeated term keeping its last stored entry.
  std::vector<uint32_t> term_order(s.terms.size());
  std::iota(term_order.begin(), term_order.end(), 0);
  if (!s.terms_sorted) {
    std::stable_sort(term_order.begin(), term_order.end(), [&s](uint32_t a, uint32_t b) {
      return s.term_text(s.terms[a]) < s.term_text(s.terms[b]);
    });
  }
  struct Entry {
    FieldId field;
    DocId doc;
    uint64_t posting;  // stored posting number
  };
  std::vector<Entry> entries;
  std::vector<uint64_t> group_of_field(width);
  const uint64_t kNone = ~uint64_t{0};
  for (size_t i = 0; i < term_order.size(); ++i) {
    if (i + 1 < term_order.size() &&
        s.term_text(s.terms[term_order[i]]) == s.term_text(s.terms[term_order[i + 1]])) {
      continue;  // a later entry of the same text replaces this one
    }
    uint32_t t = term_order[i];
    uint64_t g_begin = s.terms[t].group_begin;
    uint64_t g_end = t + 1 < s.terms.size() ? s.terms[t + 1].group_begin : s.groups.size();
    // A repeated field group replaces the earlier one.
    std::fill(group_of_field.begin(), group_of_field.end(), kNone);
    for (uint64_t g = g_begin; g < g_end; ++g) group_of_field[s.groups[g].field] = g;
    entries.clear();
    for (uint64_t g = g_begin; g < g_end; ++g) {
      if (group_of_field[s.groups[g].field] != g) continue;
      uint64_t p_begin = s.groups[g].posting_begin;
      uint64_t p_end = g + 1 < s.groups.size() ? s.groups[g + 1].posting_begin
                                               : s.posting_rows.size();
      for (uint64_t p = p_begin; p < p_end; ++p) {
        entries.push_back({s.groups[g].field, doc_of_row[s.posting_rows[p]], p});
      }
    }
    // Stored order is almost always (field, doc) strictly ascending already.
    auto before = [](const Entry& a, const Entry& b) {
      return a.field != b.field ? a.field < b.field : a.doc < b.doc;
    };
    bool ordered = true;
    for (size_t k = 1; k < entries.size(); ++k) {
      if (!before(entries[k - 1], entries[k])) {
        ordered = false;
        break;
      }
    }
    if (!ordered) std::stable_sort(entries.begin(), entries.end(), before);
    layout.begin_term(s.term_text(s.terms[t]));
    FieldId current = ~FieldId{0};
    for (size_t k = 0; k < entries.size(); ++k) {
      const Entry& e = entries[k];
      if (k + 1 < entries.size() && entries[k + 1].field == e.field &&
          entries[k + 1].doc == e.doc) {
        continue;  // the same document again in the group: the later one wins
      }
      if (e.field != current) {
        layout.begin_group(e.field);
        current = e.field;
      }
      std::span<const uint8_t> bytes(s.data.data() + s.posting_data[e.posting],
                                     s.posting_data[e.posting + 1] - s.posting_data[e.posting]);
      layout.add_posting(e.doc, bytes);
    }
    layout.end_term();
  }
  std::shared_ptr<const SearchIndex> index =
      layout.finish(document_count, k1, b, std::move(s.language));
  state_.reset();
  return index;
}

}  // namespace tesk
