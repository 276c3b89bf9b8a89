// The "de" stemmer: the Snowball German stemmer. A prelude marks u and y
// between vowels and respells ß and the ae, oe, ue digraphs; three backward
// steps remove inflexional and derivational endings inside the regions, and
// a postlude drops the marks and the umlauts.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct GermanContext {
  int32_t p1 = 0;
  int32_t p2 = 0;
};

constexpr Grouping kV = grouping<"aeiouyäöü">;
constexpr Grouping kSEnding = grouping<"bdfghklmnrt">;
constexpr Grouping kStEnding = grouping<"bdfghklmnt">;
// U is the u marked by the prelude.
constexpr Grouping kEtEnding = grouping<"Udfgklmnrstzä">;

constexpr auto GERMAN_AMONG_0 = make_among({
    {"ß", 1}, {"ae", 2}, {"oe", 3}, {"ue", 4}, {"qu"}, {"", 5},
});
static_assert(GERMAN_AMONG_0.size() == 6);

constexpr auto GERMAN_AMONG_1 = make_among({
    {"Y", 1}, {"U", 2}, {"ü", 2}, {"ä", 3}, {"ö", 4}, {"", 5},
});
static_assert(GERMAN_AMONG_1.size() == 6);

constexpr auto GERMAN_AMONG_2 = make_among_b({
    {"em", 1}, {"erinnen", 2}, {"erin", 2}, {"ern", 2}, {"er", 2}, {"e", 3}, {"en", 3}, {"es", 3},
    {"s", 4}, {"ln", 5}, {"lns", 5},
});
static_assert(GERMAN_AMONG_2.size() == 11);

constexpr auto GERMAN_AMONG_4 = make_among_b({
    {"en", 1}, {"er", 1}, {"est", 1}, {"st", 2}, {"et", 3},
});
static_assert(GERMAN_AMONG_4.size() == 5);

constexpr auto GERMAN_AMONG_3 = make_among_b({{"tick"}, {"plan"}, {"geordn"}, {"intern"}, {"tr"}});
static_assert(GERMAN_AMONG_3.size() == 5);

constexpr auto GERMAN_AMONG_6 = make_among_b({
    {"end", 1}, {"ung", 1}, {"ig", 2}, {"ik", 2}, {"isch", 2}, {"lich", 3}, {"heit", 3},
    {"keit", 4},
});
static_assert(GERMAN_AMONG_6.size() == 8);

constexpr auto GERMAN_AMONG_5 = make_among_b({{"ig", 1}, {"lich", 1}});
static_assert(GERMAN_AMONG_5.size() == 2);

constexpr auto GERMAN_AMONG_7 = make_among_b({{"'", 1}, {"'sch", 1}, {"'s", 1}});
static_assert(GERMAN_AMONG_7.size() == 3);

// A u or y between two vowels becomes U or Y, so that it counts as a
// consonant when the regions are found.
void mark_u_and_y(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    const int32_t c = env.cursor();
    if (env.in_grouping(kV)) {
      const int32_t after_vowel = env.cursor();
      env.set_bra(after_vowel);
      if (env.eq_s("u")) {
        env.set_ket(env.cursor());
        if (env.in_grouping(kV)) {
          env.slice_from("U");
          env.set_cursor(c);  // the next test starts at the same vowel
          continue;
        }
      }
      env.set_cursor(after_vowel);
      if (env.eq_s("y")) {
        env.set_ket(env.cursor());
        if (env.in_grouping(kV)) {
          env.slice_from("Y");
          env.set_cursor(c);
          continue;
        }
      }
    }
    env.set_cursor(c);
    env.next_char();
  }
  env.set_cursor(0);
}

// The searches at every char skip the chars that start no row.
constexpr AmongStarts kRespellStarts = among_starts(GERMAN_AMONG_0);
constexpr AmongStarts kPostludeStarts = among_starts(GERMAN_AMONG_1);

void respell(SnowballEnv& env) {
  env.set_cursor(0);
  while (true) {
    if (env.skip_unstarted_char(kRespellStarts)) continue;
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(GERMAN_AMONG_0);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("ss"); break;
      case 2: env.slice_from("ä"); break;
      case 3: env.slice_from("ö"); break;
      case 4: env.slice_from("ü"); break;
      case 5:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
      default:  // qu: stepped over as it is
        break;
    }
  }
}

// gopast v, then gopast non-v.
bool gopast_v_non_v(SnowballEnv& env) {
  return env.gopast_grouping(kV) && env.gopast_non_grouping(kV);
}

void mark_regions(SnowballEnv& env, GermanContext& ctx) {
  ctx.p1 = env.limit();
  ctx.p2 = env.limit();
  env.set_cursor(0);
  if (!env.hop(3)) return;
  const int32_t x = env.cursor();
  env.set_cursor(0);
  if (!gopast_v_non_v(env)) return;
  ctx.p1 = std::max(env.cursor(), x);
  // R2 is found from where R1 was found, not from the raised p1.
  if (gopast_v_non_v(env)) ctx.p2 = env.cursor();
}

// Each backward step starts at the end of the word. A step's ending must lie
// in its region, but the longest ending decides even when it does not.

void step_1(SnowballEnv& env, const GermanContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(GERMAN_AMONG_2);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1:
      if (!env.eq_s_b("syst")) env.slice_del();
      break;
    case 2:
      env.slice_del();
      break;
    case 3:
      env.slice_del();
      env.set_ket(env.cursor());
      if (env.eq_s_b("s")) {
        env.set_bra(env.cursor());
        if (env.eq_s_b("nis")) env.slice_del();
      }
      break;
    case 4:
      if (env.in_grouping_b(kSEnding)) env.slice_del();
      break;
    case 5:
      env.slice_from("l");
      break;
  }
}

bool german_hop_back_3(SnowballEnv& env) { return env.hop_back(3); }

void step_2(SnowballEnv& env, const GermanContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(GERMAN_AMONG_4);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return;
  switch (among_var) {
    case 1:
      env.slice_del();
      break;
    case 2:
      if (env.in_grouping_b(kStEnding) && german_hop_back_3(env)) env.slice_del();
      break;
    case 3: {
      const int32_t start = env.cursor();
      if (!env.in_grouping_b(kEtEnding)) return;
      env.set_cursor(start);
      if (env.find_among_b(GERMAN_AMONG_3) != 0) return;  // planet, ticket, ...
      env.slice_del();
      break;
    }
  }
}

void step_3(SnowballEnv& env, const GermanContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(GERMAN_AMONG_6);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p2) return;
  switch (among_var) {
    case 1: {
      env.slice_del();
      env.set_ket(env.cursor());
      if (!env.eq_s_b("ig")) return;
      env.set_bra(env.cursor());
      const int32_t start = env.cursor();
      if (env.eq_s_b("e")) return;
      env.set_cursor(start);
      if (env.cursor() >= ctx.p2) env.slice_del();
      break;
    }
    case 2: {
      const int32_t start = env.cursor();
      if (env.eq_s_b("e")) return;
      env.set_cursor(start);
      env.slice_del();
      break;
    }
    case 3:
      env.slice_del();
      env.set_ket(env.cursor());
      if (!env.eq_s_b("er") && !env.eq_s_b("en")) return;
      env.set_bra(env.cursor());
      if (env.cursor() >= ctx.p1) env.slice_del();
      break;
    case 4:
      env.slice_del();
      env.set_ket(env.cursor());
      if (env.find_among_b(GERMAN_AMONG_5) == 0) return;
      env.set_bra(env.cursor());
      if (env.cursor() >= ctx.p2) env.slice_del();
      break;
  }
}

// A final apostrophe, 's or 'sch after at least two chars.
void step_4(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(GERMAN_AMONG_7) == 0) return;
  env.set_bra(env.cursor());
  if (env.hop_back(2)) env.slice_del();
}

void postlude(SnowballEnv& env) {
  env.set_cursor(0);
  while (true) {
    if (env.skip_unstarted_char(kPostludeStarts)) continue;
    env.set_bra(env.cursor());
    const int32_t among_var = env.find_among(GERMAN_AMONG_1);
    env.set_ket(env.cursor());
    switch (among_var) {
      case 1: env.slice_from("y"); break;
      case 2: env.slice_from("u"); break;
      case 3: env.slice_from("a"); break;
      case 4: env.slice_from("o"); break;
      default:
        if (env.cursor() >= env.limit()) return;
        env.next_char();
        break;
    }
  }
}

}  // namespace

bool stem_german(SnowballEnv& env) {
  GermanContext ctx;
  mark_u_and_y(env);
  respell(env);
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  step_1(env, ctx);
  step_2(env, ctx);
  step_3(env, ctx);
  step_4(env);
  env.leave_backward_mode();
  postlude(env);
  return true;
}

}  // namespace tesk
