// The stem-vector lines that a stemmer's own rules answer differently, on
// purpose; shared by the vector test and the stemming benchmark.
#ifndef TESK_TESTS_STEM_DEPARTURES_H_
#define TESK_TESTS_STEM_DEPARTURES_H_

#include <string_view>

namespace tesk {

// Vector lines whose stem the stemmer's own rules give differently, on
// purpose: for these words the stemmer must give `stem` instead. Each one is
// explained where its stemmer was specified.
struct Departure {
  std::string_view code;
  std::string_view word;
  std::string_view stem;
};
inline constexpr Departure kDepartures[] = {
    // The Italian regions make no exception for divan-: -ano goes as a verb
    // suffix.
    {"it", "divano", "div"},
};

inline const Departure* departure_for(std::string_view code, std::string_view word) {
  for (const Departure& d : kDepartures) {
    if (d.code == code && d.word == word) return &d;
  }
  return nullptr;
}

}  // namespace tesk

#endif  // TESK_TESTS_STEM_DEPARTURES_H_
