// The English pipeline's own steps: the classic Porter stemmer in this
// system's exact form (not the "en-porter" Snowball stemmer of
// stemmers/, which is a different algorithm) and the English stop words.
#ifndef TESK_LANGUAGES_PORTER_H_
#define TESK_LANGUAGES_PORTER_H_

#include <array>
#include <string>
#include <string_view>

namespace tesk {

// 119 lowercase ASCII words, sorted by bytes.
inline constexpr std::array<std::string_view, 119> ENGLISH_STOP_WORDS = {
    "a",       "able",  "about",  "across", "after",   "all",     "almost", "also",    "am",
    "among",   "an",    "and",    "any",    "are",     "as",      "at",     "be",      "because",
    "been",    "but",   "by",     "can",    "cannot",  "could",   "dear",   "did",     "do",
    "does",    "either", "else",  "ever",   "every",   "for",     "from",   "get",     "got",
    "had",     "has",   "have",   "he",     "her",     "hers",    "him",    "his",     "how",
    "however", "i",     "if",     "in",     "into",    "is",      "it",     "its",     "just",
    "least",   "let",   "like",   "likely", "may",     "me",      "might",  "most",    "must",
    "my",      "neither", "no",   "nor",    "not",     "of",      "off",    "often",   "on",
    "only",    "or",    "other",  "our",    "own",     "rather",  "said",   "say",     "says",
    "she",     "should", "since", "so",     "some",    "than",    "that",   "the",     "their",
    "them",    "then",  "there",  "these",  "they",    "this",    "tis",    "to",      "too",
    "twas",    "us",    "wants",  "was",    "we",      "were",    "what",   "when",    "where",
    "which",   "while", "who",    "whom",   "why",     "will",    "with",   "would",   "yet",
    "you",     "your",
};

struct PorterSuffix {
  std::string_view suffix;
  std::string_view replacement;
};

// Step 2, tried in this order (longest suffixes first); the first suffix the
// word ends with decides.
inline constexpr std::array<PorterSuffix, 22> PORTER_STEP2_SUFFIXES = {{
    {"ational", "ate"}, {"fulness", "ful"}, {"iveness", "ive"}, {"ousness", "ous"},
    {"ization", "ize"}, {"tional", "tion"}, {"biliti", "ble"},  {"lizer", "lize"},
    {"alism", "al"},    {"ation", "ate"},   {"entli", "ent"},   {"ousli", "ous"},
    {"aliti", "al"},    {"iviti", "ive"},   {"anci", "ance"},   {"enci", "ence"},
    {"izer", "ize"},    {"alli", "al"},     {"ator", "ate"},    {"logi", "log"},
    {"bli", "ble"},     {"eli", "e"},
}};

// Step 3, tried in this order.
inline constexpr std::array<PorterSuffix, 7> PORTER_STEP3_SUFFIXES = {{
    {"icate", "ic"},
    {"ative", ""},
    {"alize", "al"},
    {"iciti", "ic"},
    {"ical", "ic"},
    {"ness", ""},
    {"ful", ""},
}};

// Replaces `word` by its Porter stem: the word is lowercased (standard
// lowercasing) first; a word of fewer than 3 bytes, or one holding a non-ASCII
// character after lowercasing, comes back lowercased and otherwise unchanged.
// Edits in place; allocates only when lowercasing needs to.
// REQUIRES: word is valid UTF-8.
void porter_stem(std::string& word);

// True when the lowercase form of `word` is one of ENGLISH_STOP_WORDS.
// REQUIRES: word is valid UTF-8.
bool is_english_stop_word(std::string_view word);

}  // namespace tesk

#endif  // TESK_LANGUAGES_PORTER_H_
