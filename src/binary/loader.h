// Loading a serialized index: validates every section with the reader,
// checks that the file fits the language it is to be used with, and
// rebuilds a `SearchIndex` (tables, averages, term trie). The binding's
// locking and argument checks around it live in python/src/.
#ifndef TESK_BINARY_LOADER_H_
#define TESK_BINARY_LOADER_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "binary/reader.h"
#include "index.h"
#include "languages/language.h"

namespace tesk {

// The index held by `bytes`, to be searched with `language`: its code list
// must equal the stored one (kLanguageMismatch) and its pipeline step names
// the stored names (kPipelineMismatch). Stored boosts, k1 and b are
// sanitized as a build would have them; the document count is the stored N.
// On failure nothing remains and the language reference is dropped. The
// index keeps no reference to `bytes`, which need only live for the call.
// Time and memory are linear in the size of `bytes`. Safe on any thread.
// REQUIRES: language is not null.
ReadResult<std::shared_ptr<const SearchIndex>> load_index(std::span<const uint8_t> bytes,
                                                          LanguageHandle language);
ReadResult<std::shared_ptr<const SearchIndex>> load_index(std::string_view bytes,
                                                          LanguageHandle language);

}  // namespace tesk

#endif  // TESK_BINARY_LOADER_H_
