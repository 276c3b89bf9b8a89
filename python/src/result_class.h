// The Python class Result: the face of one search hit (`Hit` in the core).
// Made only by Index.search, never by calling the class.
#ifndef TESK_PYTHON_RESULT_CLASS_H_
#define TESK_PYTHON_RESULT_CLASS_H_

#include <memory>

#include "binding.h"
#include "hits.h"

namespace tesk::py {

// The block of one search as its Results share it: one allocation per
// search, counted by hand rather than by an atomic count per Result. Every
// count change happens under the interpreter lock (the module does not
// declare that it runs without one), so a plain counter suffices.
class SharedBlock {
 public:
  // A new holder of `block`, or null (MemoryError set). The caller owns the
  // first hold and passes it on with `release_hold` or drops it with `drop`.
  static SharedBlock* create(std::shared_ptr<const MatchBlock> block);

  const MatchBlock& block() const { return *block_; }
  void hold() { ++holders_; }
  // Drops one hold; the last frees the block holder (and, with it, maybe the
  // block and its index).
  void drop() {
    if (--holders_ == 0) delete this;
  }

 private:
  explicit SharedBlock(std::shared_ptr<const MatchBlock> block) : block_(std::move(block)) {}
  std::shared_ptr<const MatchBlock> block_;
  size_t holders_ = 1;
};

// The payload of a Result object: the ranked hit and a hold on its search's
// block, never changed. No Python object is referenced, so the class needs
// no garbage-collector tracking.
struct ResultPayload {
  ResultPayload(SharedBlock* shared, const RankedHit& hit) : shared(shared), hit(hit) {
    shared->hold();
  }
  ResultPayload(const ResultPayload&) = delete;
  ResultPayload& operator=(const ResultPayload&) = delete;
  ~ResultPayload() { shared->drop(); }

  SharedBlock* shared;
  RankedHit hit;
};

// The class object (borrowed; lives as long as the process).
Result<PyTypeObject*> result_class();

// The list of one Result per ranked hit, in order, filled in one pass.
Result<Ref> make_result_list(RankedHits hits);

}  // namespace tesk::py

#endif  // TESK_PYTHON_RESULT_CLASS_H_
