// The "pl" stemmer: a light Polish suffix stripper. Past the first two
// chars it removes a conditional particle from R1 and then one verb, noun or
// adjective ending; a word that lost no ending has a final ć, ń, ś or ź
// folded to its plain letter.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct PolishContext {
  int32_t p1 = 0;
};

constexpr Grouping kV = grouping<"aeiouyóąę">;

// The row's match starts in R1 (the search has put the cursor at its start).
bool polish_cond_in_r1(SnowballEnv& env, PolishContext& ctx) { return env.cursor() >= ctx.p1; }

// Conditional particles.
constexpr auto POLISH_AMONG_0 = make_among_b({
    {"by", 1}, {"bym", 1}, {"byś", 1}, {"byście", 1}, {"byśmy", 1},
});
static_assert(POLISH_AMONG_0.size() == 5);

// Endings; the noun rows hold only in R1.
constexpr auto POLISH_AMONG_2 = make_among_b<PolishContext>({
    {"a", 1, polish_cond_in_r1}, {"ia", 1, polish_cond_in_r1}, {"e", 1, polish_cond_in_r1},
    {"ie", 1, polish_cond_in_r1}, {"ach", 1, polish_cond_in_r1},
    {"iach", 1, polish_cond_in_r1}, {"i", 1, polish_cond_in_r1}, {"ami", 1, polish_cond_in_r1},
    {"iami", 1, polish_cond_in_r1}, {"owi", 1, polish_cond_in_r1},
    {"iowi", 1, polish_cond_in_r1}, {"em", 1, polish_cond_in_r1},
    {"iem", 1, polish_cond_in_r1}, {"om", 1, polish_cond_in_r1}, {"iom", 1, polish_cond_in_r1},
    {"o", 1, polish_cond_in_r1}, {"u", 1, polish_cond_in_r1}, {"iu", 1, polish_cond_in_r1},
    {"ów", 1, polish_cond_in_r1}, {"ą", 1, polish_cond_in_r1}, {"ią", 1, polish_cond_in_r1},
    {"ąca", 1}, {"ająca", 1}, {"sza", 1}, {"iejsza", 1}, {"ała", 1}, {"iała", 1}, {"iła", 1},
    {"ąc", 1}, {"ając", 1}, {"ące", 1}, {"ające", 1}, {"cie", 1}, {"acie", 1}, {"ecie", 1},
    {"icie", 1}, {"ajcie", 1}, {"aliście", 1}, {"ieliście", 1}, {"iliście", 1}, {"ałyście", 1},
    {"iałyście", 1}, {"iłyście", 1}, {"sze", 1}, {"iejsze", 1}, {"ali", 1}, {"ieli", 1},
    {"ili", 1}, {"aj", 1}, {"am", 1}, {"ałam", 1}, {"iałam", 1}, {"iłam", 1}, {"ałem", 1},
    {"iałem", 1}, {"iłem", 1}, {"ało", 1}, {"iało", 1}, {"iło", 1}, {"amy", 1}, {"emy", 1},
    {"imy", 1}, {"aliśmy", 1}, {"ieliśmy", 1}, {"iliśmy", 1}, {"ałyśmy", 1}, {"iałyśmy", 1},
    {"iłyśmy", 1}, {"ały", 1}, {"iały", 1}, {"iły", 1}, {"asz", 1}, {"esz", 1}, {"isz", 1},
    {"ał", 1}, {"iał", 1}, {"ił", 1}, {"ącą", 1}, {"ającą", 1}, {"ają", 1}, {"iejszą", 1},
    {"ać", 1}, {"ieć", 1}, {"ić", 1}, {"ąć", 1}, {"aść", 1}, {"eść", 1}, {"ę", 1}, {"ałaś", 1},
    {"iałaś", 1}, {"iłaś", 1}, {"ałeś", 1}, {"iałeś", 1}, {"iłeś", 1},
    {"sząca", 2}, {"szące", 2}, {"szącą", 2}, {"szę", 2},
    {"szą", 3},
    {"liście", 4}, {"łyście", 4}, {"liśmy", 4}, {"łyśmy", 4}, {"łaś", 4}, {"łeś", 4},
    {"ich", 5}, {"ych", 5}, {"imi", 5}, {"ymi", 5}, {"ej", 5}, {"iej", 5}, {"im", 5},
    {"ym", 5}, {"ego", 5}, {"iego", 5}, {"emu", 5}, {"iemu", 5}, {"y", 5},
});
static_assert(POLISH_AMONG_2.size() == 118);

// What an adjective ending may leave behind.
constexpr auto POLISH_AMONG_1 = make_among_b({
    {"ąc", 1}, {"ając", 1}, {"sz", 1}, {"iejsz", 1}, {"sząc", 2},
});
static_assert(POLISH_AMONG_1.size() == 5);

constexpr auto POLISH_AMONG_3 = make_among_b({{"ć", 1}, {"ń", 2}, {"ś", 3}, {"ź", 4}});
static_assert(POLISH_AMONG_3.size() == 4);

void mark_regions(SnowballEnv& env, PolishContext& ctx) {
  ctx.p1 = env.limit();
  env.set_cursor(0);
  if (!env.gopast_grouping(kV)) return;
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = env.cursor();
}

void remove_particle(SnowballEnv& env, PolishContext& ctx) {
  env.set_cursor(env.limit());
  if (env.find_among_b_in_region(ctx.p1, POLISH_AMONG_0) == 0) return;
  env.slice_del();
}

// True when an ending matched (whether or not the word then changed).
bool remove_ending(SnowballEnv& env, PolishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(POLISH_AMONG_2, ctx);
  if (among_var == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      env.slice_del();
      break;
    case 2:
      env.slice_from("s");
      break;
    case 3:
      if (env.cursor() >= ctx.p1) {
        env.slice_del();
      } else {
        env.slice_from("s");
      }
      break;
    case 4:
      env.slice_from("ł");
      break;
    case 5:
      env.slice_del();
      env.set_ket(env.cursor());
      switch (env.find_among_b(POLISH_AMONG_1)) {
        case 1:
          env.set_bra(env.cursor());
          env.slice_del();
          break;
        case 2:
          env.set_bra(env.cursor());
          env.slice_from("s");
          break;
      }
      break;
  }
  // A possessive apostrophe the ending leaves at the end ("chomsky'ego").
  env.set_ket(env.cursor());
  if (env.eq_s_b("'")) {
    env.set_bra(env.cursor());
    env.slice_del();
  }
  return true;
}

bool fold_final_letter(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(POLISH_AMONG_3);
  if (among_var == 0 || env.cursor() == 0) return false;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("c"); break;
    case 2: env.slice_from("n"); break;
    case 3: env.slice_from("s"); break;
    case 4: env.slice_from("z"); break;
  }
  return true;
}

}  // namespace

bool stem_polish(SnowballEnv& env) {
  PolishContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  if (env.hop(2)) {
    // No rule of these two reaches into the first two chars.
    env.enter_backward_mode();
    remove_particle(env, ctx);
    const bool removed = remove_ending(env, ctx);
    env.leave_backward_mode();
    if (removed) return true;
  }
  env.set_cursor(0);
  env.enter_backward_mode();
  const bool folded = fold_final_letter(env);
  env.leave_backward_mode();
  return folded;
}

}  // namespace tesk
