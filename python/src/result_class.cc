// The Result class: payload, read-only attributes, text form, static
// description and the batch that holds one search's Results. A Result
// holds its ranked hit and lives in its search's batch, with the search's
// block; its reference, matches and terms are read from the block and made
// into Python objects on each access, never during the search.
#include "result_class.h"

#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "text_forms.h"

namespace tesk::py {
namespace {

const ResultPayload& payload(PyObject* self) { return payload_of<ResultPayload>(self); }

std::string_view ref_of(const ResultPayload& p) {
  return p.batch->block().index->document_ref(p.hit.doc);
}

MatchList matches_of(const ResultPayload& p) {
  return list_matches(p.batch->block(), p.hit.last_match);
}

Result<Ref> result_ref(PyObject* self) { return new_str(ref_of(payload(self))); }

Result<Ref> result_score(PyObject* self) { return new_float(payload(self).hit.score); }

// The field names of one hit's matches, each made into a str once (and
// hashed once, as a dict key) rather than once per term: a cache of the
// last few made, by field id, which is all of them for up to kSlots fields.
class FieldNameCache {
 public:
  // The str of `e.field`, borrowed: valid until the next call.
  Result<PyObject*> get(const MatchList::Entry& e) {
    Slot& slot = slots_[e.field_id % kSlots];
    if (!slot.name || slot.field != e.field_id) {
      TESK_PY_ASSIGN_OR_RETURN(slot.name, new_str(e.field));
      slot.field = e.field_id;
    }
    return slot.name.get();
  }

 private:
  static constexpr size_t kSlots = 8;
  struct Slot {
    FieldId field = 0;
    Ref name;
  };
  Slot slots_[kSlots];
};

// [(start, length), ...]. Its items are made here, not by new_list and
// new_pair, so that none passes through a Ref: this runs once per position
// of every hit read, and the Refs cost a third of each pair. An item not
// yet made is null, which the list and the tuple free as nothing.
Result<Ref> new_position_list(std::span<const TokenPosition> positions) {
  TESK_PY_ASSIGN_OR_RETURN(Ref list,
                           checked(PyList_New(static_cast<Py_ssize_t>(positions.size()))));
  for (size_t k = 0; k < positions.size(); ++k) {
    PyObject* pair = PyTuple_New(2);
    if (pair == nullptr) return Error::pending();
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(k), pair);  // steals
    PyObject* start = PyLong_FromUnsignedLongLong(positions[k].start);
    if (start == nullptr) return Error::pending();
    PyTuple_SET_ITEM(pair, 0, start);  // steals
    PyObject* length = PyLong_FromUnsignedLongLong(positions[k].length);
    if (length == nullptr) return Error::pending();
    PyTuple_SET_ITEM(pair, 1, length);  // steals
  }
  return list;
}

// {term: {field: [(start, length), ...]}} in the listing's order. A term's
// entries are contiguous.
Result<Ref> result_matches(PyObject* self) {
  const MatchList matches = matches_of(payload(self));
  const std::vector<MatchList::Entry>& entries = matches.entries;
  FieldNameCache field_names;
  TESK_PY_ASSIGN_OR_RETURN(Ref terms, new_dict());
  for (size_t i = 0; i < entries.size();) {
    const std::string_view term = entries[i].term;
    const TermId term_id = entries[i].term_id;
    TESK_PY_ASSIGN_OR_RETURN(Ref fields, new_dict());
    for (; i < entries.size() && entries[i].term_id == term_id; ++i) {
      TESK_PY_ASSIGN_OR_RETURN(Ref list, new_position_list(matches.positions_of(entries[i])));
      TESK_PY_ASSIGN_OR_RETURN(PyObject * name, field_names.get(entries[i]));  // borrowed
      TESK_PY_RETURN_IF_ERROR(dict_set(fields.get(), name, list.get()));
    }
    TESK_PY_ASSIGN_OR_RETURN(Ref text, new_str(term));
    TESK_PY_RETURN_IF_ERROR(dict_set(terms.get(), text.get(), fields.get()));
  }
  return terms;
}

Result<Ref> result_terms(PyObject* self) {
  const ResultPayload& p = payload(self);
  return new_str_list(list_match_terms(p.batch->block(), p.hit.last_match));
}

Result<Ref> result_repr(PyObject* self) {
  const ResultPayload& p = payload(self);
  return new_str("Result(ref=" + quoted(ref_of(p)) + ", score=" + plain_decimal(p.hit.score) +
                 ")");
}

// The object lives in its batch, which the last of its Results frees.
// Without the entry scope that dealloc_instance opens: nothing here touches
// a Python object but the class, and this runs once per hit.
void result_dealloc(PyObject* self) noexcept {
  PyTypeObject* type = Py_TYPE(self);
  payload_of<ResultPayload>(self).batch->drop();  // `self` may be gone now
  Py_DECREF(type);  // instances of heap types own a reference to their class
}

constexpr char kMatchesDoc[] =
    "Where each matched term occurred, as\n"
    "`{term: {field: [(start, length), ...]}}`.\n"
    "\n"
    "Offsets are in characters, not bytes, but into the *normalized* field text,\n"
    "not the field text you passed in. Normalization folds full-width Latin,\n"
    "composes half-width katakana and lowercases, and it is not\n"
    "length-preserving (`ｶﾞ` is two code points that become one `ガ`), so every\n"
    "offset after such a character is shifted relative to the input. Normalize\n"
    "the field text with `tesk.normalize()` first and highlight into that.\n"
    "\n"
    "If the index was serialized with `positions=False`, the terms and fields\n"
    "are still reported and only the position lists are empty: enough to say a\n"
    "match was in the title, not enough to highlight it.";

PyGetSetDef result_getset[] = {
    {"ref", getter_entry<result_ref>, nullptr, "The matched document's reference.", nullptr},
    {"score", getter_entry<result_score>, nullptr,
     "BM25 relevance score. Higher is better; only comparable within one\nresult set.", nullptr},
    {"matches", getter_entry<result_matches>, nullptr, kMatchesDoc, nullptr},
    {"terms", getter_entry<result_terms>, nullptr,
     "The matched terms, sorted.\n\nFor CJK these are the bigrams the query tokenized into, not "
     "words.",
     nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyType_Slot result_slots[] = {
    {Py_tp_doc, const_cast<char*>(
                    "One search hit.\n\n"
                    "The core calls this record `Hit`; the Python class is named `Result`\n"
                    "because that is what a caller reads in a loop over `search()`.")},
    {Py_tp_dealloc, reinterpret_cast<void*>(result_dealloc)},
    {Py_tp_getset, result_getset},
    {Py_tp_repr, reinterpret_cast<void*>(repr_entry<result_repr>)},
    {0, nullptr},
};

PyType_Spec result_spec = {
    "builtins.Result", sizeof(ResultObject), 0, Py_TPFLAGS_DEFAULT, result_slots,
};

PyObject* make_result_class() { return create_class(&result_spec); }

OnceObject g_result_class;

}  // namespace

Result<PyTypeObject*> result_class() {
  TESK_PY_ASSIGN_OR_RETURN(PyObject * type, g_result_class.get(make_result_class));
  return reinterpret_cast<PyTypeObject*>(type);
}

std::unique_ptr<ResultBatch> ResultBatch::prepare(RankedHits hits) {
  std::unique_ptr<ResultBatch> batch(new ResultBatch());
  const size_t n = hits.ranked.size();
  batch->block_ = std::move(hits.block);
  batch->objects_ = std::make_unique_for_overwrite<ResultObject[]>(n);
  batch->size_ = n;
  batch->holders_ = n;
  for (size_t k = 0; k < n; ++k) {
    static_assert(std::is_trivially_destructible_v<ResultPayload>);
    new (batch->objects_[k].storage) ResultPayload{batch.get(), hits.ranked[k]};
  }
  return batch;
}

Result<Ref> publish_results(std::unique_ptr<ResultBatch> batch) {
  TESK_PY_ASSIGN_OR_RETURN(PyTypeObject * type, result_class());  // borrowed
  const size_t n = batch->size_;
  TESK_PY_ASSIGN_OR_RETURN(Ref list, checked(PyList_New(static_cast<Py_ssize_t>(n))));
  if (n == 0) return list;  // the batch, holding nothing, goes
  ResultObject* objects = batch.release()->objects_.get();  // now held by its Results
  for (size_t k = 0; k < n; ++k) {
    PyObject* object = reinterpret_cast<PyObject*>(&objects[k]);
    PyObject_Init(object, type);  // takes a reference to the heap class
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(k), object);  // steals
  }
  return list;
}

}  // namespace tesk::py
