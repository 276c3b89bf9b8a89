// The Python class Index: the face of a built, immutable SearchIndex. Made
// only by the system (IndexBuilder.build, Index.from_bytes), never by
// calling the class.
#ifndef TESK_PYTHON_INDEX_CLASS_H_
#define TESK_PYTHON_INDEX_CLASS_H_

#include <memory>
#include <string>

#include "binding.h"
#include "index.h"

namespace tesk::py {

// The payload of an Index object; never changes after creation.
struct IndexPayload {
  std::string language;                      // the code it was built with
  std::shared_ptr<const SearchIndex> index;  // shared, immutable
};

// The class object (borrowed; lives as long as the process).
Result<PyTypeObject*> index_class();

// A new Index object holding `payload`.
Result<Ref> make_index_object(IndexPayload payload);

}  // namespace tesk::py

#endif  // TESK_PYTHON_INDEX_CLASS_H_
