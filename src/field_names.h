// The distinct field names of an index with a seeded hash table from name to
// place: what the query parser checks a `field:` restriction against and how
// the index finds a field id, in constant time per name, so that a query or
// a serialization costs no scan of the fields per field it meets.
#ifndef TESK_FIELD_NAMES_H_
#define TESK_FIELD_NAMES_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "hash.h"

namespace tesk {

class FieldNames {
 public:
  FieldNames() = default;

  // The first occurrence of each name (bytewise), in the given order.
  explicit FieldNames(std::span<const std::string> names) {
    names_.reserve(names.size());
    places_.reserve(names.size());
    for (const std::string& name : names) {
      if (places_.try_emplace(name, static_cast<uint32_t>(names_.size())).second) {
        names_.push_back(name);
      }
    }
  }

  // The distinct names, in order of first occurrence.
  std::span<const std::string> names() const { return names_; }

  // The place of `name` in names(), or nullopt.
  std::optional<uint32_t> find(std::string_view name) const {
    auto it = places_.find(name);
    if (it == places_.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::vector<std::string> names_;
  TextMap<uint32_t> places_;
};

}  // namespace tesk

#endif  // TESK_FIELD_NAMES_H_
