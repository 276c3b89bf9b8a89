// Tests of MultiLanguage: the merged tokenizer and the combined trimmer,
// stop-word test, stemmer, step names and segmentation answer; the work a
// list shares between its members against a reference that shares none,
// and the steps a long text costs.
#include "languages/multi_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "normalizer.h"
#include "script_class.h"
#include "step_count.h"
#include "step_counting.h"
#include "stub_language.h"
#include "token_dump.h"
#include "utf8.h"

namespace tesk {
namespace {

LanguageHandle lang(std::string_view spec) { return language_from_spec(spec).language; }

TEST(MultiLanguageTest, Construction) {
  LanguageHandle l = lang("en,fr");
  EXPECT_EQ(l->code(), "en,fr");
  // Carriage return once: eight characters, nine bytes.
  EXPECT_EQ(l->separators(), std::string_view(" \t\n\r\f\v\xC2\xA0-", 9));
  ASSERT_NE(dynamic_cast<const MultiLanguage*>(l.get()), nullptr);
  const auto& members = dynamic_cast<const MultiLanguage&>(*l).members();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].get(), language_for_code("en").language.get());
  EXPECT_EQ(members[1]->code(), "fr");
}

TEST(MultiLanguageTest, Tokenize) {
  struct Case {
    std::string_view spec;
    std::string_view text;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"zh,en", "", {}},
      {"zh,en", " \t-\xC2\xA0 ", {}},
      // Both members produce both tokens; the second copies are dropped.
      {"zh,en", "Hello \xE6\x9D\xB1\xE4\xBA\xAC",  // Hello 東京
       {"hello@0,5#0", "\xE6\x9D\xB1\xE4\xBA\xAC@6,2#1"}},
      // Equal starts keep the order of production ("ja" first).
      {"ja,en", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",  // 東京都
       {"\xE6\x9D\xB1\xE4\xBA\xAC@0,2#0", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD@0,3#1",
        "\xE4\xBA\xAC\xE9\x83\xBD@1,2#2"}},
      {"en,ja", "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD",
       {"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD@0,3#0", "\xE6\x9D\xB1\xE4\xBA\xAC@0,2#1",
        "\xE4\xBA\xAC\xE9\x83\xBD@1,2#2"}},
      // The offset of the next word counts the normalized characters of the
      // previous one: ｶﾞｲﾄﾞ (5 characters) normalizes to ガイド (3).
      {"ja,en", "\xEF\xBD\xB6\xEF\xBE\x9E\xEF\xBD\xB2\xEF\xBE\x84\xEF\xBE\x9E test",
       {"\xE3\x82\xAC\xE3\x82\xA4@0,2#0", "\xE3\x82\xAC\xE3\x82\xA4\xE3\x83\x89@0,3#1",
        "\xE3\x82\xA4\xE3\x83\x89@1,2#2", "test@4,4#3"}},
      // U+3000 separates nothing in the raw text; each member splits the word
      // after normalizing it, at the same offsets.
      {"en,de", "ab\xE3\x80\x80" "cd ef", {"ab@0,2#0", "cd@3,2#1", "ef@6,2#2"}},
      // A token that mixes scripts is dropped: "en" keeps "ab東京" whole.
      {"zh,en", "ab\xE6\x9D\xB1\xE4\xBA\xAC",
       {"ab@0,2#0", "\xE6\x9D\xB1\xE4\xBA\xAC@2,2#1"}},
      // Consecutive separators still count one character each.
      {"en,fr", "a  -b", {"a@0,1#0", "b@4,1#1"}},
      // Each member normalizes by its own rules: Turkish for "tr".
      {"en,tr", "IRMAK", {"irmak@0,5#0", "\xC4\xB1rmak@0,5#1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dump(lang(c.spec)->tokenize(c.text)), c.expected) << c.spec << " " << c.text;
  }
}

TEST(MultiLanguageTest, Trim) {
  // The "ja" member's script-aware trimmer keeps 東京 and decides.
  Token t = Token::make("(\xE6\x9D\xB1\xE4\xBA\xAC)", 3, 4, 7);
  ASSERT_TRUE(lang("ja,en")->trim(t));
  EXPECT_EQ(dump({t}), std::vector<std::string>{"\xE6\x9D\xB1\xE4\xBA\xAC@4,2#7"});

  // No member keeps it: false, and the token stays as it was.
  Token dropped = Token::make("!!", 5, 2, 1);
  EXPECT_FALSE(lang("ja,en")->trim(dropped));
  EXPECT_EQ(dump({dropped}), std::vector<std::string>{"!!@5,2#1"});

  // The plain trimmer of "en" keeps "a" of "a+".
  Token plain = Token::make("a+", 0, 2, 0);
  ASSERT_TRUE(lang("en,ja")->trim(plain));
  EXPECT_EQ(dump({plain}), std::vector<std::string>{"a@0,1#0"});
}

TEST(MultiLanguageTest, StopWordsStemsNamesSegmentation) {
  EXPECT_FALSE(lang("en,fr")->is_stop_word("the"));
  EXPECT_TRUE(lang("en,en")->is_stop_word("the"));  // resolves to "en" alone

  struct StemCase {
    std::string_view spec;
    std::string_view word;
    std::string_view expected;
  };
  const StemCase stems[] = {
      {"en,zh", "running", "run"},
      {"zh,en", "running", "run"},
      {"zh,th", "Running", "Running"},
      {"xx,en", "Running", "run"},
  };
  for (const StemCase& c : stems) {
    EXPECT_EQ(lang(c.spec)->stemmed(c.word), c.expected) << c.spec;
  }
  // Member order decides when two members' stems differ.
  const std::string snowball = lang("en-snowball")->stemmed("generalizations");
  const std::string porter = lang("en")->stemmed("generalizations");
  ASSERT_NE(snowball, porter);
  EXPECT_EQ(lang("en-snowball,en")->stemmed("generalizations"), snowball);
  EXPECT_EQ(lang("en,en-snowball")->stemmed("generalizations"), porter);

  struct NamesCase {
    std::string_view spec;
    std::vector<std::string> expected;
  };
  const NamesCase names[] = {
      {"zh,ja", {}},
      {"en,zh", {"stemmer", "stopWordFilter", "trimmer"}},
      {"en,de", {"de", "stemmer", "stopWordFilter", "trimmer"}},
      {"xx,de,en", {"de", "stemmer", "stopWordFilter", "trimmer"}},
  };
  for (const NamesCase& c : names) EXPECT_EQ(lang(c.spec)->pipeline_names(), c.expected) << c.spec;

  EXPECT_TRUE(lang("en,ko")->is_segmented_char(U'\uD55C'));
  EXPECT_TRUE(lang("th,zh")->is_segmented_char(U'\u4E2D'));
  EXPECT_FALSE(lang("en,de")->is_segmented_char(U'\u4E2D'));
}

// The list's rules read the plain way, with nothing shared between
// members: every member tokenizes every word, and every member's trimmer,
// stop-word test and stemmer is asked in turn. MultiLanguage must agree
// with it token for token.
class Reference {
 public:
  explicit Reference(const MultiLanguage& list) : list_(list) {}

  std::vector<Token> tokenize(std::string_view text) const {
    std::vector<Token> out;
    std::set<std::pair<std::string, std::optional<std::pair<uint64_t, uint64_t>>>> seen;
    uint64_t offset = 0;
    auto tokenize_word = [&](std::string_view word) {
      if (word.empty()) return;
      for (const LanguageHandle& member : list_.members()) {
        for (Token& t : member->tokenize(word)) {
          if (mixes_scripts(t.text)) continue;
          if (t.position) t.position->start += offset;
          std::optional<std::pair<uint64_t, uint64_t>> at;
          if (t.position) at = std::make_pair(t.position->start, t.position->length);
          if (seen.emplace(t.text, at).second) out.push_back(std::move(t));
        }
      }
    };
    const std::string_view separators = list_.separators();
    size_t word_start = 0;
    for (size_t i = 0; i < text.size();) {
      size_t start = i;
      utf8_next(text, i);
      if (separators.find(text.substr(start, i - start)) == std::string_view::npos) continue;
      std::string_view word = text.substr(word_start, start - word_start);
      tokenize_word(word);
      offset += utf8_count(normalize_text(word)) + 1;
      word_start = i;
    }
    tokenize_word(text.substr(word_start));
    std::stable_sort(out.begin(), out.end(), [](const Token& a, const Token& b) {
      if (!b.position) return a.position.has_value();
      return a.position && a.position->start < b.position->start;
    });
    for (size_t k = 0; k < out.size(); ++k) {
      if (out[k].index) out[k].index = k;
    }
    return out;
  }

  std::vector<Token> pipeline(std::vector<Token> tokens) const {
    std::vector<Token> kept;
    for (Token& token : tokens) {
      if (!trim(token) || is_stop_word(token.text)) continue;
      stem(token.text);
      kept.push_back(std::move(token));
    }
    return kept;
  }

 private:
  static bool mixes_scripts(std::string_view text) {
    std::set<ScriptClass> classes;
    for (size_t i = 0; i < text.size();) {
      char32_t c = utf8_next(text, i);
      if (c == 0x30FC || c == 0x3099 || c == 0x309A || is_combining_mark(c)) continue;
      classes.insert(script_class(c));
    }
    return classes.size() > 1;
  }

  bool trim(Token& token) const {
    for (const LanguageHandle& member : list_.members()) {
      Token copy = token;
      if (member->trim(copy)) {
        token = std::move(copy);
        return true;
      }
    }
    return false;
  }

  bool is_stop_word(std::string_view word) const {
    for (const LanguageHandle& member : list_.members()) {
      if (!member->is_stop_word(word)) return false;
    }
    return true;
  }

  void stem(std::string& word) const {
    for (const LanguageHandle& member : list_.members()) {
      std::string stemmed = member->stemmed(word);
      if (stemmed != word) {
        word = std::move(stemmed);
        return;
      }
    }
  }

  const MultiLanguage& list_;
};

std::string all_codes() {
  std::string spec;
  for (std::string_view code : known_language_codes()) {
    if (!spec.empty()) spec += ",";
    spec += code;
  }
  return spec;
}

std::string repeated(std::string_view piece, size_t times) {
  std::string out;
  for (size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct Collect final : TermSink {
  void add_term(std::string_view term, TokenPosition position) override {
    terms.push_back(std::string(term) + "@" + std::to_string(position.start) + "," +
                    std::to_string(position.length));
  }
  std::vector<std::string> terms;
};

// Pieces where the members' pipelines part ways: separators of the raw text
// and of the normalized one, case that folds by Turkish rules or changes
// length, Final_Sigma, kana marks and half-width kana, every segmented
// script, scripts mixed in one word, stems that differ between members, and
// repeats that a list stems once.
const std::vector<std::string>& pieces() {
  static const std::vector<std::string> p = {
      " ", " ", "-", "\t", "\xC2\xA0", "\xE3\x80\x80", "\xE2\x80\x83", ",", "(", ")", "!", "_",
      "'", "the", "The", "Running", "runners", "generalizations", "caresses", "Stra\xC3\x9F" "e",
      "\xC3\x9C" "BER", "IRMAK", "\xC4\xB0stanbul", "kitaplar\xC4\xB1",
      "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3",
      "na\xC3\xAFve", "42", "x\xC2\xB2", "\xEF\xBC\xA1\xEF\xBC\xA2",
      "\xE6\x9D\xB1\xE4\xBA\xAC",                          // 東京
      "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD",              // 中中中
      "\xE3\x81\x8B\xE3\x82\x99", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88",  // か゛ テスト
      "\xEF\xBD\xB6\xEF\xBE\x9E", "\xE3\x83\xBC",          // ｶﾞ ー
      "\xED\x95\x9C\xEA\xB5\xAD",                          // 한국
      "\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88\xE0\xB8\x99",  // ที่น
      "\xE0\xBA\x9E\xE0\xBA\xB2\xE0\xBA\xAA\xE0\xBA\xB2",  // ພາສາ (Lao)
      "\xE1\x9E\x97\xE1\x9E\xB6\xE1\x9E\x9F\xE1\x9E\xB6",  // ភាសា (Khmer)
      "\xE1\x80\x99\xE1\x80\xBC\xE1\x80\x94\xE1\x80\xBA",  // Myanmar
      "\xE0\xBD\x96\xE0\xBD\xBC\xE0\xBD\x91",              // Tibetan
      "\xD9\x83\xD8\xAA\xD8\xA7\xD8\xA8\xD9\x87\xD8\xA7",  // Arabic letters
      "\xDA\xA9\xD8\xAA\xD8\xA7\xD8\xA8\xE2\x80\x8C\xD9\x87\xD8\xA7",  // Persian, ZWNJ
      "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // Hindi
      "ab\xE6\x9D\xB1\xE4\xBA\xAC",                        // ab東京
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD" "abc",         // 東京都abc
      "\xCC\x81", "\xE0\xB9\x88",                          // lone marks
  };
  return p;
}

// The lists of the differential test: their order matters (the first
// member's stem wins), and a member with a tokenizer and trimmer of its own
// (the stub) shares nothing.
std::vector<std::shared_ptr<const MultiLanguage>> differential_lists() {
  std::vector<std::shared_ptr<const MultiLanguage>> lists;
  std::string all = all_codes();
  std::vector<std::string> reversed = split_language_codes(all);
  std::reverse(reversed.begin(), reversed.end());
  std::string all_reversed;
  for (const std::string& code : reversed) all_reversed += code + ",";
  for (const std::string& spec :
       {std::string("en,de"), std::string("tr,en"), std::string("en,tr"), std::string("zh,ja,en"),
        std::string("ja,en"), std::string("ar,fa"), std::string("ko,zh,xx,yy"),
        std::string("th,lo,km,my,bo,en"), std::string("de,tr,zh,ja,th,en,ar,fi"), all,
        all_reversed}) {
    auto list = std::dynamic_pointer_cast<const MultiLanguage>(language_from_spec(spec).language);
    EXPECT_NE(list, nullptr) << spec;
    if (list) lists.push_back(list);
  }
  // The stub gives a position-less copy of the word, its first character at
  // position 0, and a repeat of the copy; its stemmer drops a final "s".
  auto stub = std::make_shared<StubLanguage>("stub");
  stub->set_tokenizer([](std::string_view word) {
    std::vector<Token> tokens;
    Token whole;
    whole.text = std::string(word);
    tokens.push_back(whole);
    size_t end = 0;
    utf8_next(word, end);
    std::string first = normalize_text(word.substr(0, end));
    tokens.push_back(Token::make(first, 0, utf8_count(first), 1));
    tokens.push_back(whole);
    return tokens;
  });
  stub->set_stemmer([](std::string& word) {
    if (!word.empty() && word.back() == 's') word.pop_back();
  });
  lists.push_back(std::make_shared<const MultiLanguage>(std::vector<LanguageHandle>{
      language_for_code("ja").language, stub, language_for_code("tr").language,
      language_for_code("en").language}));
  return lists;
}

TEST(MultiLanguageTest, SharedWorkMatchesEveryMemberOnItsOwn) {
  std::vector<std::string> texts = {
      "",
      "Hello \xE6\x9D\xB1\xE4\xBA\xAC",
      "The Runners RUNNING past \xC4\xB0stanbul IRMAK ka\xC3\xA7\xC4\xB1yor",
      "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD" "abc \xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\xE3\x83\xBC",
      repeated("\xE4\xB8\xAD", 40) + " " + repeated("\xE0\xB8\x81\xE0\xB8\xB2", 20),
      repeated("word ", 30) + repeated("\xC3\xA9", 50) + "a",
  };
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<size_t> pick(0, pieces().size() - 1);
  for (int n = 0; n < 120; ++n) {
    std::string text;
    for (int k = 0; k < 1 + n % 30; ++k) text += pieces()[pick(rng)];
    texts.push_back(std::move(text));
  }
  for (const auto& list : differential_lists()) {
    const Reference reference(*list);
    for (const std::string& text : texts) {
      const std::vector<Token> tokens = list->tokenize(text);
      const std::vector<Token> expected_tokens = reference.tokenize(text);
      ASSERT_EQ(dump(tokens), dump(expected_tokens)) << list->code() << " on " << text;
      const std::vector<Token> expected = reference.pipeline(expected_tokens);
      ASSERT_EQ(dump(apply_pipeline(*list, tokens)), dump(expected))
          << list->code() << " on " << text;
      Collect analyzed;
      list->analyze(text, analyzed);
      std::vector<std::string> expected_terms;
      for (const Token& t : expected) {
        TokenPosition at = t.position.value_or(TokenPosition{0, utf8_count(t.text)});
        expected_terms.push_back(t.text + "@" + std::to_string(at.start) + "," +
                                 std::to_string(at.length));
      }
      ASSERT_EQ(analyzed.terms, expected_terms) << list->code() << " on " << text;
    }
    for (char32_t c : {U'a', U'\u4E2D', U'\u3042', U'\uD55C', U'\u0E01', U'\u0E81', U'\u1780',
                       U'\u1000', U'\u0F40', U'\u0627'}) {
      const bool any =
          std::any_of(list->members().begin(), list->members().end(),
                      [c](const LanguageHandle& m) { return m->is_segmented_char(c); });
      EXPECT_EQ(list->is_segmented_char(c), any) << list->code() << " " << uint32_t(c);
    }
  }
}

// Steps of the index's entry point over `text`.
uint64_t analyze_steps(const Language& language, std::string_view text) {
  Collect sink;
  step_count::reset();
  language.analyze(text, sink);
  return step_count::total();
}

// The index's entry point over long inputs. A list may cost what its members
// cost on their own (their stemmers are theirs), plus a fixed multiple of
// the input's bytes times its pipelines (each code here is one) for its
// words, merging and duplicates. Stemming every repeated bigram again with
// every member, or tokenizing each word once per member, passes that bound
// two to three times over under the list of every code, and under eight.
TEST(MultiLanguageTest, StepsStayWithinTheTextTimesItsPipelines) {
  SKIP_WHERE_STEPS_ARE_NOT_COUNTED();
  constexpr uint64_t kStepsPerBytePerPipeline = 24;
  const std::pair<const char*, std::string> inputs[] = {
      {"a long Han word of three characters",  // 漢字文
       repeated("\xE6\xBC\xA2\xE5\xAD\x97\xE6\x96\x87", 6667)},
      {"a long Latin word with diacritics", repeated("\xC3\xBC", 19999) + "a"},
      {"a Thai run with marks",  // กาที่
       repeated("\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB8\x97\xE0\xB8\xB5\xE0\xB9\x88", 4000)},
      {"many short words", repeated("the cat sat ", 1667)},
  };
  const std::string specs[] = {all_codes(), "en,de", "tr,en", "zh,ja,en", "ar,fa",
                               "en,tr,zh,ja,th,de,ar,fi"};
  for (const std::string& spec : specs) {
    const std::vector<std::string> codes = split_language_codes(spec);
    LanguageHandle list = lang(spec);
    for (const auto& [name, text] : inputs) {
      uint64_t members_alone = 0;
      for (const std::string& code : codes) members_alone += analyze_steps(*lang(code), text);
      const uint64_t steps = analyze_steps(*list, text);
      EXPECT_LE(steps, members_alone + kStepsPerBytePerPipeline * text.size() * codes.size())
          << name << " under " << codes.size() << " codes (" << spec.substr(0, 20) << "), "
          << members_alone << " steps for the codes alone";
    }
  }
}

}  // namespace
}  // namespace tesk
