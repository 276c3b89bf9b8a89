// The out-of-line half of the interpreter-binding layer: lock bookkeeping and
// deferred decrements, the internal-fault trap, argument binding and its
// messages, conversions, class, exception and module helpers.
#include "binding.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "fault.h"

namespace tesk::py {
namespace {

// Counts the nested entry scopes on this thread: EntryScope adds one per entry and ReleasedLock
// zeroes it while the interpreter lock is given up. Ref::reset reads it to decide whether a
// decrement may run now, so above zero must mean the thread holds the lock.
thread_local int t_lock_count = 0;

// Decrements that could not be applied because the thread did not hold the
// interpreter lock; the next entry on any thread applies them.
std::mutex g_deferred_mutex;
std::vector<PyObject*> g_deferred;
// Lets apply_deferred_decrefs skip the mutex when nothing is queued. The release store in
// defer_decref pairs with the acquire load there, so a reader that sees true also sees the pushed
// pointer.
std::atomic<bool> g_has_deferred{false};

// Queues a reference dropped by a thread without the interpreter lock. The push and the flag store
// both happen under g_deferred_mutex, so they cannot interleave with a drain.
void defer_decref(PyObject* object) noexcept {
  std::lock_guard<std::mutex> lock(g_deferred_mutex);
  try {
    g_deferred.push_back(object);
    g_has_deferred.store(true, std::memory_order_release);
  } catch (const std::bad_alloc&) {
    // Out of memory: leaking one reference is the safe choice.
  }
}

void apply_deferred_decrefs() noexcept {
  // A decrement deferred just after this check waits in the list for the next entry on any thread.
  if (!g_has_deferred.load(std::memory_order_acquire)) return;
  std::vector<PyObject*> pending;
  {
    std::lock_guard<std::mutex> lock(g_deferred_mutex);
    // Swapping takes the whole list and leaves an empty one, so the decrements below run without
    // the mutex held. A finaliser that defers again would otherwise block on the same mutex.
    pending.swap(g_deferred);
    g_has_deferred.store(false, std::memory_order_relaxed);
  }
  // A decrement may run a finaliser that defers again; that lands in the
  // fresh list.
  for (PyObject* object : pending) Py_DECREF(object);
}

void report_fault(const char* message, const SourceLocation* where) noexcept {
  if (where != nullptr) {
    std::fprintf(stderr, "tesk: internal fault: %s\n  at %s:%u in %s\n", message,
                 where->file_name(), where->line(), where->function_name());
  } else {
    std::fprintf(stderr, "tesk: internal fault: %s\n", message);
  }
  // Flushed at once, so the report reaches stderr before control goes back to the interpreter.
  std::fflush(stderr);
}

void raise_fault(const char* message) noexcept {
  PyObject* fault_class = internal_fault_class();  // borrowed
  if (fault_class == nullptr) return;              // its own error is set
  // "replace" turns invalid UTF-8 in a C++ message into replacement characters, so a bad what()
  // string still raises the fault rather than a decode error.
  Ref text = Ref::steal(PyUnicode_DecodeUTF8(message, static_cast<Py_ssize_t>(std::strlen(message)),
                                             "replace"));
  if (!text) return;
  PyErr_SetObject(fault_class, text.get());
}

PyObject* make_internal_fault_class() {
  return create_exception(
      "_tesk.InternalFault",
      "Raised when tesk meets a violated internal invariant: a bug in tesk, not\n"
      "in the caller's input. It derives from BaseException so that a broad\n"
      "`except Exception` does not hide it.",
      PyExc_BaseException);
}

// Created on first use by internal_fault_class, through OnceObject::get, and kept for the rest of
// the process.
OnceObject g_internal_fault_class;

// ---- argument binding ------------------------------------------------------

// 'a'; 'a' and 'b'; 'a', 'b', and 'c' (the interpreter's own list form).
std::string name_list(const std::vector<const char*>& names) {
  std::string out;
  for (size_t k = 0; k < names.size(); ++k) {
    if (k > 0) {
      // The comma goes before each later name only for three or more: {"a","b","c"} gives 'a',
      // 'b', and 'c', while {"a","b"} gives 'a' and 'b'.
      if (names.size() > 2) out += ',';
      out += k + 1 == names.size() ? " and " : " ";
    }
    out += '\'';
    out += names[k];
    out += '\'';
  }
  return out;
}

Error too_many_positional(const Signature& signature, size_t required, size_t allowed,
                          size_t given) {
  std::string message = signature.display_name;
  // Worked case: one required and two allowed, with three given, reads "f takes from 1 to 2
  // positional arguments but 3 were given".
  if (required == allowed) {
    message += " takes " + std::to_string(allowed) + " positional arguments";
  } else {
    message += " takes from " + std::to_string(required) + " to " + std::to_string(allowed) +
               " positional arguments";
  }
  message += " but " + std::to_string(given) + (given == 1 ? " was" : " were") + " given";
  return Error::type_error(std::move(message));
}

Error missing_arguments(const Signature& signature, const char* kind,
                        const std::vector<const char*>& names) {
  std::string message = signature.display_name;
  message += " missing " + std::to_string(names.size()) + " required " + kind +
             (names.size() == 1 ? " argument: " : " arguments: ") + name_list(names);
  return Error::type_error(std::move(message));
}

// Binds one keyword argument.
Status bind_keyword(const Signature& signature, PyObject* key, PyObject* value, size_t nargs,
                    std::array<PyObject*, Args::kMaxParams>& values) {
  // Matches by name across every parameter, positional ones included. A name whose slot was
  // already filled, by position (i < nargs) or by an earlier keyword, is refused as a repeated
  // value.
  const size_t count = signature.params.size();
  for (size_t i = 0; i < count; ++i) {
    if (PyUnicode_CompareWithASCIIString(key, signature.params[i].name) != 0) continue;
    if (i < nargs || values[i] != nullptr) {
      PyErr_Format(PyExc_TypeError, "%s got multiple values for argument '%s'",
                   signature.display_name, signature.params[i].name);
      return Error::pending();
    }
    values[i] = value;
    return ok_status();
  }
  // The message is already set by PyErr_Format, so the returned error is only a pending marker.
  PyErr_Format(PyExc_TypeError, "%s got an unexpected keyword argument '%S'",
               signature.display_name, key);
  return Error::pending();
}

Status bind_common(const Signature& signature, PyObject* const* args, size_t nargs,
                   std::array<PyObject*, Args::kMaxParams>& values) {
  // `values` holds only kMaxParams slots, and the loops below index it by parameter.
  if (signature.params.size() > Args::kMaxParams) {
    tesk::internal_fault("a signature has more parameters than Args holds");
  }
  size_t positional = 0;
  size_t required_positional = 0;
  for (const Param& param : signature.params) {
    if (param.kind != ParamKind::kPositional) continue;
    ++positional;
    if (param.required) ++required_positional;
  }
  // Worked case: two positional parameters, one of them required, and three arguments give
  // too_many_positional(sig, 1, 2, 3).
  if (nargs > positional) {
    return too_many_positional(signature, required_positional, positional, nargs);
  }
  // Each positional argument lands in the slot of the same index. Positional parameters must
  // therefore lead `signature.params` to get their own arguments.
  for (size_t i = 0; i < nargs; ++i) values[i] = args[i];
  return ok_status();
}

Status check_missing(const Signature& signature,
                     const std::array<PyObject*, Args::kMaxParams>& values) {
  std::vector<const char*> missing_positional;
  std::vector<const char*> missing_keyword;
  // Collects every missing required name so that one message lists them all. Positional names are
  // reported first, and keyword names only when no positional one is missing.
  for (size_t i = 0; i < signature.params.size(); ++i) {
    const Param& param = signature.params[i];
    if (!param.required || values[i] != nullptr) continue;
    (param.kind == ParamKind::kPositional ? missing_positional : missing_keyword)
        .push_back(param.name);
  }
  if (!missing_positional.empty()) {
    return missing_arguments(signature, "positional", missing_positional);
  }
  if (!missing_keyword.empty()) return missing_arguments(signature, "keyword", missing_keyword);
  return ok_status();
}

// Adds `note` to the pending exception, where the interpreter has notes. A
// failure to add it must not replace the real error, so it is dropped.
void add_note_to_pending(const std::string& note) {
#if PY_VERSION_HEX >= 0x030B0000
#if PY_VERSION_HEX >= 0x030C0000
  // The exception is taken out of the error indicator, because calling add_note with an exception
  // still pending is not allowed.
  PyObject* exception = PyErr_GetRaisedException();  // owned
  if (exception == nullptr) return;
#else
  PyObject* type = nullptr;
  PyObject* exception = nullptr;
  PyObject* traceback = nullptr;
  PyErr_Fetch(&type, &exception, &traceback);  // owned
  if (type == nullptr) return;
  // Normalizing turns the fetched triple into a real exception instance, which add_note needs, and
  // the traceback is put back onto that instance.
  PyErr_NormalizeException(&type, &exception, &traceback);
  if (traceback != nullptr && exception != nullptr) PyException_SetTraceback(exception, traceback);
#endif
  Ref text =
      Ref::steal(PyUnicode_FromStringAndSize(note.data(), static_cast<Py_ssize_t>(note.size())));
  if (text && exception != nullptr) {
    // Only the side effect matters; the call's result is dropped when `added` goes out of scope.
    Ref added = Ref::steal(PyObject_CallMethod(exception, "add_note", "O", text.get()));
  }
  // Clears any error raised while building or adding the note, so that the original exception is
  // the one restored below.
  PyErr_Clear();
#if PY_VERSION_HEX >= 0x030C0000
  PyErr_SetRaisedException(exception);  // steals
#else
  PyErr_Restore(type, exception, traceback);  // steals all three
#endif
#else
  (void)note;
#endif
}

}  // namespace

int lock_count() { return t_lock_count; }

void Ref::reset() {
  // object_ is cleared before the decrement, so a finaliser that reaches this Ref again finds it
  // empty.
  PyObject* object = object_;
  if (object == nullptr) return;
  object_ = nullptr;
  if (t_lock_count > 0) {
    Py_DECREF(object);
  } else {
    defer_decref(object);
  }
}

void Error::raise() const {
  // A pending error was already set by the interpreter call that failed, so there is nothing to
  // raise.
  if (is_pending()) return;
  Ref text = Ref::steal(
      PyUnicode_DecodeUTF8(message_.data(), static_cast<Py_ssize_t>(message_.size()), "replace"));
  if (!text) return;  // MemoryError is set
  PyErr_SetObject(type_, text.get());
}

namespace internal {

EntryScope::EntryScope() {
  // Each entry into the layer also drains decrements queued by threads that lacked the lock, now
  // that this thread holds it.
  ++t_lock_count;
  apply_deferred_decrefs();
}

EntryScope::~EntryScope() { --t_lock_count; }

// Must be called from inside a catch handler: the bare `throw;` rethrows the active exception, and
// with none active it calls std::terminate. Out of memory becomes MemoryError without a stderr
// report; every other exception is both reported and raised as InternalFault.
void trap_current_exception() noexcept {
  try {
    throw;
  } catch (const tesk::InternalFault& fault) {
    report_fault(fault.message().c_str(), &fault.location());
    raise_fault(fault.message().c_str());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& e) {
    report_fault(e.what(), nullptr);
    raise_fault(e.what());
  } catch (...) {
    report_fault("unknown C++ exception", nullptr);
    raise_fault("unknown C++ exception");
  }
}

void raise_layer_fault(const char* message) noexcept {
  report_fault(message, nullptr);
  raise_fault(message);
}

ReleasedLock::ReleasedLock() : saved_count_(t_lock_count) {
  // Zeroing the count while released makes any Ref reset on this thread defer its decrement
  // instead of touching the interpreter without the lock.
  t_lock_count = 0;
  state_ = PyEval_SaveThread();
}

ReleasedLock::~ReleasedLock() {
  PyEval_RestoreThread(state_);
  // Restores the nesting count that EntryScope built up before the release.
  t_lock_count = saved_count_;
}

}  // namespace internal

// ---- argument binding ------------------------------------------------------

Status bind_arguments(const Signature& signature, PyObject* const* args, Py_ssize_t nargs,
                      PyObject* kwnames, Args& out) {
  // In the vectorcall form the keyword values follow the positional ones in `args`, so keyword k
  // is at args[nargs + k] and its name is item k of `kwnames`.
  const size_t positional = static_cast<size_t>(nargs);
  TESK_PY_RETURN_IF_ERROR(bind_common(signature, args, positional, out.values_));
  if (kwnames != nullptr) {
    const Py_ssize_t count = PyTuple_GET_SIZE(kwnames);
    for (Py_ssize_t k = 0; k < count; ++k) {
      TESK_PY_RETURN_IF_ERROR(bind_keyword(signature, PyTuple_GET_ITEM(kwnames, k),
                                           args[nargs + k], positional, out.values_));
    }
  }
  return check_missing(signature, out.values_);
}

Status bind_arguments(const Signature& signature, PyObject* args, PyObject* kwargs, Args& out) {
  const size_t positional = static_cast<size_t>(PyTuple_GET_SIZE(args));
  // Treats the tuple's items as an array. With zero items only the address is formed, and
  // bind_common reads none of them.
  PyObject* const* items = &PyTuple_GET_ITEM(args, 0);
  TESK_PY_RETURN_IF_ERROR(bind_common(signature, items, positional, out.values_));
  if (kwargs != nullptr) {
    Py_ssize_t pos = 0;
    PyObject* key = nullptr;    // borrowed
    PyObject* value = nullptr;  // borrowed
    // PyDict_Next yields borrowed key and value pointers, which stay alive while the caller's
    // kwargs dict holds them.
    while (PyDict_Next(kwargs, &pos, &key, &value)) {
      TESK_PY_RETURN_IF_ERROR(bind_keyword(signature, key, value, positional, out.values_));
    }
  }
  return check_missing(signature, out.values_);
}

Error Args::noted(size_t i) const {
  // For example, a failing parameter named query gets the note "while processing 'query'" added to
  // the exception already pending.
  add_note_to_pending(std::string("while processing '") + signature_->params[i].name + "'");
  return Error::pending();
}

// The view points into the str's own UTF-8 buffer and lasts only as long as the argument object.
Result<std::string_view> Args::text(size_t i) const {
  Result<std::string_view> result = to_text(values_[i]);
  if (!result.ok()) return noted(i);
  return result;
}

Result<std::string_view> Args::text(size_t i, std::string_view fallback) const {
  // The fallback applies only to an absent argument. An explicit None still goes to to_text and
  // fails as a non-str.
  if (values_[i] == nullptr) return fallback;
  return text(i);
}

Result<std::optional<std::string_view>> Args::optional_text(size_t i) const {
  // Absent and None both give an empty optional; any other value must be a str.
  if (values_[i] == nullptr || values_[i] == Py_None) return std::optional<std::string_view>();
  TESK_PY_ASSIGN_OR_RETURN(std::string_view value, text(i));
  return std::optional<std::string_view>(value);
}

Result<double> Args::number(size_t i, double fallback) const {
  if (values_[i] == nullptr) return fallback;
  Result<double> result = to_double(values_[i]);
  if (!result.ok()) return noted(i);
  return result;
}

Result<std::string_view> Args::bytes(size_t i) const {
  Result<std::string_view> result = to_bytes_view(values_[i]);
  if (!result.ok()) return noted(i);
  return result;
}

Result<bool> Args::flag(size_t i, bool fallback) const {
  if (values_[i] == nullptr) return fallback;
  Result<bool> result = to_bool(values_[i]);
  if (!result.ok()) return noted(i);
  return result;
}

Result<PyObject*> Args::instance(size_t i, PyTypeObject* type) const {
  Result<PyObject*> result = to_instance(values_[i], type);
  if (!result.ok()) return noted(i);
  return result;
}

// ---- conversions -------------------------------------------------------------

const char* type_name(PyObject* object) {
  // Drops the module prefix: a tp_name of "numpy.bool_" gives "bool_".
  const char* name = Py_TYPE(object)->tp_name;
  const char* dot = std::strrchr(name, '.');
  return dot != nullptr ? dot + 1 : name;
}

Error type_mismatch(PyObject* object, const char* expected) {
  PyErr_Format(PyExc_TypeError, "'%s' object is not an instance of '%s'", type_name(object),
               expected);
  return Error::pending();
}

Result<std::string_view> to_text(PyObject* object) {
  if (!PyUnicode_Check(object)) return type_mismatch(object, "str");
  Py_ssize_t size = 0;
  const char* data = PyUnicode_AsUTF8AndSize(object, &size);  // owned by `object`
  if (data == nullptr) return Error::pending();  // lone surrogates: UnicodeEncodeError
  return std::string_view(data, static_cast<size_t>(size));
}

Result<double> to_double(PyObject* object) {
  // Exact floats are read directly. Other objects go through PyFloat_AsDouble, where -1.0 is
  // ambiguous, so the pending error is checked to tell a real -1.0 from a failure.
  if (PyFloat_CheckExact(object)) return PyFloat_AS_DOUBLE(object);
  const double value = PyFloat_AsDouble(object);
  if (value == -1.0 && PyErr_Occurred() != nullptr) return Error::pending();
  return value;
}

Result<std::string_view> to_bytes_view(PyObject* object) {
  if (!PyBytes_Check(object)) return type_mismatch(object, "bytes");
  return std::string_view(PyBytes_AS_STRING(object), static_cast<size_t>(PyBytes_GET_SIZE(object)));
}

namespace {

// True when `type`'s attribute `attribute` is a str equal to one of `texts`.
// Lookup failures count as "no".
bool type_attribute_is(PyTypeObject* type, const char* attribute,
                       std::initializer_list<const char*> texts) {
  Ref value = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), attribute));
  if (!value) {
    PyErr_Clear();
    return false;
  }
  if (!PyUnicode_Check(value.get())) return false;
  for (const char* text : texts) {
    if (PyUnicode_CompareWithASCIIString(value.get(), text) == 0) return true;
  }
  return false;
}

}  // namespace

Result<bool> to_bool(PyObject* object) {
  // Accepts True, False and numpy's bool types only; an int such as 1 is refused with a type
  // mismatch.
  if (object == Py_True) return true;
  if (object == Py_False) return false;
  PyTypeObject* type = Py_TYPE(object);
  if (!type_attribute_is(type, "__module__", {"numpy"}) ||
      !type_attribute_is(type, "__name__", {"bool_", "bool"})) {
    return type_mismatch(object, "bool");
  }
  Ref method = Ref::steal(PyObject_GetAttrString(reinterpret_cast<PyObject*>(type), "__bool__"));
  if (!method) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return Error::pending();
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "object of type '%s' does not define a '__bool__' conversion",
                 type_name(object));
    return Error::pending();
  }
  // Calls the type's __bool__ with the object as self, and accepts only exactly True or False as
  // the result.
  TESK_PY_ASSIGN_OR_RETURN(Ref result,
                           checked(PyObject_CallFunctionObjArgs(method.get(), object, nullptr)));
  if (result.get() == Py_True) return true;
  if (result.get() == Py_False) return false;
  return type_mismatch(result.get(), "bool");
}

Result<PyObject*> to_instance(PyObject* object, PyTypeObject* type) {
  // PyObject_TypeCheck accepts subclasses. The expected name in the message drops the module
  // prefix, as type_name does.
  if (PyObject_TypeCheck(object, type)) return object;
  const char* expected = std::strrchr(type->tp_name, '.');
  return type_mismatch(object, expected != nullptr ? expected + 1 : type->tp_name);
}

Result<Ref> new_str(std::string_view utf8) {
  // A null errors argument means strict decoding, so invalid UTF-8 fails with the interpreter's
  // decode error instead of being replaced.
  return checked(PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), nullptr));
}

Result<Ref> new_int(uint64_t value) {
  return checked(PyLong_FromUnsignedLongLong(static_cast<unsigned long long>(value)));
}

Result<Ref> new_float(double value) { return checked(PyFloat_FromDouble(value)); }

Result<Ref> new_bytes(std::string_view data) {
  return checked(PyBytes_FromStringAndSize(data.data(), static_cast<Py_ssize_t>(data.size())));
}

Result<Ref> new_pair(uint64_t first, uint64_t second) {
  TESK_PY_ASSIGN_OR_RETURN(Ref a, new_int(first));
  TESK_PY_ASSIGN_OR_RETURN(Ref b, new_int(second));
  // If this allocation fails, `a` and `b` release their references on return. release() hands each
  // reference to the tuple, whose SET_ITEM takes ownership.
  TESK_PY_ASSIGN_OR_RETURN(Ref pair, checked(PyTuple_New(2)));
  PyTuple_SET_ITEM(pair.get(), 0, a.release());  // steals
  PyTuple_SET_ITEM(pair.get(), 1, b.release());  // steals
  return pair;
}

Result<Ref> new_dict() { return checked(PyDict_New()); }

Ref new_none() { return Ref::borrow(Py_None); }

Ref new_bool(bool value) { return Ref::borrow(value ? Py_True : Py_False); }

Status dict_set(PyObject* dict, PyObject* key, PyObject* value) {
  if (PyDict_SetItem(dict, key, value) < 0) return Error::pending();
  return ok_status();
}

// ---- classes, once objects, modules ------------------------------------------

PyObject* create_class(PyType_Spec* spec) {
  bool constructible = false;
  // Scans the slot list up to its zero terminator for a constructor slot.
  for (const PyType_Slot* slot = spec->slots; slot->slot != 0; ++slot) {
    if (slot->slot == Py_tp_new) constructible = true;
  }
  // The flags are changed on a copy, so the caller's spec is left untouched.
  PyType_Spec copy = *spec;
#if PY_VERSION_HEX >= 0x030A0000
  if (!constructible) copy.flags |= Py_TPFLAGS_DISALLOW_INSTANTIATION;
#endif
  PyObject* type = PyType_FromSpec(&copy);
#if PY_VERSION_HEX < 0x030A0000
  // Without a constructor slot the class would inherit object's and make
  // instances whose payload was never built.
  if (type != nullptr && !constructible) reinterpret_cast<PyTypeObject*>(type)->tp_new = nullptr;
#endif
  return type;
}

Result<PyObject*> OnceObject::get(PyObject* (*create)()) {
  // Fast path once the object exists. The acquire load pairs with the release store below, so the
  // object's creation is visible to this thread.
  if (PyObject* object = object_.load(std::memory_order_acquire)) return object;
  if (!mutex_.try_lock()) {
    // Another thread is creating it. Wait without the interpreter lock, or
    // that thread could never finish.
    internal::ReleasedLock released;
    // The creating thread may need the interpreter lock to run create(), so this thread blocks
    // without it.
    mutex_.lock();
  }
  std::lock_guard<std::mutex> lock(mutex_, std::adopt_lock);
  // Checked again under the mutex, since the thread that held it may have finished the object
  // already.
  if (PyObject* object = object_.load(std::memory_order_acquire)) return object;
  PyObject* object = create();  // owned for the rest of the process
  // On failure nothing is stored, and the exception stays pending; the next call tries again.
  if (object == nullptr) return Error::pending();
  object_.store(object, std::memory_order_release);
  return object;
}

PyObject* create_exception(const char* qualified_name, const char* doc, PyObject* base) {
  return PyErr_NewExceptionWithDoc(qualified_name, doc, base, nullptr);
}

PyObject* internal_fault_class() {
  Result<PyObject*> fault_class = g_internal_fault_class.get(make_internal_fault_class);
  // Null on failure, with the creation error left pending for raise_fault's caller.
  return fault_class.ok() ? fault_class.value() : nullptr;
}

Status add_to_module(PyObject* module, const char* name, Result<Ref> value) {
  // A failed value returns its error before the module is touched.
  if (!value.ok()) return std::move(value).take_error();
  Ref all = Ref::steal(PyObject_GetAttrString(module, "__all__"));
  if (!all) {
    if (!PyErr_ExceptionMatches(PyExc_AttributeError)) return Error::pending();
    PyErr_Clear();
    // A module without __all__ gets an empty list, and only an AttributeError is taken to mean it
    // is absent.
    TESK_PY_ASSIGN_OR_RETURN(all, checked(PyList_New(0)));
    if (PyObject_SetAttrString(module, "__all__", all.get()) < 0) return Error::pending();
  }
  if (!PyList_Check(all.get())) return type_mismatch(all.get(), "list");
  TESK_PY_ASSIGN_OR_RETURN(Ref name_text, new_str(name));
  // The name is appended before the attribute is set, so a failing set leaves it listed in
  // __all__.
  if (PyList_Append(all.get(), name_text.get()) < 0) return Error::pending();
  if (PyObject_SetAttr(module, name_text.get(), value.value().get()) < 0) return Error::pending();
  return ok_status();
}

// ---- borrow flags --------------------------------------------------------------

Result<SharedHold> SharedHold::acquire(BorrowFlag& flag) {
  // Fails with RuntimeError when the flag refuses a shared hold; ExclusiveHold::acquire below does
  // the same for an exclusive one.
  if (!flag.try_share()) return Error::runtime_error("Already mutably borrowed");
  return SharedHold(&flag);
}

Result<ExclusiveHold> ExclusiveHold::acquire(BorrowFlag& flag) {
  if (!flag.try_exclude()) return Error::runtime_error("Already borrowed");
  return ExclusiveHold(&flag);
}

}  // namespace tesk::py
