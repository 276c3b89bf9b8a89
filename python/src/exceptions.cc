// QueryError and FormatError.
#include "exceptions.h"

namespace tesk::py {
namespace {

// Creates the QueryError class with ValueError as its base, so an `except ValueError` clause also
// catches it.
PyObject* make_query_error() {
  return create_exception("_tesk.QueryError",
                          "Raised when a query string cannot be parsed.\n\n"
                          "Carries `query`, plus `start` and `end` offsets into it.",
                          PyExc_ValueError);
}

PyObject* make_format_error() {
  return create_exception("_tesk.FormatError",
                          "Raised when bytes are not a valid Tesk binary index.", PyExc_ValueError);
}

// Each holder runs its factory on the first get() and returns the same class on every later call.
OnceObject g_query_error;
OnceObject g_format_error;

}  // namespace

// If creating the class on first use fails, the failure comes back as the error of the Result.
Result<PyObject*> query_error_class() { return g_query_error.get(make_query_error); }

Result<PyObject*> format_error_class() { return g_format_error.get(make_format_error); }

}  // namespace tesk::py
