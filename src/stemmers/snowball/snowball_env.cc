// The out-of-line primitives of SnowballEnv (char hops and the slice edits)
// and run_stemmer, the one way the registry stems a word. The tests and the
// among searches are inline in the header.
#include "stemmers/snowball/snowball_env.h"

#include "fault.h"

namespace tesk {

bool SnowballEnv::hop(int32_t n) {
  int32_t c = cursor_;
  for (; n > 0; --n) {
    if (c >= limit_) return false;
    ++c;
    while (c < limit_ && !is_char_start(c)) ++c;
  }
  cursor_ = c;
  return true;
}

bool SnowballEnv::hop_back(int32_t n) {
  int32_t c = cursor_;
  for (; n > 0; --n) {
    if (c <= limit_backward_) return false;
    --c;
    while (c > limit_backward_ && !is_char_start(c)) --c;
  }
  cursor_ = c;
  return true;
}

int32_t SnowballEnv::replace_s(int32_t from, int32_t to, std::string_view s) {
  if (from < 0 || from > to || to > length()) internal_fault("replace_s outside the word");
  const int64_t adjustment = static_cast<int64_t>(s.size()) - (to - from);
  // Only a word already near the model's limit can grow past it.
  const int64_t new_size = static_cast<int64_t>(current_.size()) + adjustment;
  if (new_size > static_cast<int64_t>(kMaxStemWordBytes)) {
    internal_fault("stemmed word longer than 2^31 - 1 bytes");
  }
  current_.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), s);
  const auto adj = static_cast<int32_t>(adjustment);
  limit_ += adj;
  if (cursor_ >= to) {
    cursor_ += adj;
  } else if (cursor_ > from) {
    cursor_ = from;
  }
  return adj;
}

void SnowballEnv::slice_from(std::string_view s) {
  if (bra_ < 0 || bra_ > ket_ || ket_ > length()) internal_fault("slice outside the word");
  replace_s(bra_, ket_, s);
  ket_ = bra_ + static_cast<int32_t>(s.size());
}

void SnowballEnv::insert(int32_t from, int32_t to, std::string_view s) {
  const int32_t adjustment = replace_s(from, to, s);
  if (from <= bra_) bra_ += adjustment;
  if (from <= ket_) ket_ += adjustment;
}

std::string SnowballEnv::slice_to() const {
  if (bra_ < 0 || bra_ > ket_ || ket_ > length()) internal_fault("slice outside the word");
  return current_.substr(static_cast<size_t>(bra_), static_cast<size_t>(ket_ - bra_));
}

std::string run_stemmer(StemFn fn, std::string word) {
  if (word.size() > kMaxStemWordBytes) return word;
  SnowballEnv env(std::move(word));
  fn(env);
  return std::move(env).release();
}

}  // namespace tesk
