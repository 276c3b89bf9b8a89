// The binding pays for what it converts. The module's sources are compiled
// into this test with the counting flags (src/step_count.h) and registered
// as a built-in module of an embedded interpreter; Python code then stages
// documents of many shapes with IndexBuilder.add_many, searches with
// Index.search and reads every hit's `matches`, `terms` and text form, and
// each call's steps, the binding's and the core's, are held to a price per
// document and byte staged, per hit published, per record and position
// converted and per byte of a reference quoted. The interpreter's own
// blocks are not counted, but what it allocates is: every allocation and
// reallocation it makes during the call, in each of its allocator's
// domains, and their bytes, held to prices per the same units, so that a
// list or bytes grown by concatenation (work inside the interpreter that
// grows as the square of what it makes) fails as well; and so is the peak
// of the heap that the binding and the core allocate. Every shape runs at
// a size and at eight times it, so that a loop that grows faster than what
// it produces shows as the larger size's allowance exceeded.
// TESK_STEP_REPORT=1 prints each call's figures (step_ratio.h).
#ifdef TESK_EMBEDDED_PYTHON
#include <Python.h>
#endif

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "step_count.h"
#include "step_counting.h"
#include "step_ratio.h"

#ifdef TESK_EMBEDDED_PYTHON
#include "binding.h"  // the module's own, for its lock count

extern "C" PyObject* PyInit__tesk(void);
#endif

namespace tesk {
namespace {

static_assert(step_count::kEnabled, "the binding's step test belongs to the counting build");

#ifndef TESK_EMBEDDED_PYTHON

// A build that should count steps and cannot count the binding's fails:
// it would otherwise pass with the binding unchecked.
TEST(BindingStepTest, NeedsPythonDevelopmentFiles) {
  constexpr char kMissing[] =
      "no Python with its embedding library was found when this build was configured (on "
      "Debian: apt-get install python3-dev)";
  if (kStepCountingExpected) FAIL() << kMissing;
  GTEST_SKIP() << kMissing;
}

#else

// What a unit may cost, each price half again or more above the most it was
// seen to cost: steps of the binding and the core, allocations the
// interpreter makes and their bytes, and the peak of the live heap that the
// binding and the core allocate (step_count.h).
struct Price {
  uint64_t steps;
  uint64_t allocations;
  uint64_t bytes;
  uint64_t heap;
};

// Staging, in steps: a document (its reference looked up and placed) 126, a
// declared field of a document (looked up, present, None or absent) 45, a
// byte of its reference and texts up to 2.2 (references of a thousand
// bytes, each staged twice); the constant is the store's first block, which
// the counting zeroes at a step a byte (some 1.05 million steps). In the
// interpreter: a document of two fields 2.8 allocations and 216 bytes (the
// UTF-8 form of a text that is not ASCII, made once and kept by its str,
// 1.7 bytes a byte), a declared field a key str. The heap: the store's
// blocks, a byte a byte of text and the room a block may leave unused at
// its end (up to a quarter of it: a larger record takes a block of its
// own), which the constant covers, with the first block, for the three
// blocks of the largest shape; a document 44 bytes (its slot and its place
// in the table of references), a field of it the varint of its length.
constexpr Price kStagePerDocument = {192, 2, 128, 72};
constexpr Price kStagePerByte = {4, 0, 2, 1};
constexpr Price kStagePerDocumentField = {64, 2, 64, 2};
constexpr Price kStageFloor = {3 << 19, 64, 4096, 7 << 18};
// Searching: the core's search at its own prices (step_ratio.h), and a
// Result laid out and published per hit: its place in the list, 8 bytes,
// the list itself a few allocations, and on the heap the Result, its ranked
// hit and its match records, some 84 bytes.
// The call's heap beyond that: its query parsed, the module's own tables
// and the hits' block, some 100 KB at most (searches of a few hits).
constexpr Price kPublishPerHit = {32, 0, 16, 128};
constexpr Price kSearchFloor = {kStepsFloor, 16, 4096, 160 << 10};
// Reading a hit's `matches`, in steps: the hit 116, a record (a term in a
// field, decoded, ordered and made keys and a list) up to 347 (640 records
// a hit), a position 42. In allocations and bytes: a record up to 2.7 and
// 151 (a field of 240 in each hit, its name made again and again), a
// position 1.5 and 64 (a pair and its start), a hit of 320 terms its
// dicts, growing, as well. The heap holds one hit's list at a time: a
// record 60 bytes, a position 40.
constexpr Price kMatchesPerHit = {256, 4, 256, 64};
constexpr Price kMatchesPerRecord = {512, 3, 192, 96};
constexpr Price kMatchesPerPosition = {64, 3, 96, 64};
// Its `terms`, which decode no position: the hit up to 138 steps with its
// one record, a record up to 58 (a term in two fields, 320 terms a hit);
// a term a str of a few letters, some 60 bytes with its place in the list;
// on the heap a record 10 bytes.
constexpr Price kTermsPerHit = {128, 4, 128, 64};
constexpr Price kTermsPerRecord = {96, 1, 48, 16};
// Its text form: the hit 405 steps, a byte of its reference 11 (quoted);
// a str of 80 bytes and the reference's, made from a text of the
// reference's bytes and a few copies.
constexpr Price kReprPerHit = {640, 3, 128, 64};
constexpr Price kReprPerRefByte = {18, 0, 2, 1};
constexpr Price kReadFloor = {1 << 16, 64, 16384, 16384};

// The shapes, as Python: each staging shape gives (language, fields,
// documents) for a size n, each search shape those and a query.
constexpr char kShapes[] = R"py(
import types
import _tesk

LETTERS = "bcdfghjklmnpqrtvwxz"

def word(k):
    # A distinct word for each k, of consonants that no stemmer shortens.
    w = "q"
    while True:
        w += LETTERS[k % len(LETTERS)]
        k //= len(LETTERS)
        if k == 0:
            return w

def han(k, length):
    return "".join(chr(0x4E00 + (k * 7919 + i * 104729) % 3000) for i in range(length))

def many_small(n):
    return "en", ["title", "body"], [
        {"id": "doc%d" % k, "title": word(k), "body": word(k + 1) + " common " + word(7 * k)}
        for k in range(n)]

def few_long(n):
    return "en", ["title", "body"], [
        {"id": "long%d" % d, "title": word(d),
         "body": " ".join(word(31 * k + d) for k in range(n))}
        for d in range(3)]

# A third of the fields of each document are absent and a third None.
def many_fields(n):
    fields = ["f%d" % f for f in range(n)]
    docs = []
    for k in range(40):
        doc = {"id": "doc%d" % k}
        for i, f in enumerate(fields):
            if (k + i) % 3 == 1:
                doc[f] = word(k + i)
            elif (k + i) % 3 == 2:
                doc[f] = None
        docs.append(doc)
    return "en", fields, docs

# References of 1 to some 1,600 bytes sharing long prefixes, each staged
# twice (the second replaces the first).
def long_refs(n):
    docs = []
    for k in range(n):
        j = k % (n // 2)
        docs.append({"id": "chapter/" * (j % 200) + str(j), "title": word(k)})
    return "en", ["title"], docs

# Texts that are not ASCII, in mappings that are not dicts half the time.
def han_mappings(n):
    docs = []
    for k in range(n):
        doc = {"id": "文档%d" % k, "title": han(k, 6), "body": han(k + 1, 40) if k % 5 else None}
        docs.append(types.MappingProxyType(doc) if k % 2 else doc)
    return "zh", ["title", "body"], docs

def many_hits(n):
    return "en", ["body"], [
        {"id": "doc%d" % k, "body": "common " + word(k)} for k in range(n)], "common"

# Each hit matches every term of the query in both fields.
def many_matches(n):
    terms = " ".join(word(k) for k in range(n))
    return "en", ["title", "body"], [
        {"id": "doc%d" % d, "title": terms, "body": terms + " " + terms + " " + word(n + d)}
        for d in range(3)], terms

def many_positions(n):
    return "en", ["body"], [
        {"id": "doc%d" % d, "body": " ".join(["echo"] * n + [word(d)])} for d in range(3)], "echo"

# References of some n bytes, each quoted in its hit's text form.
def long_ref_hits(n):
    return "en", ["body"], [
        {"id": "chapter/" * (n // 8) + str(d), "body": "common " + word(d)} for d in range(20)], "common"

def many_fields_hits(n):
    fields = ["f%d" % f for f in range(n)]
    docs = [dict({"id": "doc%d" % d},
                 **{f: "shared " + word(d * n + i) for i, f in enumerate(fields)})
            for d in range(20)]
    return "en", fields, docs, "shared"

def builder(language, fields):
    b = _tesk.IndexBuilder(language)
    for f in fields:
        b.field(f)
    return b

def index(language, fields, docs):
    b = builder(language, fields)
    b.add_many(docs)
    return b.build()

# Documents, bytes of their references and texts, and document fields.
def staged_units(fields, docs):
    text = 0
    for d in docs:
        for key in ["id"] + fields:
            value = d.get(key)
            if isinstance(value, str):
                text += len(value.encode())
    return len(docs), text, len(docs) * len(fields)

# Records (a term in a field) and positions of every hit's matches.
def match_units(results):
    records = positions = 0
    for r in results:
        for fields in r.matches.values():
            records += len(fields)
            positions += sum(len(p) for p in fields.values())
    return records, positions

def ref_bytes(results):
    return sum(len(r.ref.encode()) for r in results)

# Reads every hit's attribute, or its text form for "repr".
def read_all(results, attribute):
    for r in results:
        repr(r) if attribute == "repr" else getattr(r, attribute)
)py";

// ---- The interpreter's allocations.
//
// Every domain's allocator (raw, mem, object) is wrapped once the
// interpreter runs, by a hook that calls the allocator it replaces (all
// that PyMem_SetAllocator allows then). An allocation, a zeroed one and a
// reallocation each count one and the bytes asked for, a reallocation its
// whole new size: an object grown a piece at a time counts the square of
// its size, as its copies cost. A request counts once, where it is made:
// the object allocator passes large blocks on to the raw one. The hooks are
// compiled without the counting flags: they add no steps to what they
// count.
#if defined(__clang__)
#define TESK_NOT_COUNTED __attribute__((no_sanitize("coverage")))
#else
#define TESK_NOT_COUNTED __attribute__((no_sanitize_coverage))
#endif

// Since the last reset, on this thread, in every domain.
thread_local uint64_t python_allocations = 0;
thread_local uint64_t python_allocated_bytes = 0;
thread_local int python_allocator_depth = 0;  // hooked calls under way

struct WrappedDomain {
  PyMemAllocatorDomain domain;
  PyMemAllocatorEx wrapped;
};
WrappedDomain wrapped_domains[] = {{PYMEM_DOMAIN_RAW, {}}, {PYMEM_DOMAIN_MEM, {}},
                                   {PYMEM_DOMAIN_OBJ, {}}};

// Runs `allocate` (a call of the wrapped allocator), counting a request of
// `bytes` unless an outer hook counts it.
template <typename Allocate>
TESK_NOT_COUNTED inline void* counted(size_t bytes, Allocate&& allocate) {
  if (python_allocator_depth++ == 0) {
    ++python_allocations;
    python_allocated_bytes += bytes;
  }
  void* p = allocate();
  --python_allocator_depth;
  return p;
}

TESK_NOT_COUNTED void* counted_malloc(void* context, size_t size) {
  const PyMemAllocatorEx& a = static_cast<WrappedDomain*>(context)->wrapped;
  return counted(size, [&]() TESK_NOT_COUNTED { return a.malloc(a.ctx, size); });
}

TESK_NOT_COUNTED void* counted_calloc(void* context, size_t count, size_t size) {
  const PyMemAllocatorEx& a = static_cast<WrappedDomain*>(context)->wrapped;
  return counted(count * size, [&]() TESK_NOT_COUNTED { return a.calloc(a.ctx, count, size); });
}

TESK_NOT_COUNTED void* counted_realloc(void* context, void* p, size_t size) {
  const PyMemAllocatorEx& a = static_cast<WrappedDomain*>(context)->wrapped;
  return counted(size, [&]() TESK_NOT_COUNTED { return a.realloc(a.ctx, p, size); });
}

TESK_NOT_COUNTED void counted_free(void* context, void* p) {
  const PyMemAllocatorEx& a = static_cast<WrappedDomain*>(context)->wrapped;
  a.free(a.ctx, p);
}

void count_python_allocations() {
  for (WrappedDomain& d : wrapped_domains) {
    PyMem_GetAllocator(d.domain, &d.wrapped);
    PyMemAllocatorEx counted = {&d, counted_malloc, counted_calloc, counted_realloc,
                                counted_free};
    PyMem_SetAllocator(d.domain, &counted);
  }
}

// ---- The embedded interpreter.

// One owned reference of the test's own.
struct Decref {
  void operator()(PyObject* object) const { Py_XDECREF(object); }
};
using Object = std::unique_ptr<PyObject, Decref>;

// The interpreter's pending exception, printed, as a failure message.
std::string python_error() {
  if (PyErr_Occurred() == nullptr) return "no Python exception";
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &value, &traceback);
  Object text(value != nullptr ? PyObject_Str(value) : nullptr);
  const char* utf8 = text ? PyUnicode_AsUTF8(text.get()) : nullptr;
  std::string out = utf8 != nullptr ? utf8 : "an exception that cannot be shown";
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
  PyErr_Clear();
  return out;
}

// The shapes module, run once in an interpreter made once (never finalized:
// the process ends with the tests), its allocations counted from then on.
PyObject* shapes() {
  static PyObject* const module = [] {
    PyImport_AppendInittab("_tesk", PyInit__tesk);
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.site_import = 0;
    // The standard library is found from the interpreter that the library
    // linked belongs to, not from whatever "python3" comes first on PATH.
    PyStatus status =
        PyConfig_SetBytesString(&config, &config.program_name, TESK_PYTHON_EXECUTABLE);
    if (!PyStatus_Exception(status)) status = Py_InitializeFromConfig(&config);
    PyConfig_Clear(&config);
    if (PyStatus_Exception(status)) Py_ExitStatusException(status);
    count_python_allocations();
    PyObject* made = PyModule_New("shapes");  // kept for the process
    PyObject* globals = PyModule_GetDict(made);  // borrowed
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    Object ran(PyRun_String(kShapes, Py_file_input, globals, globals));
    if (!ran) {
      std::fprintf(stderr, "the shapes do not run: %s\n", python_error().c_str());
      std::abort();
    }
    return made;
  }();
  return module;
}

// shapes.NAME(*args), or null with the failure added.
template <typename... Args>
Object call(const char* name, const char* format, Args... args) {
  Object function(PyObject_GetAttrString(shapes(), name));
  Object result(function ? PyObject_CallFunction(function.get(), format, args...) : nullptr);
  if (!result) ADD_FAILURE() << "shapes." << name << ": " << python_error();
  return result;
}

uint64_t item(PyObject* tuple, Py_ssize_t k) {
  return PyLong_AsUnsignedLongLong(PyTuple_GET_ITEM(tuple, k));  // borrowed
}

// ---- Counting a call.

// A count of units at a price each, in a bill with a constant.
struct Charge {
  const char* name;  // "documents", "hits", ...
  uint64_t count;
  Price price;
};

struct Bill {
  std::vector<Charge> charges;
  Price floor;

  Allowance in(uint64_t Price::*measure) const {
    Allowance out{{}, floor.*measure};
    for (const Charge& c : charges) out.terms.push_back({c.name, c.count, c.price.*measure});
    return out;
  }
};

// What a call cost: its steps, the units charged to work meters by kind,
// and the interpreter's allocations and their bytes.
struct Counted {
  uint64_t steps = 0;
  uint64_t units[step_count::kUnitKinds] = {};
  uint64_t allocations = 0;
  uint64_t allocated_bytes = 0;
  uint64_t peak_bytes = 0;     // the live heap's, over what was live before
  uint64_t charged_bytes = 0;  // the most that work meters held
};

// Runs `work` (true when its Python call succeeded) with the counts reset,
// stopped, with `stop_message` said, past twice `base` plus `per_unit` a
// unit charged.
template <typename Work>
Counted count(const std::string& stop_message, uint64_t base, Work&& work,
              const uint64_t (&per_unit)[step_count::kUnitKinds] = {0, 0, 0}) {
  python_allocations = 0;
  python_allocated_bytes = 0;
  reset_counting(stop_message, base, per_unit);
  const bool ran = work();
  Counted out;
  out.steps = step_count::total();
  for (int k = 0; k < step_count::kUnitKinds; ++k) out.units[k] = step_count::charged_units(k);
  out.peak_bytes = step_count::peak_bytes();
  out.charged_bytes = step_count::charged_bytes();
  step_count::reset();
  out.allocations = python_allocations;
  out.allocated_bytes = python_allocated_bytes;
  EXPECT_TRUE(ran) << stop_message << ": " << python_error();
  return out;
}

void expect_within(const std::string& where, const std::string& what,
                   const Allowance& allowance, uint64_t used, const char* unit) {
  StepReport::note(where, what, allowance, used, unit);
  EXPECT_LE(used, allowance.allowed())
      << what << " of " << where << ": " << used << " " << unit << " for " << allowance.basis()
      << " (allowed " << allowance.allowed() << ")";
}

// The call's steps, the interpreter's allocations and bytes and the heap's
// peak, each within what `bill` allows.
void expect_paid(const std::string& where, const std::string& what, const Bill& bill,
                 const Counted& counted) {
  expect_within(where, what, bill.in(&Price::steps), counted.steps, "steps");
  expect_within(where, what + " allocs", bill.in(&Price::allocations), counted.allocations,
                "allocations");
  expect_within(where, what + " bytes", bill.in(&Price::bytes), counted.allocated_bytes,
                "bytes");
  expect_within(where, what + " heap", bill.in(&Price::heap), counted.peak_bytes, "bytes");
}

// The message of a count stopped past twice `allowance`.
std::string unpaid(const std::string& where, const std::string& what,
                   const Allowance& allowance) {
  return "unpaid " + what + " of " + where + ": " + std::to_string(allowance.allowed()) +
         " steps allowed for " + allowance.basis();
}

struct Shape {
  const char* name;  // a function of kShapes
  long n;            // the smaller size; the larger is 8n
};

TEST(BindingStepTest, TheBindingsOwnCodeIsCounted) {
  shapes();
  step_count::reset();
  (void)py::lock_count();
  EXPECT_GT(step_count::total(), 0u) << "python/src/ was compiled without the counting flags";
  // And the interpreter's allocations, but not as steps.
  const Counted made = count("a list made", 64, [] { return Object(PyList_New(100)) != nullptr; });
  EXPECT_GE(made.allocations, 1u);
  EXPECT_GE(made.allocated_bytes, 100 * sizeof(PyObject*));
  EXPECT_LT(made.steps, 64u);
}

TEST(BindingStepTest, StagingPaysForTheDocumentsAndTexts) {
  const Shape kStaging[] = {
      {"many_small", 1500}, {"few_long", 2000}, {"many_fields", 40},
      {"long_refs", 400},   {"han_mappings", 500},
  };
  for (const Shape& shape : kStaging) {
    for (long n : {shape.n, 8 * shape.n}) {
      const std::string where = std::string(shape.name) + "(" + std::to_string(n) + ")";
      Object made = call(shape.name, "l", n);
      ASSERT_TRUE(made);
      PyObject* fields = PyTuple_GET_ITEM(made.get(), 1);  // borrowed
      PyObject* docs = PyTuple_GET_ITEM(made.get(), 2);    // borrowed
      Object builder = call("builder", "OO", PyTuple_GET_ITEM(made.get(), 0), fields);
      Object units = call("staged_units", "OO", fields, docs);
      ASSERT_TRUE(builder && units);
      const Bill bill{{{"documents", item(units.get(), 0), kStagePerDocument},
                       {"bytes of text", item(units.get(), 1), kStagePerByte},
                       {"document fields", item(units.get(), 2), kStagePerDocumentField}},
                      kStageFloor};
      const Allowance steps = bill.in(&Price::steps);
      const Counted staged = count(unpaid(where, "add_many", steps), steps.allowed(), [&] {
        return Object(PyObject_CallMethod(builder.get(), "add_many", "O", docs)) != nullptr;
      });
      expect_paid(where, "add_many", bill, staged);
    }
  }
}

TEST(BindingStepTest, SearchingAndReadingHitsPayForWhatTheyConvert) {
  const Shape kSearches[] = {
      {"many_hits", 1000}, {"many_matches", 40}, {"many_positions", 500},
      {"many_fields_hits", 30}, {"long_ref_hits", 2000},
  };
  for (const Shape& shape : kSearches) {
    for (long n : {shape.n, 8 * shape.n}) {
      const std::string where = std::string(shape.name) + "(" + std::to_string(n) + ")";
      Object made = call(shape.name, "l", n);
      ASSERT_TRUE(made);
      Object index = call("index", "OOO", PyTuple_GET_ITEM(made.get(), 0),
                          PyTuple_GET_ITEM(made.get(), 1), PyTuple_GET_ITEM(made.get(), 2));
      ASSERT_TRUE(index);
      PyObject* query = PyTuple_GET_ITEM(made.get(), 3);  // borrowed
      Py_ssize_t query_bytes = 0;
      ASSERT_NE(PyUnicode_AsUTF8AndSize(query, &query_bytes), nullptr);
      const uint64_t documents = PyObject_Length(index.get());

      // The core's search at its own prices, and a Result for each hit;
      // stopped past what a hit for every document would allow.
      Object results;
      const uint64_t per_unit[step_count::kUnitKinds] = {kStepsPerPosting, kStepsPerPhraseCheck,
                                                         kStepsPerTrieCell};
      const Counted searched = count(
          "unpaid search of " + where,
          kStepsFloor + (kStepsPerHit + kPublishPerHit.steps) * documents +
              kStepsPerQueryByte * query_bytes,
          [&] {
            results.reset(PyObject_CallMethod(index.get(), "search", "O", query));
            return results != nullptr;
          },
          per_unit);
      ASSERT_TRUE(results);
      const uint64_t hits = PyList_GET_SIZE(results.get());
      ASSERT_GT(hits, 0u) << where;
      // The core allocates nothing of the interpreter's; its memory is held
      // at its own prices.
      const Bill search{{{"postings", searched.units[0], {kStepsPerPosting, 0, 0, 0}},
                         {"phrase checks", searched.units[1], {kStepsPerPhraseCheck, 0, 0, 0}},
                         {"trie cells", searched.units[2], {kStepsPerTrieCell, 0, 0, 0}},
                         {"bytes charged", searched.charged_bytes, {0, 0, 0, kBytesPerChargedByte}},
                         {"hits", hits,
                          {kStepsPerHit + kPublishPerHit.steps, kPublishPerHit.allocations,
                           kPublishPerHit.bytes, kPublishPerHit.heap}},
                         {"query bytes", static_cast<uint64_t>(query_bytes),
                          {kStepsPerQueryByte, 0, 0, kBytesPerQueryByte}}},
                        kSearchFloor};
      expect_paid(where, "search", search, searched);

      Object match_units = call("match_units", "O", results.get());
      ASSERT_TRUE(match_units);
      const uint64_t records = item(match_units.get(), 0);
      const uint64_t positions = item(match_units.get(), 1);
      const Bill matches{{{"hits", hits, kMatchesPerHit},
                          {"records", records, kMatchesPerRecord},
                          {"positions", positions, kMatchesPerPosition}},
                         kReadFloor};
      // Reading terms decodes no position.
      const Bill terms{{{"hits", hits, kTermsPerHit}, {"records", records, kTermsPerRecord}},
                       kReadFloor};
      Object ref_bytes = call("ref_bytes", "O", results.get());
      ASSERT_TRUE(ref_bytes);
      const Bill text_form{{{"hits", hits, kReprPerHit},
                            {"bytes of references", PyLong_AsUnsignedLongLong(ref_bytes.get()),
                             kReprPerRefByte}},
                           kReadFloor};
      for (const auto& [attribute, bill] :
           {std::pair{"matches", &matches}, std::pair{"terms", &terms},
            std::pair{"repr", &text_form}}) {
        const Allowance steps = bill->in(&Price::steps);
        const Counted read = count(unpaid(where, attribute, steps), steps.allowed(), [&] {
          return Object(PyObject_CallMethod(shapes(), "read_all", "Os", results.get(),
                                            attribute)) != nullptr;
        });
        expect_paid(where, attribute, *bill, read);
      }
    }
  }
}

#endif  // TESK_EMBEDDED_PYTHON

}  // namespace
}  // namespace tesk
