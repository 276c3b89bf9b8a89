// Tests of the core index (index.h): field declarations and their faults,
// upserts and removals, fresh and incremental builds, the averages, the
// loader's assembly from decoded parts, the posting views, and the keyed
// hash (hash.h) the maps share.
#include "index.h"
#include "index_assembler.h"
#include "index_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fault.h"
#include "hash.h"
#include "index_fixtures.h"
#include "languages/language.h"
#include "utf8.h"

namespace tesk {
namespace {

// NaN and infinity appear as boosts and as k1 and b values; the cases show what the builder puts
// in their place.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Splits on spaces, positions in characters; "the" is a stop word when
// `stop_the`; a trailing "s" is stemmed away when `stem_s`. Enough pipeline
// to see what the index does with tokens without depending on a real one.
class FakeLanguage : public Language {
 public:
  FakeLanguage(bool stop_the, bool stem_s) : stop_the_(stop_the), stem_s_(stem_s) {}
  std::string_view code() const override { return "fake"; }
  // Positions count code points, not bytes: `utf8_next` moves j past one UTF-8 sequence and
  // `chars` grows by one, and each space also counts one. "alpha common" gives "common" at (6,6),
  // and "héllo" has length 5 though it takes 6 bytes.
  std::vector<Token> tokenize(std::string_view text) const override {
    std::vector<Token> out;
    size_t i = 0;
    uint64_t chars = 0;
    while (i < text.size()) {
      if (text[i] == ' ') {
        ++i;
        ++chars;
        continue;
      }
      size_t j = i;
      uint64_t start = chars;
      while (j < text.size() && text[j] != ' ') {
        utf8_next(text, j);
        ++chars;
      }
      out.push_back(Token::make(std::string(text.substr(i, j - i)), start, chars - start,
                                out.size()));
      i = j;
    }
    return out;
  }
  // Keeps every non-empty token, so no token is dropped at this step.
  bool trim(Token& token) const override { return !token.text.empty(); }
  bool is_stop_word(std::string_view word) const override { return stop_the_ && word == "the"; }
  // The size check keeps a lone "s". "cats" becomes "cat", but its position keeps the token's
  // length 4, as the Z document's (0,4)(5,3) shows.
  void stem(std::string& word) const override {
    if (stem_s_ && word.size() > 1 && word.back() == 's') word.pop_back();
  }
  std::string_view separators() const override { return DEFAULT_SEPARATORS; }
  std::vector<std::string> pipeline_names() const override { return {}; }
  bool is_segmented_char(char32_t) const override { return false; }

 private:
  bool stop_the_;
  bool stem_s_;
};

// `plain` neither stops nor stems; `stemming` does both.
LanguageHandle plain() { return std::make_shared<FakeLanguage>(false, false); }
LanguageHandle stemming() { return std::make_shared<FakeLanguage>(true, true); }

// "%g" prints six significant digits, so 10/3 appears as 3.33333 and 1.2 as 1.2; the expected
// dumps rely on this.
std::string num(double v) {
  char buf[64];
  snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The whole observable content of an index as text: fields, documents and
// every posting, in the index's orders.
std::string dump(const SearchIndex& x) {
  std::string out = "N=" + std::to_string(x.document_count()) + " k1=" + num(x.k1()) +
                    " b=" + num(x.b()) + "\nfields:";
  for (FieldId f = 0; f < x.field_count(); ++f) {
    out += " " + std::string(x.field_name(f)) + "^" + num(x.field_boost(f)) + "~" +
           num(x.average_field_length(f));
  }
  out += "\ndocs:";
  for (DocId d = 0; d < x.document_rows(); ++d) {
    out += " " + std::string(x.document_ref(d)) + "^" + num(x.document_boost(d)) + "[";
    for (FieldId f = 0; f < x.field_count(); ++f) {
      out += (f ? "," : "") + std::to_string(x.field_length(d, f));
    }
    out += "]";
  }
  const InvertedIndex& v = x.inverted_index();
  for (TermId t = 0; t < v.term_count(); ++t) {
    TermPostings tp = v.term(t);
    out += "\n" + std::string(tp.text()) + " df" + std::to_string(tp.document_frequency()) + ":";
    for (size_t g = 0; g < tp.field_count(); ++g) {
      FieldPostings fp = tp.field_at(g);
      out += " " + std::string(x.field_name(fp.field())) + "{";
      bool first = true;
      for (Posting p : fp) {
        out += (first ? "" : " ") + std::string(x.document_ref(p.doc)) + "*" +
               std::to_string(p.tf);
        for (TokenPosition pos : p.positions) {
          out += "(" + std::to_string(pos.start) + "," + std::to_string(pos.length) + ")";
        }
        first = false;
      }
      out += "}";
    }
  }
  return out;
}

// Returns the `InternalFault` message, or an empty string when `fn` returns normally; any other
// exception escapes and fails the test.
std::string fault_of(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const InternalFault& f) {
    return f.message();
  }
  return "";
}

// ---------------------------------------------------------------------------

TEST(HashTest, SipHash13AndKeySequence) {
  // The reference vector of SipHash-1-3 for the key 00..0f and no input.
  HashKeys k{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  EXPECT_EQ(siphash13(k, "", 0), 0xabac0158050fc4dcULL);
  // These eight bytes are the little-endian bytes of the integer, so hashing the integer must
  // equal hashing the bytes.
  const unsigned char eight[] = {0, 1, 2, 3, 4, 5, 6, 7};
  EXPECT_EQ(siphash13_u64(k, 0x0706050403020100ULL), siphash13(k, eight, 8));
  EXPECT_NE(siphash13(k, "a"), siphash13(k, "b"));

  // Consecutive calls differ by one in k0 and not at all in k1.
  HashKeys first = next_hash_keys();
  HashKeys second = next_hash_keys();
  EXPECT_EQ(second.k0, first.k0 + 1);
  EXPECT_EQ(second.k1, first.k1);

  // Lookups take a `string_view` directly, without building a `std::string`.
  TextMap<int> m;
  m.emplace("title", 1);
  EXPECT_EQ(m.find(std::string_view("title"))->second, 1);
  EXPECT_EQ(m.count(std::string_view("body")), 0u);
}

TEST(GallopLowerBound, AgreesWithLowerBound) {
  std::vector<DocId> ids;
  // Steps of 1 + d % 7 give uneven gaps (3, 7, 8, 10, …). Values run past the last id, and a start
  // of `ids.size()` gives an empty range, so every edge is compared.
  for (DocId d = 3; d < 2000; d += 1 + d % 7) ids.push_back(d);
  const DocId* first = ids.data();
  const DocId* last = ids.data() + ids.size();
  for (size_t from : {size_t{0}, size_t{1}, size_t{100}, ids.size() - 1, ids.size()}) {
    for (DocId v = 0; v < 2005; ++v) {
      ASSERT_EQ(gallop_lower_bound(first + from, last, v), std::lower_bound(first + from, last, v))
          << from << " " << v;
    }
  }
}

TEST(IndexBuilderTest, FieldNameFaults) {
  const std::string op = " contains a query operator and is unqueryable via field:term syntax";
  struct Case {
    std::string name;
    std::string fault;  // empty: accepted
  };
  const Case cases[] = {
      {"", "field name must not be empty"},
      {" \t\u3000", "field name must not be empty"},
      {"a b", "field name \"a b\" contains a separator and is unqueryable"},
      {"a-b", "field name \"a-b\" contains a separator and is unqueryable"},
      {"a\u00A0b", "field name \"a\\u{a0}b\" contains a separator and is unqueryable"},
      {"a:b", "field name \"a:b\"" + op},
      {"a\\b", "field name \"a\\\\b\"" + op},
      {"^x", "field name \"^x\"" + op},
      {"x~", "field name \"x~\"" + op},
      {"+x", "field name \"+x\"" + op},
      {"-x", "field name \"-x\" contains a separator and is unqueryable"},
      {"a/b", "field name \"a/b\" must not contain '/' (breaks FieldRef round-trip)"},
      {"x+", ""},
      {" title ", ""},
  };
  for (const Case& c : cases) {
    SearchIndexBuilder b(plain());
    EXPECT_EQ(fault_of([&] { b.field(c.name, 1.0); }), c.fault) << c.name;
  }
}

TEST(IndexBuilderTest, FieldDeclarationsAndBoosts) {
  SearchIndexBuilder b(plain());
  // Six declarations give five fields. The repeated "title" keeps its first slot and boost 10. A
  // negative boost becomes 0, NaN and infinity become 1, and -0.0 is stored as +0.
  b.field(" title ", 10.0).field("title", 2.0).field("neg", -3.0).field("nan", kNaN);
  b.field("inf", kInf).field("negzero", -0.0);
  ASSERT_EQ(b.fields().size(), 5u);
  EXPECT_EQ(b.fields()[0].name, "title");
  EXPECT_EQ(b.fields()[0].boost, 10.0);
  EXPECT_EQ(b.fields()[1].boost, 0.0);
  EXPECT_EQ(b.fields()[2].boost, 1.0);
  EXPECT_EQ(b.fields()[3].boost, 1.0);
  EXPECT_FALSE(std::signbit(b.fields()[4].boost));

  b.set_ref_field(" doc_id ");
  EXPECT_EQ(b.ref_field(), "doc_id");
  EXPECT_EQ(fault_of([&] { b.add_document("", {}, 1.0); }),
            "empty document references are rejected at the binding boundary");
}

// The lengths are 3 under "xx" and 1 under "en", while "cat" keeps start 8 in both.
TEST(IndexBuilderTest, PostingsPositionsAndLengths) {
  const std::vector<StagedDocument> docs = {{"d", {{"body", "the the cat"}}}};
  // An unknown code has no stop words: both "the" occurrences are posted.
  auto x = build(language_for_code("xx").language, {{"body", 1.0}}, docs);
  EXPECT_EQ(dump(*x),
            "N=1 k1=1.2 b=0.75\nfields: body^1~3\ndocs: d^1[3]\n"
            "cat df1: body{d*1(8,3)}\nthe df1: body{d*2(0,3)(4,3)}");
  // Under "en" the gap stays in the positions and the length counts the
  // survivors only.
  x = build(language_for_code("en").language, {{"body", 1.0}}, docs);
  EXPECT_EQ(dump(*x), "N=1 k1=1.2 b=0.75\nfields: body^1~1\ndocs: d^1[1]\ncat df1: body{d*1(8,3)}");
}

TEST(IndexBuilderTest, DocumentsFieldsAndAverages) {
  // Boost -2 is stored as 0 and NaN as 1. The undeclared "extra" field is ignored. Rows come out
  // in byte order of reference: Z, a, b, c. "cats cat" stems to one term with tf 2 and length 2.
  // The body average is 1 because only c has a nonzero body length.
  std::vector<StagedDocument> docs = {
      {"c", {{"title", "a b c"}, {"body", "x"}}, -2.0},
      {"a", {}, kNaN},  // counted, boosted, zero lengths, no posting
      {"b", {{"title", "a b c d e"}, {"body", ""}}},
      {"Z", {{"title", "cats cat"}, {"extra", "ignored"}}, 3.0},
  };
  auto x = build(stemming(), {{"body", 1.0}, {"title", 10.0}, {"unused", 4.0}}, docs, 2.0, 0.3);
  // Lengths 3, 0, 5, 2 of title average 10/3: the zero is not counted.
  EXPECT_EQ(dump(*x),
            "N=4 k1=2 b=0.3\nfields: body^1~1 title^10~3.33333 unused^4~0\n"
            "docs: Z^3[0,2,0] a^1[0,0,0] b^1[0,5,0] c^0[1,3,0]\n"
            "a df2: title{b*1(0,1) c*1(0,1)}\n"
            "b df2: title{b*1(2,1) c*1(2,1)}\n"
            "c df2: title{b*1(4,1) c*1(4,1)}\n"
            "cat df1: title{Z*2(0,4)(5,3)}\n"
            "d df1: title{b*1(6,1)}\ne df1: title{b*1(8,1)}\n"
            "x df1: body{c*1(0,1)}");

  // With no documents the averages are 0 and no term exists.
  auto empty = build(plain(), {{"title", 2.0}}, {});
  EXPECT_EQ(dump(*empty), "N=0 k1=1.2 b=0.75\nfields: title^2~0\ndocs:");
  EXPECT_EQ(empty->term_count(), 0u);
  EXPECT_FALSE(empty->inverted_index().find("x"));
}

TEST(IndexBuilderTest, TermInTwoFieldsCountsEachFieldAndOneDocument) {
  // Field 0 is title and field 1 is body. "run" has three postings over two fields but two
  // documents, so df is 2.
  auto x = build(plain(), {{"title", 1.0}, {"body", 1.0}},
                 {{"d", {{"title", "run"}, {"body", "run run"}}}, {"e", {{"body", "run"}}}});
  auto t = x->inverted_index().lookup("run");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->document_frequency(), 2u);
  ASSERT_EQ(t->field_count(), 2u);
  EXPECT_EQ(t->in_field(0)->size(), 1u);
  EXPECT_EQ(t->in_field(1)->size(), 2u);
  auto p = t->in_field(1)->find(*x->find_document("d"));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->tf, 2u);
  EXPECT_EQ(p->positions.to_vector(), (std::vector<TokenPosition>{{0, 3}, {4, 3}}));
  EXPECT_FALSE(t->in_field(0)->find(*x->find_document("e")));
}

TEST(IndexBuilderTest, KAndBRules) {
  struct Case {
    double k1, b, want_k1, want_b;
  };
  // k1 keeps 0 but falls back to 1.2 when it is negative or not finite. A finite b is clamped into
  // [0,1] (-0.2 gives 0, 2 gives 1), while NaN and -inf fall back to 0.75.
  const Case cases[] = {
      {0.0, 0.75, 0.0, 0.75},  {-0.5, 0.75, 1.2, 0.75}, {kInf, 0.5, 1.2, 0.5},
      {kNaN, -0.2, 1.2, 0.0},  {2.0, 2.0, 2.0, 1.0},    {1.5, kNaN, 1.5, 0.75},
      {1.0, -kInf, 1.0, 0.75},
  };
  for (const Case& c : cases) {
    auto x = build(plain(), {}, {}, c.k1, c.b);
    EXPECT_EQ(x->k1(), c.want_k1) << c.k1;
    EXPECT_EQ(x->b(), c.want_b) << c.b;
  }
}

TEST(IndexBuilderTest, UpsertLeavesNoOldPosting) {
  SearchIndexBuilder b(plain());
  b.field("body", 1.0);
  using Texts = std::vector<std::string_view>;
  // The second `add_document("d", …)` replaces the first version, so the count stays 2. Removing
  // postings of an unknown reference changes nothing. The body average is (3+1)/2 = 2.
  b.add_document("d", Texts{"old shared"}, 2.0);
  b.add_document("e", Texts{"shared"}, 1.0);
  b.add_document("d", Texts{"shared new new"}, 5.0);
  b.remove_document_postings("unknown");
  EXPECT_EQ(b.document_count(), 2u);
  auto x = std::move(b).build();
  // "old" went with the first version of d.
  EXPECT_EQ(dump(*x),
            "N=2 k1=1.2 b=0.75\nfields: body^1~2\ndocs: d^5[3] e^1[1]\n"
            "new df1: body{d*2(7,3)(11,3)}\nshared df2: body{d*1(0,6) e*1(0,6)}");
}

// Only the postings go: the row, its boost, its length 1, the count and the average all remain.
TEST(IndexBuilderTest, RemovePostingsKeepsTheDocument) {
  SearchIndexBuilder b(plain());
  b.field("body", 1.0);
  b.add_document("d", std::vector<std::string_view>{"only"}, 1.0);
  b.remove_document_postings("d");
  auto x = std::move(b).build();
  EXPECT_EQ(dump(*x), "N=1 k1=1.2 b=0.75\nfields: body^1~1\ndocs: d^1[1]");
}

TEST(IndexBuilderTest, TokenWithoutPositionIsRecordedAtZero) {
  class NoPositions : public FakeLanguage {
   public:
    NoPositions() : FakeLanguage(false, false) {}
    // With positions reset, each token's start is recorded as 0 while its length is kept, so
    // "héllo" shows (0,5).
    std::vector<Token> tokenize(std::string_view text) const override {
      auto tokens = FakeLanguage::tokenize(text);
      for (Token& t : tokens) t.position.reset();
      return tokens;
    }
  };
  auto x = build(std::make_shared<NoPositions>(), {{"f", 1.0}}, {{"d", {{"f", "x h\u00e9llo"}}}});
  EXPECT_EQ(dump(*x).substr(dump(*x).find("\nh")), "\nh\u00e9llo df1: f{d*1(0,5)}\nx df1: f{d*1(0,1)}");
}

// Enough terms and documents to grow every table, added out of reference
// order, then half of them replaced through a restored builder.
TEST(IndexBuilderTest, ManyTermsAndDocuments) {
  // Documents are added from r2999 down to r0. Rows must come out in strictly ascending byte order
  // ("r10" before "r2"), which also shows that no reference repeats. The terms are "all" plus
  // t0…t2999, hence n + 1.
  const int n = 3000;
  std::vector<StagedDocument> docs;
  for (int i = n - 1; i >= 0; --i) {
    docs.push_back(StagedDocument{"r" + std::to_string(i), {{"f", "all t" + std::to_string(i)}}});
  }
  auto x = build(plain(), {{"f", 1.0}}, docs);
  ASSERT_EQ(x->document_rows(), size_t{n});
  ASSERT_EQ(x->term_count(), size_t{n} + 1);
  for (DocId d = 1; d < n; ++d) ASSERT_LT(x->document_ref(d - 1), x->document_ref(d));
  EXPECT_EQ(x->inverted_index().lookup("all")->document_frequency(), uint32_t{n});
  for (TermId t = 1; t < x->term_count(); ++t) {
    ASSERT_LT(x->inverted_index().term_text(t - 1), x->inverted_index().term_text(t));
  }
  for (int i = 0; i < n; ++i) {
    auto t = x->inverted_index().lookup("t" + std::to_string(i));
    ASSERT_TRUE(t) << i;
    Posting p = *t->field_at(0).begin();
    EXPECT_EQ(x->document_ref(p.doc), "r" + std::to_string(i));
  }

  // Replacing every even reference drops "all" to 1500 documents and removes the even "t" terms.
  // It adds 1500 "u" terms, so there are again 1500 + 1500 + 1 = 3001 terms.
  SearchIndexBuilder r = SearchIndexBuilder::restore(x);
  std::vector<StagedDocument> replaced;
  for (int i = 0; i < n; i += 2) {
    replaced.push_back(StagedDocument{"r" + std::to_string(i), {{"f", "u" + std::to_string(i)}}});
  }
  auto y = rebuild(r, replaced);
  EXPECT_EQ(y->document_count(), uint64_t{n});
  EXPECT_EQ(y->term_count(), size_t{n} + 1);
  EXPECT_EQ(y->inverted_index().lookup("all")->document_frequency(), uint32_t{n / 2});
  EXPECT_FALSE(y->inverted_index().find("t0"));
  EXPECT_TRUE(y->inverted_index().find("t1"));
  auto u = y->inverted_index().lookup("u2");
  ASSERT_TRUE(u);
  EXPECT_EQ(y->document_ref(u->field_at(0).begin().operator*().doc), "r2");
}

// A restored builder: removals, upserts and new fields on top of an index.
class RestoredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // k1 = 0.9 and b = 0.4 differ from the defaults, so the dumps show that rebuilt indexes carry
    // the restored parameters over.
    index_ = build(plain(), {{"title", 2.0}},
                   {{"a", {{"title", "alpha common"}}},
                    {"b", {{"title", "beta common"}}},
                    {"c", {{"title", "gamma"}}}},
                   0.9, 0.4);
  }
  std::shared_ptr<const SearchIndex> index_;
};

TEST_F(RestoredTest, RebuildWithoutChangesIsEqual) {
  SearchIndexBuilder r = SearchIndexBuilder::restore(index_);
  EXPECT_EQ(r.fields().size(), 1u);
  EXPECT_EQ(r.fields()[0].boost, 2.0);
  EXPECT_EQ(dump(*rebuild(r, {})), dump(*index_));
}

TEST_F(RestoredTest, UpsertsRemovalsAndNewFields) {
  SearchIndexBuilder r = SearchIndexBuilder::restore(index_);
  r.field("body", 1.0);
  // `remove_document` reports true only for a reference that is present, so a second removal and
  // an unknown reference both give false.
  EXPECT_TRUE(r.remove_document("c"));
  EXPECT_FALSE(r.remove_document("c"));
  EXPECT_FALSE(r.remove_document("zzz"));
  EXPECT_EQ(r.document_count(), 2u);
  std::vector<StagedDocument> staged = {
      {"a", {{"title", "alpha2"}, {"body", "common"}}, 3.0},  // replaces a
      {"aa", {{"title", "delta"}}},                           // new, between a and b
  };
  // The title average is (1+1+2)/3 for a, aa and b, and the body average is 1 from a alone.
  // "common" now lies in b's title and a's body, so df is 2.
  auto x = rebuild(r, staged);
  EXPECT_EQ(dump(*x),
            "N=3 k1=0.9 b=0.4\nfields: title^2~1.33333 body^1~1\n"
            "docs: a^3[1,1] aa^1[1,0] b^1[2,0]\n"
            "alpha2 df1: title{a*1(0,6)}\n"
            "beta df1: title{b*1(0,4)}\n"
            "common df2: title{b*1(5,6)} body{a*1(0,6)}\n"
            "delta df1: title{aa*1(0,5)}");
  // The restored state is untouched: a second build gives the same index,
  // and building with nothing staged still lacks c.
  EXPECT_EQ(dump(*rebuild(r, staged)), dump(*x));
  // Building with nothing staged keeps c removed, while a is still its original version from the
  // restored state.
  auto without = rebuild(r, {});
  EXPECT_EQ(without->document_count(), 2u);
  EXPECT_FALSE(without->find_document("c"));
  EXPECT_FALSE(without->inverted_index().find("gamma"));
  EXPECT_TRUE(without->inverted_index().find("alpha"));

  // Removing then adding the same reference counts it again.
  SearchIndexBuilder again = r.copy();
  again.add_document("c", std::vector<std::string_view>{"back"}, 1.0);
  EXPECT_EQ(again.document_count(), 3u);
  EXPECT_EQ(r.document_count(), 2u);
}

TEST_F(RestoredTest, DocumentCountNeverGoesBelowZero) {
  SearchIndexAssembler a(plain(), {"f"}, std::vector<double>{1.0});
  a.add_row("x", 1.0, std::vector<uint64_t>{0});
  // The count passed to `finish` is 0 while one row exists, so removing that row must leave the
  // count at 0 and not wrap around below it.
  SearchIndexBuilder r = SearchIndexBuilder::restore(a.finish(0, 1.2, 0.75));
  EXPECT_TRUE(r.remove_document("x"));
  EXPECT_EQ(r.document_count(), 0u);
}

TEST(IndexAssemblerTest, StoredPartsInWriterOrder) {
  SearchIndexAssembler a(plain(), {"title", "body"}, std::vector<double>{10.0, 1.0});
  // The lengths are given per field in declaration order. Averages skip zeros: title is (3+5)/2 =
  // 4 and body is 2/1 = 2. N is 7 because it comes from `finish`, not from the three rows.
  a.add_row("d1", 1.0, std::vector<uint64_t>{3, 0});
  a.add_row("d2", 0.5, std::vector<uint64_t>{5, 2});
  a.add_row("d3", 1.0, std::vector<uint64_t>{0, 0});
  a.begin_term("cat");
  a.begin_group(0);
  a.add_posting(0, 1, std::vector<TokenPosition>{{4, 3}});
  a.add_posting(1, 2, {});  // read without positions
  a.begin_group(1);
  a.add_posting(1, 1, std::vector<TokenPosition>{{0, 3}});
  a.begin_term("dog");
  auto x = a.finish(7, 1.2, 0.75);
  EXPECT_EQ(dump(*x),
            "N=7 k1=1.2 b=0.75\nfields: title^10~4 body^1~2\n"
            "docs: d1^1[3,0] d2^0.5[5,2] d3^1[0,0]\n"
            "cat df2: title{d1*1(4,3) d2*2} body{d2*1(0,3)}\n"
            "dog df0:");
  EXPECT_EQ(x->term_count(), 2u);  // a term without postings stays
  EXPECT_EQ(x->field_names().size(), 2u);

  // The empty term survives a rebuild without removals, and goes with the
  // first removal (which walks the whole index).
  SearchIndexBuilder r = SearchIndexBuilder::restore(x);
  EXPECT_TRUE(rebuild(r, {})->inverted_index().find("dog"));
  // Removing d3 both drops the empty term "dog" and lowers N from 7 to 6.
  r.remove_document("d3");
  auto y = rebuild(r, {});
  EXPECT_FALSE(y->inverted_index().find("dog"));
  EXPECT_EQ(y->document_count(), 6u);
}

TEST(IndexAssemblerTest, CraftedOrdersKeepTheMapMeaning) {
  // Field "t" twice: one field, the later boost and lengths win.
  SearchIndexAssembler a(plain(), {"t", "u", "t"}, std::vector<double>{1.0, 2.0, 3.0});
  a.add_row("b", 1.0, std::vector<uint64_t>{1, 1, 9});
  a.add_row("a", 2.0, std::vector<uint64_t>{1, 1, 1});
  a.add_row("b", 4.0, std::vector<uint64_t>{7, 7, 7});  // b again: this row wins
  a.begin_term("z");
  a.begin_group(1);
  a.add_posting(0, 1, {});
  a.begin_term("y");
  a.begin_group(0);
  a.add_posting(0, 1, {});
  a.add_posting(2, 5, {});  // b again in the group: replaces the first
  a.add_posting(1, 1, {});
  a.begin_group(2);  // "t" again: replaces the group above
  a.add_posting(1, 3, {});
  a.begin_term("z");  // z again: replaces the first z
  a.begin_group(1);
  a.add_posting(1, 2, {});
  auto x = a.finish(2, 1.2, 0.75);
  EXPECT_EQ(dump(*x),
            "N=2 k1=1.2 b=0.75\nfields: t^3~4 u^2~4\ndocs: a^2[1,1] b^4[7,7]\n"
            "y df1: t{a*3}\nz df1: u{a*2}");
  EXPECT_EQ(x->field_names().size(), 3u);
  EXPECT_EQ(*x->find_field("t"), 0u);
  EXPECT_EQ(SearchIndexBuilder::restore(x).fields().size(), 2u);
}

TEST(IndexAssemblerTest, OrderBrokenAfterRowsInOrderKeepsTheMapMeaning) {
  // Rows in order: the assembler lays postings out as they come until a call
  // breaks an order, then carries on with everything laid out so far. Each
  // script breaks the order at a different call; the terms before the break
  // (with positions) must survive it unchanged.
  struct Case {
    const char* name;
    std::function<void(SearchIndexAssembler&)> calls;
    const char* terms;  // the dump after the docs line
  };
  // Rows a, b and c are 0, 1 and 2. In each script a later group for the same term and field
  // replaces an earlier one, a later posting for the same row in a group replaces an earlier one,
  // a repeated term replaces its first version, and terms are listed in sorted order.
  const std::vector<Case> cases = {
      {"document out of order in a group",
       [](SearchIndexAssembler& a) {
         a.begin_term("m");
         a.begin_group(0);
         a.add_posting(0, 1, std::vector<TokenPosition>{{7, 2}});
         a.add_posting(2, 2, {});
         a.begin_group(1);
         a.add_posting(1, 1, {});
         a.begin_term("n");
         a.begin_group(0);
         a.add_posting(1, 1, {});
         a.add_posting(0, 3, {});
         a.add_posting(1, 4, {});  // b again: the later posting wins
       },
       "m df3: f{a*1(7,2) c*2} g{b*1}\nn df2: f{a*3 b*4}"},
      {"repeated term after a group with no posting",
       [](SearchIndexAssembler& a) {
         a.begin_term("m");
         a.begin_group(0);
         a.add_posting(0, 1, {});
         a.begin_group(1);
         a.begin_term("m");
         a.begin_group(1);
         a.add_posting(1, 4, {});
       },
       "m df1: g{b*4}"},
      {"repeated field, the later group empty",
       [](SearchIndexAssembler& a) {
         a.begin_term("m");
         a.begin_group(0);
         a.add_posting(0, 1, {});
         a.add_posting(1, 1, {});
         a.begin_group(0);
         a.begin_term("n");
         a.begin_group(1);
         a.add_posting(2, 5, {});
       },
       "m df0:\nn df1: g{c*5}"},
      {"terms out of order, a group begun and empty at the break",
       [](SearchIndexAssembler& a) {
         a.begin_term("n");
         a.begin_group(1);
         a.add_posting(2, 1, {});
         a.begin_group(0);  // still open when the next term breaks the order
         a.begin_term("m");
         a.begin_group(0);
         a.add_posting(0, 2, {});
       },
       "m df1: f{a*2}\nn df1: g{c*1}"},
  };
  for (const Case& c : cases) {
    SearchIndexAssembler a(plain(), {"f", "g"}, std::vector<double>{1.0, 1.0});
    for (const char* ref : {"a", "b", "c"}) a.add_row(ref, 1.0, std::vector<uint64_t>{2, 2});
    c.calls(a);
    std::string d = dump(*a.finish(3, 1.2, 0.75));
    // Keeps only what follows the docs line, which is the term lines.
    EXPECT_EQ(d.substr(d.find('\n', d.find("docs:")) + 1), c.terms) << c.name;
  }
}

TEST(IndexAssemblerTest, ManyFieldsAndManyTermsCostTheirSize) {
  // Crafted bytes may declare many fields and many terms. Work per field
  // per term would make this take minutes; it must take milliseconds. The
  // rows come out of order, so the general path runs.
  constexpr uint32_t kFields = 100'000;
  constexpr uint32_t kTerms = 100'000;
  std::vector<std::string> names;
  for (uint32_t f = 0; f < kFields; ++f) names.push_back("f" + std::to_string(f));
  SearchIndexAssembler a(plain(), names, std::vector<double>(kFields, 1.0));
  a.add_row("b", 1.0, {});
  a.add_row("a", 1.0, {});
  for (uint32_t t = 0; t < kTerms; ++t) {
    a.begin_term("t" + std::to_string(t));
    a.begin_group(kFields - 1 - t % kFields);
    a.add_posting(t % 2, 1, {});
  }
  auto x = a.finish(2, 1.2, 0.75);
  ASSERT_EQ(x->term_count(), kTerms);
  ASSERT_EQ(x->field_count(), kFields);
  TermPostings last = *x->inverted_index().lookup("t99999");
  ASSERT_EQ(last.field_count(), 1u);
  EXPECT_EQ(last.field_at(0).field(), 0u);
  EXPECT_EQ(last.field_at(0).documents()[0], 0u);  // row 1 is "a", document 0
}

TEST(IndexAssemblerTest, NoFieldsMeansBoostsOnly) {
  // With no fields, rows given empty length lists still become documents.
  SearchIndexAssembler a(plain(), {}, {});
  a.add_row("x", 1.0, {});
  a.add_row("y", 1.0, {});
  auto x = a.finish(2, 1.2, 0.75);
  EXPECT_EQ(x->document_rows(), 2u);
  EXPECT_EQ(x->field_count(), 0u);
}

TEST(PostingViewsTest, PositionsRoundTripExactly) {
  const uint64_t big = std::numeric_limits<uint64_t>::max();
  // The lists cover empty, zero, the largest values, an unsorted list with a duplicate, and starts
  // beyond 32 bits; every one must come back exactly as given.
  const std::vector<std::vector<TokenPosition>> lists = {
      {},
      {{0, 0}},
      {{big, big}},
      {{5, 2}, {1, 3}, {1, 3}, {big - 1, 0}, {0, 1 << 20}},  // not ascending
      {{1ULL << 40, 7}, {(1ULL << 40) + 100, 7}},
  };
  SearchIndexAssembler a(plain(), {"f"}, std::vector<double>{1.0});
  // Three-digit numbers keep "d100"…"d163" in byte order, so row n becomes document n. Row 0 takes
  // the largest 32-bit tf.
  for (size_t i = 0; i < 64; ++i) a.add_row("d" + std::to_string(100 + i), 1.0, std::vector<uint64_t>{1});
  a.begin_term("t");
  a.begin_group(0);
  // Enough postings to need the skip table for `find`.
  for (uint32_t row = 0; row < 64; ++row) {
    a.add_posting(row, row == 0 ? 0xFFFFFFFFu : row, lists[row % lists.size()]);
  }
  auto x = a.finish(64, 1.2, 0.75);
  FieldPostings fp = *x->inverted_index().lookup("t")->in_field(0);
  ASSERT_EQ(fp.size(), 64u);
  DocId n = 0;
  for (Posting p : fp) {
    EXPECT_EQ(p.doc, n);
    EXPECT_EQ(p.tf, n == 0 ? 0xFFFFFFFFu : n);
    EXPECT_EQ(p.positions.to_vector(), lists[n % lists.size()]) << n;
    EXPECT_EQ(p.positions.size(), lists[n % lists.size()].size());
    ++n;
  }
  // Lookups from the first to the last document go through `find` and must return the same tf and
  // positions that iteration gave.
  for (DocId d : {0u, 31u, 32u, 33u, 63u}) {
    auto p = fp.find(d);
    ASSERT_TRUE(p) << d;
    EXPECT_EQ(p->tf, d == 0 ? 0xFFFFFFFFu : d);
    EXPECT_EQ(p->positions.to_vector(), lists[d % lists.size()]) << d;
  }
}

TEST(AverageFieldLengthsTest, SkipsZeros) {
  // The lengths are laid out document by document. Field 0 holds 3, 0 and 5, which average 4
  // because the zero is skipped. Field 1 is all zeros and averages 0.
  const std::vector<uint64_t> lengths = {3, 0, 0, 0, 5, 0};  // 3 docs x 2 fields
  EXPECT_EQ(average_field_lengths(lengths, 2), (std::vector<double>{4.0, 0.0}));
  EXPECT_TRUE(average_field_lengths({}, 0).empty());
}

}  // namespace
}  // namespace tesk
