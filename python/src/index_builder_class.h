// The Python class IndexBuilder: configures an index, stages documents copied
// out of Python mappings and builds an Index. Its payload carries a borrow
// flag: mutating methods take an exclusive hold, reading ones a shared hold.
// The core work of a build is src/index_builder.h; this file owns only the
// class.
#ifndef TESK_PYTHON_INDEX_BUILDER_CLASS_H_
#define TESK_PYTHON_INDEX_BUILDER_CLASS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "binding.h"
#include "hash.h"
#include "index_builder.h"
#include "staged_documents.h"
#include "languages/language.h"

namespace tesk::py {

// The payload of an IndexBuilder object. Default-constructed by the class's
// constructor and by `from_index`, which then fill it in. Every access goes
// through `borrow`.
struct IndexBuilderPayload {
  std::string language;  // the code as configured
  // The one store of the configuration: reference field (trimmed, never
  // empty), fields in declaration order, the resolved language, k1 and b;
  // for a builder from IndexBuilder.from_index also the restored index.
  SearchIndexBuilder core{LanguageHandle()};
  bool restored = false;   // made by IndexBuilder.from_index
  StagedDocuments staged;  // order of first staging
  BorrowFlag borrow;
};

// The class object (borrowed; lives as long as the process).
Result<PyTypeObject*> index_builder_class();

}  // namespace tesk::py

#endif  // TESK_PYTHON_INDEX_BUILDER_CLASS_H_
