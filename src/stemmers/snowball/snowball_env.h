// The stemmer runtime in the Snowball model: the cursor record SnowballEnv,
// among tables and their search, character groupings, and the cursor and
// edit primitives every stemmer is written against.
#ifndef TESK_STEMMERS_SNOWBALL_SNOWBALL_ENV_H_
#define TESK_STEMMERS_SNOWBALL_SNOWBALL_ENV_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tesk {

class SnowballEnv {
 public:
  // cursor 0, limit = ket = byte length, limit_backward = bra = 0.
  explicit SnowballEnv(std::string word)
      : current_(std::move(word)),
        cursor_(0),
        limit_(static_cast<int32_t>(current_.size())),
        limit_backward_(0),
        bra_(0),
        ket_(static_cast<int32_t>(current_.size())) {}

  const std::string& current() const { return current_; }
  // Hands the (possibly edited) word back to the caller.
  std::string release() && { return std::move(current_); }

  // (The runtime's fields and primitives follow.)

 private:
  std::string current_;
  int32_t cursor_;
  int32_t limit_;
  int32_t limit_backward_;
  int32_t bra_;
  int32_t ket_;
};

// A stemmer entry point.
using StemFn = bool (*)(SnowballEnv& env);

}  // namespace tesk

#endif  // TESK_STEMMERS_SNOWBALL_SNOWBALL_ENV_H_
