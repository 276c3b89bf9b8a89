// The loader's assembly of a `SearchIndex` from decoded parts
// (`SearchIndexAssembler`): gives crafted bytes the meaning of the map model
// (index_assembler.h) and lays the result out through `IndexLayout`.
// Decoding the bytes is binary/reader.cc; the layout itself is
// index_layout.cc.
#include "index_assembler.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <numeric>
#include <string_view>
#include <unordered_map>

#include "hash.h"
#include "index_layout.h"
#include "posting_codec.h"

namespace tesk {

namespace {

constexpr uint64_t kNone = ~uint64_t{0};

}  // namespace

// ---------------------------------------------------------------------------
// SearchIndexAssembler
//
// Writer output is in every order the index keeps (references, terms,
// fields within a term, documents within a group, each strictly
// ascending), so the assembler starts in direct mode and lays each posting
// straight into the final arrays. The first call that breaks one of those
// orders moves what was laid out into the stored form and the assembler
// continues in general mode, which sorts and resolves repeats in `finish`.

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

  // General mode: terms, groups and postings as stored.
  struct Term {
    uint64_t text_begin, text_end;
    uint64_t group_begin;                 // into groups
  };
  struct Group {
    FieldId field;
    uint64_t posting_begin;               // into posting_rows / posting_data
  };
  std::vector<char> term_chars;
  std::vector<Term> terms;
  std::vector<Group> groups;
  std::vector<uint32_t> posting_rows;
  std::vector<uint64_t> posting_data{0};  // posting k: [data[k], data[k+1])
  std::vector<uint8_t> data;
  bool terms_sorted = true;

  // Direct mode (rows sorted, everything so far in order): the final index.
  enum class Mode : uint8_t { kRows, kDirect, kGeneral };
  Mode mode = Mode::kRows;
  std::unique_ptr<IndexLayout> layout;
  bool in_term = false;        // a term begun in the layout and not ended
  bool in_group = false;       // a group begun in this term
  bool group_written = false;  // ... and handed to the layout (it has a posting)
  FieldId group_field = 0;
  bool has_posting = false;    // the group holds a posting
  uint32_t last_row = 0;       // ... and this is its last row
  std::vector<uint8_t> scratch;  // one encoded posting
  size_t reserve_postings = 0;   // the caller's bounds, for the layout
  size_t reserve_bytes = 0;

  std::string_view ref(size_t row) const {
    return std::string_view(ref_chars.data() + ref_offsets[row],
                            ref_offsets[row + 1] - ref_offsets[row]);
  }
  std::string_view term_text(const Term& t) const {
    return std::string_view(term_chars.data() + t.text_begin, t.text_end - t.text_begin);
  }

  void start_terms();
  void leave_direct_mode();
  void general_begin_term(std::string_view text);
};

// Called once the rows are complete (first term or finish).
void SearchIndexAssembler::State::start_terms() {
  if (!rows_sorted) {
    mode = Mode::kGeneral;
    return;
  }
  mode = Mode::kDirect;
  layout = std::make_unique<IndexLayout>();
  layout->set_fields(std::move(field_names), distinct, distinct_boosts);
  layout->reserve_postings(reserve_postings, reserve_bytes);
  // Rows in order and unique: row r is document r, and the row arrays are
  // the document arrays.
  SearchIndex& x = layout->index();
  x.doc_chars_ = std::move(ref_chars);
  x.doc_offsets_ = std::move(ref_offsets);
  x.doc_boosts_ = std::move(row_boosts);
  x.field_lengths_ = std::move(row_lengths);
}

// Replays the layout into the stored form, exactly as the calls that made
// it would have filled it in general mode, including a group begun but not
// yet written.
void SearchIndexAssembler::State::leave_direct_mode() {
  if (in_term) layout->end_term();
  SearchIndex& x = layout->index();
  const InvertedIndex& v = x.inverted_index();
  for (size_t t = 0; t < v.term_count(); ++t) {
    general_begin_term(v.term_text(static_cast<TermId>(t)));
    FieldId current = 0;
    bool any = false;
    IndexLayout::for_each_encoded_posting(
        v, static_cast<TermId>(t),
        [&](FieldId field, DocId doc, const uint8_t* begin, const uint8_t* end) {
          if (!any || field != current) {
            groups.push_back({field, posting_rows.size()});
            current = field;
            any = true;
          }
          posting_rows.push_back(doc);
          data.insert(data.end(), begin, end);
          posting_data.push_back(data.size());
        });
  }
  if (in_term && in_group && !group_written) groups.push_back({group_field, posting_rows.size()});
  field_names = std::move(x.field_names_);
  ref_chars = std::move(x.doc_chars_);
  ref_offsets = std::move(x.doc_offsets_);
  row_boosts = std::move(x.doc_boosts_);
  row_lengths = std::move(x.field_lengths_);
  layout.reset();
  mode = Mode::kGeneral;
}

void SearchIndexAssembler::State::general_begin_term(std::string_view text) {
  uint64_t begin = term_chars.size();
  term_chars.insert(term_chars.end(), text.begin(), text.end());
  if (!terms.empty() && !(term_text(terms.back()) < text)) terms_sorted = false;
  terms.push_back({begin, term_chars.size(), groups.size()});
}

SearchIndexAssembler::SearchIndexAssembler(LanguageHandle language,
                                           std::vector<std::string> field_names,
                                           std::span<const double> field_boosts)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.language = std::move(language);
  // A seeded map, not a scan of the names so far: crafted bytes may hold
  // many fields, and the cost must stay linear in them.
  std::unordered_map<std::string_view, FieldId, TextHash, std::equal_to<>> ids;
  ids.reserve(field_names.size());
  s.field_of_index.reserve(field_names.size());
  for (size_t i = 0; i < field_names.size(); ++i) {
    const std::string& name = field_names[i];
    auto [it, added] = ids.try_emplace(name, static_cast<FieldId>(s.distinct.size()));
    if (added) {
      s.distinct.push_back(name);
      s.distinct_boosts.push_back(field_boosts[i]);
    } else {
      s.distinct_boosts[it->second] = field_boosts[i];
    }
    s.field_of_index.push_back(it->second);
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
  if (s.mode == State::Mode::kRows) s.start_terms();
  if (s.mode == State::Mode::kDirect) {
    const InvertedIndex& v = s.layout->index().inverted_index();
    if (v.term_count() == 0 || v.term_text(static_cast<TermId>(v.term_count() - 1)) < text) {
      if (s.in_term) s.layout->end_term();
      s.layout->begin_term(text);
      s.in_term = true;
      s.in_group = false;
      return;
    }
    s.leave_direct_mode();
  }
  s.general_begin_term(text);
}

void SearchIndexAssembler::begin_group(uint32_t field_index) {
  State& s = *state_;
  const FieldId field = s.field_of_index[field_index];
  if (s.mode == State::Mode::kDirect) {
    if (!s.in_group || s.group_field < field) {
      s.in_group = true;
      s.group_written = false;
      s.group_field = field;
      s.has_posting = false;
      return;
    }
    s.leave_direct_mode();
  }
  s.groups.push_back({field, s.posting_rows.size()});
}

void SearchIndexAssembler::add_posting(uint32_t row, uint32_t tf,
                                       std::span<const TokenPosition> positions) {
  State& s = *state_;
  s.scratch.clear();
  posting_code::encode(s.scratch, tf, positions);
  add_encoded_posting(row, s.scratch);
}

void SearchIndexAssembler::add_encoded_posting(uint32_t row, std::span<const uint8_t> encoded) {
  State& s = *state_;
  if (s.mode == State::Mode::kDirect) {
    if (!s.has_posting || s.last_row < row) {
      if (!s.group_written) {
        s.layout->begin_group(s.group_field);
        s.group_written = true;
      }
      s.layout->add_posting(row, encoded);
      s.has_posting = true;
      s.last_row = row;
      return;
    }
    s.leave_direct_mode();
  }
  s.posting_rows.push_back(row);
  s.data.insert(s.data.end(), encoded.begin(), encoded.end());
  s.posting_data.push_back(s.data.size());
}

void SearchIndexAssembler::add_encoded_postings(std::span<const uint32_t> rows,
                                                std::span<const uint8_t> bytes,
                                                std::span<const size_t> ends, size_t first) {
  State& s = *state_;
  size_t k = 0;
  if (s.mode == State::Mode::kDirect && !rows.empty()) {
    // The run of rows that keeps the group ascending goes to the layout at
    // once; the rest, if any, one by one (which leaves direct mode).
    size_t run = 0;
    if (!s.has_posting || s.last_row < rows[0]) {
      run = 1;
      while (run < rows.size() && rows[run - 1] < rows[run]) ++run;
    }
    if (run > 0) {
      if (!s.group_written) {
        s.layout->begin_group(s.group_field);
        s.group_written = true;
      }
      const size_t end = ends[run - 1];
      s.layout->add_postings(rows.first(run), bytes.first(end - first), ends.first(run), first);
      s.has_posting = true;
      s.last_row = rows[run - 1];
      k = run;
    }
  }
  for (; k < rows.size(); ++k) {
    const size_t begin = k == 0 ? first : ends[k - 1];
    add_encoded_posting(rows[k], bytes.subspan(begin - first, ends[k] - begin));
  }
}

void SearchIndexAssembler::reserve_postings(size_t postings, size_t encoded_bytes) {
  State& s = *state_;
  s.reserve_postings = postings;
  s.reserve_bytes = encoded_bytes;
}

std::shared_ptr<const SearchIndex> SearchIndexAssembler::finish(uint64_t document_count,
                                                                double k1, double b) {
  State& s = *state_;
  if (s.mode == State::Mode::kRows) s.start_terms();
  if (s.mode == State::Mode::kDirect) {
    if (s.in_term) s.layout->end_term();
    std::shared_ptr<const SearchIndex> index =
        s.layout->finish(document_count, k1, b, std::move(s.language));
    state_.reset();
    return index;
  }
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
  // Only the entries a term sets are cleared after it, so the table costs
  // the term's groups, not the field count, per term.
  std::vector<uint64_t> group_of_field(width, kNone);
  for (size_t i = 0; i < term_order.size(); ++i) {
    if (i + 1 < term_order.size() &&
        s.term_text(s.terms[term_order[i]]) == s.term_text(s.terms[term_order[i + 1]])) {
      continue;  // a later entry of the same text replaces this one
    }
    uint32_t t = term_order[i];
    uint64_t g_begin = s.terms[t].group_begin;
    uint64_t g_end = t + 1 < s.terms.size() ? s.terms[t + 1].group_begin : s.groups.size();
    // A repeated field group replaces the earlier one.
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
    for (uint64_t g = g_begin; g < g_end; ++g) group_of_field[s.groups[g].field] = kNone;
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
