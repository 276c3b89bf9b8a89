// languages(), tokenize(), normalize(), index_language() and the
// unknown-language warning.
#include "module_functions.h"

#include <algorithm>
#include <string>
#include <vector>

#include "binary/reader.h"
#include "exceptions.h"
#include "normalizer.h"
#include "text_forms.h"
#include "utf8.h"

namespace tesk::py {

// A linear scan comparing the trimmed text bytewise against each known code, so `EN` or `en-US`
// counts as unknown unless listed exactly.
bool is_unknown_language_code(std::string_view code) {
  const std::string_view trimmed = trim_white_space(code);
  for (std::string_view known : known_language_codes()) {
    if (known == trimmed) return false;
  }
  return true;
}

// Known specs return at once; otherwise a warning naming what was unknown is issued, and the
// fallback language from the same resolution is returned.
Result<LanguageHandle> resolve_language_with_warning(std::string_view code) {
  ResolvedLanguage resolved = language_from_spec(code);
  if (resolved.known) return std::move(resolved.language);

  // Members are named only for a list of two or more codes: for `en,xx,yy` the text becomes `xx,
  // yy` followed by " in " and the quoted whole code.
  std::string description;
  const std::vector<std::string> codes = split_language_codes(code);
  if (codes.size() >= 2) {
    for (const std::string& member : codes) {
      if (!is_unknown_language_code(member)) continue;
      if (!description.empty()) description += ", ";
      description += member;
    }
  }
  // A single unknown code, or a list in which no member tests unknown, is shown as the whole spec,
  // quoted.
  if (description.empty()) {
    description = quoted(code);
  } else {
    description += " in " + quoted(code);
  }
  // The message names the fallback and points the caller to `tesk.languages()`.
  const std::string message =
      "unknown language code " + description +
      ": indexing with generic whitespace tokenization and no stemming. Call tesk.languages() "
      "for the codes with full support.";
  // The interpreter takes the message as a NUL-terminated text.
  if (const size_t nul = message.find('\0'); nul != std::string::npos) {
    // The reported position is an offset into the message, not into the caller's code.
    return Error::value_error("nul byte found in provided data at position: " +
                              std::to_string(nul));
  }
  // Stack level 1, as the header says; a filter that turns the warning into an error leaves that
  // exception set, and it becomes this call's failure.
  if (PyErr_WarnEx(PyExc_UserWarning, message.c_str(), 1) < 0) return Error::pending();
  return std::move(resolved.language);
}

namespace {

// ---- languages() -------------------------------------------------------------

constexpr Signature kLanguages{"languages()", {}};

// Returns a sorted copy, ordered bytewise by string_view comparison, whatever order the known
// codes come in.
Result<Ref> languages_body(PyObject* /*module*/, const Args& /*args*/) {
  std::vector<std::string_view> codes = known_language_codes();
  std::sort(codes.begin(), codes.end());
  return new_str_list(codes);
}

// ---- tokenize(text, language) ----------------------------------------------

constexpr Param kTokenizeParams[] = {{"text"}, {"language"}};
constexpr Signature kTokenize{"tokenize()", kTokenizeParams};

// `language` has no default here, unlike `normalize`; an unknown code warns and falls back before
// tokenizing.
Result<Ref> tokenize_body(PyObject* /*module*/, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(std::string_view text, args.text(0));
  TESK_PY_ASSIGN_OR_RETURN(std::string_view code, args.text(1));
  TESK_PY_ASSIGN_OR_RETURN(LanguageHandle language, resolve_language_with_warning(code));
  // The language's own tokenizer alone, so the words come out before any trimming, stop-word
  // removal or stemming.
  const std::vector<Token> tokens = language->tokenize(text);
  return new_list(tokens.size(), [&tokens](size_t k) { return new_str(tokens[k].text); });
}

// ---- normalize(text, language="en") ----------------------------------------

constexpr Param kNormalizeParams[] = {{"text"}, {"language", false}};
constexpr Signature kNormalize{"normalize()", kNormalizeParams};

// The language is resolved only for its warning; the folding is chosen from the code text itself.
Result<Ref> normalize_body(PyObject* /*module*/, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(std::string_view text, args.text(0));
  // A missing `language` argument is read as `en`.
  TESK_PY_ASSIGN_OR_RETURN(std::string_view code, args.text(1, "en"));
  // Resolved only for the warning.
  TESK_PY_RETURN_IF_ERROR(resolve_language_with_warning(code));
  // By the code as given: a list such as "tr,en" (or "tr,tr") folds the
  // default way.
  return new_str(normalize_text_as(text, case_folding_of(code)));
}

// ---- index_language(data) ----------------------------------------------------

constexpr Param kIndexLanguageParams[] = {{"data"}};
constexpr Signature kIndexLanguage{"index_language()", kIndexLanguageParams};

// Only the header is parsed, so this is cheap even for a large index.
Result<Ref> index_language_body(PyObject* /*module*/, const Args& args) {
  TESK_PY_ASSIGN_OR_RETURN(std::string_view data, args.bytes(0));
  ReadResult<IndexHeader> header = read_index_header(data);
  // The same FormatError and prefix as `Index.from_bytes`, so the two agree on what is not an
  // index.
  if (!header.ok()) {
    TESK_PY_ASSIGN_OR_RETURN(PyObject * format_error, format_error_class());
    return Error(format_error, "not a Tesk index: " + header.error().message());
  }
  // The code exactly as stored, which is the value `from_bytes` compares `language` against.
  return new_str(header.value().language_code);
}

}  // namespace

// Each docstring opens with a signature line and a `--` line, which the interpreter turns into the
// function's `__text_signature__`.
PyMethodDef languages_def = {
    "languages", fastcall(function_entry<kLanguages, languages_body>),
    METH_FASTCALL | METH_KEYWORDS,
    "languages()\n--\n\nLanguage codes this build supports."};

// The docstring's example and its caveat about stemming follow from `tokenize_body` using the raw
// tokenizer.
PyMethodDef tokenize_def = {
    "tokenize", fastcall(function_entry<kTokenize, tokenize_body>), METH_FASTCALL | METH_KEYWORDS,
    "tokenize(text, language)\n"
    "--\n"
    "\n"
    "Tokenize `text` the way the index would, for inspecting how a query splits.\n"
    "\n"
    "Useful for understanding CJK results: `tesk.tokenize(\"検索エンジン\", \"ja\")`\n"
    "shows the overlapping bigrams that are actually indexed.\n"
    "\n"
    "This is the pre-pipeline split: trimming, stop-word removal and stemming are\n"
    "not applied, so the terms shown are not always the terms indexed (English\n"
    "shows `running` where the index holds `run`)."};

// Matches `normalize_body`: the default `en`, and folding chosen from the code as given rather
// than from the resolved language.
PyMethodDef normalize_def = {
    "normalize", fastcall(function_entry<kNormalize, normalize_body>),
    METH_FASTCALL | METH_KEYWORDS,
    "normalize(text, language=\"en\")\n"
    "--\n"
    "\n"
    "Apply the same normalization the indexer applies before tokenizing.\n"
    "\n"
    "Folds full-width Latin to ASCII, composes half-width katakana, collapses\n"
    "exotic spaces and lowercases; it keeps accents (only some stemmers fold\n"
    "some). Exported because match positions are offsets into this string\n"
    "rather than into the input (normalization is not length-preserving):\n"
    "highlight into the normalized field text, never into the raw field.\n"
    "\n"
    "`language` selects the lowercasing rules and must be the index's language:\n"
    "\"tr\" folds `I` to `\u0131`, every other language to `i`. A multi-language code\n"
    "containing Turkish folds the default way, since no single folding serves\n"
    "both members; search is unaffected (each member folds its own way at query\n"
    "time). Positions there count the words before a match by this folding and\n"
    "the match's own word by the folding of the member that matched it: in a\n"
    "word the Turkish member matched, a dotted capital I (`\u0130`) is one\n"
    "character, `i`, where this string has two, `i` and U+0307, so its span\n"
    "falls a character short for each one inside it, and one that starts inside\n"
    "its word (a Han run, say) starts early by each one before it. A term the\n"
    "Turkish member matched holds no U+0307. Unknown codes warn and fall back\n"
    "exactly like `tokenize`."};

// Backed by the header-only read in `index_language_body`.
PyMethodDef index_language_def = {
    "index_language", fastcall(function_entry<kIndexLanguage, index_language_body>),
    METH_FASTCALL | METH_KEYWORDS,
    "index_language(data)\n"
    "--\n"
    "\n"
    "Report what language an index was built for, without loading it."};

}  // namespace tesk::py
