// Cutting query tokens into phrase runs, verifying a run against the stored
// positions of a field and document, and the per-clause factor.
#include "phrase.h"

#include <algorithm>
#include <utility>

#include "utf8.h"

namespace tesk {

std::optional<bool> PhraseCache::find(size_t constraint, FieldId field, DocId doc) const {
  if (doc != doc_) return std::nullopt;
  for (const Entry& e : entries_) {
    if (e.constraint == constraint && e.field == field) return e.verified;
  }
  return std::nullopt;
}

void PhraseCache::store(size_t constraint, FieldId field, DocId doc, bool verified) {
  if (doc != doc_) {
    entries_.clear();
    doc_ = doc;
  }
  for (Entry& e : entries_) {
    if (e.constraint == constraint && e.field == field) {
      e.verified = verified;
      return;
    }
  }
  entries_.push_back(Entry{constraint, field, verified});
}

void flush_phrase(std::vector<PhraseRunEntry>& buffer, std::vector<PhraseConstraint>& constraints) {
  if (buffer.size() >= 2) {
    PhraseConstraint c;
    c.terms.reserve(buffer.size());
    c.offsets.reserve(buffer.size());
    const uint64_t first = buffer.front().start;
    for (PhraseRunEntry& e : buffer) {
      c.terms.push_back(std::move(e.term));
      c.offsets.push_back(e.start - first);
    }
    constraints.push_back(std::move(c));
  }
  buffer.clear();
}

std::vector<PhraseConstraint> build_phrase_constraints(std::span<const Token> kept,
                                                       const Language& language) {
  std::vector<PhraseConstraint> constraints;
  std::vector<PhraseRunEntry> buffer;
  for (const Token& token : kept) {
    bool segmented = false;
    if (!token.text.empty()) {
      size_t i = 0;
      segmented = language.is_segmented_char(utf8_next(token.text, i));
    }
    if (!token.position || !segmented) {
      flush_phrase(buffer, constraints);
      continue;
    }
    const TokenPosition pos = *token.position;
    if (!buffer.empty()) {
      const PhraseRunEntry& last = buffer.back();
      // Joins only when last.start < start < last.start + max(last.length, 1);
      // written as a difference so that huge values cannot wrap.
      const bool inside = pos.start > last.start &&
                          pos.start - last.start < std::max<uint64_t>(last.length, 1);
      if (!inside) flush_phrase(buffer, constraints);
    }
    buffer.push_back(PhraseRunEntry{token.text, pos.start, pos.length});
  }
  flush_phrase(buffer, constraints);
  return constraints;
}

bool PhraseConstraint::verify(const InvertedIndex& index, FieldId field, DocId doc) const {
  const size_t n = terms.size();
  // The sorted, distinct starts of every term, back to back; bounds[i] is
  // where term i's starts begin.
  std::vector<uint64_t> starts;
  std::vector<size_t> bounds(n + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    std::optional<TermPostings> term = index.lookup(terms[i]);
    if (!term) return false;
    std::optional<FieldPostings> postings = term->in_field(field);
    if (!postings) return false;
    std::optional<Posting> posting = postings->find(doc);
    if (!posting || posting->positions.empty()) return false;
    const size_t begin = starts.size();
    for (TokenPosition p : posting->positions) starts.push_back(p.start);
    auto first = starts.begin() + static_cast<ptrdiff_t>(begin);
    if (!std::is_sorted(first, starts.end())) std::sort(first, starts.end());
    starts.erase(std::unique(first, starts.end()), starts.end());
    bounds[i] = begin;
    bounds[i + 1] = starts.size();
  }
  auto list = [&](size_t i) {
    return std::span<const uint64_t>(starts.data() + bounds[i], bounds[i + 1] - bounds[i]);
  };
  size_t anchor = 0;
  for (size_t i = 1; i < n; ++i) {
    if (list(i).size() < list(anchor).size()) anchor = i;
  }
  for (uint64_t p : list(anchor)) {
    if (p < offsets[anchor]) continue;
    const uint64_t base = p - offsets[anchor];
    bool passes = true;
    for (size_t i = 0; i < n && passes; ++i) {
      if (i == anchor) continue;
      const uint64_t want = base + offsets[i];
      std::span<const uint64_t> s = list(i);
      passes = want >= base && std::binary_search(s.begin(), s.end(), want);
    }
    if (passes) return true;
  }
  return false;
}

double phrase_factor(std::span<const PhraseConstraint> constraints, PhraseCache& cache,
                     std::string_view term, FieldId field, DocId doc, const InvertedIndex& index) {
  double factor = 1.0;
  for (size_t k = 0; k < constraints.size(); ++k) {
    const PhraseConstraint& c = constraints[k];
    if (std::find(c.terms.begin(), c.terms.end(), term) == c.terms.end()) continue;
    std::optional<bool> verified = cache.find(k, field, doc);
    if (!verified) {
      verified = c.verify(index, field, doc);
      cache.store(k, field, doc, *verified);
    }
    if (*verified) factor *= 2.0;
  }
  return factor;
}

}  // namespace tesk
