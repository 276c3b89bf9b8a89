// The fused analysis path (`Language::analyze`) against the composition it
// stands for, apply_pipeline(tokenize(text)), and the builder's accumulated
// postings against a model computed from that composition: randomized texts
// over the characters where the pipeline steps take their decisions.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <iterator>
#include <utility>
#include <vector>

#include "index.h"
#include "index_builder.h"
#include "index_fixtures.h"
#include "languages/language.h"
#include "utf8.h"

namespace tesk {
namespace {

using Term = std::pair<std::string, TokenPosition>;

struct Collect final : TermSink {
  void add_term(std::string_view term, TokenPosition position) override {
    terms.emplace_back(std::string(term), position);
  }
  std::vector<Term> terms;
};

std::vector<Term> expected_terms(const Language& language, std::string_view text) {
  std::vector<Term> out;
  for (const Token& t : apply_pipeline(language, language.tokenize(text))) {
    out.emplace_back(t.text, t.position.value_or(TokenPosition{0, utf8_count(t.text)}));
  }
  return out;
}

// Pieces that exercise separators (ASCII, U+00A0, exotic spaces the
// normalizer folds), the trimmer (punctuation, "_", numbers, marks), stop
// words in several cases, Porter suffixes, lowercasing that changes length
// (U+0130, the Kelvin sign, Final_Sigma) and the segmented scripts.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> p = {
      " ", "  ", "\t", "\n", "-", "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\x83", ",", ".", "(",
      ")", "!", "'", "_", "\"", "the", "The", "THE", "a", "I", "however", "likely",
      "li\xE2\x84\xAA" "ely",  // "li", Kelvin sign, "ely": lowercases to "likely"
      "running", "Runners", "generalizations", "hopping", "sky", "yelling", "caresses",
      "agreed", "national", "relational", "x", "ab", "x\xC2\xB2", "42", "1913", "caf\xC3\xA9",
      "na\xC3\xAFve", "\xC4\xB0stanbul", "I\xC5\x9EIK", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",
      "\xEF\xBC\xA1\xEF\xBC\xA2", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xE3\x81\x8B\xE3\x82\x99",
      "\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88", "\xE0\xB9\x88", "\xE3\x83\xBC", "\xEF\xBD\xB6\xEF\xBE\x9E",
  };
  return p;
}

std::string random_text(std::mt19937& rng, size_t pieces_count) {
  std::uniform_int_distribution<size_t> pick(0, pieces().size() - 1);
  std::string text;
  for (size_t i = 0; i < pieces_count; ++i) text += pieces()[pick(rng)];
  return text;
}

TEST(AnalyzeTest, MatchesTokenizeThenPipelineForEveryLanguageKind) {
  const char* const kCodes[] = {"en", "xx", "", "tr", "de", "en-porter", "en-lovins",
                                "zh", "ja", "th", "en,fr", "de,tr"};
  std::mt19937 rng(20261215);
  for (const char* code : kCodes) {
    LanguageHandle language = language_from_spec(code).language;
    for (int round = 0; round < 300; ++round) {
      const std::string text = random_text(rng, 1 + round % 40);
      Collect got;
      language->analyze(text, got);
      const std::vector<Term> want = expected_terms(*language, text);
      ASSERT_EQ(got.terms.size(), want.size()) << "language " << code << " text " << text;
      for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got.terms[i].first, want[i].first) << code << " token " << i << " of " << text;
        EXPECT_EQ(got.terms[i].second, want[i].second) << code << " token " << i << " of " << text;
      }
    }
  }
}

TEST(AnalyzeTest, EmptyAndSeparatorOnlyTextsGiveNoTerms) {
  LanguageHandle en = language_from_spec("en").language;
  for (std::string_view text : {std::string_view(""), std::string_view(" \t-\xC2\xA0 "),
                                std::string_view("the ... a")}) {
    Collect got;
    en->analyze(text, got);
    EXPECT_TRUE(got.terms.empty()) << text;
  }
}

// (term, field, reference) -> positions, from the composition.
using Model = std::map<std::tuple<std::string, std::string, std::string>, std::vector<TokenPosition>>;

// The model of `docs` added in order: each reference's last version counts.
Model model_of_docs(const Language& language, const std::vector<StagedDocument>& docs,
                    const std::vector<std::string>& fields) {
  std::map<std::string, const StagedDocument*> last;
  for (const StagedDocument& d : docs) last[d.reference] = &d;
  Model model;
  for (const auto& [reference, doc] : last) {
    for (const std::string& field : fields) {
      auto text = doc->field_texts.find(field);
      if (text == doc->field_texts.end()) continue;
      for (const Term& t : expected_terms(language, text->second)) {
        model[{t.first, field, reference}].push_back(t.second);
      }
    }
  }
  return model;
}

Model model_of(const SearchIndex& index) {
  Model model;
  const InvertedIndex& inverted = index.inverted_index();
  for (TermId t = 0; t < inverted.term_count(); ++t) {
    TermPostings term = inverted.term(t);
    for (size_t g = 0; g < term.field_count(); ++g) {
      FieldPostings postings = term.field_at(g);
      for (Posting p : postings) {
        std::vector<TokenPosition> positions = p.positions.to_vector();
        EXPECT_EQ(p.tf, positions.size());
        model[{std::string(term.text()), std::string(index.field_name(postings.field())),
               std::string(index.document_ref(p.doc))}] = std::move(positions);
      }
    }
  }
  return model;
}

// Enough documents that common terms' postings run through many linked
// slices and the accumulated postings span several blocks; a second pass
// replaces a third of the documents, so old versions must be left out.
TEST(AnalyzeTest, BuiltPostingsMatchThePipelineOverManyDocumentsAndReplacements) {
  LanguageHandle en = language_from_spec("en").language;
  const std::vector<std::string> fields = {"title", "body"};
  std::mt19937 rng(7);
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 3000; ++i) {
    std::string w;
    for (int k = 0, n = 2 + i % 7; k < n; ++k) w.push_back(static_cast<char>('a' + rng() % 26));
    vocabulary.push_back(w + (i % 5 == 0 ? "ing" : i % 5 == 1 ? "s" : ""));
  }
  // Skewed towards the first words, as in natural text.
  auto word = [&] { return vocabulary[(rng() % 3000) * (rng() % 3000) / 3000]; };
  auto make_doc = [&](int id) {
    StagedDocument d;
    d.reference = "doc" + std::to_string(id);
    std::string title = word() + " " + word();
    std::string body;
    for (int k = 0, n = 5 + static_cast<int>(rng() % 60); k < n; ++k) {
      body += word() + (k % 9 == 0 ? ", the " : " ");
    }
    d.field_texts.emplace("title", title);
    if (id % 7 != 0) d.field_texts.emplace("body", body);
    return d;
  };
  std::vector<StagedDocument> docs;
  for (int id = 0; id < 8000; ++id) docs.push_back(make_doc(id));
  for (int id = 0; id < 8000; id += 3) docs.push_back(make_doc(id));  // replacements
  const Model expected = model_of_docs(*en, docs, fields);

  std::shared_ptr<const SearchIndex> index = build(en, {{"title", 10.0}, {"body", 1.0}}, docs);
  EXPECT_EQ(index->document_count(), 8000u);
  Model got = model_of(*index);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected);

  // The same documents added on top of the index replace themselves.
  std::vector<StagedDocument> again(docs.end() - 50, docs.end());
  std::shared_ptr<const SearchIndex> rebuilt = rebuild(SearchIndexBuilder::restore(index), again);
  EXPECT_TRUE(model_of(*rebuilt) == expected);
  EXPECT_EQ(rebuilt->document_count(), 8000u);
}

}  // namespace
}  // namespace tesk
