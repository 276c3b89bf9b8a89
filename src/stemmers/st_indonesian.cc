// The "id" stemmer: removes a particle, a possessive pronoun, a first- or
// second-order prefix and a derivational suffix, in that order, as long as
// the word keeps more than two vowels.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// prefix: 0 none, 1 di-/me-/ter- forms, 2 pe(r)-, 3 ke-/pe(N)- forms,
// 4 be(r)-. measure: the vowels the word still has.
struct IndonesianContext {
  int32_t prefix = 0;
  int32_t measure = 0;
};

constexpr Grouping kVowel = grouping<"aeiou">;

constexpr auto INDONESIAN_AMONG_0 = make_among_b({{"kah", 1}, {"lah", 1}, {"pun", 1}});
static_assert(INDONESIAN_AMONG_0.size() == 3);

constexpr auto INDONESIAN_AMONG_1 = make_among_b({{"nya", 1}, {"ku", 1}, {"mu", 1}});
static_assert(INDONESIAN_AMONG_1.size() == 3);

constexpr auto INDONESIAN_AMONG_2 = make_among_b({{"an", 1}, {"i", 2}});
static_assert(INDONESIAN_AMONG_2.size() == 2);

constexpr auto INDONESIAN_AMONG_3 = make_among({
    {"di", 1}, {"me", 1}, {"meng", 1}, {"ter", 1}, {"men", 2}, {"ke", 3}, {"peng", 3}, {"pen", 4},
    {"mem", 5}, {"pem", 6},
});
static_assert(INDONESIAN_AMONG_3.size() == 10);

constexpr auto INDONESIAN_AMONG_4 = make_among({{"pe", 1}, {"be", 2}});
static_assert(INDONESIAN_AMONG_4.size() == 2);

// Forward from the cursor; bra there.
bool indonesian_remove_second_order_prefix(SnowballEnv& env, IndonesianContext& ctx) {
  env.set_bra(env.cursor());
  const int32_t among_var = env.find_among(INDONESIAN_AMONG_4);
  if (among_var == 0) return false;
  const int32_t after = env.cursor();
  env.set_ket(after);
  if (env.eq_s("r")) {  // per-, ber-
    env.set_ket(env.cursor());
    ctx.prefix = among_var == 1 ? 2 : 4;
  } else {
    env.set_cursor(after);
    if (env.eq_s("l") && env.eq_s("ajar")) {  // pelajar, belajar
      env.set_ket(after + 1);
      if (among_var == 2) ctx.prefix = 4;
    } else if (among_var == 1) {
      ctx.prefix = 2;
    } else {
      env.set_cursor(after);
      if (!env.out_grouping(kVowel) || !env.eq_s("er")) return false;
      ctx.prefix = 4;
    }
  }
  env.slice_del();
  --ctx.measure;
  return true;
}

// Backward from the end; ket there.
bool indonesian_remove_suffix(SnowballEnv& env, IndonesianContext& ctx) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(INDONESIAN_AMONG_2);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  if (among_var == 1) {
    if (ctx.prefix != 2 && ctx.prefix != 3 && env.eq_s_b("k")) {
      env.set_bra(env.cursor());
    } else if (ctx.prefix == 1) {
      return false;
    }
  } else {
    if (ctx.prefix > 2) return false;
    if (env.eq_s_b("s")) return false;
  }
  env.slice_del();
  --ctx.measure;
  return true;
}

// Backward from the end: the particles and possessives.
bool remove_ending(SnowballEnv& env, IndonesianContext& ctx,
                   const AmongTable<AmongDirection::kBackward, EmptyContext, 3>& table) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(table) == 0) return false;
  env.set_bra(env.cursor());
  env.slice_del();
  --ctx.measure;
  return true;
}

// After men- or pen-: y and a vowel make the pair an s (menyapu: sapu).
void nasal_n(SnowballEnv& env) {
  const int32_t after = env.cursor();
  if (env.eq_s("y")) {
    const int32_t y = env.cursor();
    if (env.in_grouping(kVowel)) {
      env.set_cursor(y);
      env.set_ket(y);
      env.slice_from("s");
      return;
    }
  }
  env.set_cursor(after);
  env.slice_del();
}

// After mem- or pem-: before a vowel the m stands for a p (memakai: pakai).
void nasal_m(SnowballEnv& env) {
  const int32_t after = env.cursor();
  const bool vowel = env.in_grouping(kVowel);
  env.set_cursor(after);
  if (vowel) {
    env.slice_from("p");
  } else {
    env.slice_del();
  }
}

// The first-order prefix at the start, with bra there and ket after it;
// false when there is none. The cursor is left after what replaced it.
bool remove_first_order_prefix(SnowballEnv& env, IndonesianContext& ctx) {
  env.set_cursor(0);
  env.set_bra(0);
  const int32_t among_var = env.find_among(INDONESIAN_AMONG_3);
  if (among_var == 0) return false;
  env.set_ket(env.cursor());
  switch (among_var) {
    case 1: env.slice_del(); ctx.prefix = 1; break;
    case 2: nasal_n(env); ctx.prefix = 1; break;
    case 3: env.slice_del(); ctx.prefix = 3; break;
    case 4: nasal_n(env); ctx.prefix = 3; break;
    case 5: ctx.prefix = 1; nasal_m(env); break;
    case 6: ctx.prefix = 3; nasal_m(env); break;
  }
  --ctx.measure;
  return true;
}

}  // namespace

bool stem_indonesian(SnowballEnv& env) {
  IndonesianContext ctx;
  env.set_cursor(0);
  while (env.gopast_grouping(kVowel)) ++ctx.measure;
  if (ctx.measure < 3) return true;
  env.set_cursor(0);
  env.enter_backward_mode();
  remove_ending(env, ctx, INDONESIAN_AMONG_0);
  if (ctx.measure < 3) return true;
  remove_ending(env, ctx, INDONESIAN_AMONG_1);
  if (ctx.measure < 3) return true;
  env.leave_backward_mode();

  if (remove_first_order_prefix(env, ctx)) {
    const int32_t stem_start = env.cursor();
    if (ctx.measure > 2) {
      env.enter_backward_mode();
      const bool removed = indonesian_remove_suffix(env, ctx);
      env.leave_backward_mode();
      env.set_cursor(stem_start);
      if (removed && ctx.measure > 2) indonesian_remove_second_order_prefix(env, ctx);
    }
    return true;
  }
  env.set_cursor(0);
  indonesian_remove_second_order_prefix(env, ctx);
  if (ctx.measure > 2) {
    env.set_cursor(0);
    env.enter_backward_mode();
    indonesian_remove_suffix(env, ctx);
    env.leave_backward_mode();
  }
  return true;
}

}  // namespace tesk
