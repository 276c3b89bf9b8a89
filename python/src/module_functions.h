// The module functions languages, tokenize, normalize and index_language, and
// the resolution of a caller's language code with the unknown-language
// warning that tokenize, normalize and the IndexBuilder constructor share.
#ifndef TESK_PYTHON_MODULE_FUNCTIONS_H_
#define TESK_PYTHON_MODULE_FUNCTIONS_H_

#include <string_view>

#include "binding.h"
#include "languages/language.h"

namespace tesk::py {

// True unless `code`, trimmed of Unicode white space, is one of the 46 known
// codes (bytewise, case kept). The empty text is unknown.
bool is_unknown_language_code(std::string_view code);

// Resolves `code` with language_from_spec; when a code was unknown, issues a
// UserWarning at stack level 1 first. A warning filter that turns the
// warning into an exception makes that exception the failure; a message
// holding a NUL character (an unknown member shown unquoted) fails with
// ValueError instead of warning.
Result<LanguageHandle> resolve_language_with_warning(std::string_view code);

// The method definitions, in the order the module adds them; live as long as
// the process.
extern PyMethodDef languages_def;
extern PyMethodDef tokenize_def;
extern PyMethodDef normalize_def;
extern PyMethodDef index_language_def;

}  // namespace tesk::py

#endif  // TESK_PYTHON_MODULE_FUNCTIONS_H_
