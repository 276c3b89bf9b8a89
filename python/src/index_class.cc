// The Index class: searching (with QueryError), the serialization entry
// points to_bytes and from_bytes, the read-only attributes, len() and the
// text form, then the static description. The index itself is the core's
// immutable SearchIndex, shared, never copied.
#include "index_class.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "binary/loader.h"
#include "binary/reader.h"
#include "binary/writer.h"
#include "exceptions.h"
#include "hits.h"
#include "query_parser.h"
#include "result_class.h"
#include "search.h"
#include "text_forms.h"
#include "utf8.h"

namespace tesk::py {
namespace {

// The Index payload carries no borrow flag, since it never changes after creation, so every reader
// below takes it directly through this helper.
const IndexPayload& index_of(PyObject* self) { return payload_of<IndexPayload>(self); }

// Builds a FormatError carrying `message`; if the class object cannot be had, that failure's own
// error is returned instead, so callers can return the result in either case.
Error format_error(std::string message) {
  Result<PyObject*> type = format_error_class();
  if (!type.ok()) return std::move(type).take_error();
  return Error(type.value(), std::move(message));
}

// Sets a QueryError carrying start, end and query (set in that order).
Error query_error(PyObject* query_object, std::string_view query, const QueryParseError& error) {
  // The class is borrowed, so it is not released here; the message, the instance and the two ints
  // are owned Refs, and any failed step returns with the interpreter's error already set.
  TESK_PY_ASSIGN_OR_RETURN(PyObject * type, query_error_class());  // borrowed
  TESK_PY_ASSIGN_OR_RETURN(Ref message, new_str(error.message + " in query " + quoted(query)));
  TESK_PY_ASSIGN_OR_RETURN(Ref exception, checked(PyObject_CallOneArg(type, message.get())));
  TESK_PY_ASSIGN_OR_RETURN(Ref start, new_int(error.start));
  TESK_PY_ASSIGN_OR_RETURN(Ref end, new_int(error.end));
  // The span is in characters, as the parse error gives it, and `query` is the caller's own str
  // object, not a new str made from the copied text.
  if (PyObject_SetAttrString(exception.get(), "start", start.get()) < 0 ||
      PyObject_SetAttrString(exception.get(), "end", end.get()) < 0 ||
      PyObject_SetAttrString(exception.get(), "query", query_object) < 0) {
    return Error::pending();
  }
  // The instance is raised as given rather than built again from a message, so the three
  // attributes survive; the Ref still drops its own reference on return.
  PyErr_SetObject(type, exception.get());
  return Error::pending();
}

// ---- search(query) -----------------------------------------------------------

constexpr Param kSearchParams[] = {{"query"}};
// The first field names the call in argument errors; the one parameter matches the docstring's
// `search($self, /, query)`.
constexpr Signature kSearch{"Index.search()", kSearchParams};

// The search runs in two phases: the work without the interpreter lock yields either a batch of
// prepared Results or a parse error, and only then, back under the lock, is a QueryError raised or
// the list published.
Result<Ref> search_body(PyObject* self, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(std::string_view query_view, args.text(0));
  // Copying the shared pointer keeps the index alive while the lock is released, even if this
  // Index object is freed meanwhile.
  std::shared_ptr<const SearchIndex> index = index_of(self).index;
  // The view points into a Python object, which may only be read under the lock, so the lambda
  // works on this owned copy.
  std::string query(query_view);

  // Parsing, scoring, ordering and laying out the Result objects run
  // without the lock; what is left under it is each object's header and its
  // place in the list.
  using Outcome = std::variant<std::unique_ptr<ResultBatch>, QueryParseError>;
  // Both captures are locals of this frame, which outlives the call, so capturing them by
  // reference holds.
  Outcome outcome = without_lock([&index, &query]() -> Outcome {
    // The query is tokenized by the index's own language, so its terms split and fold the way the
    // indexed terms did.
    const LanguageHandle language = index->language();
    ParseResult parsed =
        parse_query(query, index->field_table(), language->separators(), *language);
    // A syntax error keeps the parser's own character span.
    if (auto* error = std::get_if<QueryParseError>(&parsed)) return std::move(*error);
    auto ranked = search_ranked(index, std::get<Query>(parsed));
    // A cost refusal has no position of its own, so it becomes a parse error from 0 to the query's
    // length in characters: a 5-character query `a* b*` gets start 0 and end 5.
    if (auto* error = std::get_if<QueryCostError>(&ranked)) {
      // Refused as a whole: the span is the whole query.
      return QueryParseError{std::move(error->message), 0, utf8_count(query)};
    }
    // The Result payloads are laid out here, still without the lock, so that publishing only has
    // to initialise headers and fill the list.
    return ResultBatch::prepare(std::move(std::get<RankedHits>(ranked)));
  });

  // Back under the lock: `args[0]` is the caller's original query object, which becomes the
  // exception's `query`.
  if (auto* error = std::get_if<QueryParseError>(&outcome)) {
    return query_error(args[0], query, *error);
  }
  // The batch's ownership passes to `publish_results`, which hands its objects over to the
  // returned list.
  return publish_results(std::move(std::get<std::unique_ptr<ResultBatch>>(outcome)));
}

// ---- to_bytes(*, positions=True) -------------------------------------------------

constexpr Param kToBytesParams[] = {{"positions", false, ParamKind::kKeywordOnly}};
constexpr Signature kToBytes{"Index.to_bytes()", kToBytesParams};

// The index is serialized without the lock, and the bytes object is built from the result once the
// lock is held again.
Result<Ref> to_bytes_body(PyObject* self, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(bool positions, args.flag(0, true));
  std::shared_ptr<const SearchIndex> index = index_of(self).index;

  // `positions` is captured by value and the index through the shared pointer, so nothing the
  // lambda reads belongs to a Python object.
  WriteResult written = without_lock([&index, positions] {
    // The view carries the code and step names of the index's own language,
    // so the file holds its canonical code.
    return write_index(make_index_write_view(*index, positions));
  });

  // The only failure reported is a write error, raised as ValueError; the docstring ties it to an
  // index too large for the format.
  if (!written.ok()) return Error::value_error(written.error->message());
  // The written buffer is copied into a new bytes object, with its size cast to the interpreter's
  // signed length type.
  return checked(PyBytes_FromStringAndSize(reinterpret_cast<const char*>(written.bytes.data()),
                                           static_cast<Py_ssize_t>(written.bytes.size())));
}

// ---- from_bytes(data, language=None) -----------------------------------------------

constexpr Param kFromBytesParams[] = {{"data"}, {"language", false}};
// The method table marks this entry static, so no instance is needed and `self` goes unused.
constexpr Signature kFromBytes{"Index.from_bytes()", kFromBytesParams};

// The header is read and checked before the full load, so data that is not an index, or a language
// mismatch, fails before the costly materialization.
Result<Ref> from_bytes_body(PyObject* /*self*/, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(std::string_view data, args.bytes(0));
  TESK_PY_ASSIGN_OR_RETURN(std::optional<std::string_view> wanted, args.optional_text(1));

  std::string stored_code;
  {
    // The header and load failures share the prefix "not a Tesk index: ", so a caller sees one
    // kind of FormatError for bad data.
    ReadResult<IndexHeader> header = read_index_header(data);
    if (!header.ok()) return format_error("not a Tesk index: " + header.error().message());
    // Only the code is kept; the scope frees the rest of the header before the load.
    stored_code = std::move(header.value().language_code);
  }
  // The two codes are compared as split lists, in order: asking for `en` of an index stored as
  // `en,ja`, or `ja,en` of one stored as `en,ja`, is a mismatch.
  if (wanted && split_language_codes(*wanted) != split_language_codes(stored_code)) {
    return format_error("index was built for language " + quoted(stored_code) + ", not " +
                        quoted(*wanted));
  }
  // Whether the stored code is known does not matter here: an unknown one
  // loads with its fallback language, silently.
  LanguageHandle language = language_from_spec(stored_code).language;

  // The caller's bytes may only be read under the lock.
  std::string copy(data);
  // `language` is moved into the loader, and the copy is freed inside the lambda, so the lock is
  // retaken without the extra buffer still held.
  ReadResult<std::shared_ptr<const SearchIndex>> loaded = without_lock(
      [&copy, &language]() -> ReadResult<std::shared_ptr<const SearchIndex>> {
        auto result = load_index(std::string_view(copy), std::move(language));
        std::string().swap(copy);  // free the copy before taking the lock back
        return result;
      });
  // The header having passed, a body that fails to load is reported with the same prefix.
  if (!loaded.ok()) return format_error("not a Tesk index: " + loaded.error().message());
  // The Index records the stored code, not the one asked for, so its `language` attribute and repr
  // always show what the file holds.
  return make_index_object(IndexPayload{std::move(stored_code), std::move(loaded.value())});
}

// ---- attributes, len(), text form ---------------------------------------------------

Result<Ref> index_fields(PyObject* self) { return new_str_list(index_of(self).index->field_names()); }

// These getters read the shared core index directly; none of them caches a value in the payload.
Result<Ref> index_document_count(PyObject* self) {
  return new_int(index_of(self).index->document_count());
}

// Counts distinct terms, as the `term_count` description says.
Result<Ref> index_term_count(PyObject* self) { return new_int(index_of(self).index->term_count()); }

// The code string kept in the payload, not one asked of the core index.
Result<Ref> index_language_attr(PyObject* self) { return new_str(index_of(self).language); }

// `len()` is the document count, the same number as the `document_count` attribute.
Result<Py_ssize_t> index_length(PyObject* self) {
  return static_cast<Py_ssize_t>(index_of(self).index->document_count());
}

// For an index with code en, 3 documents and 42 terms, this gives `Index(language=` followed by
// the quoted code, then `, documents=3, terms=42)`.
Result<Ref> index_repr(PyObject* self) {
  const IndexPayload& payload = index_of(self);
  return new_str("Index(language=" + quoted(payload.language) +
                 ", documents=" + std::to_string(payload.index->document_count()) +
                 ", terms=" + std::to_string(payload.index->term_count()) + ")");
}

// ---- static description ---------------------------------------------------------------

PyMethodDef index_methods[] = {
    {"search", fastcall(function_entry<kSearch, search_body>), METH_FASTCALL | METH_KEYWORDS,
     "search($self, /, query)\n"
     "--\n"
     "\n"
     "Search the index, returning hits in descending score order.\n"
     "\n"
     "Equal scores come in the order of their references. Each BM25 part (one\n"
     "term in one field of one document) is rounded to three decimals before the\n"
     "query's boosts multiply it, so close scores tie.\n"
     "\n"
     "Query syntax: bare terms, `+required`, `-prohibited`, `field:term`,\n"
     "`term*` wildcards, `term~N` fuzzy matching, and `^N` term boosts. A `*`\n"
     "wildcard wins over `~N`: `foo*~1` runs the wildcard search and ignores the\n"
     "edit distance.\n"
     "\n"
     "A backslash escapes an operator character (`\\ + - : ^ ~ *`): `time 10\\:30`\n"
     "searches the word \"10:30\", where `time 10:30` names a field \"10\". A hyphen\n"
     "splits words as white space does, inside a query word too: `-well-known`\n"
     "prohibits \"well\" and adds \"known\" as an optional clause, and `title:gpl-3`\n"
     "restricts only \"gpl\". Escaped, the hyphen keeps the operator or field over\n"
     "the whole word, whose parts still match as separate words, either one:\n"
     "`-well\\-known` leaves out every document with \"well\" or \"known\".\n"
     "\n"
     "Raises `QueryError` if the query cannot be parsed; its `start` and `end`\n"
     "are character offsets into the query, not byte offsets.\n"
     "\n"
     "Also raises `QueryError` for a query whose work goes far beyond any real\n"
     "query's. The work is counted where it is done, so a query on an index is\n"
     "always answered or always refused: postings read (to score, or to gather\n"
     "required and prohibited documents) above 5 times the index's postings,\n"
     "phrase checks of segmented-script runs (stored positions read and\n"
     "compared) above 6 times its postings, or trie cells of wildcard and `~N`\n"
     "expansions (walk steps and listed terms) above 80 times its term trie's\n"
     "nodes and 1.5 times what listing every term takes, with floors of 8,388,608\n"
     "postings, 33,554,432 checks and 16,777,216 cells for small indexes; the\n"
     "three share one budget, their shares adding up to\n"
     "one and a half at most. A query whose postings plainly pass the limit is\n"
     "refused before anything is scored. Memory has a limit of its own: beyond\n"
     "its results (the hits and their matches), a search holds at most twice what\n"
     "the index takes in memory (its tables and its term trie), or 300 bytes a\n"
     "character of the query where that is more, 1 MiB at least, and one that\n"
     "would hold more is refused before it takes it. The `start` and `end` of\n"
     "each of these refusals span the whole query."},
    {"to_bytes", fastcall(function_entry<kToBytes, to_bytes_body>), METH_FASTCALL | METH_KEYWORDS,
     "to_bytes($self, /, *, positions=True)\n"
     "--\n"
     "\n"
     "Serialize to the compact binary format.\n"
     "\n"
     "`positions=False` drops highlighting and CJK phrase-verification data:\n"
     "on the English dictionary GCIDE (headwords and entries), 34% of the\n"
     "file, 28.7 MB down to 18.9 MB.\n"
     "It also disables the CJK phrase ranking boost: search still works, but an\n"
     "exact phrase no longer outranks scattered bigrams. A builder made by\n"
     "`IndexBuilder.from_index` from the index read back keeps those documents\n"
     "without positions, and gives positions only to those added to it.\n"
     "\n"
     "Raises `ValueError` when the index is too large for the u32-addressed\n"
     "format: a huge index, never a small one."},
    {"from_bytes", fastcall(function_entry<kFromBytes, from_bytes_body>),
     METH_FASTCALL | METH_KEYWORDS | METH_STATIC,
     "from_bytes(data, language=None)\n"
     "--\n"
     "\n"
     "Read an index from `to_bytes()` output.\n"
     "\n"
     "`data` is `bytes` or a subclass of it: a `bytearray`, a `memoryview` or\n"
     "an `mmap` raises `TypeError`. Load a file with\n"
     "`pathlib.Path(path).read_bytes()`, or pass `bytes(buffer)`.\n"
     "\n"
     "`language` must match the language the index was built with, a list's\n"
     "codes in the same order. The index stores its code, and a mismatch is\n"
     "rejected rather than silently tokenizing queries by rules that disagree\n"
     "with the indexed terms.\n"
     "\n"
     "This materializes the postings rather than reading them in place, so it\n"
     "costs time and memory proportional to the index."},
    {nullptr, nullptr, 0, nullptr},
};

// Every setter is null, so assigning any of these attributes raises AttributeError.
PyGetSetDef index_getset[] = {
    {"fields", getter_entry<index_fields>, nullptr, "Indexed field names.", nullptr},
    {"document_count", getter_entry<index_document_count>, nullptr,
     "Number of indexed documents.", nullptr},
    {"term_count", getter_entry<index_term_count>, nullptr, "Number of distinct indexed terms.",
     nullptr},
    {"language", getter_entry<index_language_attr>, nullptr,
     "The language code this index was built with.", nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Besides the methods and attributes, the slots give the class its repr, its `len()` and a dealloc
// through `dealloc_instance` for IndexPayload.
PyType_Slot index_slots[] = {
    {Py_tp_doc, const_cast<char*>("A built search index.")},
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc_instance<IndexPayload>)},
    {Py_tp_methods, index_methods},
    {Py_tp_getset, index_getset},
    {Py_tp_repr, reinterpret_cast<void*>(repr_entry<index_repr>)},
    {Py_sq_length, reinterpret_cast<void*>(length_entry<index_length>)},
    {0, nullptr},
};

// Only the default flags are set, without Py_TPFLAGS_BASETYPE, so Python code cannot subclass
// Index.
PyType_Spec index_spec = {
    "builtins.Index", sizeof(Instance<IndexPayload>), 0, Py_TPFLAGS_DEFAULT, index_slots,
};

// Passed to the once-holder below, which calls it to build the class.
PyObject* make_index_class() { return create_class(&index_spec); }

// Holds the class object once it is made; every lookup after that returns the same object.
OnceObject g_index_class;

}  // namespace

// The class is made on the first call and returned borrowed from then on.
Result<PyTypeObject*> index_class() {
  TESK_PY_ASSIGN_OR_RETURN(PyObject * type, g_index_class.get(make_index_class));
  return reinterpret_cast<PyTypeObject*>(type);
}

// The one way Index objects are made: here by `from_bytes`, and, per the header, by
// IndexBuilder.build.
Result<Ref> make_index_object(IndexPayload payload) {
  TESK_PY_ASSIGN_OR_RETURN(PyTypeObject * type, index_class());
  return make_instance<IndexPayload>(type, std::move(payload));
}

}  // namespace tesk::py
