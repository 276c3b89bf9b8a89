// The Python class Result: the face of one search hit (`Hit` in the core).
// Made only by Index.search, never by calling the class.
#ifndef TESK_PYTHON_RESULT_CLASS_H_
#define TESK_PYTHON_RESULT_CLASS_H_

#include <memory>

#include "binding.h"
#include "hits.h"

namespace tesk::py {

class ResultBatch;

// The payload of a Result object: its ranked hit and the batch it lives in,
// never changed. No Python object is referenced, so the class needs no
// garbage-collector tracking.
struct ResultPayload {
  ResultBatch* batch;
  RankedHit hit;
};

using ResultObject = Instance<ResultPayload>;

// The Results of one search: one allocation holding every Result object and
// the search's block, laid out and filled without the interpreter lock; only
// the objects' headers are set under it (`publish`). The batch lives while
// any of its Results does, counted by hand: each count change happens
// under the interpreter lock (the module does not declare that it runs
// without one), so no atomic count is paid per Result.
class ResultBatch {
 public:
  // A batch with one Result per ranked hit, each counted as a holder. Touches
  // no Python object, so it may run without the lock; throws bad_alloc.
  static std::unique_ptr<ResultBatch> prepare(RankedHits hits);

  ResultBatch(const ResultBatch&) = delete;
  ResultBatch& operator=(const ResultBatch&) = delete;

  const MatchBlock& block() const { return *block_; }

  // Drops one holder; the last frees the batch, its objects and the hold on
  // the block. REQUIRES: the lock; the caller no longer reads its object.
  void drop() {
    if (--holders_ == 0) delete this;
  }

 private:
  friend Result<Ref> publish_results(std::unique_ptr<ResultBatch> batch);
  ResultBatch() = default;

  std::shared_ptr<const MatchBlock> block_;
  std::unique_ptr<ResultObject[]> objects_;
  size_t size_ = 0;
  size_t holders_ = 0;
};

// The class object (borrowed; lives as long as the process).
Result<PyTypeObject*> result_class();

// The list of the batch's Results, in order, filled in one pass; the list
// takes over the batch.
Result<Ref> publish_results(std::unique_ptr<ResultBatch> batch);

}  // namespace tesk::py

#endif  // TESK_PYTHON_RESULT_CLASS_H_
