// The out-of-line primitives of SnowballEnv (char hops and the slice edits)
// and run_stemmer, the one way the registry stems a word. The tests and the
// among searches are inline in the header.
#include "stemmers/snowball/snowball_env.h"

#include <algorithm>
#include <cstring>

#include "fault.h"

namespace tesk {

bool SnowballEnv::hop(int32_t n) {
  int32_t c = cursor_;
  for (; n > 0; --n) {
    if (c >= limit_) {
      return false;
    }
    c = std::min(limit_, c + char_length(char_bytes(c)[c]));
  }
  cursor_ = c;
  return true;
}

bool SnowballEnv::hop_back(int32_t n) {
  int32_t c = cursor_;
  for (; n > 0; --n) {
    if (c <= limit_backward_) {
      return false;
    }
    const unsigned char* p = char_bytes_before(c);
    --c;
    while (c > limit_backward_ && (p[c] & 0xC0) == 0x80) --c;
  }
  cursor_ = c;
  return true;
}

int32_t SnowballEnv::find(std::string_view s, int32_t from) const {
  const std::string_view whole(buf_);
  auto search = [&s](std::string_view part, size_t at) {
    return s.size() == 1 ? part.find(s[0], at) : part.find(s, at);
  };
  const auto gap = static_cast<size_t>(gap_);
  const auto f = static_cast<size_t>(from);
  // Before the gap, across it, then after it: the three hold every start.
  if (f < gap && gap_len_ != 0) {
    const size_t i = search(whole.substr(0, gap), f);
    if (i != std::string_view::npos) {
      return static_cast<int32_t>(i);
    }
    for (size_t a = std::max(f, gap >= s.size() ? gap - s.size() + 1 : 0); a < gap; ++a) {
      if (a + s.size() <= static_cast<size_t>(length_) &&
          equal_at(static_cast<int32_t>(a), s)) {
        return static_cast<int32_t>(a);
      }
    }
  }
  const size_t tail_from = gap_len_ == 0 ? f : std::max(f, gap);
  const size_t i = search(whole, tail_from + gap_len_);
  if (i == std::string_view::npos) {
    return -1;
  }
  return static_cast<int32_t>(i - gap_len_);
}

int32_t SnowballEnv::count_chars(int32_t from, int32_t to) const {
  const std::string_view whole(buf_);
  const auto f = static_cast<size_t>(from);
  const auto t = static_cast<size_t>(to);
  const auto gap = static_cast<size_t>(gap_);
  size_t n = 0;
  if (f < gap) n += utf8_count(whole.substr(f, std::min(t, gap) - f));
  if (t > gap) {
    const size_t g = std::max(f, gap);
    n += utf8_count(whole.substr(g + gap_len_, t - g));
  }
  return static_cast<int32_t>(n);
}

void SnowballEnv::move_gap(int32_t at) const {
  char* b = buf_.data();
  if (at < gap_) {
    const auto n = static_cast<size_t>(gap_ - at);
    std::memmove(b + at + gap_len_, b + at, n);
  } else if (at > gap_) {
    const auto n = static_cast<size_t>(at - gap_);
    std::memmove(b + gap_, b + gap_ + gap_len_, n);
  }
  gap_ = at;
}

void SnowballEnv::grow_gap(size_t need) {
  if (gap_len_ >= need) return;
  // The word's spare capacity first, so that a word that still fits its
  // buffer allocates nothing; a new buffer doubles, so that a loop of
  // lengthening edits moves the rest of the word a few times in all.
  const size_t extra = std::max(need - gap_len_, buf_.capacity() - buf_.size());
  const size_t tail_at = static_cast<size_t>(gap_) + gap_len_;
  const size_t tail = buf_.size() - tail_at;
  buf_.resize(buf_.size() + extra);
  char* b = buf_.data();
  std::memmove(b + tail_at + extra, b + tail_at, tail);
  gap_len_ += extra;
}

int32_t SnowballEnv::replace_s(int32_t from, int32_t to, std::string_view s) {
  if (from < 0 || from > to || to > length()) internal_fault("replace_s outside the word");
  const int64_t adjustment = static_cast<int64_t>(s.size()) - (to - from);
  // Only a word already near the model's limit can grow past it.
  const int64_t new_size = static_cast<int64_t>(length_) + adjustment;
  if (new_size > static_cast<int64_t>(kMaxStemWordBytes)) {
    internal_fault("stemmed word longer than 2^31 - 1 bytes");
  }
  // A count once asked for is kept: the chars of `s` in, those of the
  // replaced bytes out.
  if (chars_ >= 0) {
    chars_ += static_cast<int32_t>(utf8_count(s)) - count_chars(from, to);
  }
  // The gap goes to the edit, takes in the replaced bytes and gives up room
  // for `s`: it ends right after the new text, where a forward loop edits
  // next.
  if (gap_ < from) {
    move_gap(from);
  } else if (gap_ > to) {
    move_gap(to);
  }
  gap_len_ += static_cast<size_t>(to - from);
  gap_ = from;
  if (gap_len_ < s.size()) grow_gap(s.size());
  if (!s.empty()) std::memcpy(buf_.data() + gap_, s.data(), s.size());
  gap_ += static_cast<int32_t>(s.size());
  gap_len_ -= s.size();
  const auto adj = static_cast<int32_t>(adjustment);
  length_ += adj;
  limit_ += adj;
  if (cursor_ >= to) {
    cursor_ += adj;
  } else if (cursor_ > from) {
    cursor_ = from;
  }
  if (close_after_edit_) close_gap();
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
  if (ket_ <= gap_ || bra_ >= gap_) {
    return std::string(as_view(char_bytes(bra_)).substr(static_cast<size_t>(bra_),
                                                        static_cast<size_t>(ket_ - bra_)));
  }
  std::string out;
  out.reserve(static_cast<size_t>(ket_ - bra_));
  const std::string_view whole(buf_);
  if (bra_ < gap_) {
    out.append(whole.substr(static_cast<size_t>(bra_),
                            static_cast<size_t>(std::min(ket_, gap_) - bra_)));
  }
  if (ket_ > gap_) {
    const int32_t g = std::max(bra_, gap_);
    out.append(whole.substr(static_cast<size_t>(g) + gap_len_, static_cast<size_t>(ket_ - g)));
  }
  return out;
}

std::string run_stemmer(StemFn fn, std::string word) {
  if (word.size() > kMaxStemWordBytes) return word;
  SnowballEnv env(std::move(word));
  fn(env);
  return std::move(env).release();
}

}  // namespace tesk
