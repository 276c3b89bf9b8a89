// The "eo" stemmer: writes the x-system and accented letters in their
// Esperanto form (words with foreign letters stop there), restores elided
// endings, keeps pronouns, correlatives, numerals and uninflected words
// whole, and otherwise removes one grammatical ending.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct EsperantoContext {
  bool foreign = false;
};

constexpr Grouping kVowel = grouping<"aeiou">;
constexpr Grouping kAou = grouping<"aou">;
constexpr Grouping kDigit = grouping<"0123456789">;

constexpr auto ESPERANTO_AMONG_0 = make_among({
    {"cx", 1}, {"gx", 2}, {"hx", 3}, {"jx", 4}, {"sx", 5}, {"ux", 6}, {"á", 7}, {"é", 8}, {"í", 9},
    {"ó", 10}, {"ú", 11}, {"q", 12}, {"w", 12}, {"x", 12}, {"y", 12}, {"-", 13}, {"", 14},
});
static_assert(ESPERANTO_AMONG_0.size() == 17);

constexpr auto ESPERANTO_AMONG_1 = make_among({{"as"}, {"i"}, {"is"}, {"os"}, {"u"}, {"us"}});
static_assert(ESPERANTO_AMONG_1.size() == 6);

constexpr auto ESPERANTO_AMONG_2 = make_among_b({
    {"ci"}, {"gi"}, {"hi"}, {"li"}, {"ili"}, {"ŝli"}, {"mi"}, {"ni"}, {"oni"}, {"ri"}, {"si"},
    {"vi"}, {"ivi"}, {"ĝi"}, {"ŝi"}, {"iŝi"}, {"malŝi"},
});
static_assert(ESPERANTO_AMONG_2.size() == 17);

constexpr auto ESPERANTO_AMONG_3 = make_among_b({
    {"amb"}, {"bald"}, {"malbald"}, {"morg"}, {"postmorg"}, {"adi"}, {"hodi"}, {"ank"}, {"ĉirk"},
    {"tutĉirk"}, {"presk"}, {"almen"}, {"apen"}, {"hier"}, {"antaŭhier"}, {"malgr"}, {"ankor"},
    {"kontr"}, {"anstat"}, {"kvaz"},
});
static_assert(ESPERANTO_AMONG_3.size() == 20);

constexpr auto ESPERANTO_AMONG_4 = make_among_b({{"aliu"}, {"unu"}});
static_assert(ESPERANTO_AMONG_4.size() == 2);

constexpr auto ESPERANTO_AMONG_5 = make_among_b({
    {"aha"}, {"haha"}, {"haleluja"}, {"hola"}, {"hosana"}, {"maltra"}, {"hura"}, {"ĥaĥa"}, {"ekde"},
    {"elde"}, {"disde"}, {"ehe"}, {"maltre"}, {"dirlididi"}, {"malpli"}, {"malĉi"}, {"malkaj"},
    {"amen"}, {"tamen"}, {"oho"}, {"maltro"}, {"minus"}, {"uhu"}, {"muu"},
});
static_assert(ESPERANTO_AMONG_5.size() == 24);

constexpr auto ESPERANTO_AMONG_6 = make_among_b({{"tri"}, {"du"}, {"unu"}});
static_assert(ESPERANTO_AMONG_6.size() == 3);

constexpr auto ESPERANTO_AMONG_7 = make_among_b({{"dek"}, {"cent"}});
static_assert(ESPERANTO_AMONG_7.size() == 2);

constexpr auto ESPERANTO_AMONG_8 = make_among_b({
    {"k"}, {"kelk"}, {"nen"}, {"t"}, {"mult"}, {"samt"}, {"ĉ"},
});
static_assert(ESPERANTO_AMONG_8.size() == 7);

constexpr auto ESPERANTO_AMONG_9 = make_among_b({
    {"j", 1}, {"n", 1}, {"jn", 1}, {"a"}, {"e"}, {"i"}, {"aj"}, {"oj"}, {"an"}, {"en"}, {"ajn"},
    {"ojn"}, {"on"}, {"o"}, {"as"}, {"is"}, {"os"}, {"us"}, {"u"},
});
static_assert(ESPERANTO_AMONG_9.size() == 19);

// Backward: the cursor is at the start of the word or after a hyphen. A
// hyphen is stepped over.
bool at_word_start(SnowballEnv& env) {
  return env.cursor() == env.limit_backward() || env.eq_s_b("-");
}

// Step 1. Returns false when the word holds a foreign letter after its last
// hyphen: such a word is not stemmed further.
constexpr AmongStarts kCanonicalStarts = among_starts(ESPERANTO_AMONG_0);

bool canonical_form(SnowballEnv& env, EsperantoContext& ctx) {
  ctx.foreign = false;
  env.set_cursor(0);
  while (true) {
    if (env.skip_unstarted_char(kCanonicalStarts)) continue;  // most letters
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(ESPERANTO_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("ĉ"); break;
      case 2: env.slice_from("ĝ"); break;
      case 3: env.slice_from("ĥ"); break;
      case 4: env.slice_from("ĵ"); break;
      case 5: env.slice_from("ŝ"); break;
      case 6: env.slice_from("ŭ"); break;
      case 7: env.slice_from("a"); ctx.foreign = true; break;
      case 8: env.slice_from("e"); ctx.foreign = true; break;
      case 9: env.slice_from("i"); ctx.foreign = true; break;
      case 10: env.slice_from("o"); ctx.foreign = true; break;
      case 11: env.slice_from("u"); ctx.foreign = true; break;
      case 12: ctx.foreign = true; break;
      case 13: ctx.foreign = false; break;
      default:
        if (env.cursor() >= env.limit()) return !ctx.foreign;
        env.next_char();
        break;
    }
  }
}

// Step 2: 'st followed by a verb ending is est-.
void initial_apostrophe(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  if (!env.eq_s("'")) return;
  env.set_ket(env.cursor());
  if (!env.eq_s("st")) return;
  if (env.find_among(ESPERANTO_AMONG_1) == 0 || env.cursor() != env.limit()) return;
  env.slice_from("e");
}

// Step 3: a personal pronoun, with an optional accusative n (removed).
bool pronoun(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  env.eq_s_b("n");
  env.set_bra(env.cursor());
  if (env.find_among_b(ESPERANTO_AMONG_2) == 0 || !at_word_start(env)) return false;
  env.slice_del();
  return true;
}

// Step 4: an elided final vowel, written as an apostrophe, comes back.
void final_apostrophe(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b("'")) return;
  env.set_bra(env.cursor());
  const int32_t stem_end = env.cursor();
  if (env.eq_s_b("l") && env.cursor() == env.limit_backward()) {
    env.slice_from("a");
    return;
  }
  env.set_cursor(stem_end);
  if (env.eq_s_b("un") && env.cursor() == env.limit_backward()) {
    env.slice_from("u");
    return;
  }
  env.set_cursor(stem_end);
  if (env.find_among_b(ESPERANTO_AMONG_3) != 0 && at_word_start(env)) {
    env.slice_from("aŭ");
    return;
  }
  env.slice_from("o");
}

// Step 5: a correlative (ki-, ti-, ĉi-, neni-, ... with -e, -a, -o, -u and
// their j and n forms) keeps its stem and loses only j and n.
bool correlative(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  env.set_bra(env.cursor());
  const int32_t end = env.cursor();
  env.eq_s_b("n");
  env.set_bra(env.cursor());
  if (!env.eq_s_b("e")) {
    env.set_cursor(end);
    env.eq_s_b("n");
    env.eq_s_b("j");
    env.set_bra(env.cursor());
    if (!env.in_grouping_b(kAou)) return false;
  }
  if (!env.eq_s_b("i")) return false;
  env.find_among_b(ESPERANTO_AMONG_8);  // the beginning may be empty
  if (!at_word_start(env)) return false;
  env.slice_del();
  return true;
}

// Step 6.
bool uninflected(SnowballEnv& env) {
  env.set_cursor(env.limit());
  return env.find_among_b(ESPERANTO_AMONG_5) != 0 && at_word_start(env);
}

// Step 7: dektri, centdu, ...
bool merged_numeral(SnowballEnv& env) {
  env.set_cursor(env.limit());
  return env.find_among_b(ESPERANTO_AMONG_6) != 0 && env.find_among_b(ESPERANTO_AMONG_7) != 0;
}

// Step 8: unu and aliu keep their u and lose j and n.
bool ujn_pronoun(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  env.eq_s_b("n");
  env.eq_s_b("j");
  env.set_bra(env.cursor());
  if (env.find_among_b(ESPERANTO_AMONG_4) == 0 || !at_word_start(env)) return false;
  env.slice_del();
  return true;
}

// Step 9: two vowels, a hyphen after the first char, or a digit.
bool long_enough(SnowballEnv& env) {
  env.set_cursor(env.limit());
  if (env.go_out_grouping_b(kVowel)) {
    env.prev_char();
    if (env.go_out_grouping_b(kVowel)) return true;
  }
  const std::string& word = env.current();
  const size_t hyphen = word.rfind('-');
  if (hyphen != std::string::npos && hyphen != 0) return true;
  env.set_cursor(env.limit());
  return env.go_out_grouping_b(kDigit);
}

// Step 10.
void standard_ending(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(ESPERANTO_AMONG_9);
  if (among_var == 0) return;
  const int32_t start = env.cursor();
  if (among_var == 1) {
    // A lone j or n ends only a number or a hyphenated form: 3jn, x-n.
    if (!env.eq_s_b("-") && !env.in_grouping_b(kDigit)) return;
    env.set_cursor(start);
  }
  env.eq_s_b("-");
  env.set_bra(env.cursor());
  env.slice_del();
}

}  // namespace

bool stem_esperanto(SnowballEnv& env) {
  EsperantoContext ctx;
  if (!canonical_form(env, ctx)) return true;
  initial_apostrophe(env);
  env.set_cursor(0);
  env.enter_backward_mode();
  if (pronoun(env)) return true;
  final_apostrophe(env);
  if (correlative(env) || uninflected(env) || merged_numeral(env) || ujn_pronoun(env)) {
    return true;
  }
  if (!long_enough(env)) return true;
  standard_ending(env);
  return true;
}

}  // namespace tesk
