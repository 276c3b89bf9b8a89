// The module's two exception classes, QueryError and FormatError, each made
// once per process on first use. Raising them with their attributes is the
// business of the entries that raise them.
#ifndef TESK_PYTHON_EXCEPTIONS_H_
#define TESK_PYTHON_EXCEPTIONS_H_

#include "binding.h"

namespace tesk::py {

// "_tesk.QueryError", a ValueError (borrowed; lives as long as the process).
Result<PyObject*> query_error_class();

// "_tesk.FormatError", a ValueError (borrowed; lives as long as the process).
Result<PyObject*> format_error_class();

}  // namespace tesk::py

#endif  // TESK_PYTHON_EXCEPTIONS_H_
