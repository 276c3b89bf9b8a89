// The "ta" stemmer: removes Tamil question and pronoun prefixes, then
// question, common, case, plural, command and tense endings from the end,
// and after most of them mends the consonant cluster the removal left
// (tamil_fix_ending). A word of four chars or fewer is only mended.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct TamilContext {
  // The case-ending step changed the word: only then does a final த்த்
  // become ம்.
  bool case_suffix_found = false;
};

constexpr auto TAMIL_AMONG_0 = make_among({
    {"வோ", 1}, {"வொ", 2}, {"வு", 3}, {"வூ", 4},
});
static_assert(TAMIL_AMONG_0.size() == 4);

constexpr auto TAMIL_AMONG_1 = make_among({
    {"க"}, {"ங"}, {"ச"}, {"ஞ"}, {"த"}, {"ந"}, {"ப"}, {"ம"}, {"ய"}, {"வ"},
});
static_assert(TAMIL_AMONG_1.size() == 10);

constexpr auto TAMIL_AMONG_2 = make_among_b({
    {"ீ"}, {"ை"}, {"ி"},
});
static_assert(TAMIL_AMONG_2.size() == 3);

constexpr auto TAMIL_AMONG_3 = make_among_b({
    {"ீ"}, {"ு"}, {"ூ"}, {"ெ"}, {"ே"}, {"ை"}, {"ா"}, {"ி"},
});
static_assert(TAMIL_AMONG_3.size() == 8);

constexpr auto TAMIL_AMONG_4 = make_among_b({
    {"ை", 1}, {"்", 1}, {"", 2},
});
static_assert(TAMIL_AMONG_4.size() == 3);

constexpr auto TAMIL_AMONG_5 = make_among_b({
    {"ந்த்", 1}, {"ந்", 1}, {"வ்", 1}, {"ந்த", 1}, {"ய", 1}, {"வ", 1}, {"ய்", 2}, {"ட்க்", 3},
    {"ட்ப்", 3}, {"ற்க்", 4}, {"ன்ற்", 4}, {"ட்ட்", 5}, {"த்த்", 6}, {"ுக்", 7}, {"ுக்க்", 7},
    {"னு", 8}, {"ங்", 9},
});
static_assert(TAMIL_AMONG_5.size() == 17);

constexpr auto TAMIL_AMONG_6 = make_among_b({
    {"க"}, {"ச"}, {"ட"}, {"த"}, {"ப"}, {"ற"},
});
static_assert(TAMIL_AMONG_6.size() == 6);

constexpr auto TAMIL_AMONG_7 = make_among_b({
    {"ஞ"}, {"ண"}, {"ந"}, {"ன"}, {"ம"}, {"ய"}, {"ர"}, {"ல"}, {"ள"}, {"ழ"}, {"வ"},
});
static_assert(TAMIL_AMONG_7.size() == 11);

constexpr auto TAMIL_AMONG_8 = make_among_b({
    {"ீ"}, {"ு"}, {"ூ"}, {"ெ"}, {"ே"}, {"ை"}, {"்"}, {"ா"}, {"ி"},
});
static_assert(TAMIL_AMONG_8.size() == 9);

constexpr auto TAMIL_AMONG_9 = make_among({
    {"அ"}, {"இ"}, {"உ"},
});
static_assert(TAMIL_AMONG_9.size() == 3);

constexpr auto TAMIL_AMONG_10 = make_among_b({
    {"ுங்கள்", 1}, {"ற்கள்", 2}, {"ட்கள்", 3}, {"கள்", 4},
});
static_assert(TAMIL_AMONG_10.size() == 4);

constexpr auto TAMIL_AMONG_11 = make_among_b({
    {"ே"}, {"ோ"}, {"ா"},
});
static_assert(TAMIL_AMONG_11.size() == 3);

constexpr auto TAMIL_AMONG_12 = make_among_b({
    {"பி"}, {"வி"},
});
static_assert(TAMIL_AMONG_12.size() == 2);

constexpr auto TAMIL_AMONG_13 = make_among_b({
    {"ென்று", 1}, {"ுடை", 1}, {"ில்லை", 1}, {"ுடன்", 1}, {"ெனும்", 1}, {"ிடம்", 1}, {"ென", 1},
    {"ுடைய", 1}, {"ாகிய", 1}, {"ுள்ள", 1}, {"ாகி", 1}, {"ின்றி", 1}, {"ல்ல", 2}, {"பட்டு", 3},
    {"விட்டு", 3}, {"படு", 3}, {"விடு", 3}, {"பட்டது", 3}, {"ெல்லாம்", 3}, {"பட்ட", 3},
    {"பட்டண", 3}, {"தான", 3}, {"படிதான", 3}, {"குரிய", 3}, {"படி", 3}, {"பற்றி", 3},
});
static_assert(TAMIL_AMONG_13.size() == 26);

constexpr auto TAMIL_AMONG_14 = make_among_b({
    {"னை", 1}, {"கண்", 1}, {"முன்", 1}, {"மேற்", 1}, {"மேல்", 1}, {"கீழ்", 1}, {"ொடு", 2},
    {"ோடு", 2}, {"ிருந்து", 2}, {"ின்று", 2}, {"ுடை", 2}, {"ிற்", 2}, {"ாமல்", 2}, {"ால்", 2},
    {"ில்", 2}, {"ுள்", 2}, {"விட", 2}, {"ின்", 3}, {"ிடம்", 4}, {"ல்", 5}, {"து", 6}, {"ீ", 7},
});
static_assert(TAMIL_AMONG_14.size() == 22);

constexpr auto TAMIL_AMONG_15 = make_among_b({
    {"அ"}, {"ஆ"}, {"இ"}, {"ஈ"}, {"உ"}, {"ஊ"}, {"எ"}, {"ஏ"}, {"ஐ"}, {"ஒ"}, {"ஓ"}, {"ஔ"},
});
static_assert(TAMIL_AMONG_15.size() == 12);

constexpr auto TAMIL_AMONG_16 = make_among_b({
    {"படு", 1}, {"ிற்று", 1}, {"னை", 1}, {"வை", 1}, {"னென்", 1}, {"னன்", 1}, {"பன்", 1},
    {"னான்", 1}, {"மின்", 1}, {"கும்", 1}, {"தும்", 1}, {"றும்", 1}, {"னம்", 1}, {"பம்", 1},
    {"னர்", 1}, {"பர்", 1}, {"வர்", 1}, {"னார்", 1}, {"மார்", 1}, {"கொண்டிர்", 1}, {"னள்", 1},
    {"பள்", 1}, {"வள்", 1}, {"னாள்", 1}, {"க", 1}, {"த", 1}, {"ன", 1}, {"ப", 1}, {"ய", 1},
    {"வன்", 2}, {"து", 3}, {"ான்", 4}, {"ேன்", 5}, {"டும்", 5}, {"ெம்", 5}, {"ேம்", 5}, {"ோம்", 5},
    {"ாம்", 5}, {"ாய்", 5}, {"ீர்", 5}, {"ீயர்", 5}, {"ார்", 5}, {"னிர்", 5}, {"ாள்", 5}, {"ா", 5},
    {"கு", 6},
});
static_assert(TAMIL_AMONG_16.size() == 46);

constexpr auto TAMIL_AMONG_17 = make_among_b({
    {"கின்ற்"}, {"ாநின்ற்"}, {"கிற்"}, {"கின்ற"}, {"ாநின்ற"}, {"கிற"},
});
static_assert(TAMIL_AMONG_17.size() == 6);
constexpr std::string_view kVirama = "்";

// The whole word has more than `n` chars. A char takes one to four bytes,
// so the byte length alone decides for most words.
bool more_chars_than(const SnowballEnv& env, int32_t n) {
  if (env.length() > 4 * n) return true;
  if (env.length() <= n) return false;
  return env.char_count() > n;
}

// At the cursor: வோ, வொ, வு and வூ become the independent vowels ஓ, ஒ, உ
// and ஊ.
void tamil_fix_va_start(SnowballEnv& env) {
  if (env.limit() - env.cursor() < 6) return;
  env.set_bra(env.cursor());
  const int32_t among_var = env.find_among(TAMIL_AMONG_0);
  if (among_var == 0) return;
  env.set_ket(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("ஓ"); break;
    case 2: env.slice_from("ஒ"); break;
    case 3: env.slice_from("உ"); break;
    case 4: env.slice_from("ஊ"); break;
  }
}

// The rows of TAMIL_AMONG_5 at the end of the word: true when one of them
// was changed, false when its action passes to the final-virama rules.
bool fix_cluster(SnowballEnv& env, const TamilContext& ctx) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(TAMIL_AMONG_5);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      env.slice_del();
      return true;
    case 2:
      if (env.find_among_b(TAMIL_AMONG_2) == 0) return false;
      env.slice_del();
      return true;
    case 3: env.slice_from("ள்"); return true;
    case 4: env.slice_from("ல்"); return true;
    case 5: env.slice_from("டு"); return true;
    case 6:
      if (!ctx.case_suffix_found || env.eq_s_b("ை")) return false;
      env.slice_from("ம்");
      return true;
    case 7: env.slice_from(kVirama); return true;
    case 8:
      if (env.find_among_b(TAMIL_AMONG_3) != 0) return false;
      env.slice_del();
      return true;
    case 9:
      // After ை or ் the ங் goes; anywhere else, the empty row included,
      // it becomes ம்.
      if (env.find_among_b(TAMIL_AMONG_4) == 1) {
        env.slice_del();
      } else {
        env.slice_from("ம்");
      }
      return true;
  }
  return false;
}

// A final virama and the consonant (or consonant pair) before it.
bool fix_final_virama(SnowballEnv& env) {
  env.set_ket(env.cursor());
  if (!env.eq_s_b(kVirama)) return false;
  const int32_t before_virama = env.cursor();
  if (env.find_among_b(TAMIL_AMONG_6) != 0) {
    const int32_t letter = env.cursor();
    // A doubled hard consonant goes as a whole.
    if (env.eq_s_b(kVirama) && env.find_among_b(TAMIL_AMONG_6) != 0) {
      env.set_bra(env.cursor());
    } else {
      env.set_bra(letter);
    }
    env.slice_del();
    return true;
  }
  env.set_cursor(before_virama);
  if (env.find_among_b(TAMIL_AMONG_7) != 0) {
    env.set_bra(env.cursor());
    if (env.eq_s_b(kVirama)) {
      env.slice_del();
      return true;
    }
  }
  env.set_cursor(before_virama);
  if (env.find_among_b(TAMIL_AMONG_8) != 0) {
    env.set_bra(before_virama);
    env.slice_del();
    return true;
  }
  return false;
}

// Mends the end of the word after a removal. Runs from the cursor, which
// its callers put at the start of the word; true when it changed the word.
bool tamil_fix_ending(SnowballEnv& env, const TamilContext& ctx) {
  if (!more_chars_than(env, 3)) return false;
  env.enter_backward_mode();
  if (!fix_cluster(env, ctx)) {
    env.set_cursor(env.limit());
    if (!fix_final_virama(env)) return false;
  }
  env.leave_backward_mode();
  return true;
}

void repeat_fix_ending(SnowballEnv& env, const TamilContext& ctx) {
  do {
    env.set_cursor(0);
  } while (tamil_fix_ending(env, ctx));
  env.set_cursor(0);
}

bool more_than_4_chars(const SnowballEnv& env) { return more_chars_than(env, 4); }

// The word ends in a row of `table`, which becomes the slice; its result.
template <size_t N>
int32_t ending(SnowballEnv& env,
               const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(table);
  if (among_var != 0) env.set_bra(env.cursor());
  return among_var;
}

bool ending(SnowballEnv& env, std::string_view text) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (!env.eq_s_b(text)) return false;
  env.set_bra(env.cursor());
  return true;
}

// எ + consonant + ் at the start: the question prefix.
void remove_question_prefix(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  if (!env.eq_s("எ") || env.find_among(TAMIL_AMONG_1) == 0 || !env.eq_s(kVirama)) return;
  env.set_ket(env.cursor());
  env.slice_del();
  env.set_cursor(0);
  tamil_fix_va_start(env);
}

// அ, இ or உ + consonant + ் at the start: the pronoun prefix.
void remove_pronoun_prefix(SnowballEnv& env) {
  env.set_cursor(0);
  env.set_bra(0);
  if (env.find_among(TAMIL_AMONG_9) == 0 || env.find_among(TAMIL_AMONG_1) == 0 ||
      !env.eq_s(kVirama)) {
    return;
  }
  env.set_ket(env.cursor());
  env.slice_del();
  env.set_cursor(0);
  tamil_fix_va_start(env);
}

void remove_question_suffix(SnowballEnv& env, const TamilContext& ctx) {
  if (!more_than_4_chars(env)) return;
  if (ending(env, TAMIL_AMONG_11) != 0) env.slice_from(kVirama);
  repeat_fix_ending(env, ctx);
}

void remove_um(SnowballEnv& env, const TamilContext& ctx) {
  if (!more_than_4_chars(env) || !ending(env, "ும்")) return;
  env.slice_from(kVirama);
  env.set_cursor(0);
  tamil_fix_ending(env, ctx);
}

void remove_common_word_ending(SnowballEnv& env, const TamilContext& ctx) {
  if (!more_than_4_chars(env)) return;
  switch (ending(env, TAMIL_AMONG_13)) {
    case 1:
      env.slice_from(kVirama);
      break;
    case 2:
      if (env.find_among_b(TAMIL_AMONG_3) != 0) return;
      env.slice_from(kVirama);
      break;
    case 3:
      env.slice_del();
      break;
    default:
      return;
  }
  repeat_fix_ending(env, ctx);
}

// The rows of TAMIL_AMONG_14: true when one of them was changed.
bool remove_case_row(SnowballEnv& env) {
  switch (ending(env, TAMIL_AMONG_14)) {
    case 1:
      env.slice_del();
      return true;
    case 2:
      env.slice_from(kVirama);
      return true;
    case 3:
      if (env.eq_s_b("ம")) return false;
      env.slice_from(kVirama);
      return true;
    case 4:
      if (!more_chars_than(env, 6)) return false;
      env.slice_from(kVirama);
      return true;
    case 5:
      if (env.find_among_b(TAMIL_AMONG_3) != 0) return false;
      env.slice_from(kVirama);
      return true;
    case 6:
      if (env.find_among_b(TAMIL_AMONG_3) != 0) return false;
      env.slice_del();
      return true;
    case 7:
      env.slice_from("ி");
      return true;
  }
  return false;
}

// A final ை after anything but a hard consonant, or after a doubled one.
bool remove_final_ai(SnowballEnv& env) {
  if (!ending(env, "ை")) return false;
  if (env.find_among_b(TAMIL_AMONG_6) != 0 && !env.eq_s_b(kVirama)) return false;
  env.slice_from(kVirama);
  return true;
}

void remove_case_suffix(SnowballEnv& env, TamilContext& ctx) {
  ctx.case_suffix_found = false;
  if (!more_than_4_chars(env) || env.length() < 3) return;
  if (!remove_case_row(env) && !remove_final_ai(env)) return;
  ctx.case_suffix_found = true;
  if (ending(env, "ின்")) env.slice_from(kVirama);
  repeat_fix_ending(env, ctx);
}

void remove_plural_suffix(SnowballEnv& env) {
  if (env.length() <= 8 || !ending(env, kVirama)) return;
  switch (ending(env, TAMIL_AMONG_10)) {
    case 1:
      env.slice_from(env.find_among_b(TAMIL_AMONG_6) != 0 ? "ுங்" : kVirama);
      break;
    case 2: env.slice_from("ல்"); break;
    case 3: env.slice_from("ள்"); break;
    case 4: env.slice_del(); break;
  }
}

void remove_command_suffix(SnowballEnv& env) {
  if (more_than_4_chars(env) && ending(env, TAMIL_AMONG_12) != 0) env.slice_del();
}

// One pass of the tense step: true when it changed the word.
bool remove_tense_suffix(SnowballEnv& env) {
  bool changed = false;
  switch (ending(env, TAMIL_AMONG_16)) {
    case 1:
      env.slice_del();
      changed = true;
      break;
    case 2:
      if (env.find_among_b(TAMIL_AMONG_15) != 0) break;
      env.slice_del();
      changed = true;
      break;
    case 3:
      if (env.find_among_b(TAMIL_AMONG_3) != 0) break;
      env.slice_del();
      changed = true;
      break;
    case 4:
      if (env.eq_s_b("ச")) break;
      env.slice_from(kVirama);
      changed = true;
      break;
    case 5:
      env.slice_from(kVirama);
      changed = true;
      break;
    case 6:
      if (!env.eq_s_b(kVirama)) break;
      env.slice_del();
      changed = true;
      break;
  }
  if (ending(env, TAMIL_AMONG_17) != 0) {
    env.slice_del();
    changed = true;
  }
  return changed;
}

// Passes go on while they change the word; each, even one that finds
// nothing, ends by mending the end of the word.
void remove_tense_suffixes(SnowballEnv& env, const TamilContext& ctx) {
  bool changed = true;
  while (changed && more_than_4_chars(env)) {
    changed = remove_tense_suffix(env);
    repeat_fix_ending(env, ctx);
  }
}

}  // namespace

bool stem_tamil(SnowballEnv& env) {
  TamilContext ctx;
  env.set_cursor(0);
  tamil_fix_ending(env, ctx);
  env.set_cursor(0);
  if (!more_than_4_chars(env)) return false;
  remove_question_prefix(env);
  remove_pronoun_prefix(env);
  remove_question_suffix(env, ctx);
  remove_um(env, ctx);
  remove_common_word_ending(env, ctx);
  remove_case_suffix(env, ctx);
  remove_plural_suffix(env);
  remove_command_suffix(env);
  remove_tense_suffixes(env, ctx);
  env.set_cursor(0);
  return true;
}

}  // namespace tesk
