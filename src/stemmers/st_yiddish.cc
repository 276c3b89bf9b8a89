// The "yi" stemmer: the Snowball Yiddish stemmer (Hebrew script). It
// folds final letters and the vav and yod digraphs, drops the points, marks
// the past-participle ge- and the infinitive tsu- (after a separable prefix
// too), removes endings from R1 and maps strong-verb forms to their stems.
#include <iterator>
#include <string_view>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct YiddishContext {
  int32_t p1 = 0;
};

// The markers written in place of the participle prefix and the infinitive
// particle; the last step removes them.
constexpr std::string_view kGe = "GE";
constexpr std::string_view kTsu = "TSU";

// Points: deleted in the prelude.
constexpr Grouping kNiked = grouping<
    "\u05B0\u05B1\u05B2\u05B3\u05B4\u05B5\u05B6\u05B7\u05B8\u05B9\u05BB\u05BC\u05BF\u05C1\u05C2">;
constexpr Grouping kVowel = grouping<"אויעױײ">;
constexpr Grouping kConsonant = grouping<"בגדהזחטךכלםמןנסףפץצקרשתװ">;

// Digraphs and final letters.
constexpr auto YIDDISH_AMONG_0 = make_among({
    {"וו", 1}, {"וי", 2}, {"יי", 3}, {"ך", 4}, {"ם", 5}, {"ן", 6}, {"ף", 7}, {"ץ", 8},
});
static_assert(YIDDISH_AMONG_0.size() == 8);

// Separable prefixes.
constexpr auto YIDDISH_AMONG_1 = make_among({
    {"אדורכ", 1}, {"אהינ", 1}, {"אהער", 1}, {"אהײמ", 1}, {"אומ", 1}, {"אונטער", 1},
    {"איבער", 1}, {"אנ", 1}, {"אנט", 1}, {"אנטקעגנ", 1}, {"אנידער", 1}, {"אפ", 1}, {"אפיר", 1},
    {"אקעגנ", 1}, {"אראפ", 1}, {"ארומ", 1}, {"ארונטער", 1}, {"אריבער", 1}, {"ארױס", 1},
    {"ארױפ", 1}, {"ארײנ", 1}, {"אװעק", 1}, {"אױס", 1}, {"אױפ", 1}, {"אײנ", 1}, {"בא", 1},
    {"בײ", 1}, {"דורכ", 1}, {"דער", 1}, {"מיט", 1}, {"נאכ", 1}, {"פאר", 1}, {"פארבײ", 1},
    {"פארױס", 1}, {"פונאנדער", 1}, {"צו", 1}, {"צוזאמענ", 1}, {"צונױפ", 1}, {"צוריק", 1},
    {"צע", 1},
});
static_assert(YIDDISH_AMONG_1.size() == 40);

// Initial clusters that do not count for the region.
constexpr auto YIDDISH_AMONG_2 = make_among({{"דזש"}, {"שטר"}, {"שטש"}, {"שפר"}});
static_assert(YIDDISH_AMONG_2.size() == 4);

// Endings. Results 5 to 31 are strong-verb forms, replaced by
// YIDDISH_STRONG_FORM_STEMS[result - 5].
constexpr auto YIDDISH_AMONG_4 = make_among_b({
    {"ונג", 1}, {"סטו", 1}, {"ט", 1}, {"סט", 1}, {"עט", 1}, {"שאפט", 1}, {"הײט", 1},
    {"קײט", 1}, {"יקײט", 1}, {"לעכ", 1}, {"עלעכ", 1}, {"יזמ", 1}, {"ימ", 1}, {"עמ", 1},
    {"נ", 1}, {"סטנ", 1}, {"יסטנ", 1}, {"עטנ", 1}, {"ענ", 1}, {"עלענ", 1}, {"יזמענ", 1},
    {"ס", 1}, {"עטס", 1}, {"נס", 1}, {"עס", 1}, {"עלעס", 1}, {"ערס", 1}, {"ענערס", 1},
    {"ע", 1}, {"סטע", 1}, {"עטע", 1}, {"עלע", 1}, {"ער", 1}, {"סטער", 1}, {"עטער", 1},
    {"יעס", 2},
    {"ענעמ", 3}, {"ענס", 3}, {"ענע", 3}, {"ענער", 3},
    {"טענעמ", 4}, {"טנ", 4}, {"טס", 4}, {"טנס", 4}, {"טע", 4}, {"טענע", 4}, {"טער", 4},
    {"טענער", 4},
    {"ות", 32},
    {"יסט", 33},
    {"יע", -1},
    {"גאנגענ", 5}, {"גײנ", 5}, {"נומענ", 6}, {"שריבנ", 7}, {"GEמיטנ", 8}, {"GEביטנ", 9},
    {"GEביסנ", 10}, {"װיזנ", 11}, {"טריבנ", 12}, {"GEליטנ", 13}, {"קליבנ", 14}, {"ריבנ", 15},
    {"GEריסנ", 16}, {"שװיגנ", 17}, {"שמיסנ", 18}, {"שניטנ", 19}, {"בונדנ", 20}, {"װוטשנ", 21},
    {"זונגנ", 22}, {"טרונקנ", 23}, {"צװונגנ", 24}, {"שלונגנ", 25}, {"בױגנ", 26}, {"הױבנ", 27},
    {"פארלױרנ", 28}, {"שטאנענ", 29}, {"שװױרנ", 30}, {"בראכט", 31},
});
static_assert(YIDDISH_AMONG_4.size() == 79);

constexpr std::string_view YIDDISH_STRONG_FORM_STEMS[] = {
    "גײ", "נעמ", "שרײב", "מײד", "בײט", "בײס", "װײז", "טרײב", "לײט", "קלײב", "רײב", "רײס",
    "שװײג", "שמײס", "שנײד", "בינד", "װיטש", "זינג", "טרינק", "צװינג", "שלינג", "בײג", "הײב",
    "פארליר", "שטײ", "שװער", "ברענג",
};
static_assert(std::size(YIDDISH_STRONG_FORM_STEMS) == 31 - 5 + 1);

// Strong stems left after an ending of result 3, replaced by
// YIDDISH_STRONG_STEMS[result - 1].
constexpr auto YIDDISH_AMONG_3 = make_among_b({
    {"גאנג", 1}, {"נומ", 2}, {"מיט", 3}, {"ביט", 4}, {"ביס", 5}, {"װיז", 6}, {"טריב", 7},
    {"ליט", 8}, {"קליב", 9}, {"ריב", 10}, {"ריס", 11}, {"שװיג", 12}, {"שמיס", 13},
    {"שניט", 14}, {"שריב", 15}, {"בונד", 16}, {"װוטש", 17}, {"זונג", 18}, {"טרונק", 19},
    {"צװונג", 20}, {"שלונג", 21}, {"בױג", 22}, {"הױב", 23}, {"פארלױר", 24}, {"שטאנ", 25},
    {"שװױר", 26},
});
static_assert(YIDDISH_AMONG_3.size() == 26);

constexpr std::string_view YIDDISH_STRONG_STEMS[] = {
    "גײ", "נעמ", "מײד", "בײט", "בײס", "װײז", "טרײב", "לײט", "קלײב", "רײב", "רײס", "שװײג",
    "שמײס", "שנײד", "שרײב", "בינד", "װיטש", "זינג", "טרינק", "צװינג", "שלינג", "בײג", "הײב",
    "פארליר", "שטײ", "שװער",
};
static_assert(std::size(YIDDISH_STRONG_STEMS) == 26);

// Derivational endings.
constexpr auto YIDDISH_AMONG_5 = make_among_b({
    {"ונג", 1}, {"שאפט", 1}, {"הײט", 1}, {"קײט", 1}, {"יקײט", 1},
    {"ל", 2},
});
static_assert(YIDDISH_AMONG_5.size() == 6);

// Adjective endings, and two words that only look like them.
constexpr auto YIDDISH_AMONG_6 = make_among_b({
    {"יג", 1}, {"יק", 1}, {"דיק", 1}, {"נדיק", 1}, {"ענדיק", 1}, {"ניק", 1}, {"יש", 1},
    {"בליק", -1}, {"גליק", -1},
});
static_assert(YIDDISH_AMONG_6.size() == 9);

constexpr AmongStarts kFoldStarts = among_starts(YIDDISH_AMONG_0);

// Folds the digraphs and final letters from the start of the word: a pair
// before the point that splits it stays two letters.
void fold_letters(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    if (!env.may_match(kFoldStarts)) {
      env.next_char();
      continue;
    }
    const int32_t c = env.cursor();
    env.set_bra(c);
    const int32_t among_var = env.find_among(YIDDISH_AMONG_0);
    if (among_var != 0) {
      env.set_ket(env.cursor());
      const bool kept = (among_var == 1 && env.eq_s("\u05BC")) ||
                        ((among_var == 2 || among_var == 3) && env.eq_s("\u05B4"));
      if (!kept) {
        constexpr std::string_view kFolded[] = {"װ", "ױ", "ײ", "כ", "מ", "נ", "פ", "צ"};
        env.slice_from(kFolded[among_var - 1]);
        env.set_cursor(c);  // search again at the same place
        continue;
      }
    }
    env.set_cursor(c);
    env.next_char();
  }
}

void delete_niked(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.cursor() < env.limit()) {
    env.set_bra(env.cursor());
    if (env.in_grouping(kNiked)) {
      env.set_ket(env.cursor());
      env.slice_del();
    } else {
      env.next_char();
    }
  }
}

// Replaces the `from` that stands at the cursor by the marker `to`; the
// cursor ends after the marker. False, cursor unchanged, when it is not there.
bool mark(SnowballEnv& env, std::string_view from, std::string_view to) {
  const int32_t c = env.cursor();
  if (!env.eq_s(from)) return false;
  env.set_bra(c);
  env.set_ket(env.cursor());
  env.slice_from(to);
  return true;
}

// The word from the cursor to its end is `s`.
bool rest_is(const SnowballEnv& env, std::string_view s) {
  const int32_t at = env.cursor();
  return static_cast<size_t>(env.length() - at) == s.size() && env.find(s, at) == at;
}

// The text at the cursor begins with `s`; the cursor does not move.
bool begins_with(SnowballEnv& env, std::string_view s) {
  const int32_t c = env.cursor();
  const bool found = env.eq_s(s);
  env.set_cursor(c);
  return found;
}

// Marks the participle prefix and the infinitive particle, at the start or
// after a separable prefix, and sets p1 from where the stem begins.
void mark_regions(SnowballEnv& env, YiddishContext& ctx) {
  ctx.p1 = env.limit();
  // ge- before a stem, but not in gelt- or gebn-.
  env.set_cursor(0);
  const bool participle = env.eq_s("גע") && !begins_with(env, "לט") &&
                          !begins_with(env, "בנ") && env.cursor() < env.limit();
  env.set_cursor(0);
  if (participle) mark(env, "גע", kGe);
  const int32_t c0 = env.cursor();

  if (env.find_among(YIDDISH_AMONG_1) == 0 || env.cursor() == env.limit()) {
    env.set_cursor(c0);
  } else {
    // After these the stem only looks marked; the cursor stays after the prefix.
    const bool unmarked = rest_is(env, "צוגנ") || rest_is(env, "צוקט") ||
                          rest_is(env, "צוקנ") || begins_with(env, "געבנ");
    if (!unmarked && !mark(env, "גע", kGe) && !mark(env, "צו", kTsu)) env.set_cursor(c0);
  }

  const int32_t c = env.cursor();
  if (!env.hop(3)) return;
  const int32_t x = env.cursor();
  env.set_cursor(c);
  if (env.find_among(YIDDISH_AMONG_2) == 0) env.set_cursor(c);
  const int32_t stem = env.cursor();
  if (env.in_grouping(kConsonant) && env.in_grouping(kConsonant) &&
      env.in_grouping(kConsonant)) {
    ctx.p1 = env.cursor();
    return;
  }
  env.set_cursor(stem);
  if (!env.gopast_grouping(kVowel)) return;
  if (!env.go_in_grouping(kVowel)) return;
  ctx.p1 = std::max(env.cursor(), x);
}

void remove_ending(SnowballEnv& env, YiddishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(YIDDISH_AMONG_4);
  if (among_var == 0) return;
  const int32_t start = env.cursor();
  env.set_bra(start);
  const bool in_r1 = start >= ctx.p1;
  switch (among_var) {
    case 1:
      if (in_r1) env.slice_del();
      break;
    case 2:
      if (in_r1) env.slice_from("יע");
      break;
    case 32:
      if (in_r1) env.slice_from("ה");
      break;
    case 3: {
      if (!in_r1) break;
      env.slice_del();
      env.set_cursor(env.limit());
      env.set_ket(env.cursor());
      const int32_t stem = env.find_among_b(YIDDISH_AMONG_3);
      if (stem == 0) break;
      env.set_bra(env.cursor());
      env.slice_from(YIDDISH_STRONG_STEMS[stem - 1]);
      break;
    }
    case 4:
      if (in_r1) {
        env.slice_del();
      } else {
        env.slice_from("ט");
      }
      // brakht-, with or without ge-, is the participle of brengen.
      env.set_cursor(start);
      if (env.eq_s_b("בראכ")) {
        env.eq_s_b("גע");
        env.set_bra(env.cursor());
        env.set_ket(start);
        env.slice_from("ברענג");
      }
      break;
    case 33: {
      env.set_cursor(start);
      if (env.eq_s_b("ג") || env.eq_s_b("ש")) {
        const int32_t tet = env.ket() - static_cast<int32_t>(std::string_view("ט").size());
        if (ctx.p1 <= tet) env.slice_from("יס");
      } else if (in_r1) {
        env.slice_del();
      }
      break;
    }
    case -1:
      break;
    default:
      env.slice_from(YIDDISH_STRONG_FORM_STEMS[among_var - 5]);
      break;
  }
}

void remove_derivational(SnowballEnv& env, YiddishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(YIDDISH_AMONG_5);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (env.cursor() < ctx.p1) return;
  if (among_var == 2 && !env.in_grouping_b(kConsonant)) return;
  env.slice_del();
}

void remove_adjective(SnowballEnv& env, YiddishContext& ctx) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(YIDDISH_AMONG_6) != 1) return;
  env.set_bra(env.cursor());
  if (env.cursor() >= ctx.p1) env.slice_del();
}

void remove_markers(SnowballEnv& env) {
  env.set_cursor(env.limit());
  while (env.cursor() > env.limit_backward()) {
    env.set_ket(env.cursor());
    const char last = env.at(env.cursor() - 1);
    if ((last == 'E' && env.eq_s_b(kGe)) || (last == 'U' && env.eq_s_b(kTsu))) {
      env.set_bra(env.cursor());
      env.slice_del();
    } else {
      env.prev_char();
    }
  }
}

}  // namespace

bool stem_yiddish(SnowballEnv& env) {
  YiddishContext ctx;
  fold_letters(env);
  delete_niked(env);
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  remove_ending(env, ctx);
  remove_derivational(env, ctx);
  remove_adjective(env, ctx);
  remove_markers(env);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
