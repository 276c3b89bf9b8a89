// The Python class Result: the face of one search hit (`Hit` in the core).
// Made only by Index.search, never by calling the class.
#ifndef TESK_PYTHON_RESULT_CLASS_H_
#define TESK_PYTHON_RESULT_CLASS_H_

#include "binding.h"
#include "hits.h"

namespace tesk::py {

// The payload of a Result object: one hit, moved in, never changed.
struct ResultPayload {
  Hit hit;
};

// The class object (borrowed; lives as long as the process).
Result<PyTypeObject*> result_class();

// A new Result object holding `hit`.
Result<Ref> make_result_object(Hit hit);

}  // namespace tesk::py

#endif  // TESK_PYTHON_RESULT_CLASS_H_
