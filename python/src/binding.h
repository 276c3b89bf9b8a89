// The interpreter-binding layer of _tesk: owned references, deferred errors,
// guarded entries (no C++ exception, internal fault or crash reaches the
// interpreter), argument binding by signature, argument and result
// conversion, borrow flags, releasing the interpreter lock, and the
// once-per-process class and exception objects. The module's own classes and
// functions live in the other files of python/src/ and build on this one.
//
// A typical entry:
//
//   constexpr Param kTokenizeParams[] = {{"text"}, {"language"}};
//   constexpr Signature kTokenize{"tokenize()", kTokenizeParams};
//
//   Result<Ref> tokenize_body(PyObject* /*module*/, const Args& args) {
//     TESK_PY_ASSIGN_OR_RETURN(std::string_view text, args.text(0));
//     ...
//     return new_str(...);
//   }
//
//   PyMethodDef def = {"tokenize", fastcall(function_entry<kTokenize, tokenize_body>),
//                      METH_FASTCALL | METH_KEYWORDS, doc};
//
// A method is the same with a display name such as "IndexBuilder.field()",
// a doc opening "field($self, name, boost=1.0)\n--\n\n" and METH_STATIC added
// for a static method (its `self` is null).
//
// Unless a comment says otherwise, everything here REQUIRES the interpreter
// lock; `without_lock` is the one place that gives it up.
#ifndef TESK_PYTHON_BINDING_H_
#define TESK_PYTHON_BINDING_H_

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace tesk::py {

// ---------------------------------------------------------------------------
// Lock bookkeeping

// How many guarded entries this thread is inside while it holds the
// interpreter lock; 0 outside every entry and inside `without_lock`.
int lock_count();

// ---------------------------------------------------------------------------
// Owned references

// One owned (strong) reference, or none. Destroying it on a thread that does
// not hold the interpreter lock defers the decrement to the next entry of
// any thread, so a reference that strays into a lock-free region is safe.
class Ref {
 public:
  Ref() = default;
  // Takes over a new reference (as returned by most C API calls); null gives
  // an empty Ref.
  static Ref steal(PyObject* object) { return Ref(object); }
  // Takes a new reference to a borrowed one.
  static Ref borrow(PyObject* object) {
    Py_XINCREF(object);
    return Ref(object);
  }

  Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = other.object_;
      other.object_ = nullptr;
    }
    return *this;
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { reset(); }

  PyObject* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  // Gives the reference to the caller (for returning it to the interpreter,
  // or to a C API call that steals it).
  PyObject* release() {
    PyObject* object = object_;
    object_ = nullptr;
    return object;
  }
  void reset();

 private:
  explicit Ref(PyObject* object) : object_(object) {}
  PyObject* object_ = nullptr;
};

// ---------------------------------------------------------------------------
// Deferred errors and results

// A failure on its way to the interpreter: either the interpreter's exception
// is already set (`pending`), or an exception class and a message that the
// entry raises when it returns. The second kind touches nothing of Python
// until it is raised, so it may be made while the lock is released.
class Error {
 public:
  // The interpreter's exception is set. REQUIRES: PyErr_Occurred().
  static Error pending() { return Error(); }
  // `type` must live as long as the process (a built-in exception class or
  // one of the module's exception classes); `message` is UTF-8.
  Error(PyObject* type, std::string message) : type_(type), message_(std::move(message)) {}

  static Error type_error(std::string message) {
    return Error(PyExc_TypeError, std::move(message));
  }
  static Error value_error(std::string message) {
    return Error(PyExc_ValueError, std::move(message));
  }
  static Error runtime_error(std::string message) {
    return Error(PyExc_RuntimeError, std::move(message));
  }

  bool is_pending() const { return type_ == nullptr; }
  // Sets the interpreter's exception (nothing to do when pending).
  void raise() const;

 private:
  Error() = default;
  PyObject* type_ = nullptr;
  std::string message_;
};

// A value or an Error. `Result<Ref>` is what entry bodies return; `Status`
// carries no value.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}  // NOLINT: implicit

  bool ok() const { return state_.index() == 0; }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const Error& error() const { return std::get<1>(state_); }
  Error&& take_error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Error> state_;
};

using Status = Result<std::monostate>;
inline Status ok_status() { return std::monostate(); }

#define TESK_PY_CONCAT_INNER_(a, b) a##b
#define TESK_PY_CONCAT_(a, b) TESK_PY_CONCAT_INNER_(a, b)

// Evaluates `expr` (a Result); on failure returns its Error from the
// enclosing function, else moves the value into `lhs`.
#define TESK_PY_ASSIGN_OR_RETURN(lhs, expr) \
  TESK_PY_ASSIGN_OR_RETURN_(TESK_PY_CONCAT_(tesk_py_result_, __LINE__), lhs, expr)
#define TESK_PY_ASSIGN_OR_RETURN_(tmp, lhs, expr)         \
  auto tmp = (expr);                                      \
  if (!tmp.ok()) return std::move(tmp).take_error();      \
  lhs = std::move(tmp).value()

// Evaluates `expr` (a Result); on failure returns its Error.
#define TESK_PY_RETURN_IF_ERROR(expr)                                   \
  do {                                                                  \
    auto tesk_py_status_ = (expr);                                      \
    if (!tesk_py_status_.ok()) return std::move(tesk_py_status_).take_error(); \
  } while (false)

// The interpreter's exception, set when `object` is null: for checking a C API
// call that returns a new reference.
inline Result<Ref> checked(PyObject* object) {
  if (object == nullptr) return Error::pending();
  return Ref::steal(object);
}

// ---------------------------------------------------------------------------
// Guarded entries

namespace internal {

// Counts this thread into an entry and applies deferred decrements.
class EntryScope {
 public:
  EntryScope();
  ~EntryScope();
  EntryScope(const EntryScope&) = delete;
  EntryScope& operator=(const EntryScope&) = delete;
};

// Inside a catch block: turns the exception being handled into the raised
// Python exception (bad_alloc: MemoryError; anything else: the internal-fault
// exception, after a report on stderr). Never throws.
void trap_current_exception() noexcept;

// Raises the internal-fault exception for a failure of this layer itself.
void raise_layer_fault(const char* message) noexcept;

template <typename T, typename Body>
std::optional<T> run_guarded(Body& body) noexcept {
  EntryScope scope;
  try {
    Result<T> result = body();
    if (result.ok()) return std::move(result).value();
    if (result.error().is_pending() && PyErr_Occurred() == nullptr) {
      raise_layer_fault("an entry failed without setting an exception");
    } else {
      result.error().raise();
    }
  } catch (...) {
    trap_current_exception();
  }
  return std::nullopt;
}

}  // namespace internal

// Runs `body` (returning Result<Ref>) as a guarded entry: a new reference on
// success, null with the exception set on any failure.
template <typename Body>
PyObject* guard_object(Body&& body) noexcept {
  std::optional<Ref> result = internal::run_guarded<Ref>(body);
  return result ? result->release() : nullptr;
}

// Runs `body` (returning Status): 0 on success, -1 with the exception set.
template <typename Body>
int guard_status(Body&& body) noexcept {
  return internal::run_guarded<std::monostate>(body) ? 0 : -1;
}

// Runs `body` (returning Result<Py_ssize_t>): the value, or -1 with the
// exception set.
template <typename Body>
Py_ssize_t guard_size(Body&& body) noexcept {
  std::optional<Py_ssize_t> result = internal::run_guarded<Py_ssize_t>(body);
  return result ? *result : -1;
}

// ---------------------------------------------------------------------------
// Argument binding

enum class ParamKind : uint8_t {
  kPositional,   // positional or keyword
  kKeywordOnly,  // after "*" in the text signature
};

// One parameter of a text signature. Positional parameters come first; a
// parameter with a default (`required` false) is left null when not passed.
struct Param {
  const char* name;
  bool required = true;
  ParamKind kind = ParamKind::kPositional;
};

// What argument binding needs of a callable: its name as messages show it
// ("tokenize()" for a function, "IndexBuilder.field()" for a method) and its
// parameters in signature order.
struct Signature {
  const char* display_name;
  std::span<const Param> params;
};

class Args;

// Binds vectorcall arguments (`args[0, nargs)` positional, then one value
// per name of `kwnames`) to `signature`; TypeError on a wrong count, an
// unknown or repeated keyword, or a missing required argument.
Status bind_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames, Args& out);
// The same for a tuple and an optional dict (tp_new, tp_call).
Status bind_arguments(const Signature& signature, PyObject* args, PyObject* kwargs, Args& out);

// The bound arguments of one call: borrowed references, valid for the call.
// Each conversion failure carries the note "while processing '<name>'".
class Args {
 public:
  static constexpr size_t kMaxParams = 8;

  explicit Args(const Signature& signature) : signature_(&signature) {}

  // Argument `i` in signature order; null when it was not passed.
  PyObject* operator[](size_t i) const { return values_[i]; }
  bool has(size_t i) const { return values_[i] != nullptr; }

  // A str (or subclass) as UTF-8, viewing the object's own buffer.
  // REQUIRES: argument `i` is required.
  Result<std::string_view> text(size_t i) const;
  Result<std::string_view> text(size_t i, std::string_view fallback) const;
  // A str, or None / not passed for "absent".
  Result<std::optional<std::string_view>> optional_text(size_t i) const;
  // Anything the interpreter's float conversion accepts.
  Result<double> number(size_t i, double fallback) const;
  // A bytes (or subclass) object, read in place.
  // REQUIRES: argument `i` is required.
  Result<std::string_view> bytes(size_t i) const;
  // True or False exactly, or a numpy bool.
  Result<bool> flag(size_t i, bool fallback) const;
  // An instance of `type` or of a subclass, as a borrowed object.
  // REQUIRES: argument `i` is required.
  Result<PyObject*> instance(size_t i, PyTypeObject* type) const;

 private:
  friend Status bind_arguments(const Signature&, PyObject* const*, Py_ssize_t, PyObject*, Args&);
  friend Status bind_arguments(const Signature&, PyObject*, PyObject*, Args&);

  // Adds the argument's note to the pending exception.
  Error noted(size_t i) const;

  const Signature* signature_;
  std::array<PyObject*, kMaxParams> values_{};
};

// ---------------------------------------------------------------------------
// Argument conversion (without a note; Args adds it)

// TypeError "'<type of object>' object is not an instance of '<expected>'".
Error type_mismatch(PyObject* object, const char* expected);
// The short name of the object's type ("int", "Index").
const char* type_name(PyObject* object);

Result<std::string_view> to_text(PyObject* object);
Result<double> to_double(PyObject* object);
Result<std::string_view> to_bytes_view(PyObject* object);
Result<bool> to_bool(PyObject* object);
Result<PyObject*> to_instance(PyObject* object, PyTypeObject* type);

// ---------------------------------------------------------------------------
// Result conversion (new references)

// A str from UTF-8 text.
Result<Ref> new_str(std::string_view utf8);
Result<Ref> new_int(uint64_t value);
Result<Ref> new_float(double value);
Result<Ref> new_bytes(std::string_view data);
Result<Ref> new_pair(uint64_t first, uint64_t second);
Result<Ref> new_dict();
Ref new_none();
Ref new_bool(bool value);

// A list of exactly `size` items, item k made by `make_item(k)` (returning
// Result<Ref>), in order.
template <typename MakeItem>
Result<Ref> new_list(size_t size, MakeItem&& make_item) {
  TESK_PY_ASSIGN_OR_RETURN(Ref list, checked(PyList_New(static_cast<Py_ssize_t>(size))));
  for (size_t k = 0; k < size; ++k) {
    TESK_PY_ASSIGN_OR_RETURN(Ref item, make_item(k));
    PyList_SET_ITEM(list.get(), static_cast<Py_ssize_t>(k), item.release());  // steals
  }
  return list;
}

// A list of str from a sized range of UTF-8 texts.
template <typename Texts>
Result<Ref> new_str_list(const Texts& texts) {
  auto it = std::begin(texts);
  return new_list(std::size(texts), [&it](size_t) { return new_str(std::string_view(*it++)); });
}

// dict[key] = value; neither reference is stolen.
Status dict_set(PyObject* dict, PyObject* key, PyObject* value);

// ---------------------------------------------------------------------------
// Classes with a C++ payload

// The object layout of a class whose instances hold one T. T must not hold
// Python objects (instances are not tracked by the garbage collector).
template <typename T>
struct Instance {
  PyObject_HEAD
  alignas(T) unsigned char storage[sizeof(T)];
};

template <typename T>
T& payload_of(PyObject* self) {
  return *std::launder(reinterpret_cast<T*>(reinterpret_cast<Instance<T>*>(self)->storage));
}

// A new instance of `type` whose payload is T(args...). The way the module
// makes instances (Results excepted: they live in their search's batch,
// result_class.h): a class without a constructor slot cannot be called from
// Python, so no payload is ever left unmade.
template <typename T, typename... A>
Result<Ref> make_instance(PyTypeObject* type, A&&... args) {
  TESK_PY_ASSIGN_OR_RETURN(Ref object, checked(type->tp_alloc(type, 0)));
  new (reinterpret_cast<Instance<T>*>(object.get())->storage) T(std::forward<A>(args)...);
  return object;
}

// tp_dealloc of a class made with `make_instance<T>`.
template <typename T>
void dealloc_instance(PyObject* self) noexcept {
  internal::EntryScope scope;
  PyTypeObject* type = Py_TYPE(self);
  payload_of<T>(self).~T();
  type->tp_free(self);
  Py_DECREF(type);  // instances of heap types own a reference to their class
}

// Creates a class from its static description. A class whose spec has no
// Py_tp_new slot cannot be instantiated from Python (TypeError).
// REQUIRES: `spec` outlives the process.
PyObject* create_class(PyType_Spec* spec);

// An object made at most once per process and never freed (class and
// exception objects). Two threads asking at once get the same object; a
// thread waiting for another's creation gives up the interpreter lock while
// it waits.
class OnceObject {
 public:
  constexpr OnceObject() = default;
  OnceObject(const OnceObject&) = delete;
  OnceObject& operator=(const OnceObject&) = delete;

  // The object (borrowed), made by `create` (a new reference, or null with
  // the exception set) on first use; a failed creation is tried again by the
  // next call.
  Result<PyObject*> get(PyObject* (*create)());

 private:
  std::atomic<PyObject*> object_{nullptr};
  std::mutex mutex_;
};

// ---------------------------------------------------------------------------
// Method tables

using FunctionBody = Result<Ref> (*)(PyObject* self, const Args& args);
using NewBody = Result<Ref> (*)(PyTypeObject* type, const Args& args);
using GetterBody = Result<Ref> (*)(PyObject* self);
using LengthBody = Result<Py_ssize_t> (*)(PyObject* self);

// A function or method taking (self, args, nargs, kwnames): `self` is the
// module for a module function, the instance for a method and null for a
// static method.
template <const Signature& kSignature, FunctionBody kBody>
PyObject* function_entry(PyObject* self, PyObject* const* args, Py_ssize_t nargs,
                         PyObject* kwnames) noexcept {
  return guard_object([&]() -> Result<Ref> {
    Args bound(kSignature);
    TESK_PY_RETURN_IF_ERROR(bind_arguments(kSignature, args, nargs, kwnames, bound));
    return kBody(self, bound);
  });
}

// tp_new.
template <const Signature& kSignature, NewBody kBody>
PyObject* new_entry(PyTypeObject* type, PyObject* args, PyObject* kwargs) noexcept {
  return guard_object([&]() -> Result<Ref> {
    Args bound(kSignature);
    TESK_PY_RETURN_IF_ERROR(bind_arguments(kSignature, args, kwargs, bound));
    return kBody(type, bound);
  });
}

// A read-only attribute (PyGetSetDef::get).
template <GetterBody kBody>
PyObject* getter_entry(PyObject* self, void* /*closure*/) noexcept {
  return guard_object([&] { return kBody(self); });
}

// tp_repr, tp_str.
template <GetterBody kBody>
PyObject* repr_entry(PyObject* self) noexcept {
  return guard_object([&] { return kBody(self); });
}

// mp_length, sq_length.
template <LengthBody kBody>
Py_ssize_t length_entry(PyObject* self) noexcept {
  return guard_size([&] { return kBody(self); });
}

// For PyMethodDef::ml_meth with METH_FASTCALL | METH_KEYWORDS.
using FastcallFunction = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);
inline PyCFunction fastcall(FastcallFunction function) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

// ---------------------------------------------------------------------------
// Modules, exceptions, warnings

// Appends `name` to the module's __all__ (creating the list when the module
// has none), then sets the attribute.
Status add_to_module(PyObject* module, const char* name, Result<Ref> value);

// A new exception class, e.g. ("_tesk.QueryError", doc, PyExc_ValueError).
PyObject* create_exception(const char* qualified_name, const char* doc, PyObject* base);

// The layer's internal-fault exception class (derived from BaseException),
// null with the exception set when it cannot be made.
PyObject* internal_fault_class();

// ---------------------------------------------------------------------------
// Borrow flags

// 0 free, n > 0 shared holds, -1 one exclusive hold. Requests never wait.
class BorrowFlag {
 public:
  bool try_share() {
    int64_t seen = value_.load(std::memory_order_relaxed);
    while (seen != -1) {
      if (value_.compare_exchange_weak(seen, seen + 1, std::memory_order_acquire,
                                       std::memory_order_relaxed)) {
        return true;
      }
    }
    return false;
  }
  void unshare() { value_.fetch_sub(1, std::memory_order_release); }
  bool try_exclude() {
    int64_t expected = 0;
    return value_.compare_exchange_strong(expected, -1, std::memory_order_acquire,
                                          std::memory_order_relaxed);
  }
  void unexclude() { value_.store(0, std::memory_order_release); }

 private:
  std::atomic<int64_t> value_{0};
};

// A shared hold on a BorrowFlag, released when it dies.
class SharedHold {
 public:
  // RuntimeError "Already mutably borrowed" while an exclusive hold exists.
  static Result<SharedHold> acquire(BorrowFlag& flag);
  SharedHold(SharedHold&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}
  SharedHold& operator=(SharedHold&&) = delete;
  ~SharedHold() {
    if (flag_ != nullptr) flag_->unshare();
  }

 private:
  explicit SharedHold(BorrowFlag* flag) : flag_(flag) {}
  BorrowFlag* flag_;
};

// The exclusive hold on a BorrowFlag, released when it dies.
class ExclusiveHold {
 public:
  // RuntimeError "Already borrowed" while any other hold exists.
  static Result<ExclusiveHold> acquire(BorrowFlag& flag);
  ExclusiveHold(ExclusiveHold&& other) noexcept : flag_(std::exchange(other.flag_, nullptr)) {}
  ExclusiveHold& operator=(ExclusiveHold&&) = delete;
  ~ExclusiveHold() {
    if (flag_ != nullptr) flag_->unexclude();
  }

 private:
  explicit ExclusiveHold(BorrowFlag* flag) : flag_(flag) {}
  BorrowFlag* flag_;
};

// ---------------------------------------------------------------------------
// Releasing the interpreter lock

namespace internal {

class ReleasedLock {
 public:
  ReleasedLock();
  ~ReleasedLock();
  ReleasedLock(const ReleasedLock&) = delete;
  ReleasedLock& operator=(const ReleasedLock&) = delete;

 private:
  PyThreadState* state_;
  int saved_count_;
};

}  // namespace internal

// Runs `work` with the interpreter lock released and returns what it
// returns; the lock is taken back even when `work` throws. `work` must touch
// no Python object: copy or share (by atomic count) what it reads first.
template <typename Work>
decltype(auto) without_lock(Work&& work) {
  internal::ReleasedLock released;
  return std::forward<Work>(work)();
}

}  // namespace tesk::py

#endif  // TESK_PYTHON_BINDING_H_
