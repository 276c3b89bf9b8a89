// The GCIDE corpus for the C++ benchmarks: reads the file named by the
// environment variable TESK_GCIDE, written by `python3 bench/gcide.py --dump
// PATH` (one document a line, ref<TAB>title<TAB>body, with tab, line feed
// and backslash escaped), into a store of staged documents whose texts are
// the fields "title" and "body", in that order.
#ifndef TESK_BENCH_GCIDE_CORPUS_H_
#define TESK_BENCH_GCIDE_CORPUS_H_

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "staged_documents.h"

namespace tesk {

struct GcideCorpus {
  StagedDocuments docs;  // texts: title, body
  size_t text_bytes = 0;  // UTF-8 bytes of all titles and bodies
};

inline std::string gcide_unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char c = s[++i];
      out.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c);
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// nullopt when TESK_GCIDE is unset or unreadable (the benchmarks then skip).
inline std::optional<GcideCorpus> read_gcide_corpus() {
  const char* path = std::getenv("TESK_GCIDE");
  if (path == nullptr) return std::nullopt;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  GcideCorpus corpus;
  std::string line;
  while (std::getline(in, line)) {
    std::string_view v(line);
    size_t a = v.find('\t');
    size_t b = a == std::string_view::npos ? a : v.find('\t', a + 1);
    if (b == std::string_view::npos) continue;
    const std::string reference = gcide_unescape(v.substr(0, a));
    const std::string title = gcide_unescape(v.substr(a + 1, b - a - 1));
    const std::string body = gcide_unescape(v.substr(b + 1));
    corpus.text_bytes += title.size() + body.size();
    const std::string_view texts[] = {title, body};
    corpus.docs.stage(reference, texts, 1.0);
  }
  return corpus;
}

}  // namespace tesk

#endif  // TESK_BENCH_GCIDE_CORPUS_H_
