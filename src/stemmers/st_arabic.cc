// The "ar" stemmer: the Snowball Arabic stemmer. It normalises the word
// (harakat and tatweel go, Arabic-Indic digits and presentation forms become
// plain digits and letters), guesses from its start whether it is a defined
// noun, removes verb or noun suffixes, then prefixes, and folds the hamza
// carriers. Every condition is a test of the word's length in chars; there
// are no regions.
#include <iterator>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct ArabicContext {
  bool is_verb = true;
  bool is_defined = false;
};

#include "stemmers/arabic_tables.inc"

constexpr auto ARABIC_AMONG_0 = make_among(ARABIC_AMONG_0_ROWS);
static_assert(ARABIC_AMONG_0.size() == 144);
static_assert(std::size(ARABIC_NORMAL_FORMS) == 51);

// The definite article, alone or after bi- or ka-.
constexpr auto ARABIC_AMONG_3 = make_among({
    {"بال", 1}, {"كال", 1},
    {"ال", 2}, {"لل", 2},
});
static_assert(ARABIC_AMONG_3.size() == 4);

// Alef with hamza above before a second alef or hamza.
constexpr auto ARABIC_AMONG_4 = make_among({
    {"أأ", 1}, {"أؤ", 1}, {"أآ", 2}, {"أا", 3}, {"أإ", 4},
});
static_assert(ARABIC_AMONG_4.size() == 5);

// The conjunctions fa- and wa-.
constexpr auto ARABIC_AMONG_5 = make_among({{"ف", 1}, {"و", 1}});
static_assert(ARABIC_AMONG_5.size() == 2);

constexpr auto ARABIC_AMONG_6 = make_among({
    {"ب", 1}, {"بب", 2}, {"كك", 3}, {"با", -1},
});
static_assert(ARABIC_AMONG_6.size() == 4);

// The future sa- before a verb's person prefix.
constexpr auto ARABIC_AMONG_7 = make_among({
    {"سي", 1}, {"ست", 2}, {"سن", 3}, {"سأ", 4},
});
static_assert(ARABIC_AMONG_7.size() == 4);

constexpr auto ARABIC_AMONG_8 = make_among({{"تست", 1}, {"نست", 1}, {"يست", 1}});
static_assert(ARABIC_AMONG_8.size() == 3);

// Verb suffixes: attached pronouns (step 1), person endings (2a, 2b, 2c).
constexpr auto ARABIC_AMONG_11 = make_among_b({
    {"ك", 1}, {"ه", 1},
    {"كم", 2}, {"هم", 2}, {"كن", 2}, {"هن", 2}, {"ني", 2}, {"نا", 2}, {"ها", 2},
    {"كمو", 3}, {"كما", 3}, {"هما", 3},
});
static_assert(ARABIC_AMONG_11.size() == 12);

constexpr auto ARABIC_AMONG_12 = make_among_b({
    {"ن", 1}, {"ي", 1}, {"ا", 1}, {"ت", 1},
    {"تن", 2}, {"نا", 2}, {"تا", 2},
    {"ون", 3}, {"ين", 3}, {"ان", 3},
    {"تما", 4},
});
static_assert(ARABIC_AMONG_12.size() == 11);

constexpr auto ARABIC_AMONG_13 = make_among_b({{"تم", 1}, {"وا", 1}});
static_assert(ARABIC_AMONG_13.size() == 2);

constexpr auto ARABIC_AMONG_14 = make_among_b({{"و", 1}, {"تمو", 2}});
static_assert(ARABIC_AMONG_14.size() == 2);

// Noun suffixes: attached pronouns (step 1a) and the case vowels' letters
// (step 2a).
constexpr auto ARABIC_AMONG_9 = make_among_b({
    {"ك", 1}, {"ه", 1}, {"ي", 1},
    {"كم", 2}, {"هم", 2}, {"هن", 2}, {"نا", 2}, {"ها", 2},
    {"كما", 3}, {"هما", 3},
});
static_assert(ARABIC_AMONG_9.size() == 10);

constexpr auto ARABIC_AMONG_10 = make_among_b({{"و", 1}, {"ي", 1}, {"ا", 1}});
static_assert(ARABIC_AMONG_10.size() == 3);

// Hamza carriers: at the end of the word, and anywhere.
constexpr auto ARABIC_AMONG_1 = make_among_b({
    {"آ", 1}, {"أ", 1}, {"ؤ", 1}, {"إ", 1}, {"ئ", 1},
});
static_assert(ARABIC_AMONG_1.size() == 5);

constexpr auto ARABIC_AMONG_2 = make_among({
    {"آ", 1}, {"أ", 1}, {"إ", 1}, {"ؤ", 2}, {"ئ", 3},
});
static_assert(ARABIC_AMONG_2.size() == 5);

// Replaces, from the start of the word, every char that `table` matches by
// the text of its result, and goes on after the replacement.
template <size_t N, size_t R>
void replace_all(SnowballEnv& env,
                 const AmongTable<AmongDirection::kForward, EmptyContext, N>& table,
                 const AmongStarts& starts, const std::string_view (&forms)[R]) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    if (!env.may_match(starts)) {
      env.next_char();
      continue;
    }
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(table);
    if (among_var == 0) {
      env.next_char();
      continue;
    }
    env.set_ket(env.cursor());
    env.slice_from(forms[among_var - 1]);  // the cursor ends after it
  }
}

// The length tests count the chars of the whole current word.
int32_t chars(const SnowballEnv& env) { return env.char_count(); }

// Deletes the suffix of `table` at the end of the word when the length test
// of its result holds: n >= min_chars[result - 1].
template <size_t N, size_t R>
bool delete_suffix(SnowballEnv& env,
                   const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table,
                   const int32_t (&min_chars)[R]) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(table);
  if (among_var <= 0 || chars(env) < min_chars[among_var - 1]) return false;
  env.set_bra(env.cursor());
  env.slice_del();
  return true;
}

// Deletes the final `letter` when the word has at least `min_chars` chars.
bool delete_final(SnowballEnv& env, std::string_view letter, int32_t min_chars) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b(letter) || chars(env) < min_chars) return false;
  env.set_bra(env.cursor());
  env.slice_del();
  return true;
}

void check_article(SnowballEnv& env, ArabicContext& ctx) {
  env.set_cursor(0);
  const int32_t among_var = env.find_among(ARABIC_AMONG_3);
  if ((among_var == 1 && chars(env) > 4) || (among_var == 2 && chars(env) > 3)) {
    ctx.is_verb = false;
    ctx.is_defined = true;
  }
}

constexpr AmongStarts kNormalStarts = among_starts(ARABIC_AMONG_0);
constexpr AmongStarts kCarrierStarts = among_starts(ARABIC_AMONG_2);
constexpr std::string_view kCarrierLetters[] = {"ا", "و", "ي"};

void normalize(SnowballEnv& env) {
  replace_all(env, ARABIC_AMONG_0, kNormalStarts, ARABIC_NORMAL_FORMS);
}

bool suffix_verb_step1(SnowballEnv& env) {
  return delete_suffix(env, ARABIC_AMONG_11, {4, 5, 6});
}

bool suffix_verb_step2b(SnowballEnv& env) { return delete_suffix(env, ARABIC_AMONG_13, {5}); }

bool suffix_verb_step2c(SnowballEnv& env) { return delete_suffix(env, ARABIC_AMONG_14, {4, 6}); }

bool suffix_noun_step1a(SnowballEnv& env) {
  return delete_suffix(env, ARABIC_AMONG_9, {4, 5, 6});
}

bool suffix_noun_step2a(SnowballEnv& env) { return delete_suffix(env, ARABIC_AMONG_10, {5}); }

bool suffix_noun_step2b(SnowballEnv& env) { return delete_final(env, "ات", 5); }

bool arabic_suffix_verb_step2a(SnowballEnv& env, ArabicContext&) {
  return delete_suffix(env, ARABIC_AMONG_12, {4, 5, 6, 6});
}

bool arabic_suffix_noun_step2c1(SnowballEnv& env, ArabicContext&) {
  return delete_final(env, "ت", 4);
}

bool suffix_verb(SnowballEnv& env, ArabicContext& ctx) {
  if (!ctx.is_verb) return false;
  if (suffix_verb_step1(env)) {
    while (suffix_verb_step1(env)) {
    }
    if (!arabic_suffix_verb_step2a(env, ctx)) suffix_verb_step2c(env);
    return true;
  }
  return suffix_verb_step2b(env) || arabic_suffix_verb_step2a(env, ctx);
}

bool noun_step2(SnowballEnv& env, ArabicContext& ctx) {
  return suffix_noun_step2a(env) || suffix_noun_step2b(env) ||
         arabic_suffix_noun_step2c1(env, ctx);
}

// The first choice that succeeds; one that fails keeps the deletions it
// made (the final noon of step 1b).
bool noun_suffix_choice(SnowballEnv& env, ArabicContext& ctx) {
  if (delete_final(env, "ة", 4)) return true;  // step 2c2
  if (!ctx.is_defined && suffix_noun_step1a(env)) {
    noun_step2(env, ctx);
    return true;
  }
  if (delete_final(env, "ن", 6) && noun_step2(env, ctx)) return true;  // step 1b
  if (!ctx.is_defined && suffix_noun_step2a(env)) return true;
  return suffix_noun_step2b(env);
}

// Step 3 must apply after whatever the choice did.
bool suffix_noun(SnowballEnv& env, ArabicContext& ctx) {
  noun_suffix_choice(env, ctx);
  return delete_final(env, "ي", 3);
}

void alef_maksura(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b("ى")) return;
  env.set_bra(env.cursor());
  env.slice_from("ي");
}

void suffixes(SnowballEnv& env, ArabicContext& ctx) {
  env.set_cursor(0);
  env.enter_backward_mode();
  if (!suffix_verb(env, ctx) && !suffix_noun(env, ctx)) alef_maksura(env);
  env.leave_backward_mode();
}

// The prefix steps search at the cursor; one that applies leaves the cursor
// after its replacement (where a deleted prefix began), one that does not
// puts it back.

void prefix_step1(SnowballEnv& env) {
  const int32_t c = env.cursor();
  env.set_bra(c);
  const int32_t among_var = env.find_among(ARABIC_AMONG_4);
  if (among_var == 0 || chars(env) <= 3) {
    env.set_cursor(c);
    return;
  }
  env.set_ket(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("أ"); break;
    case 2: env.slice_from("آ"); break;
    case 3: env.slice_from("ا"); break;
    case 4: env.slice_from("إ"); break;
  }
}

void prefix_step2(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.eq_s("فا") || env.eq_s("وا")) {
    env.set_cursor(c);
    return;
  }
  env.set_bra(c);
  if (env.find_among(ARABIC_AMONG_5) == 0 || chars(env) <= 3) {
    env.set_cursor(c);
    return;
  }
  env.set_ket(env.cursor());
  env.slice_del();
}

bool prefix_step3a(SnowballEnv& env) {
  const int32_t c = env.cursor();
  env.set_bra(c);
  const int32_t among_var = env.find_among(ARABIC_AMONG_3);
  if (!((among_var == 1 && chars(env) > 5) || (among_var == 2 && chars(env) > 4))) {
    env.set_cursor(c);
    return false;
  }
  env.set_ket(env.cursor());
  env.slice_del();
  return true;
}

bool prefix_step3b(SnowballEnv& env) {
  const int32_t c = env.cursor();
  env.set_bra(c);
  const int32_t among_var = env.find_among(ARABIC_AMONG_6);
  if (among_var == -1) return true;  // ba- stays and bars the verb prefixes
  if (among_var == 0 || chars(env) <= 3) {
    env.set_cursor(c);
    return false;
  }
  env.set_ket(env.cursor());
  switch (among_var) {
    case 1: env.slice_del(); break;
    case 2: env.slice_from("ب"); break;
    case 3: env.slice_from("ك"); break;
  }
  return true;
}

void prefix_step3_verb(SnowballEnv& env) {
  const int32_t c = env.cursor();
  env.set_bra(c);
  const int32_t among_var = env.find_among(ARABIC_AMONG_7);
  if (among_var == 0 || chars(env) <= 4) {
    env.set_cursor(c);
    return;
  }
  env.set_ket(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("ي"); break;
    case 2: env.slice_from("ت"); break;
    case 3: env.slice_from("ن"); break;
    case 4: env.slice_from("أ"); break;
  }
}

void prefix_step4_verb(SnowballEnv& env) {
  const int32_t c = env.cursor();
  env.set_bra(c);
  if (env.find_among(ARABIC_AMONG_8) == 0 || chars(env) <= 4) {
    env.set_cursor(c);
    return;
  }
  env.set_ket(env.cursor());
  env.slice_from("است");
}

void prefixes(SnowballEnv& env, ArabicContext& ctx) {
  env.set_cursor(0);
  prefix_step1(env);
  prefix_step2(env);
  if (prefix_step3a(env) || prefix_step3b(env)) return;
  if (!ctx.is_verb) return;
  prefix_step3_verb(env);
  prefix_step4_verb(env);
}

void fold_hamza(SnowballEnv& env) {
  env.set_cursor(0);
  env.enter_backward_mode();
  env.set_ket(env.cursor());
  if (env.find_among_b(ARABIC_AMONG_1) != 0) {
    env.set_bra(env.cursor());
    env.slice_from("ء");
  }
  env.leave_backward_mode();

  replace_all(env, ARABIC_AMONG_2, kCarrierStarts, kCarrierLetters);
}

}  // namespace

bool stem_arabic(SnowballEnv& env) {
  ArabicContext ctx;
  check_article(env, ctx);
  normalize(env);
  suffixes(env, ctx);
  prefixes(env, ctx);
  fold_hamza(env);
  return true;
}

}  // namespace tesk
