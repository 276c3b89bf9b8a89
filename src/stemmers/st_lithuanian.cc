// The "lt" stemmer: the Snowball Lithuanian stemmer. It settles a few
// endings that clash with others, removes one inflectional ending from R1,
// then derivational ones from R1 for as long as any matches, and undoes the
// softening of t and d before an ending.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct LithuanianContext {
  // Start of R1, set by mark_regions and read by delete_in_r1.
  int32_t p1 = 0;
};

// Vowels, including the Lithuanian letters with ogonek and dot.
constexpr Grouping kV = grouping<"aeiouyąėęįūų">;

// Endings whose stem would otherwise be cut short.
constexpr auto LITHUANIAN_AMONG_2 = make_among_b({
    {"aite", 1}, {"aitės", 1},
    {"uote", 2}, {"uotės", 2},
    {"ėjime", 3},
    {"esiu", 4},
    {"asius", 5},
    {"avime", 6},
    {"ojime", 7},
    {"okate", 8}, {"okatės", 8},
});
// fix_conflicts rewrites each of these into a longer form, such as ėjime into ėjimas. The
// inflectional pass can then take as from it in R1 instead of cutting the stem short.
static_assert(LITHUANIAN_AMONG_2.size() == 11);

// Inflectional endings.
constexpr auto LITHUANIAN_AMONG_0 = make_among_b({
    {"a"}, {"ia"}, {"osna"}, {"iosna"}, {"uosna"}, {"iuosna"}, {"ysna"}, {"ėsna"}, {"e"},
    {"ie"}, {"enie"}, {"oje"}, {"ioje"}, {"uje"}, {"iuje"}, {"yje"}, {"enyje"}, {"ėje"},
    {"ame"}, {"iame"}, {"sime"}, {"ome"}, {"ėme"}, {"tumėme"}, {"ose"}, {"iose"}, {"uose"},
    {"iuose"}, {"yse"}, {"enyse"}, {"ėse"}, {"ate"}, {"iate"}, {"ite"}, {"kite"}, {"site"},
    {"ote"}, {"tute"}, {"ėte"}, {"tumėte"}, {"i"}, {"ai"}, {"iai"}, {"ei"}, {"tumei"}, {"ki"},
    {"imi"}, {"umi"}, {"iumi"}, {"si"}, {"asi"}, {"iasi"}, {"esi"}, {"iesi"}, {"siesi"},
    {"isi"}, {"aisi"}, {"eisi"}, {"tumeisi"}, {"uisi"}, {"osi"}, {"ėjosi"}, {"uosi"},
    {"iuosi"}, {"siuosi"}, {"usi"}, {"ausi"}, {"čiausi"}, {"ąsi"}, {"ėsi"}, {"ųsi"}, {"tųsi"},
    {"ti"}, {"enti"}, {"inti"}, {"oti"}, {"ioti"}, {"uoti"}, {"iuoti"}, {"auti"}, {"iauti"},
    {"yti"}, {"ėti"}, {"telėti"}, {"inėti"}, {"terėti"}, {"ui"}, {"iui"}, {"eniui"}, {"oj"},
    {"ėj"}, {"k"}, {"am"}, {"iam"}, {"iem"}, {"im"}, {"sim"}, {"om"}, {"tum"}, {"ėm"},
    {"tumėm"}, {"an"}, {"on"}, {"ion"}, {"un"}, {"iun"}, {"ėn"}, {"o"}, {"io"}, {"enio"},
    {"ėjo"}, {"uo"}, {"s"}, {"as"}, {"ias"}, {"es"}, {"ies"}, {"is"}, {"ais"}, {"iais"},
    {"tumeis"}, {"imis"}, {"enimis"}, {"omis"}, {"iomis"}, {"umis"}, {"ėmis"}, {"enis"},
    {"asis"}, {"ysis"}, {"ams"}, {"iams"}, {"iems"}, {"ims"}, {"enims"}, {"oms"}, {"ioms"},
    {"ums"}, {"ėms"}, {"ens"}, {"os"}, {"ios"}, {"uos"}, {"iuos"}, {"us"}, {"aus"}, {"iaus"},
    {"ius"}, {"ys"}, {"enys"}, {"ąs"}, {"iąs"}, {"ės"}, {"amės"}, {"iamės"}, {"imės"},
    {"kimės"}, {"simės"}, {"omės"}, {"ėmės"}, {"tumėmės"}, {"atės"}, {"iatės"}, {"sitės"},
    {"otės"}, {"ėtės"}, {"tumėtės"}, {"ūs"}, {"įs"}, {"tųs"}, {"at"}, {"iat"}, {"it"}, {"sit"},
    {"ot"}, {"ėt"}, {"tumėt"}, {"u"}, {"au"}, {"iau"}, {"čiau"}, {"iu"}, {"eniu"}, {"siu"},
    {"y"}, {"ą"}, {"ią"}, {"ė"}, {"ę"}, {"į"}, {"enį"}, {"ų"}, {"ių"},
});
// Inflectional endings with no result; delete_in_r1 only asks whether one matched in R1.
static_assert(LITHUANIAN_AMONG_0.size() == 193);

// Derivational endings.
constexpr auto LITHUANIAN_AMONG_1 = make_among_b({
    {"ing"}, {"aj"}, {"iaj"}, {"iej"}, {"oj"}, {"ioj"}, {"uoj"}, {"iuoj"}, {"auj"}, {"ąj"},
    {"iąj"}, {"ėj"}, {"ųj"}, {"iųj"}, {"ok"}, {"iok"}, {"iuk"}, {"uliuk"}, {"učiuk"}, {"išk"},
    {"iul"}, {"yl"}, {"ėl"}, {"am"}, {"dam"}, {"jam"}, {"zgan"}, {"ain"}, {"esn"}, {"op"},
    {"iop"}, {"ias"}, {"ies"}, {"ais"}, {"iais"}, {"os"}, {"ios"}, {"uos"}, {"iuos"}, {"aus"},
    {"iaus"}, {"ąs"}, {"iąs"}, {"ęs"}, {"utėait"}, {"ant"}, {"iant"}, {"siant"}, {"int"},
    {"ot"}, {"uot"}, {"iuot"}, {"yt"}, {"ėt"}, {"ykšt"}, {"iau"}, {"dav"}, {"sv"}, {"šv"},
    {"ykšč"}, {"ę"}, {"ėję"},
});
// Derivational endings, deleted one after another for as long as one lies in R1.
static_assert(LITHUANIAN_AMONG_1.size() == 62);

// č gives 1 and becomes t; dž gives 2 and becomes d.
constexpr auto LITHUANIAN_AMONG_3 = make_among_b({{"č", 1}, {"dž", 2}});
static_assert(LITHUANIAN_AMONG_3.size() == 2);

void mark_regions(SnowballEnv& env, LithuanianContext& ctx) {
  // Set to limit by default, so a word with no vowel followed by a non-vowel gets an empty R1.
  ctx.p1 = env.limit();
  env.set_cursor(0);
  // A long word's initial a does not count in the region search.
  if (env.char_count() > 6) env.eq_s("a");
  if (!env.gopast_grouping(kV)) return;
  if (!env.gopast_non_grouping(kV)) return;
  ctx.p1 = env.cursor();
}

void fix_conflicts(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // Runs on the whole word before any R1 test, since the rewritten ending is what the later
  // deletions see.
  const int32_t among_var = env.find_among_b(LITHUANIAN_AMONG_2);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1: env.slice_from("aitė"); break;
    case 2: env.slice_from("uotė"); break;
    case 3: env.slice_from("ėjimas"); break;
    case 4: env.slice_from("esys"); break;
    case 5: env.slice_from("asys"); break;
    case 6: env.slice_from("avimas"); break;
    case 7: env.slice_from("ojimas"); break;
    case 8: env.slice_from("okatė"); break;
  }
}

// Deletes one ending of `table` that lies in R1; false when none does.
template <size_t N>
bool delete_in_r1(SnowballEnv& env, LithuanianContext& ctx,
                  const AmongTable<AmongDirection::kBackward, EmptyContext, N>& table) {
  env.set_cursor(env.limit());
  // The cursor is reset to limit on every call, so each pass of the loop in stem_lithuanian starts
  // from the current end.
  if (env.find_among_b_in_region(ctx.p1, table) == 0) return false;
  env.slice_del();
  return true;
}

void fix_chdz(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(LITHUANIAN_AMONG_3);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  env.slice_from(among_var == 1 ? "t" : "d");
}

void fix_gd(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // Only an exact final gd matches, and g remains.
  if (!env.eq_s_b("gd")) return;
  env.set_bra(env.cursor());
  env.slice_from("g");
}

bool remove_apostrophe(SnowballEnv& env) {
  env.set_cursor(env.limit());
  // Deletes an apostrophe only when it is the word's last char.
  return env.delete_s_b("'");
}

}  // namespace

bool stem_lithuanian(SnowballEnv& env) {
  LithuanianContext ctx;
  mark_regions(env, ctx);
  env.set_cursor(0);
  env.enter_backward_mode();
  fix_conflicts(env);
  delete_in_r1(env, ctx, LITHUANIAN_AMONG_0);
  // A removed inflectional ending can leave č or dž at the end; this step reverts it to t or d.
  fix_chdz(env);
  // The loop ends because every row is non-empty, so each pass shortens the word. It stops at the
  // first pass that finds no derivational ending in R1.
  while (delete_in_r1(env, ctx, LITHUANIAN_AMONG_1)) {
  }
  // Runs again because a derivational deletion can expose a new final č or dž.
  fix_chdz(env);
  fix_gd(env);
  const bool removed = remove_apostrophe(env);
  env.leave_backward_mode();
  // The result is whether that final apostrophe was deleted, not whether any ending was removed.
  return removed;
}

}  // namespace tesk
