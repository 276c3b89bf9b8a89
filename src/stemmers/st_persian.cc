// The "fa" stemmer: a light Persian stemmer. It folds Arabic letter variants
// to their Persian forms, strips the progressive prefix mi- (noting that the
// word is a verb), and then removes plural, adjective and verb endings in
// passes until none applies, sparing listed words and endings.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct PersianContext {
  int32_t p1 = 0;
  bool verb_prefix = false;
};

constexpr std::string_view kZwnj = "\u200C";

// Letter variants: Arabic kaf and yeh, teh marbuta and heh goal, alef and
// waw with hamza. Spaces and zero-width joiners go; any other char stays.
constexpr auto PERSIAN_AMONG_0 = make_among({
    {"ك", 1},
    {"ي", 2}, {"ئ", 2},
    {"ة", 3}, {"ہ", 3},
    {"أ", 4}, {"إ", 4},
    {"ؤ", 5},
    {" ", 6}, {"\u200D", 6},
    {"", 7},
});
static_assert(PERSIAN_AMONG_0.size() == 11);

// The progressive prefixes, negated and plain, each joined by a ZWNJ.
constexpr auto PERSIAN_AMONG_1 = make_among({{"نمی\u200C", 1}, {"می\u200C", 2}});
static_assert(PERSIAN_AMONG_1.size() == 2);

// Words that only look inflected.
constexpr auto PERSIAN_AMONG_3 = make_among_b({
    {"گیلان"}, {"آلمان"}, {"مسلمان"}, {"سلیمان"}, {"ایمان"}, {"پیمان"}, {"ساختمان"}, {"رمان"},
    {"قهرمان"}, {"کرمان"}, {"درمان"}, {"همزمان"}, {"سازمان"}, {"آسمان"}, {"یونان"}, {"لبنان"},
    {"اصفهان"}, {"پایان"}, {"بیان"}, {"جریان"}, {"امکان"}, {"آذربایجان"}, {"همدان"},
    {"خاندان"}, {"زندان"}, {"میزان"}, {"آتشفشان"}, {"نشان"}, {"ایشان"}, {"پریشان"}, {"کهکشان"},
    {"درخشان"}, {"سلطان"},
});
static_assert(PERSIAN_AMONG_3.size() == 33);

// Endings that end the stemming.
constexpr auto PERSIAN_AMONG_2 = make_among_b({
    {"وان"}, {"ستان"}, {"ران"}, {"سان"},
});
static_assert(PERSIAN_AMONG_2.size() == 4);

// Broken plurals.
constexpr auto PERSIAN_AMONG_4 = make_among_b({
    {"اخبار", 1},
    {"اساتید", 2},
});
static_assert(PERSIAN_AMONG_4.size() == 2);

// Noun and adjective endings.
constexpr auto PERSIAN_AMONG_5 = make_among_b({
    {"ام", 1}, {"ین", 1}, {"ترین", 1}, {"ان", 1}, {"یان", 1}, {"بان", 1}, {"گان", 1},
    {"انه", 1}, {"گاه", 1}, {"انی", 1}, {"یی", 1}, {"های", 1}, {"گی", 1}, {"ها", 1},
    {"ناک", 1}, {"یت", 1}, {"ات", 1}, {"مند", 1}, {"وار", 1}, {"گار", 1}, {"اش", 1},
    {"تر", 2},
});
static_assert(PERSIAN_AMONG_5.size() == 22);

// Copula endings.
constexpr auto PERSIAN_AMONG_6 = make_among_b({
    {"یم", 1}, {"ایم", 1}, {"ای", 1}, {"است", 1}, {"اند", 1}, {"ید", 1}, {"اید", 1}, {"اس", 1},
});
static_assert(PERSIAN_AMONG_6.size() == 8);

// Verb endings.
constexpr auto PERSIAN_AMONG_7 = make_among_b({
    {"م", 1}, {"یم", 1}, {"ام", 1}, {"د", 1}, {"اند", 1}, {"ید", 1},
    {"رفتیم", 2}, {"رفتم", 2}, {"رفتی", 2}, {"رفتاند", 2}, {"رفتید", 2},
    {"ان", 3}, {"نده", 3},
    {"ده", 4},
    {"ته", 5},
});
static_assert(PERSIAN_AMONG_7.size() == 15);

constexpr AmongStarts kVariantStarts = among_starts(PERSIAN_AMONG_0);

void normalize(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    if (!env.may_match(kVariantStarts)) {
      env.next_char();  // what the empty row does
      continue;
    }
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(PERSIAN_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("ک"); break;
      case 2: env.slice_from("ی"); break;
      case 3: env.slice_from("ه"); break;
      case 4: env.slice_from("ا"); break;
      case 5: env.slice_from("و"); break;
      case 6: env.slice_del(); break;
      default: env.next_char(); break;  // the empty row
    }
  }
}

void verb_prefix(SnowballEnv& env, PersianContext& ctx) {
  env.set_cursor(0);
  env.set_bra(0);
  const int32_t among_var = env.find_among(PERSIAN_AMONG_1);
  if (among_var == 0) return;
  env.set_ket(env.cursor());
  if (!env.hop(2)) return;  // too short a verb to take a prefix
  ctx.verb_prefix = true;
  if (among_var == 2) env.slice_del();  // mi- goes, nemi- stays
}

void delete_zwnj(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    env.set_bra(env.cursor());
    if (env.eq_s(kZwnj)) {
      env.set_ket(env.cursor());
      env.slice_del();
    } else {
      env.next_char();
    }
  }
}

// One pass over the end of the word; false when the stemming stops.
bool remove_ending(SnowballEnv& env, PersianContext& ctx) {
  const int32_t end = env.limit();
  env.set_cursor(end);
  if (env.find_among_b(PERSIAN_AMONG_3) != 0 && env.cursor() == 0) return false;
  env.set_cursor(end);
  if (env.find_among_b(PERSIAN_AMONG_2) != 0) return false;

  env.set_cursor(end);
  env.set_ket(end);
  int32_t among_var = env.find_among_b(PERSIAN_AMONG_4);
  if (among_var != 0) {
    env.set_bra(env.cursor());
    env.slice_from(among_var == 1 ? "خبر" : "استاد");
    return true;
  }

  env.set_cursor(end);
  among_var = env.find_among_b_in_region(ctx.p1, PERSIAN_AMONG_5);
  // -tar goes only when it starts after p1, not at it.
  if (among_var == 1 || (among_var == 2 && env.cursor() > ctx.p1)) {
    env.slice_del();
    return true;
  }

  env.set_cursor(end);
  if (env.find_among_b(PERSIAN_AMONG_6) != 0 && env.cursor() >= ctx.p1) {
    env.set_bra(env.cursor());
    env.slice_del();
    return true;
  }

  env.set_cursor(end);
  among_var = env.find_among_b(PERSIAN_AMONG_7);
  env.set_bra(env.cursor());
  const bool in_r1 = env.cursor() >= ctx.p1;
  switch (among_var) {
    case 1:
      if (!ctx.verb_prefix || !in_r1) return false;
      env.slice_del();
      return true;
    case 2:
      env.slice_from("رفت");
      return true;
    case 3:
      if (!in_r1) return false;
      env.slice_del();
      return true;
    case 4:
      if (env.cursor() == 0) return false;
      env.slice_from("د");
      return true;
    case 5:
      if (env.cursor() == 0) return false;
      env.slice_from("ت");
      return true;
    default:
      return false;
  }
}

}  // namespace

bool stem_persian(SnowballEnv& env) {
  PersianContext ctx;
  normalize(env);
  verb_prefix(env, ctx);
  delete_zwnj(env);
  env.set_cursor(0);
  ctx.p1 = env.hop(3) ? env.cursor() : env.limit();
  env.set_cursor(0);
  env.enter_backward_mode();
  // Every pass that goes on has shortened the word.
  while (remove_ending(env, ctx)) {
  }
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
