// Every search pays for what it does: over small indexes of shapes built so
// that one loop of the search does far more work than its query suggests
// (a posting's many positions, the phrase starts a walk passes, constraint
// terms found again, alternative foldings, long words, many fields, many
// clauses, sets beside few hits), every step the search runs stays within a
// fixed multiple of the units charged to its work meter plus its query's
// length, and the heap it holds beyond its results within a multiple of the
// memory charged (tests/step_ratio.h); the other way, the charges stand for
// no more steps than it runs, nor memory past its heap, and each shape uses
// about the share of its allowance it was seen to use. The generator's
// shapes (tests/step_shapes.h) for a few dozen seeds are held the same way,
// and so are a restored builder's updates and their refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "index_fixtures.h"
#include "step_count.h"
#include "step_counting.h"
#include "step_ratio.h"
#include "step_shapes.h"

namespace tesk {
namespace {

std::string repeat(std::string_view piece, size_t times, std::string_view separator = "") {
  std::string out;
  for (size_t i = 0; i < times; ++i) {
    if (i > 0) out += separator;
    out += piece;
  }
  return out;
}

std::string join(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out += separator;
    out += w;
  }
  return out;
}

// Short words of the letters given, drawn by a fixed sequence.
std::vector<std::string> words_of(std::string_view letters, size_t count, uint32_t seed) {
  std::vector<std::string> out;
  for (size_t k = 0; k < count; ++k) {
    std::string w;
    seed = seed * 1664525u + 1013904223u;
    const size_t length = 3 + (seed >> 28) % 5;
    for (size_t i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      w += letters[(seed >> 24) % letters.size()];
    }
    out.push_back(std::move(w));
  }
  return out;
}

// `count` distinct words of consonants that no stemmer shortens.
std::vector<std::string> distinct_words(size_t count) {
  static constexpr std::string_view kLetters = "bcdfghjklmnpqrtvwxz";
  std::vector<std::string> out;
  for (size_t k = 0; k < count; ++k) {
    std::string w = "q";
    for (size_t n = k; n > 0 || w.size() == 1; n /= kLetters.size()) w += kLetters[n % kLetters.size()];
    out.push_back(std::move(w));
  }
  return out;
}

// A run of `chars` Han characters drawn from 3,000, so that most of its
// bigrams are distinct.
std::string han_run(size_t chars, uint32_t seed) {
  std::string out;
  for (size_t i = 0; i < chars; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const char32_t c = 0x4E00 + (seed >> 8) % 3000;
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// `count` words of `length` letters of a to h, drawn by a fixed sequence.
std::vector<std::string> long_words(size_t count, size_t length, uint32_t seed) {
  std::vector<std::string> out;
  for (size_t k = 0; k < count; ++k) {
    std::string w;
    for (size_t i = 0; i < length; ++i) {
      seed = seed * 1664525u + 1013904223u;
      w += static_cast<char>('a' + (seed >> 24) % 8);
    }
    out.push_back(std::move(w));
  }
  return out;
}

// `word` with `edits` of its letters, drawn by a fixed sequence, replaced
// by a letter outside a to h.
std::string with_edits(std::string word, size_t edits, uint32_t seed) {
  for (size_t e = 0; e < edits; ++e) {
    seed = seed * 1664525u + 1013904223u;
    word[(seed >> 8) % word.size()] = 'z';
  }
  return word;
}

// Every run of `length` characters of `zero` and `one`, each followed by
// `tail`, joined by "。".
std::string binary_runs(size_t length, std::string_view zero, std::string_view one,
                        std::string_view tail) {
  std::string out;
  for (size_t k = 0; k < (size_t{1} << length); ++k) {
    if (k > 0) out += "。";
    for (size_t b = 0; b < length; ++b) out += (k >> b) & 1 ? one : zero;
    out += tail;
  }
  return out;
}

// `count` documents of `words_each` words drawn from `vocabulary`.
std::vector<std::string> texts_of(const std::vector<std::string>& vocabulary, size_t count,
                                  size_t words_each, uint32_t seed) {
  std::vector<std::string> out;
  for (size_t d = 0; d < count; ++d) {
    std::string text;
    for (size_t w = 0; w < words_each; ++w) {
      seed = seed * 1664525u + 1013904223u;
      text += vocabulary[(seed >> 8) % vocabulary.size()] + " ";
    }
    out.push_back(std::move(text));
  }
  return out;
}

struct Shape {
  const char* name;
  const char* language;
  // The share of its allowance the search was seen to use (SearchSteps::
  // share). It stays within kShareBand of that either way: more, and some
  // work is paid for at less than it was; less, and some unit is charged at
  // more than it costs. A band of 2 lets a change of the work or the
  // charges by half as much again pass, and fails one of four times on any
  // kind of unit that makes up a third or more of the shape's allowance.
  // TESK_STEP_REPORT=1 prints each shape's share to set it from.
  double share;
  std::function<std::vector<std::string>()> bodies;  // one document each
  std::function<std::string()> query;
  size_t extra_fields = 0;  // declared, left empty unless `fill_extra_fields`
  bool fill_extra_fields = false;  // each holds the body too
};

// The shape's fields (title with boost 10, body, then f0, f1, ...) and
// documents.
std::vector<FieldDecl> shape_fields(const Shape& shape) {
  std::vector<FieldDecl> fields = {{"title", 10.0}, {"body", 1.0}};
  for (size_t f = 0; f < shape.extra_fields; ++f) fields.push_back({"f" + std::to_string(f), 1.0});
  return fields;
}

std::vector<StagedDocument> shape_documents(const Shape& shape) {
  std::vector<StagedDocument> docs;
  const std::vector<std::string> bodies = shape.bodies();
  for (size_t i = 0; i < bodies.size(); ++i) {
    StagedDocument d;
    d.reference = "d" + std::to_string(i);
    d.field_texts.emplace("title", "own" + std::to_string(i));
    d.field_texts.emplace("body", bodies[i]);
    for (size_t f = 0; shape.fill_extra_fields && f < shape.extra_fields; ++f) {
      d.field_texts.emplace("f" + std::to_string(f), bodies[i]);
    }
    docs.push_back(std::move(d));
  }
  return docs;
}

std::vector<std::string> copies(std::string text, size_t count) {
  return std::vector<std::string>(count, std::move(text));
}

const std::vector<Shape>& shapes() {
  static const std::vector<Shape> all = {
      // Each posting holds thousands of positions; the clause is repeated.
      {"positions", "en", 0.14, [] { return copies(repeat("x", 3000, " "), 20); },
       [] { return repeat("x", 300, " "); }},
      // The same, each clause with a boost of its own, so that each reads
      // the postings.
      {"positions under many boosts", "en", 0.44, [] { return copies(repeat("x", 3000, " "), 20); },
       [] {
         std::string q;
         for (int b = 1; b <= 300; ++b) q += "x^" + std::to_string(b) + " ";
         return q;
       }},
      // Anchor starts far below the lowest base, walked by every constraint.
      {"phrase anchors", "zh", 0.28,
       [] { return copies(repeat("甲乙", 400) + repeat("乙丙", 402) + "甲乙", 20); },
       [] { return repeat("甲乙丙", 200, "。"); }},
      // One long constraint of two repeated terms, its starts cached.
      {"cached constraint terms", "zh", 0.23,
       [] { return copies("甲乙甲 " + std::string(2000, 'x') + " 甲乙甲", 200); },
       [] { return repeat("甲乙", 1000); }},
      // Every posting of a wildcard under two foldings is an alternative;
      // few terms, so that the walk costs little beside them.
      {"alternative foldings", "tr,en", 0.26,
       [] { return texts_of(words_of("abcdI", 40, 7), 6000, 50, 8); },
       [] { return repeat("*I*", 2, " "); }},
      // An infix wildcard, given again and again, over long words full of
      // its letter under two foldings: the walk's costliest cells.
      {"infix stars over long words under two foldings", "tr,en", 0.53,
       [] {
         std::vector<std::string> texts;
         for (const std::string& w : words_of("bcdfghjklm", 256, 25)) texts.push_back(repeat(w + "Io", 32));
         return texts;
       },
       [] { return repeat("*I*", 12, " "); }},
      {"plain words under two foldings", "tr,en", 0.046,
       [] { return texts_of(words_of("abcdI", 40, 7), 6000, 50, 8); },
       [] { return repeat(words_of("abcdI", 40, 7)[3], 200, " "); }},
      // A record array with no room to add.
      {"stars", "en", 0.19, [] { return texts_of(words_of("abcdefgh", 300, 3), 400, 30, 4); },
       [] { return std::string("* *"); }},
      // Long words through stemmers that edit them char after char from the
      // front (an edit that moved the rest of the word each time would cost
      // its square), found in the documents so that the search reads their
      // postings.
      {"arabic long word", "ar", 0.28, [] { return copies(repeat("ه", 20000), 2); },
       [] { return repeat("ه", 20000); }},
      {"german long word", "de", 0.33, [] { return copies(repeat("ü", 19999) + "a", 2); },
       [] { return repeat("ü", 19999) + "a"; }},
      // A word whose lower case is longer than it (each capital dotted I
      // takes a combining dot), run through the pipelines of a language
      // that cuts no words: the most memory a query byte was seen to hold
      // apart from the meter (the terms' working copies).
      {"dotted capital I's under a language of bigrams", "zh", 0.23, [] { return copies("x", 1); },
       [] { return repeat("İ", 20000); }},
      {"spanish long word", "es", 0.28, [] { return copies("ka" + repeat("á", 19999), 2); },
       [] { return "ka" + repeat("á", 19999); }},
      {"catalan long word", "ca", 0.3, [] { return copies(repeat("è", 20000), 2); },
       [] { return repeat("è", 20000); }},
      {"esperanto long word", "eo", 0.26, [] { return copies("ka" + repeat("ĉ", 19999), 2); },
       [] { return "ka" + repeat("ĉ", 19999); }},
      {"serbian long word", "sr", 0.32, [] { return copies("ka" + repeat("а", 19999), 2); },
       [] { return "ka" + repeat("а", 19999); }},
      {"dutch long word", "nl-porter", 0.32, [] { return copies(repeat("ë", 19999) + "a", 2); },
       [] { return repeat("ë", 19999) + "a"; }},
      {"yiddish long word", "yi", 0.23, [] { return copies(repeat("ײ", 20000), 2); },
       [] { return repeat("ײ", 20000); }},
      {"han word under many codes", "de,fr,es,ru,tr,en,zh,ja", 0.078,
       [] { return copies(repeat("中", 6000) + " text", 1); }, [] { return repeat("中", 6000); }},
      // A prohibited set, or a star, far larger than the hits.
      {"star beside a prohibited word", "en", 0.097,
       [] {
         std::vector<std::string> texts = texts_of(words_of("abcdefgh", 100, 16), 3000, 50, 17);
         for (std::string& t : texts) t = "common " + t;
         return texts;
       },
       [] { return std::string("* -common"); }},
      {"words beside a prohibited word", "en", 0.17,
       [] {
         std::vector<std::string> texts = texts_of(words_of("abcdefgh", 100, 16), 3000, 50, 17);
         for (std::string& t : texts) t = "common " + t;
         return texts;
       },
       [] {
         std::string q;
         for (const std::string& w : words_of("abcdefgh", 100, 16)) q += w + " ";
         return q + "-common";
       }},
      // Required words each held by most documents: each list of
      // documents merged into the set, none kept beside it.
      {"many required clauses over long lists", "en", 0.3,
       [] {
         const std::vector<std::string> words = distinct_words(32);
         std::vector<std::string> texts;
         for (size_t d = 0; d < 4000; ++d) {
           std::string text;
           for (size_t w = 0; w < words.size() && d % 10 != 0; ++w) text += words[w] + " ";
           texts.push_back(std::move(text));
         }
         return texts;
       },
       [] {
         std::string q;
         for (const std::string& w : distinct_words(32)) q += "+" + w + " ";
         return q;
       }},
      // Many small clauses after one that scores every document.
      {"small clauses after a big one", "en", 0.52,
       [] {
         std::vector<std::string> texts;
         for (const std::string& w : distinct_words(6000)) texts.push_back("common " + w);
         return texts;
       },
       [] {
         std::string q = "common";
         const std::vector<std::string> words = distinct_words(4000);
         for (const std::string& w : words) q += " " + w;
         return q;
       }},
      // Twenty thousand small clauses, a tenth of them found: what each
      // costs beside its postings is the query's length.
      {"twenty thousand small clauses", "en", 0.49,
       [] { return distinct_words(2000); },
       [] { return join(distinct_words(20000), " "); }},
      // A rare required word beside a long list: the list is skipped to
      // the few documents the word allows.
      {"rare required word beside a long list", "en", 0.11,
       [] {
         std::vector<std::string> texts(60000, "common");
         for (size_t d = 0; d < texts.size(); d += 6000) texts[d] += " rare";
         return texts;
       },
       [] { return std::string("common +rare"); }},
      // Many distinct phrases that end in one rare bigram, whose starts lie
      // far below the lowest base that the other bigrams allow: a search
      // passes over them, a walk would pass each once per phrase.
      {"phrase anchors below the bases", "zh", 0.33,
       [] {
         return copies(repeat("甲乙。", 10000) + repeat("丙丙丁丁丙甲丁甲", 10002) + "甲乙", 8);
       },
       [] { return binary_runs(10, "丙", "丁", "甲乙"); }},
      // A long run of random Han, searched for itself: a term and a
      // constraint term per character.
      {"long han run", "zh", 0.34, [] { return copies(han_run(20000, 18), 1); },
       [] { return han_run(20000, 18); }},
      {"long han run under a list", "tr,en,zh,ja,ko,th,de,ru", 0.18,
       [] { return copies(han_run(6000, 19), 1); }, [] { return han_run(6000, 19); }},
      // One run held in many fields of one document.
      {"han run in many fields", "zh", 0.11, [] { return copies(han_run(2000, 20), 1); },
       [] { return han_run(2000, 20); }, 40, true},
      // The shapes the meter was built against.
      {"one bigram everywhere", "ja", 0.29, [] { return copies(repeat("あ", 2000), 1); },
       [] { return repeat("あ", 3000); }},
      {"repeated four-character word", "zh", 0.4, [] { return copies(repeat("北京大学", 2000), 5); },
       [] { return repeat("北京大学", 50); }},
      {"long run of one kana", "ja", 0.72, [] { return copies(repeat("ああい", 2000), 10); },
       [] { return repeat("あ", 300); }},
      {"many short runs", "ja", 0.3, [] { return copies(repeat("あいうx", 200), 30); },
       [] { return repeat("あいうx", 500); }},
      {"one clause of many terms", "ja", 0.31, [] { return copies("xあ x", 3); },
       [] { return repeat("xあ", 3000); }},
      {"words joined by kana", "tr,en", 0.29,
       [] { return texts_of(words_of("abcdefgh", 500, 5), 100, 50, 6); },
       [] {
         std::string q;
         for (const std::string& w : words_of("abcdefgh", 500, 5)) q += w + "あ";
         return q;
       }},
      {"stars in an empty field", "en", 0.15,
       [] { return texts_of(words_of("abcdefgh", 300, 3), 200, 20, 9); },
       [] { return repeat("f1:*", 500, " "); }, 2},
      {"wildcards of every letter", "en", 0.19,
       [] { return texts_of(words_of("abcdefghijklmnop", 2000, 2), 300, 30, 10); },
       [] { return std::string("*a* *b* *c* *d* *e* *f* *g* *h* * * * *"); }},
      {"edit distances", "en", 0.25,
       [] { return texts_of(words_of("abcdefgh", 2000, 11), 300, 30, 11); },
       [] {
         std::string q;
         for (const std::string& w : words_of("abcdefgh", 100, 12)) q += w + "~2 ";
         return q + "abcdefghabcdefgh~9 f1:*~1 *~3";
       }, 2},
      {"every operator", "en", 0.32,
       [] { return texts_of(words_of("abcdefgh", 800, 13), 500, 30, 14); },
       [] {
         std::string q;
         const std::vector<std::string> w = words_of("abcdefgh", 200, 15);
         for (size_t i = 0; i < w.size(); ++i) {
           static const char* forms[] = {"+%*", "-%", "title:%^2", "%~1", "body:%*", "%"};
           std::string f = forms[i % 6];
           f.replace(f.find('%'), 1, w[i]);
           q += f + " ";
         }
         return q;
       }},
      // A cheap query of very many hits, of fifteen scores in a mixed
      // order (a word in a third of the documents each, one to five times):
      // ranking and listing them is all the work.
      {"many cheap hits", "en", 0.37,
       [] {
         std::vector<std::string> texts;
         uint32_t seed = 26;
         for (size_t d = 0; d < 120000; ++d) {
           seed = seed * 1664525u + 1013904223u;
           const size_t times = 1 + (seed >> 24) % 5;
           const char* word = (seed >> 16) % 3 == 0 ? "ta" : (seed >> 16) % 3 == 1 ? "tb" : "tc";
           texts.push_back(repeat(word, times, " ") + repeat(" filler", 5 - times));
         }
         return texts;
       },
       [] { return std::string("ta tb tc"); }},
      // Fuzzy terms of hundreds of letters beside indexed words that share
      // most of them: each walk goes as deep as the term is long.
      {"long fuzzy terms", "en", 0.15,
       [] {
         std::vector<std::string> texts;
         for (const std::string& w : long_words(40, 300, 21)) {
           texts.push_back(w + " " + with_edits(w, 1, 22) + " " + with_edits(w, 2, 23));
         }
         return texts;
       },
       [] {
         std::string q;
         for (const std::string& w : long_words(40, 300, 21)) q += with_edits(w, 1, 24) + "~2 ";
         return q;
       }},
      // Hits of hundreds of matches each, every one decoded.
      {"many matches per hit", "en", 0.5,
       [] {
         const std::vector<std::string> words = distinct_words(400);
         std::vector<std::string> texts;
         for (size_t d = 0; d < 300; ++d) {
           std::string text;
           for (size_t r = 0; r < 3; ++r) {
             for (size_t w = 0; w < words.size(); w += 1 + (d + r) % 2) text += words[w] + " ";
           }
           texts.push_back(std::move(text));
         }
         return texts;
       },
       [] { return join(distinct_words(400), " "); }},
      // Thousands of escapes, inside words (each keeps its character)
      // and between them (clauses of escapes alone): parsed and run
      // through the pipeline as any text is.
      {"escapes inside and between words", "en", 0.2,
       [] { return texts_of(words_of("abcdefgh", 300, 3), 400, 30, 4); },
       [] {
         std::string q;
         for (const std::string& w : words_of("abcdefgh", 1500, 3)) {
           q += w.substr(0, 2) + "\\+" + w.substr(2) + "\\* \\-\\:\\^\\~\\\\ ";
         }
         return q;
       }},
      // A few clauses repeated hundreds of times, each reading what the
      // one before it read.
      {"required stars repeated", "en", 0.033,
       [] { return texts_of(words_of("abcdefgh", 300, 3), 300, 20, 9); },
       [] { return repeat("+* *", 400, " "); }},
      {"a star beside a field's required star, repeated", "en", 0.041,
       [] { return texts_of(words_of("abcdefgh", 300, 3), 300, 20, 9); },
       [] { return repeat("* +title:*", 300, " "); }},
      // One word under a boost of each clause's own, beside a word that
      // most documents hold, prohibited.
      {"a word under counted boosts beside a prohibited common word", "en", 0.27,
       [] {
         std::vector<std::string> texts;
         for (size_t d = 0; d < 4000; ++d) {
           texts.push_back(d % 10 == 0 ? "qxw filler" : "qxw common");
         }
         return texts;
       },
       [] {
         std::string q;
         for (int b = 1; b <= 300; ++b) q += "qxw^" + std::to_string(b) + " ";
         return q + "-common";
       }},
  };
  return all;
}

constexpr double kShareBand = 2;

class StepRatioTest : public ::testing::TestWithParam<size_t> {};

// TESK_STEP_REPORT=1 prints, per shape and count, the share of its
// allowance used and what each unit cost, and at the end the largest price
// each needed: the figures the prices of tests/step_ratio.h are set from
// (StepReport). TESK_STEP_STOP=0 lets a count far past its allowance run
// on, to see how far.
TEST_P(StepRatioTest, StepsAndBytesStayWithinTheCharge) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  const Shape& shape = shapes()[GetParam()];
  const std::vector<StagedDocument> docs = shape_documents(shape);
  const ShapeCounts counts =
      count_shape(language(shape.language), shape_fields(shape), docs, shape.query(), shape.name);
  for (const std::string& failure : counts.failures) ADD_FAILURE() << shape.name << ": " << failure;
  EXPECT_TRUE(counts.search.parsed) << shape.name;
  const double share = counts.search.share();
  if (reporting_steps()) {
    std::fprintf(stderr, "share         %-48s %.4f (set at %.4g)\n", shape.name, share, shape.share);
  }
  EXPECT_LE(share, shape.share * kShareBand) << shape.name << ": " << counts.search.describe();
  EXPECT_GE(share, shape.share / kShareBand) << shape.name << ": " << counts.search.describe();
}

INSTANTIATE_TEST_SUITE_P(Shapes, StepRatioTest, ::testing::Range<size_t>(0, shapes().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = shapes()[info.param].name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The generator's shapes (tests/step_shapes.h) for a fixed set of seeds:
// indexes and queries of every kind beside the shapes listed, each held to
// the same checks (but the band, which only a listed shape has).
class GeneratedShapeTest : public ::testing::TestWithParam<uint64_t> {};

TEST_P(GeneratedShapeTest, StepsAndBytesStayWithinTheCharge) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  ShapeChoices choices(GetParam());
  const GeneratedShape shape = generate_shape(choices);
  const std::string where = "seed " + std::to_string(GetParam());
  const ShapeCounts counts =
      count_shape(language(shape.code), shape.fields, shape.documents, shape.query, where,
                  shape.updates);
  for (const std::string& failure : counts.failures) {
    ADD_FAILURE() << where << " (" << shape.summary << "): " << failure;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedShapeTest, ::testing::Range<uint64_t>(1, 65));

// Building stems every word of a document, so a long word costs its length
// there too.
TEST(StepRatioBuildTest, IndexingALongWordCostsItsLength) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  const std::vector<std::pair<const char*, std::string>> words = {
      {"ar", repeat("ه", 20000)},         {"de", repeat("ü", 19999) + "a"},
      {"es", "ka" + repeat("á", 19999)},  {"sr", "ka" + repeat("а", 19999)},
      {"yi", repeat("ײ", 20000)},         {"ca", repeat("è", 20000)},
  };
  for (const auto& [code, word] : words) {
    OperationSteps built;
    const std::vector<StagedDocument> docs = {{"d0", {{"body", word}}}};
    counted_build(language(code), {{"body", 1.0}}, docs, built);
    built.report(std::string("a long word under ") + code);
    EXPECT_TRUE(built.within()) << code << ": " << built.describe();
  }
}

// Under a language of bigrams, a field of one-letter words makes a token per
// two bytes, where a bigram takes three: the field's tokens are held at
// once, and must be made in room of their number.
TEST(StepRatioBuildTest, AFieldOfOneLetterWordsHoldsItsTokensOnce) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  for (const char* code : {"zh", "ja", "ko"}) {
    OperationSteps built;
    const std::vector<StagedDocument> docs = {{"d0", {{"body", repeat("x ", 262144)}}}};
    counted_build(language(code), {{"body", 1.0}}, docs, built);
    built.report(std::string("one-letter words under ") + code);
    EXPECT_TRUE(built.within()) << code << ": " << built.describe();
  }
}

// The update path: a builder restored from an index takes upserts and
// removals, and the same references staged again and again, as the
// binding stages them; the refreshed index is built, what it keeps held to
// what it stores, and searched.
TEST(StepRatioUpdateTest, UpdatesStayWithinTheirCharge) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  struct Case {
    const char* name;
    size_t documents;
    std::string reference_prefix;
    std::function<std::vector<DocumentUpdate>()> updates;
  };
  auto upsert = [](std::string reference, std::string text) {
    return DocumentUpdate{false, {std::move(reference), {{"body", std::move(text)}}}};
  };
  auto removal = [](std::string reference) {
    return DocumentUpdate{true, {std::move(reference), {}}};
  };
  const std::string long_prefix(1000, 'r');
  const std::vector<Case> cases = {
      // Four references staged 6,000 times with 2 KB each: the store
      // drops its garbage as it goes.
      {"the same references staged again and again", 200, "d",
       [&] {
         std::vector<DocumentUpdate> out;
         const std::string text = repeat("common word ", 170);
         for (size_t k = 0; k < 6000; ++k) out.push_back(upsert("d" + std::to_string(k % 4), text));
         return out;
       }},
      {"thousands of upserts and removals", 2000, "d",
       [&] {
         std::vector<DocumentUpdate> out;
         for (size_t k = 0; k < 6000; ++k) {
           const std::string reference = "d" + std::to_string(k * 7919 % 3000);
           out.push_back(k % 3 == 2 ? removal(reference)
                                    : upsert(reference, "common new" + std::to_string(k)));
         }
         return out;
       }},
      // Removals of references that share a long prefix: each compares
      // most of its bytes at every step of its search.
      {"removals of long references", 2000, long_prefix,
       [&] {
         std::vector<DocumentUpdate> out;
         for (size_t d = 0; d < 2000; d += 2) {
           out.push_back(removal(long_prefix + std::to_string(d)));
         }
         return out;
       }},
  };
  for (const Case& c : cases) {
    std::vector<StagedDocument> docs;
    for (size_t d = 0; d < c.documents; ++d) {
      docs.push_back(
          {c.reference_prefix + std::to_string(d), {{"body", "common old" + std::to_string(d)}}});
    }
    const std::vector<DocumentUpdate> updates = c.updates();
    const ShapeCounts counts = count_shape(language("en"), {{"title", 10.0}, {"body", 1.0}}, docs,
                                           "common old1 new2", c.name, updates);
    for (const std::string& failure : counts.failures) ADD_FAILURE() << c.name << ": " << failure;
  }
}

}  // namespace
}  // namespace tesk
