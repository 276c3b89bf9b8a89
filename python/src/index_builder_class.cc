// The IndexBuilder class: the constructor and from_index, field declaration
// and its checks, staging documents out of Python mappings (add, add_many),
// remove, clear, build, the read-only attributes and the text form, then the
// static description. Every failure is checked here, before the core
// builder, whose own checks are internal faults.
#include "index_builder_class.h"

#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "index_class.h"
#include "module_functions.h"
#include "score_params.h"
#include "text_forms.h"
#include "unicode.h"
#include "utf8.h"

namespace tesk::py {
namespace {

// Reads the IndexBuilderPayload inside an instance. `self` must be an object made by
// make_instance<IndexBuilderPayload>, which holds for every entry in this file.
IndexBuilderPayload& builder_of(PyObject* self) { return payload_of<IndexBuilderPayload>(self); }

// ---- constructor -------------------------------------------------------------

constexpr Param kNewParams[] = {
    {"language"},
    {"ref_field", false, ParamKind::kKeywordOnly},
    {"k1", false, ParamKind::kKeywordOnly},
    {"b", false, ParamKind::kKeywordOnly},
};
// The table gives only the names and kinds. The defaults ("id", 1.2, 0.75) are supplied at the
// args.text and args.number calls in builder_new.
constexpr Signature kNew{"IndexBuilder()", kNewParams};

// Every argument is checked before the instance is allocated, so a bad argument never leaves a
// partly set up builder. Example: IndexBuilder("en", ref_field=" id ") stores "id". The language
// is trimmed only for the emptiness check; the untrimmed string goes to
// resolve_language_with_warning.
Result<Ref> builder_new(PyTypeObject* type, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(std::string_view language, args.text(0));
  TESK_PY_ASSIGN_OR_RETURN(std::string_view ref_field, args.text(1, "id"));
  TESK_PY_ASSIGN_OR_RETURN(double k1, args.number(2, 1.2));
  TESK_PY_ASSIGN_OR_RETURN(double b, args.number(3, 0.75));

  if (trim_white_space(language).empty()) {
    return Error::value_error("language must not be empty");
  }
  const std::string_view trimmed_ref = trim_white_space(ref_field);
  if (trimmed_ref.empty()) return Error::value_error("ref_field must not be empty");
  // Only NaN and the infinities are refused here. Any other value, negative ones included, reaches
  // the core setters.
  if (!std::isfinite(k1)) return Error::value_error("k1 must be a finite number");
  if (!std::isfinite(b)) return Error::value_error("b must be a finite number");

  TESK_PY_ASSIGN_OR_RETURN(LanguageHandle resolved, resolve_language_with_warning(language));
  TESK_PY_ASSIGN_OR_RETURN(Ref object, make_instance<IndexBuilderPayload>(type));
  IndexBuilderPayload& builder = builder_of(object.get());
  // The code is copied out of `resolved` before the next line moves the handle into the core.
  // Swapping the two lines would read a moved-from handle. The stored code is the resolved one,
  // not the caller's string.
  builder.language = std::string(resolved->code());
  builder.core = SearchIndexBuilder(std::move(resolved));
  builder.core.set_ref_field(std::string(trimmed_ref));
  builder.core.set_k1(k1);  // the build applies the k1 and b rules
  builder.core.set_b(b);
  return object;
}

// ---- from_index(index, *, ref_field="id") -----------------------------------------

constexpr Param kFromIndexParams[] = {
    {"index"},
    {"ref_field", false, ParamKind::kKeywordOnly},
};
constexpr Signature kFromIndex{"IndexBuilder.from_index()", kFromIndexParams};

// A static method, so `self` is unused. args.instance refuses anything that is not an Index. The
// reference field is trimmed and must be non-empty, as in the constructor. Setting `restored`
// switches on remove() and the incremental path of build().
Result<Ref> from_index_body(PyObject* /*self*/, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(PyTypeObject * index_type, index_class());
  TESK_PY_ASSIGN_OR_RETURN(PyObject * index_object, args.instance(0, index_type));  // borrowed
  TESK_PY_ASSIGN_OR_RETURN(std::string_view ref_field, args.text(1, "id"));
  const std::string_view trimmed_ref = trim_white_space(ref_field);
  if (trimmed_ref.empty()) return Error::value_error("ref_field must not be empty");

  const IndexPayload& index = payload_of<IndexPayload>(index_object);
  // The restored builder becomes the base that each build() applies the staged documents to. The
  // ref field is set afterwards from the argument.
  SearchIndexBuilder restored = SearchIndexBuilder::restore(index.index);
  restored.set_ref_field(std::string(trimmed_ref));

  // The builder type is fetched from index_builder_class(), because a static call gets no instance
  // to take the type from.
  TESK_PY_ASSIGN_OR_RETURN(PyTypeObject * builder_type, index_builder_class());
  TESK_PY_ASSIGN_OR_RETURN(Ref object, make_instance<IndexBuilderPayload>(builder_type));
  IndexBuilderPayload& builder = builder_of(object.get());
  // The language code is taken from the index payload, not from the restored core.
  builder.language = index.language;
  builder.core = std::move(restored);
  builder.restored = true;
  return object;
}

// ---- field(name, boost=1.0) ------------------------------------------------------

constexpr Param kFieldParams[] = {{"name"}, {"boost", false}};
constexpr Signature kField{"IndexBuilder.field()", kFieldParams};

// The first check a trimmed field name fails, or nothing.
std::optional<std::string> field_name_problem(std::string_view name, std::string_view separators) {
  // The checks run in order, and the first failure is returned. Example: "a/b" fails the '/'
  // check, "a b" fails the separator loop, "a:b" and "-x" fail the operator check. front() is safe
  // because an empty name has already returned.
  if (name.empty()) return "field name must not be empty";
  if (name.find('/') != std::string_view::npos) {
    return "field " + quoted(name) + " must not contain '/' (breaks FieldRef round-trip)";
  }
  // utf8_next decodes one code point and moves `i` past it. The slice from begin to i is therefore
  // the whole encoded sequence, searched for as a substring of the separator string.
  for (size_t i = 0; i < name.size();) {
    const size_t begin = i;
    const char32_t c = utf8_next(name, i);
    // A whole UTF-8 sequence only matches the separators at a boundary.
    if (unicode::is_white_space(c) ||
        separators.find(name.substr(begin, i - begin)) != std::string_view::npos) {
      return "field " + quoted(name) + " contains a separator and is unqueryable via field: syntax";
    }
  }
  // This runs after the separator loop, so a name that has both a separator and an operator gets
  // the separator message.
  if (name.find_first_of(":\\^~") != std::string_view::npos || name.front() == '+' ||
      name.front() == '-') {
    return "field " + quoted(name) +
           " contains a query operator and is unqueryable via field:term syntax";
  }
  return std::nullopt;
}

// The exclusive hold is taken first, so the call raises at once while build(), add_many() or a
// reader holds the builder. The name is trimmed before every check, so " title " and "title" count
// as duplicates.
Result<Ref> field_body(PyObject* self, const Args& args) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(ExclusiveHold hold, ExclusiveHold::acquire(builder.borrow));
  TESK_PY_ASSIGN_OR_RETURN(std::string_view raw_name, args.text(0));
  TESK_PY_ASSIGN_OR_RETURN(double boost, args.number(1, 1.0));

  const std::string_view name = trim_white_space(raw_name);
  if (auto problem = field_name_problem(name, builder.core.language()->separators())) {
    return Error::value_error(std::move(*problem));
  }
  if (!std::isfinite(boost)) return Error::value_error("boost must be a finite number");
  for (const FieldDecl& declared : builder.core.fields()) {
    if (declared.name == name) {
      return Error::value_error("field " + quoted(name) + " is already declared");
    }
  }
  // Compared with the ref field stored at construction or in from_index, which is already trimmed.
  if (name == builder.core.ref_field()) {
    return Error::value_error("field " + quoted(name) +
                              " is the reference field; pass a different ref_field to index it "
                              "as text");
  }

  boost = sanitize_boost(boost);  // finite by now: negatives and -0.0 become 0.0
  builder.core.field(std::string(name), boost);
  return new_none();
}

// ---- staging documents -------------------------------------------------------------

// The key strs of one add or add_many call: made once, looked up per document.
struct FieldKeys {
  // The key for the reference field, made once per call instead of once per document.
  Ref ref_field;
  std::vector<Ref> fields;  // one per declared field, in declaration order
};

// Keys are made before any document is read. keys.fields[f] matches builder.core.fields()[f] index
// for index, which stage_document relies on. The exclusive hold of add and add_many stops field()
// from changing the list in the middle of a call.
Result<FieldKeys> make_field_keys(const IndexBuilderPayload& builder) {
  FieldKeys keys;
  TESK_PY_ASSIGN_OR_RETURN(keys.ref_field, new_str(builder.core.ref_field()));
  keys.fields.reserve(builder.core.fields().size());
  for (const FieldDecl& field : builder.core.fields()) {
    TESK_PY_ASSIGN_OR_RETURN(Ref key, new_str(field.name));
    keys.fields.push_back(std::move(key));
  }
  return keys;
}

// The `__name__` of the value's type, "?" when it cannot be read as text.
std::string value_type_name(PyObject* value) {
  // Reads `__name__` through attribute lookup rather than tp_name. Any failure, whether of the
  // lookup or of the UTF-8 conversion, falls through to "?".
  Ref name = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(value)),
                                               "__name__"));
  if (name && PyUnicode_Check(name.get())) {
    Py_ssize_t size = 0;
    if (const char* data = PyUnicode_AsUTF8AndSize(name.get(), &size)) {
      return std::string(data, static_cast<size_t>(size));
    }
  }
  // Clears the error left by a failed lookup or conversion, so that the TypeError the caller
  // builds is the one raised.
  PyErr_Clear();
  return "?";
}

// A field's text as a view, and what keeps the view valid: the str itself,
// or a temporary UTF-8 encoding of it.
struct FieldText {
  // Valid only while `holder` is alive.
  std::string_view text;
  Ref holder;
  // False both for an absent key and for None.
  bool present = false;
};

// The text of field `name` (its key str `key`) of `doc`, not yet copied;
// absent (KeyError) or None give present == false. Any other lookup error
// passes on.
Result<FieldText> extract_field_text(PyObject* doc, PyObject* key, std::string_view name) {
  FieldText out;
  if (PyDict_CheckExact(doc)) {
    // The common case, without the KeyError a miss would make.
    out.holder = Ref::borrow(PyDict_GetItemWithError(doc, key));
    if (!out.holder) {
      // A null result with an error set means hashing or comparing the key failed, and that error
      // passes on. With no error set it is a plain miss, reported as not present.
      if (PyErr_Occurred() != nullptr) return Error::pending();
      return out;
    }
  } else {
    // Other mappings go through `__getitem__`. Only KeyError counts as absent; any other
    // exception, such as IndexError from a sequence, is passed on.
    out.holder = Ref::steal(PyObject_GetItem(doc, key));
    if (!out.holder) {
      if (!PyErr_ExceptionMatches(PyExc_KeyError)) return Error::pending();
      PyErr_Clear();
      return out;
    }
  }
  PyObject* value = out.holder.get();
  // A fresh FieldText releases the reference to None and reports the field as not present.
  if (value == Py_None) return FieldText();
  if (!PyUnicode_Check(value)) {
    return Error::type_error("field " + quoted(name) + " must be a str or None, got " +
                             value_type_name(value));
  }
  Py_ssize_t size = 0;
  const char* data = nullptr;
  // For an ASCII str the UTF-8 view is the str's own data, kept alive by `holder`, which already
  // holds the str.
  if (PyUnicode_IS_READY(value) && PyUnicode_IS_ASCII(value)) {
    data = PyUnicode_AsUTF8AndSize(value, &size);  // the str's own buffer
  } else {
    // A temporary, not PyUnicode_AsUTF8AndSize: that would leave a cached
    // UTF-8 copy on every non-ASCII str of the caller's corpus.
    Ref encoded = Ref::steal(PyUnicode_AsUTF8String(value));
    if (encoded) {
      data = PyBytes_AS_STRING(encoded.get());
      size = PyBytes_GET_SIZE(encoded.get());
      out.holder = std::move(encoded);
    }
  }
  // Either path can leave `data` null. Lone surrogates make strict UTF-8 encoding raise
  // UnicodeEncodeError, which is replaced by a ValueError naming the field. Any other error passes
  // on.
  if (data == nullptr) {
    if (!PyErr_ExceptionMatches(PyExc_UnicodeEncodeError)) return Error::pending();
    PyErr_Clear();
    return Error::value_error("field " + quoted(name) +
                              " contains lone surrogates and cannot be indexed as text");
  }
  out.text = std::string_view(data, static_cast<size_t>(size));
  out.present = true;
  return out;
}

// What staging reuses from document to document of one call.
struct StageScratch {
  // Indexed like the declared fields. resize() in stage_document reuses the capacity from one
  // document to the next within an add_many call.
  std::vector<FieldText> fields;
  std::vector<std::string_view> texts;
};

// Checks run in this order: a finite boost, at least one declared field, a reference that is
// present and non-empty, then every field's text. Only after all of them is the document staged.
// Example: with fields [title, text], the doc {"id": "a", "title": None} is staged with two empty
// texts.
Status stage_document(IndexBuilderPayload& builder, const FieldKeys& keys, PyObject* doc,
                      double boost, StageScratch& scratch) {
  if (!std::isfinite(boost)) return Error::value_error("boost must be a finite number");
  const std::span<const FieldDecl> fields = builder.core.fields();
  if (fields.empty()) {
    return Error::value_error("declare at least one field with field() before adding documents");
  }
  const std::string_view ref_field = builder.core.ref_field();
  TESK_PY_ASSIGN_OR_RETURN(FieldText reference,
                           extract_field_text(doc, keys.ref_field.get(), ref_field));
  // A missing reference and a None reference both land here, because extract_field_text reports
  // both as not present.
  if (!reference.present) {
    return Error::value_error("document is missing its reference field " + quoted(ref_field));
  }
  // Only the empty text: a reference of spaces is kept as it is.
  if (reference.text.empty()) return Error::value_error("document reference must not be empty");

  // The reference's place in the store is asked for now and used after the
  // field lookups, which give the memory time to arrive.
  const StagedDocuments::Key key = builder.staged.prepare(reference.text);
  // Every text is looked up (and may fail) before the store changes; the
  // holders keep the views valid until the copy.
  const size_t count = fields.size();
  scratch.fields.resize(count);
  scratch.texts.resize(count);
  for (size_t f = 0; f < count; ++f) {
    TESK_PY_ASSIGN_OR_RETURN(scratch.fields[f],
                             extract_field_text(doc, keys.fields[f].get(), fields[f].name));
    // The view stays valid because scratch.fields[f].holder keeps its str or encoding alive until
    // the copy is made in stage().
    scratch.texts[f] = scratch.fields[f].text;
  }
  // Upsert: a known reference keeps its place.
  builder.staged.stage(key, reference.text, scratch.texts, sanitize_boost(boost));
  for (FieldText& t : scratch.fields) t = FieldText();  // drop the holders now
  return ok_status();
}

constexpr Param kAddParams[] = {{"doc"}, {"boost", false}};
constexpr Signature kAdd{"IndexBuilder.add()", kAddParams};

// The field keys are rebuilt on each call, so they reflect the fields declared when add() runs.
Result<Ref> add_body(PyObject* self, const Args& args) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(ExclusiveHold hold, ExclusiveHold::acquire(builder.borrow));
  TESK_PY_ASSIGN_OR_RETURN(double boost, args.number(1, 1.0));
  TESK_PY_ASSIGN_OR_RETURN(FieldKeys keys, make_field_keys(builder));
  StageScratch scratch;
  TESK_PY_RETURN_IF_ERROR(stage_document(builder, keys, args[0], boost, scratch));
  return new_none();
}

constexpr Param kAddManyParams[] = {{"docs"}, {"boost", false}};
constexpr Signature kAddMany{"IndexBuilder.add_many()", kAddManyParams};

// The exclusive hold covers the whole iteration, including any Python code the iterator runs. The
// first document that fails stops the loop, and the documents before it stay staged.
Result<Ref> add_many_body(PyObject* self, const Args& args) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(ExclusiveHold hold, ExclusiveHold::acquire(builder.borrow));
  TESK_PY_ASSIGN_OR_RETURN(double boost, args.number(1, 1.0));
  TESK_PY_ASSIGN_OR_RETURN(Ref iterator, checked(PyObject_GetIter(args[0])));
  TESK_PY_ASSIGN_OR_RETURN(FieldKeys keys, make_field_keys(builder));
  StageScratch scratch;
  // PyIter_Next returns null both at exhaustion and on error. The check after the loop tells the
  // two apart.
  while (Ref item = Ref::steal(PyIter_Next(iterator.get()))) {
    TESK_PY_RETURN_IF_ERROR(stage_document(builder, keys, item.get(), boost, scratch));
  }
  if (PyErr_Occurred() != nullptr) return Error::pending();  // the iterator failed
  return new_none();
}

// ---- remove(doc_ref), clear() --------------------------------------------------------

constexpr Param kRemoveParams[] = {{"doc_ref"}};
constexpr Signature kRemove{"IndexBuilder.remove()", kRemoveParams};

// The reference is matched as given, with no trimming. Both stores are asked in separate
// statements, not inside one `||`, so a staged copy and a restored document with the same
// reference are both dropped. Example: staged and restored both hold "x", and both are removed.
Result<Ref> remove_body(PyObject* self, const Args& args) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(ExclusiveHold hold, ExclusiveHold::acquire(builder.borrow));
  TESK_PY_ASSIGN_OR_RETURN(std::string_view reference, args.text(0));  // bytewise, untrimmed
  if (!builder.restored) {
    return Error::value_error(
        "remove() needs a builder from IndexBuilder.from_index(); a fresh builder holds nothing "
        "to remove");
  }

  const bool found_staged = builder.staged.remove(reference);
  const bool found_restored = builder.core.remove_document(reference);
  return new_bool(found_staged || found_restored);
}

constexpr Signature kClear{"IndexBuilder.clear()", {}};

// Only the staged documents go. The declared fields, and any removals already applied to the core,
// stay.
Result<Ref> clear_body(PyObject* self, const Args& /*args*/) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(ExclusiveHold hold, ExclusiveHold::acquire(builder.borrow));
  // Give the memory back too: a cleared builder is often refilled much later.
  builder.staged.clear();
  return new_none();
}

// ---- build() ------------------------------------------------------------------------

constexpr Signature kBuild{"IndexBuilder.build()", {}};

// A shared hold lets several build() calls and the attribute readers run together, while field,
// add, add_many, remove and clear fail to get their exclusive hold.
Result<Ref> build_body(PyObject* self, const Args& /*args*/) {
  IndexBuilderPayload& builder = builder_of(self);
  // Held for the whole call: it keeps the staged list and the restored state
  // unchanged while they are read without the lock.
  TESK_PY_ASSIGN_OR_RETURN(SharedHold hold, SharedHold::acquire(builder.borrow));
  const StagedDocuments& staged = builder.staged;
  std::shared_ptr<const SearchIndex> index;
  if (builder.restored) {
    // Each build applies the staged documents to its own copy of the state.
    const SearchIndexBuilder& restored = builder.core;
    // The restored core is read by reference while the GIL is released. The shared hold is what
    // keeps it unchanged meanwhile.
    index = without_lock(
        [&restored, &staged] { return build_incremental_index(restored, staged); });
  } else {
    const SearchIndexBuilder& core = builder.core;
    // The configuration is copied out so it can be moved into build_fresh_index while the core
    // keeps its own copy. Only the staged list is passed by reference.
    std::string ref_field(core.ref_field());
    std::vector<FieldDecl> fields(core.fields().begin(), core.fields().end());
    LanguageHandle language = core.language();
    const double k1 = core.k1();
    const double b = core.b();
    index = without_lock([&ref_field, &fields, &language, &staged, k1, b] {
      return build_fresh_index(std::move(ref_field), std::move(fields), std::move(language),
                               staged, k1, b);
    });
  }
  // The index takes the builder's language code. The staged documents stay in the builder, so a
  // second build repeats the work.
  return make_index_object(IndexPayload{builder.language, std::move(index)});
}

// ---- attributes and text form ------------------------------------------------------------

Result<Ref> builder_staged(PyObject* self) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(SharedHold hold, SharedHold::acquire(builder.borrow));
  // Each reader takes the shared hold, like build(), before reading the payload.
  return new_int(builder.staged.size());
}

Result<Ref> builder_fields(PyObject* self) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(SharedHold hold, SharedHold::acquire(builder.borrow));
  const std::span<const FieldDecl> fields = builder.core.fields();
  // One str per declared field, in declaration order.
  return new_list(fields.size(), [&fields](size_t k) { return new_str(fields[k].name); });
}

Result<Ref> builder_ref_field(PyObject* self) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(SharedHold hold, SharedHold::acquire(builder.borrow));
  return new_str(builder.core.ref_field());
}

Result<Ref> builder_language(PyObject* self) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(SharedHold hold, SharedHold::acquire(builder.borrow));
  return new_str(builder.language);
}

Result<Ref> builder_repr(PyObject* self) {
  IndexBuilderPayload& builder = builder_of(self);
  TESK_PY_ASSIGN_OR_RETURN(SharedHold hold, SharedHold::acquire(builder.borrow));
  // The text names the language, the ref field, each field name quoted, and the staged count.
  std::string text = "IndexBuilder(language=" + quoted(builder.language) +
                     ", ref_field=" + quoted(builder.core.ref_field()) + ", fields=[";
  const std::span<const FieldDecl> fields = builder.core.fields();
  for (size_t k = 0; k < fields.size(); ++k) {
    if (k > 0) text += ", ";
    append_quoted(text, fields[k].name);
  }
  text += "], staged=" + std::to_string(builder.staged.size()) + ")";
  return new_str(text);
}

// ---- static description ------------------------------------------------------------------

constexpr char kIndexBuilderDoc[] =
    "IndexBuilder(language, *, ref_field=\"id\", k1=1.2, b=0.75)\n"
    "--\n"
    "\n"
    "Builds a search index.\n"
    "\n"
    "Configure the reference field and the searchable fields, add documents, then\n"
    "call `build()`.\n"
    "\n"
    "```python\n"
    "builder = tesk.IndexBuilder(\"zh\", ref_field=\"location\")\n"
    "builder.field(\"title\", boost=10.0)\n"
    "builder.field(\"text\")\n"
    "builder.add({\"location\": \"guide/intro\", \"title\": \"全文搜索入门\", \"text\": \"如何建立索引。\"})\n"
    "data = builder.build().to_bytes()\n"
    "```";

// from_index is METH_STATIC, so it is called on the class itself. Every entry uses the fastcall
// protocol with keywords. The all-null row ends the table.
PyMethodDef index_builder_methods[] = {
    {"from_index", fastcall(function_entry<kFromIndex, from_index_body>),
     METH_FASTCALL | METH_KEYWORDS | METH_STATIC,
     "from_index(index, *, ref_field=\"id\")\n"
     "--\n"
     "\n"
     "Rehydrate a builder from a built index for incremental updates.\n"
     "\n"
     "Clones the index's postings into a builder, restoring the declared fields\n"
     "(names and boosts) and the language, so documents can be added or removed\n"
     "without re-adding the whole corpus. The reference field name is not stored\n"
     "in the index: pass `ref_field` again when it is not \"id\". `k1` and `b`\n"
     "come along with the index, so this constructor takes neither.\n"
     "\n"
     "Staged additions still go through `add()` and are applied on `build()`,\n"
     "which clones the restored state, so building twice gives two equivalent\n"
     "indexes, as with a fresh builder.\n"
     "\n"
     "Over an index read from `to_bytes(positions=False)`, its documents keep\n"
     "their empty position lists while the documents added get positions: the\n"
     "index built mixes both, and the phrase boost of the bigram scripts reaches\n"
     "only the new documents. Add the old documents again for positions\n"
     "everywhere."},
    {"field", fastcall(function_entry<kField, field_body>), METH_FASTCALL | METH_KEYWORDS,
     "field($self, /, name, boost=1.0)\n"
     "--\n"
     "\n"
     "Add a searchable field. `boost` multiplies the score of matches in it.\n"
     "\n"
     "Declare fields before the documents that use them: `add()` reads only the\n"
     "fields declared at the time it is called.\n"
     "\n"
     "A negative `boost` is clamped to 0.0 at declaration (the field still\n"
     "matches, contributing no score); only a non-finite boost raises.\n"
     "\n"
     "Surrounding whitespace is not part of a name: it is trimmed before\n"
     "storing, so a field declared as \" title \" and the query `title:q` meet."},
    {"add", fastcall(function_entry<kAdd, add_body>), METH_FASTCALL | METH_KEYWORDS,
     "add($self, /, doc, boost=1.0)\n"
     "--\n"
     "\n"
     "Stage a document for indexing.\n"
     "\n"
     "`doc` is any mapping. The reference field must be present and a string;\n"
     "searchable fields may be absent or None.\n"
     "\n"
     "Adding the same reference twice replaces the previous document (upsert):\n"
     "its old postings are dropped and the document count is not incremented.\n"
     "\n"
     "A negative `boost` is clamped to 0.0; only a non-finite boost raises."},
    {"add_many", fastcall(function_entry<kAddMany, add_many_body>), METH_FASTCALL | METH_KEYWORDS,
     "add_many($self, /, docs, boost=1.0)\n"
     "--\n"
     "\n"
     "Stage many documents. Equivalent to `add` in a loop.\n"
     "\n"
     "Not atomic, for the same reason: if a later document raises, the earlier\n"
     "ones stay staged. Call `clear()` if a partially-consumed builder is not\n"
     "what you want.\n"
     "\n"
     "The builder is held until `docs` is read through: while a generator lets\n"
     "other threads run, every call they make on the builder raises\n"
     "`RuntimeError`."},
    {"remove", fastcall(function_entry<kRemove, remove_body>), METH_FASTCALL | METH_KEYWORDS,
     "remove($self, /, doc_ref)\n"
     "--\n"
     "\n"
     "Remove the document with reference `doc_ref`.\n"
     "\n"
     "Returns True when a document was present and removed, False when no\n"
     "document used that reference.\n"
     "\n"
     "Only a builder from `from_index()` can remove: a fresh builder holds\n"
     "nothing to remove from, so it raises rather than silently returning False.\n"
     "Staged additions with the same reference are dropped as well, so a removed\n"
     "document stays removed at the next `build()`. A removal already applied is\n"
     "not undone by `clear()`."},
    {"build", fastcall(function_entry<kBuild, build_body>), METH_FASTCALL | METH_KEYWORDS,
     "build($self, /)\n"
     "--\n"
     "\n"
     "Tokenize and score the staged documents.\n"
     "\n"
     "This is the expensive call, and it releases the GIL: `add()` already copied\n"
     "the documents into the core, so nothing here touches a Python object.\n"
     "It holds the builder until it returns: meanwhile `add()`, `add_many()`,\n"
     "`remove()`, `clear()` and `field()` from another thread raise\n"
     "`RuntimeError` (\"Already borrowed\") at once, while the properties and\n"
     "another `build()` still work. Keep documents that arrive meanwhile and add\n"
     "them after it returns.\n"
     "\n"
     "The builder keeps its staged documents, so calling this twice returns two\n"
     "equivalent indexes rather than an index and an empty one (a `build()` that\n"
     "quietly emptied the builder would turn a stray second call into a silently\n"
     "empty search index).\n"
     "\n"
     "A builder from `from_index()` instead clones its restored state and applies\n"
     "the staged documents on top, so removals and upserts both survive repeated\n"
     "builds."},
    {"clear", fastcall(function_entry<kClear, clear_body>), METH_FASTCALL | METH_KEYWORDS,
     "clear($self, /)\n"
     "--\n"
     "\n"
     "Discard the staged documents, keeping the field configuration."},
    {nullptr, nullptr, 0, nullptr},
};

// Every setter is null, so all four attributes are read-only.
PyGetSetDef index_builder_getset[] = {
    {"staged", getter_entry<builder_staged>, nullptr,
     "Number of documents staged and ready to build.", nullptr},
    {"fields", getter_entry<builder_fields>, nullptr, "Declared field names, in declaration order.",
     nullptr},
    {"ref_field", getter_entry<builder_ref_field>, nullptr, "The configured reference field.",
     nullptr},
    {"language", getter_entry<builder_language>, nullptr, "The configured language code.",
     nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// tp_new runs the checks in builder_new. dealloc_instance destroys the payload along with the
// object.
PyType_Slot index_builder_slots[] = {
    {Py_tp_doc, const_cast<char*>(kIndexBuilderDoc)},
    {Py_tp_new, reinterpret_cast<void*>(new_entry<kNew, builder_new>)},
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc_instance<IndexBuilderPayload>)},
    {Py_tp_methods, index_builder_methods},
    {Py_tp_getset, index_builder_getset},
    {Py_tp_repr, reinterpret_cast<void*>(repr_entry<builder_repr>)},
    {0, nullptr},
};

// The basic size holds the payload inline. Without Py_TPFLAGS_BASETYPE, the class cannot be
// subclassed from Python. The "builtins." prefix sets the reported module.
PyType_Spec index_builder_spec = {
    "builtins.IndexBuilder", sizeof(Instance<IndexBuilderPayload>), 0, Py_TPFLAGS_DEFAULT,
    index_builder_slots,
};

PyObject* make_index_builder_class() { return create_class(&index_builder_spec); }

// Holds the class after its first creation, so every call to index_builder_class returns the same
// type.
OnceObject g_index_builder_class;

}  // namespace

Result<PyTypeObject*> index_builder_class() {
  TESK_PY_ASSIGN_OR_RETURN(PyObject * type, g_index_builder_class.get(make_index_builder_class));
  // The class object made by create_class is the type that make_instance expects, hence the cast.
  return reinterpret_cast<PyTypeObject*>(type);
}

}  // namespace tesk::py
