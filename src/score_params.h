// The rules that make the scoring parameters of an index safe: the k1 and b
// fallbacks and the boost sanitizer. A build and a load apply them to what
// they store, and the scoring to what it reads, so that all three agree.
// Header only: the rules are single expressions.
#ifndef TESK_SCORE_PARAMS_H_
#define TESK_SCORE_PARAMS_H_

#include <cmath>

namespace tesk {

// k1 when finite and not negative (-0.0 stays -0.0), else 1.2.
inline double sanitize_k1(double k1) { return std::isfinite(k1) && !(k1 < 0.0) ? k1 : 1.2; }

// b clamped to [0, 1] when finite (-0.0 stays -0.0), else 0.75.
inline double sanitize_b(double b) {
  if (!std::isfinite(b)) return 0.75;
  if (b < 0.0) return 0.0;
  if (b > 1.0) return 1.0;
  return b;
}

// A field or document boost: finite and not negative (negatives and -0.0
// become 0.0), anything else 1.0.
inline double sanitize_boost(double boost) {
  if (!std::isfinite(boost)) return 1.0;
  return boost > 0.0 ? boost : 0.0;
}

}  // namespace tesk

#endif  // TESK_SCORE_PARAMS_H_
