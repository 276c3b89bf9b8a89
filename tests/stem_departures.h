// The words that a stemmer's own rules stem differently from the stem
// vectors, on purpose; shared by the vector test and the stemming benchmark.
#ifndef TESK_TESTS_STEM_DEPARTURES_H_
#define TESK_TESTS_STEM_DEPARTURES_H_

#include <string_view>

namespace tesk {

// Words whose stem the stemmer's own rules give differently from the stemmer
// that made the vectors, on purpose: for these words the stemmer must give
// `stem`, whether or not a vector file holds them. Each is a rule of this
// stemmer, kept as it stands: a changed stem would also change the terms of
// indexes already built.
struct Departure {
  std::string_view code;
  std::string_view word;
  std::string_view stem;
};
inline constexpr Departure kDepartures[] = {
    // Italian: the regions have no special case for words that begin with
    // divan-, so divano loses -ano as a verb ending; the vectors' stemmer
    // special-cases them and gives divan.
    {"it", "divano", "div"},
    // Estonian: the exception table stems the present and conditional forms
    // of laduma to lado, where the vectors' stemmer gives ladu.
    {"et", "laob", "lado"},
    {"et", "laod", "lado"},
    {"et", "laoks", "lado"},
    {"et", "laoksid", "lado"},
    {"et", "laoksime", "lado"},
    {"et", "laoksin", "lado"},
    {"et", "laoksite", "lado"},
    {"et", "laome", "lado"},
    {"et", "laon", "lado"},
    {"et", "laote", "lado"},
    {"et", "laovad", "lado"},
};

inline const Departure* departure_for(std::string_view code, std::string_view word) {
  for (const Departure& d : kDepartures) {
    if (d.code == code && d.word == word) return &d;
  }
  return nullptr;
}

}  // namespace tesk

#endif  // TESK_TESTS_STEM_DEPARTURES_H_
