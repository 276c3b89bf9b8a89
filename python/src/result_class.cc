// The Result class: payload, read-only attributes, text form and static
// description. A Result holds its hit as the core made it; the Python forms
// of its parts are made on each access, never during the search.
#include "result_class.h"

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text_forms.h"

namespace tesk::py {
namespace {

const Hit& hit_of(PyObject* self) { return payload_of<ResultPayload>(self).hit; }

Result<Ref> result_ref(PyObject* self) { return new_str(hit_of(self).ref); }

Result<Ref> result_score(PyObject* self) { return new_float(hit_of(self).score); }

// {term: {field: [(start, length), ...]}} in the hit's own order. A term's
// entries are contiguous in the block.
Result<Ref> result_matches(PyObject* self) {
  const HitMatches& matches = hit_of(self).matches;
  std::span<const MatchBlock::Entry> entries = matches.entries();
  TESK_PY_ASSIGN_OR_RETURN(Ref terms, new_dict());
  for (size_t i = 0; i < entries.size();) {
    const uint32_t term = entries[i].term;
    TESK_PY_ASSIGN_OR_RETURN(Ref fields, new_dict());
    for (; i < entries.size() && entries[i].term == term; ++i) {
      std::span<const TokenPosition> positions = matches.positions(entries[i]);
      TESK_PY_ASSIGN_OR_RETURN(Ref list, new_list(positions.size(), [&positions](size_t k) {
                                 return new_pair(positions[k].start, positions[k].length);
                               }));
      TESK_PY_ASSIGN_OR_RETURN(Ref name, new_str(matches.field(entries[i])));
      TESK_PY_RETURN_IF_ERROR(dict_set(fields.get(), name.get(), list.get()));
    }
    TESK_PY_ASSIGN_OR_RETURN(Ref text, new_str(matches.block->terms[term]));
    TESK_PY_RETURN_IF_ERROR(dict_set(terms.get(), text.get(), fields.get()));
  }
  return terms;
}

Result<Ref> result_terms(PyObject* self) {
  const HitMatches& matches = hit_of(self).matches;
  std::vector<std::string_view> terms;
  for (const MatchBlock::Entry& e : matches.entries()) {
    if (terms.empty() || terms.back() != matches.term(e)) terms.push_back(matches.term(e));
  }
  std::sort(terms.begin(), terms.end());  // string_view compares bytes
  return new_str_list(terms);
}

Result<Ref> result_repr(PyObject* self) {
  const Hit& hit = hit_of(self);
  return new_str("Result(ref=" + quoted(hit.ref) + ", score=" + plain_decimal(hit.score) + ")");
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
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc_instance<ResultPayload>)},
    {Py_tp_getset, result_getset},
    {Py_tp_repr, reinterpret_cast<void*>(repr_entry<result_repr>)},
    {0, nullptr},
};

PyType_Spec result_spec = {
    "builtins.Result", sizeof(Instance<ResultPayload>), 0, Py_TPFLAGS_DEFAULT, result_slots,
};

PyObject* make_result_class() { return create_class(&result_spec); }

OnceObject g_result_class;

}  // namespace

Result<PyTypeObject*> result_class() {
  TESK_PY_ASSIGN_OR_RETURN(PyObject * type, g_result_class.get(make_result_class));
  return reinterpret_cast<PyTypeObject*>(type);
}

Result<Ref> make_result_object(Hit hit) {
  TESK_PY_ASSIGN_OR_RETURN(PyTypeObject * type, result_class());
  return make_instance<ResultPayload>(type, ResultPayload{std::move(hit)});
}

}  // namespace tesk::py
