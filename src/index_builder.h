// The core builder: field declarations, upserts and removals of documents,
// and the fresh and incremental builds that turn them into a `SearchIndex`
// (index.h). Assembling an index from decoded bytes is index_assembler.h.
#ifndef TESK_INDEX_BUILDER_H_
#define TESK_INDEX_BUILDER_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hash.h"
#include "index.h"
#include "languages/language.h"
#include "staged_documents.h"

namespace tesk {

// A declared searchable field: name trimmed and non-empty, boost finite and
// not negative.
struct FieldDecl {
  std::string name;
  double boost = 1.0;
};

// One staged document with its texts by field name: the record a caller that
// holds texts that way puts into a `StagedDocuments` store
// (`stage_documents`). Keys that are not declared fields are never looked at.
struct StagedDocument {
  std::string reference;
  TextMap<std::string> field_texts;
  double boost = 1.0;
};

// A store holding `docs` in order (an upsert each, as
// `StagedDocuments::stage`), their texts in the order of `fields`; a field a
// document lacks gets an empty text. Internal fault for an empty reference.
StagedDocuments stage_documents(std::span<const FieldDecl> fields,
                                std::span<const StagedDocument> docs);

// The core builder. A fresh builder starts empty; a restored one
// (`restore`) holds the state of a built index and applies removals and
// additions on top of it. Copies are cheap: a restored state shares the
// immutable index it came from.
//
// Internally every add appends a new document version and marks the one it
// replaces; postings of marked versions are left out at `build`, so a
// replacement or removal costs its own document, not a walk of the
// vocabulary, and a build costs the size of the index plus the new
// documents.
class SearchIndexBuilder {
 public:
  // A fresh builder: reference field "id", no fields, no documents,
  // k1 1.2, b 0.75.
  explicit SearchIndexBuilder(LanguageHandle language);

  // The restored state of `index` (`IndexBuilder.from_index`): reference
  // field "id" (set it with `set_ref_field`), one `FieldDecl` per distinct
  // field name in the index's order with the index's boost, and the index's
  // language, documents, boosts, postings, document count, k1 and b.
  // REQUIRES: index is not null.
  static SearchIndexBuilder restore(std::shared_ptr<const SearchIndex> index);

  SearchIndexBuilder(SearchIndexBuilder&&) noexcept;
  SearchIndexBuilder& operator=(SearchIndexBuilder&&) noexcept;
  ~SearchIndexBuilder();

  // A deep copy that shares only immutable data; changing either builder
  // leaves the other as it was.
  SearchIndexBuilder copy() const;

  // Declares a field. Internal fault (the binding checks first) when the
  // trimmed name is empty, holds white space or a language separator, a
  // query operator (\ ^ ~ :) or '/', or starts with '+' or '-'. A name
  // already declared changes nothing; the boost is clamped to [0, inf) and
  // a non-finite one becomes 1.0 (`sanitize_boost`).
  SearchIndexBuilder& field(std::string name, double boost);

  // The reference field becomes `name` trimmed (an empty result too).
  SearchIndexBuilder& set_ref_field(std::string name);

  // Adds a document (upsert): a known reference is replaced (its old
  // postings go, the document count stays), a new one raises the count.
  // texts[f] is the text of fields()[f] (fields past the span's end have
  // none); every field declared now gets a length. Internal fault for an
  // empty reference.
  void add_document(std::string_view reference, std::span<const std::string_view> texts,
                    double boost);

  // Drops every posting of `reference`; its boost, lengths and the count
  // stay. An unknown reference changes nothing.
  void remove_document_postings(std::string_view reference);

  // The binding's removal: when the reference is known, drops its postings,
  // its boost and its lengths, lowers the document count by one (not below
  // 0) and returns true; otherwise returns false and changes nothing.
  bool remove_document(std::string_view reference);

  // Builds the index; the builder is consumed.
  std::shared_ptr<const SearchIndex> build() &&;

  // Only build_fresh_index applies the k1 and b rules; these store as given.
  void set_k1(double k1) { k1_ = k1; }
  void set_b(double b) { b_ = b; }

  std::string_view ref_field() const { return ref_field_; }
  std::span<const FieldDecl> fields() const { return fields_; }
  const LanguageHandle& language() const { return language_; }
  uint64_t document_count() const { return document_count_; }
  double k1() const { return k1_; }
  double b() const { return b_; }
  // Whether `reference` is a known document (holds a boost).
  bool contains(std::string_view reference) const;

 private:
  friend class IndexLayout;
  struct State;

  SearchIndexBuilder() = default;

  std::string ref_field_{"id"};
  std::vector<FieldDecl> fields_;
  LanguageHandle language_;
  uint64_t document_count_ = 0;
  double k1_ = 1.2;
  double b_ = 0.75;
  std::unique_ptr<State> state_;  // documents and postings (index_builder.cc)
};

// The build of a fresh builder: reference field, fields in order, the k1
// and b rules (`sanitize_k1`, `sanitize_b` of score_params.h: k1 kept when
// finite and not negative, else 1.2; b clamped to [0, 1] when finite, else
// 0.75), then every staged document in order, then `build`. `staged` is
// read in place; its texts follow `fields`.
std::shared_ptr<const SearchIndex> build_fresh_index(std::string ref_field,
                                                     std::vector<FieldDecl> fields,
                                                     LanguageHandle language,
                                                     const StagedDocuments& staged, double k1,
                                                     double b);

// The build of a restored builder: a copy of `restored` with every staged
// document added in order, built. `restored` itself does not change, so
// two calls give equal indexes; k1 and b are the restored state's. The
// texts of `staged` follow restored.fields().
std::shared_ptr<const SearchIndex> build_incremental_index(const SearchIndexBuilder& restored,
                                                           const StagedDocuments& staged);

}  // namespace tesk

#endif  // TESK_INDEX_BUILDER_H_
