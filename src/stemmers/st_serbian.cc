// The "sr" stemmer: the Snowball Serbian stemmer. Cyrillic is transliterated
// to Latin first, so both scripts give the same (Latin) stems; then the
// prelude respells ije, je and dj, and three backward steps replace or
// remove endings. Words written without any of č ć đ š ž also get the
// endings that are spelled without diacritics.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// Carries what mark_regions measures on the finished Latin word to the three backward steps, which
// only read it. stem_serbian builds a fresh instance on each call, so one word's values never
// reach the next.
struct SerbianContext {
  // Byte offset where region R1 begins. Steps 2 and 3 refuse any ending whose start lies before
  // it, and step 1 ignores it. The 0 here never reaches a step, because mark_regions first sets it
  // to the limit and then may move it earlier. It is measured before step 1 runs and is not
  // updated when step 1 changes the length of the ending.
  int32_t p1 = 0;
  // Set only when no letter of kSa occurs anywhere in the word after transliteration and the
  // prelude. A Cyrillic ч (by then č) or a dj turned into đ therefore clears it. While it is
  // false, rows of steps 1 and 2 marked without_diacritics_only still match but are not applied.
  bool no_diacritics = false;
};

// The five vowels. mark_regions starts R1 just past the first of them, or past the next non-vowel
// when the word opens with a vowel.
constexpr Grouping kV = grouping<"aeiou">;
// The five letters with diacritics. One occurrence anywhere in the word is enough to make
// no_diacritics false.
constexpr Grouping kSa = grouping<"čćđšž">;
// Plain consonants and those with diacritics. respell_between_consonants requires one of these
// directly before and directly after the text it rewrites.
constexpr Grouping kCa = grouping<"bcdfghjklmnprstvzčćđšž">;
// A grouping with only r in it. mark_regions uses it to find an r that may start R1 before the
// first vowel, as in words with no vowel near the front.
constexpr Grouping kRg = grouping<"r">;

// The text that replaces a match, by result (result 1 is row 0), and
// whether it applies only while the word has no diacritics.
struct Replacement {
  // Text written over the matched ending, from bra to ket. It may be longer or shorter than the
  // match: step 1 turns "lozima" into "loga", and step 2 turns "skijima" into "sk".
  std::string_view text;
  // When true, the row still matches but its text is written only if ctx.no_diacritics is set.
  // Otherwise step 1 leaves the word as it was, and step 2 reports no change so that step 3 runs
  // instead.
  bool without_diacritics_only;
};

// Cyrillic to Latin: each row's result selects its Latin text.
constexpr auto SERBIAN_AMONG_0 = make_among({
    {"а", 1}, {"б", 2}, {"в", 3}, {"г", 4}, {"д", 5}, {"ђ", 6}, {"е", 7}, {"ж", 8}, {"з", 9},
    {"и", 10}, {"ј", 11}, {"к", 12}, {"л", 13}, {"љ", 14}, {"м", 15}, {"н", 16}, {"њ", 17},
    {"о", 18}, {"п", 19}, {"р", 20}, {"с", 21}, {"т", 22}, {"ћ", 23}, {"у", 24}, {"ф", 25},
    {"х", 26}, {"ц", 27}, {"ч", 28}, {"џ", 29}, {"ш", 30},
});
// Together with the assert on kLatin, keeps results 1 to 30 and the 30 Latin texts in step.
// cyr_to_lat reads kLatin[result - 1] with no range check of its own.
static_assert(SERBIAN_AMONG_0.size() == 30);
// Indexed by result minus one, in the row order of SERBIAN_AMONG_0: а (1) gives "a", љ (14) gives
// "lj", and џ (29) gives "dž". Three entries are two Latin letters, so transliteration can make a
// word longer.
constexpr std::string_view kLatin[] = {
    "a", "b", "v", "g", "d", "đ", "e", "ž", "z", "i", "j", "k", "l", "lj", "m", "n", "nj", "o",
    "p", "r", "s", "t", "ć", "u", "f", "h", "c", "č", "dž", "š",
};
// Guards the same correspondence from this side: a Cyrillic row added without its Latin text, or
// the reverse, fails to compile.
static_assert(std::size(kLatin) == 30);

// Step 1: respellings of endings, with no region test.
constexpr auto SERBIAN_AMONG_1 = make_among_b({
    {"lozima", 1}, {"lozi", 1}, {"pesima", 2}, {"pesi", 2}, {"vojci", 3}, {"bojci", 4},
    {"jacima", 5}, {"jaci", 5}, {"čajan", 6}, {"cajan", 7}, {"eran", 8}, {"laran", 9},
    {"esan", 10}, {"anjac", 11}, {"ajaca", 12}, {"ajac", 12}, {"ljaca", 13}, {"ljac", 13},
    {"ejaca", 14}, {"ejac", 14}, {"ojaca", 15}, {"ojac", 15}, {"ajaka", 16}, {"ojaka", 17},
    {"šaca", 18}, {"šac", 18}, {"inzima", 19}, {"inzi", 19}, {"tvenici", 20}, {"teticima", 21},
    {"tetici", 21}, {"nstava", 22}, {"nicima", 23}, {"ticima", 24}, {"zicima", 25}, {"snici", 26},
    {"kuse", 27}, {"kusan", 28}, {"kustava", 29}, {"dušan", 30}, {"dusan", 31}, {"antan", 32},
    {"bilan", 33}, {"tilan", 34}, {"avilan", 35}, {"silan", 36}, {"gilan", 37}, {"rilan", 38},
    {"nilan", 39}, {"alan", 40}, {"ozan", 41}, {"rave", 42}, {"stavan", 43}, {"pravan", 44},
    {"tivan", 45}, {"sivan", 46}, {"atan", 47}, {"enat", 48}, {"tetan", 49}, {"pletan", 50},
    {"šave", 51}, {"save", 52}, {"anata", 53}, {"ačaka", 54}, {"ačak", 54}, {"acaka", 55},
    {"acak", 55}, {"ušak", 56}, {"usak", 57}, {"ataka", 58}, {"atcima", 58}, {"atci", 58},
    {"atak", 58}, {"etaka", 59}, {"etak", 59}, {"itaka", 60}, {"itci", 60}, {"itak", 60},
    {"otaka", 61}, {"otak", 61}, {"utaka", 62}, {"utcima", 62}, {"utci", 62}, {"utak", 62},
    {"eskan", 63}, {"tičan", 64}, {"tican", 65}, {"ojsci", 66}, {"esama", 67}, {"metara", 68},
    {"metar", 68}, {"centara", 69}, {"centar", 69}, {"istara", 70}, {"istar", 70}, {"ošću", 71},
    {"oscu", 72}, {"daba", 73}, {"čcima", 74}, {"čci", 74}, {"maca", 75}, {"mac", 75},
    {"naca", 76}, {"nac", 76}, {"voljan", 77}, {"anaka", 78}, {"vaca", 79}, {"vac", 79},
    {"saca", 80}, {"sac", 80}, {"raca", 81}, {"rac", 81}, {"alaca", 82}, {"aoca", 82},
    {"alac", 82}, {"elaca", 83}, {"elac", 83}, {"olaca", 84}, {"olac", 84}, {"olce", 84},
    {"njaca", 85}, {"njac", 85}, {"ekata", 86}, {"ekat", 86}, {"izama", 87}, {"izam", 87},
    {"jebe", 88}, {"baci", 89}, {"ašan", 90}, {"asan", 91},
});
// The 130 rows map to only 91 results because long and short forms share one. "lozima" and "lozi"
// both give 1, and "ataka", "atcima", "atci" and "atak" all give 58. The replacement table thus
// has one entry per result, not per row.
static_assert(SERBIAN_AMONG_1.size() == 130);
// Entry n - 1 holds the replacement for result n: result 1 writes "loga" and result 91 writes
// "asni". Results 71 and 72 both write "osti", but 72 (matched by "oscu") is flagged. So "...oscu"
// becomes "...osti" only in a word without diacritics, while "...ošću" (71) always does.
constexpr Replacement kStep1[] = {
    {"loga", false}, {"peh", false}, {"vojka", false}, {"bojka", false}, {"jak", false},
    {"čajni", false}, {"cajni", true}, {"erni", false}, {"larni", false}, {"esni", false},
    {"anjca", false}, {"ajca", false}, {"ljca", false}, {"ejca", false}, {"ojca", false},
    {"ajka", false}, {"ojka", false}, {"šca", false}, {"ing", false}, {"tvenik", false},
    {"tetika", false}, {"nstva", false}, {"nik", false}, {"tik", false}, {"zik", false},
    {"snik", false}, {"kusi", false}, {"kusni", false}, {"kustva", false}, {"dušni", false},
    {"dusni", true}, {"antni", false}, {"bilni", false}, {"tilni", false}, {"avilni", false},
    {"silni", false}, {"gilni", false}, {"rilni", false}, {"nilni", false}, {"alni", false},
    {"ozni", false}, {"ravi", false}, {"stavni", false}, {"pravni", false}, {"tivni", false},
    {"sivni", false}, {"atni", false}, {"enta", false}, {"tetni", false}, {"pletni", false},
    {"šavi", false}, {"savi", true}, {"anta", false}, {"ačka", false}, {"acka", true},
    {"uška", false}, {"uska", true}, {"atka", false}, {"etka", false}, {"itka", false},
    {"otka", false}, {"utka", false}, {"eskna", false}, {"tični", false}, {"ticni", true},
    {"ojska", false}, {"esma", false}, {"metra", false}, {"centra", false}, {"istra", false},
    {"osti", false}, {"osti", true}, {"dba", false}, {"čka", false}, {"mca", false},
    {"nca", false}, {"voljni", false}, {"anki", false}, {"vca", false}, {"sca", false},
    {"rca", false}, {"alca", false}, {"elca", false}, {"olca", false}, {"njca", false},
    {"ekta", false}, {"izma", false}, {"jebi", false}, {"baci", false}, {"ašni", false},
    {"asni", true},
};
// Keeps kStep1 at exactly 91 entries, one per result of SERBIAN_AMONG_1, since step_1 indexes it
// with result - 1 unchecked.
static_assert(std::size(kStep1) == 91);

// Step 2: endings replaced in R1; 164 results. Each group of rows is a stem
// and the endings it takes, written out in full.
constexpr auto SERBIAN_AMONG_2 = make_among_b({
    {"ska", 1}, {"ske", 1}, {"skega", 1}, {"skem", 1}, {"skemu", 1}, {"ski", 1}, {"skih", 1},
    {"skija", 1}, {"skije", 1}, {"skijeg", 1}, {"skijega", 1}, {"skijem", 1}, {"skijemu", 1},
    {"skiji", 1}, {"skijih", 1}, {"skijim", 1}, {"skijima", 1}, {"skijoj", 1}, {"skim", 1},
    {"skima", 1}, {"sko", 1}, {"skog", 1}, {"skoga", 1}, {"skoj", 1}, {"skom", 1}, {"skome", 1},
    {"skomu", 1}, {"sku", 1}, {"ška", 2}, {"ške", 2}, {"škega", 2}, {"škem", 2}, {"škemu", 2},
    {"ški", 2}, {"ških", 2}, {"škija", 2}, {"škije", 2}, {"škijeg", 2}, {"škijega", 2},
    {"škijem", 2}, {"škijemu", 2}, {"škiji", 2}, {"škijih", 2}, {"škijim", 2}, {"škijima", 2},
    {"škijoj", 2}, {"škim", 2}, {"škima", 2}, {"ško", 2}, {"škog", 2}, {"škoga", 2}, {"škoj", 2},
    {"škom", 2}, {"škome", 2}, {"škomu", 2}, {"šku", 2}, {"stva", 3}, {"stvima", 3}, {"stvo", 3},
    {"stvom", 3}, {"stvu", 3}, {"štva", 4}, {"štvima", 4}, {"štvo", 4}, {"štvom", 4}, {"štvu", 4},
    {"tanija", 5}, {"tanijama", 5}, {"tanije", 5}, {"taniji", 5}, {"tanijima", 5}, {"tanijom", 5},
    {"taniju", 5}, {"manija", 6}, {"manijama", 6}, {"manije", 6}, {"maniji", 6}, {"manijima", 6},
    {"manijom", 6}, {"maniju", 6}, {"panija", 7}, {"panijama", 7}, {"panije", 7}, {"paniji", 7},
    {"panijima", 7}, {"panijom", 7}, {"paniju", 7}, {"ranija", 8}, {"ranijama", 8}, {"ranije", 8},
    {"raniji", 8}, {"ranijima", 8}, {"ranijom", 8}, {"raniju", 8}, {"ganija", 9}, {"ganijama", 9},
    {"ganije", 9}, {"ganiji", 9}, {"ganijima", 9}, {"ganijom", 9}, {"ganiju", 9}, {"ana", 10},
    {"ane", 10}, {"aneg", 10}, {"anega", 10}, {"anem", 10}, {"anemu", 10}, {"ani", 10},
    {"anima", 10}, {"anin", 10}, {"anina", 10}, {"anine", 10}, {"aninom", 10}, {"aninu", 10},
    {"anom", 10}, {"anu", 10}, {"ina", 11}, {"inama", 11}, {"ine", 11}, {"ini", 11},
    {"inima", 11}, {"ino", 11}, {"inom", 11}, {"inu", 11}, {"ona", 12}, {"one", 12}, {"oni", 12},
    {"onima", 12}, {"onom", 12}, {"onova", 12}, {"onove", 12}, {"onovi", 12}, {"onovima", 12},
    {"onu", 12}, {"na", 13}, {"ne", 13}, {"neg", 13}, {"nega", 13}, {"nem", 13}, {"nemo", 13},
    {"nemu", 13}, {"nete", 13}, {"neš", 13}, {"ni", 13}, {"nih", 13}, {"nija", 13}, {"nije", 13},
    {"nijeg", 13}, {"nijega", 13}, {"nijem", 13}, {"nijemu", 13}, {"niji", 13}, {"nijih", 13},
    {"nijim", 13}, {"nijima", 13}, {"nijoj", 13}, {"niju", 13}, {"nim", 13}, {"nima", 13},
    {"nimo", 13}, {"nite", 13}, {"no", 13}, {"nog", 13}, {"noga", 13}, {"noj", 13}, {"nom", 13},
    {"nome", 13}, {"nomu", 13}, {"nu", 13}, {"nula", 13}, {"nule", 13}, {"nuli", 13},
    {"nulo", 13}, {"nuo", 13}, {"nusmo", 13}, {"nuste", 13}, {"nut", 13}, {"nuta", 13},
    {"nuti", 13}, {"nuto", 13}, {"nuvši", 13}, {"nući", 13}, {"aća", 14}, {"aće", 14},
    {"aćeg", 14}, {"aćega", 14}, {"aćem", 14}, {"aćemu", 14}, {"aćih", 14}, {"aćim", 14},
    {"aćima", 14}, {"aćog", 14}, {"aćoga", 14}, {"aćoj", 14}, {"aćom", 14}, {"aćome", 14},
    {"aćomu", 14}, {"aćuh", 14}, {"eća", 15}, {"eće", 15}, {"ećeg", 15}, {"ećega", 15},
    {"ećem", 15}, {"ećemu", 15}, {"ećih", 15}, {"ećim", 15}, {"ećima", 15}, {"ećog", 15},
    {"ećoga", 15}, {"ećoj", 15}, {"ećom", 15}, {"ećome", 15}, {"ećomu", 15}, {"ećuh", 15},
    {"uća", 16}, {"uće", 16}, {"ućeg", 16}, {"ućega", 16}, {"ućem", 16}, {"ućemu", 16},
    {"ućih", 16}, {"ućim", 16}, {"ućima", 16}, {"ućog", 16}, {"ućoga", 16}, {"ućoj", 16},
    {"ućom", 16}, {"ućome", 16}, {"ućomu", 16}, {"ućuh", 16}, {"ugova", 17}, {"ugove", 17},
    {"ugovi", 17}, {"ugovima", 17}, {"uga", 18}, {"ugama", 18}, {"uge", 18}, {"ugi", 18},
    {"ugo", 18}, {"ugom", 18}, {"ugu", 18}, {"loga", 19}, {"logama", 19}, {"loge", 19},
    {"logom", 19}, {"logu", 19}, {"ga", 20}, {"gama", 20}, {"ge", 20}, {"gi", 20}, {"go", 20},
    {"gom", 20}, {"gova", 20}, {"gove", 20}, {"govi", 20}, {"govima", 20}, {"gu", 20},
    {"rarija", 21}, {"rarijem", 21}, {"rariju", 21}, {"rario", 21}, {"otija", 22}, {"otijem", 22},
    {"otiju", 22}, {"otio", 22}, {"sija", 23}, {"sijem", 23}, {"siju", 23}, {"sio", 23},
    {"lija", 24}, {"lijem", 24}, {"liju", 24}, {"lio", 24}, {"uje", 25}, {"ujem", 25},
    {"ujemo", 25}, {"ujete", 25}, {"uješ", 25}, {"ujmo", 25}, {"uju", 25}, {"ujući", 25},
    {"caja", 26}, {"cajama", 26}, {"caje", 26}, {"cajem", 26}, {"cajeva", 26}, {"cajeve", 26},
    {"cajevi", 26}, {"cajevima", 26}, {"caji", 26}, {"cajima", 26}, {"caju", 26}, {"čaja", 27},
    {"čajama", 27}, {"čaje", 27}, {"čajem", 27}, {"čajeva", 27}, {"čajeve", 27}, {"čajevi", 27},
    {"čajevima", 27}, {"čaji", 27}, {"čajima", 27}, {"čaju", 27}, {"ćaja", 28}, {"ćajama", 28},
    {"ćaje", 28}, {"ćajem", 28}, {"ćajeva", 28}, {"ćajeve", 28}, {"ćajevi", 28}, {"ćajevima", 28},
    {"ćaji", 28}, {"ćajima", 28}, {"ćaju", 28}, {"đaja", 29}, {"đajama", 29}, {"đaje", 29},
    {"đajem", 29}, {"đajeva", 29}, {"đajeve", 29}, {"đajevi", 29}, {"đajevima", 29}, {"đaji", 29},
    {"đajima", 29}, {"đaju", 29}, {"laja", 30}, {"lajama", 30}, {"laje", 30}, {"lajem", 30},
    {"lajeva", 30}, {"lajeve", 30}, {"lajevi", 30}, {"lajevima", 30}, {"laji", 30},
    {"lajima", 30}, {"laju", 30}, {"raja", 31}, {"rajama", 31}, {"raje", 31}, {"rajem", 31},
    {"rajeva", 31}, {"rajeve", 31}, {"rajevi", 31}, {"rajevima", 31}, {"raji", 31},
    {"rajima", 31}, {"raju", 31}, {"bija", 32}, {"bijama", 32}, {"bije", 32}, {"biji", 32},
    {"bijima", 32}, {"bijo", 32}, {"bijom", 32}, {"biju", 32}, {"cija", 33}, {"cijama", 33},
    {"cije", 33}, {"ciji", 33}, {"cijima", 33}, {"cijo", 33}, {"cijom", 33}, {"ciju", 33},
    {"dija", 34}, {"dijama", 34}, {"dije", 34}, {"diji", 34}, {"dijima", 34}, {"dijo", 34},
    {"dijom", 34}, {"diju", 34}, {"lijama", 35}, {"lije", 35}, {"liji", 35}, {"lijima", 35},
    {"lijo", 35}, {"lijom", 35}, {"nijama", 36}, {"nijo", 36}, {"nijom", 36}, {"mija", 37},
    {"mijama", 37}, {"mije", 37}, {"miji", 37}, {"mijima", 37}, {"mijo", 37}, {"mijom", 37},
    {"miju", 37}, {"žija", 38}, {"žijama", 38}, {"žije", 38}, {"žiji", 38}, {"žijima", 38},
    {"žijo", 38}, {"žijom", 38}, {"žiju", 38}, {"gija", 39}, {"gijama", 39}, {"gije", 39},
    {"giji", 39}, {"gijima", 39}, {"gijo", 39}, {"gijom", 39}, {"giju", 39}, {"fija", 40},
    {"fijama", 40}, {"fije", 40}, {"fiji", 40}, {"fijima", 40}, {"fijo", 40}, {"fijom", 40},
    {"fiju", 40}, {"pija", 41}, {"pijama", 41}, {"pije", 41}, {"piji", 41}, {"pijima", 41},
    {"pijo", 41}, {"pijom", 41}, {"piju", 41}, {"rija", 42}, {"rijama", 42}, {"rije", 42},
    {"riji", 42}, {"rijima", 42}, {"rijo", 42}, {"rijom", 42}, {"riju", 42}, {"sijama", 43},
    {"sije", 43}, {"siji", 43}, {"sijima", 43}, {"sijo", 43}, {"sijom", 43}, {"tija", 44},
    {"tijama", 44}, {"tije", 44}, {"tiji", 44}, {"tijima", 44}, {"tijo", 44}, {"tijom", 44},
    {"tiju", 44}, {"zija", 45}, {"zijama", 45}, {"zije", 45}, {"ziji", 45}, {"zijima", 45},
    {"zijo", 45}, {"zijom", 45}, {"ziju", 45}, {"nala", 46}, {"nalama", 46}, {"nale", 46},
    {"nali", 46}, {"nalima", 46}, {"nalo", 46}, {"nalom", 46}, {"nalu", 46}, {"ijala", 47},
    {"ijalama", 47}, {"ijale", 47}, {"ijali", 47}, {"ijalima", 47}, {"ijalo", 47}, {"ijalom", 47},
    {"ijalu", 47}, {"ozila", 48}, {"ozile", 48}, {"ozili", 48}, {"ozilima", 48}, {"ozilom", 48},
    {"ozilu", 48}, {"olova", 49}, {"olove", 49}, {"olovi", 49}, {"olovima", 49}, {"ola", 50},
    {"ole", 50}, {"oli", 50}, {"olima", 50}, {"olom", 50}, {"olu", 50}, {"lema", 51},
    {"lemama", 51}, {"leme", 51}, {"lemi", 51}, {"lemima", 51}, {"lemo", 51}, {"lemom", 51},
    {"lemu", 51}, {"rama", 52}, {"ramama", 52}, {"rame", 52}, {"rami", 52}, {"ramo", 52},
    {"ramom", 52}, {"ramu", 52}, {"ara", 53}, {"arama", 53}, {"are", 53}, {"ari", 53},
    {"arima", 53}, {"arom", 53}, {"aru", 53}, {"dra", 54}, {"drama", 54}, {"dre", 54},
    {"dri", 54}, {"drima", 54}, {"drom", 54}, {"dru", 54}, {"era", 55}, {"erama", 55},
    {"ere", 55}, {"eri", 55}, {"erima", 55}, {"erom", 55}, {"eru", 55}, {"ora", 56},
    {"orama", 56}, {"ore", 56}, {"ori", 56}, {"orima", 56}, {"orom", 56}, {"oru", 56},
    {"esa", 57}, {"ese", 57}, {"esima", 57}, {"esom", 57}, {"esu", 57}, {"isa", 58}, {"ise", 58},
    {"isima", 58}, {"isom", 58}, {"isu", 58}, {"taša", 59}, {"tašama", 59}, {"taše", 59},
    {"tašem", 59}, {"taši", 59}, {"tašima", 59}, {"tašom", 59}, {"tašu", 59}, {"naša", 60},
    {"našama", 60}, {"naše", 60}, {"našem", 60}, {"naši", 60}, {"našima", 60}, {"našom", 60},
    {"našu", 60}, {"jaša", 61}, {"jašama", 61}, {"jaše", 61}, {"jašem", 61}, {"jaši", 61},
    {"jašima", 61}, {"jašom", 61}, {"jašu", 61}, {"kaša", 62}, {"kašama", 62}, {"kaše", 62},
    {"kašem", 62}, {"kaši", 62}, {"kašima", 62}, {"kašom", 62}, {"kašu", 62}, {"baša", 63},
    {"bašama", 63}, {"baše", 63}, {"bašem", 63}, {"baši", 63}, {"bašima", 63}, {"bašom", 63},
    {"bašu", 63}, {"gaša", 64}, {"gašama", 64}, {"gaše", 64}, {"gašem", 64}, {"gaši", 64},
    {"gašima", 64}, {"gašom", 64}, {"gašu", 64}, {"vaša", 65}, {"vašama", 65}, {"vaše", 65},
    {"vašem", 65}, {"vaši", 65}, {"vašima", 65}, {"vašom", 65}, {"vašu", 65}, {"eša", 66},
    {"ešama", 66}, {"eše", 66}, {"ešem", 66}, {"eši", 66}, {"ešima", 66}, {"ešom", 66},
    {"ešu", 66}, {"iša", 67}, {"išama", 67}, {"iše", 67}, {"išem", 67}, {"iši", 67},
    {"išima", 67}, {"išom", 67}, {"išu", 67}, {"ikata", 68}, {"ikate", 68}, {"ikati", 68},
    {"ikatima", 68}, {"ikato", 68}, {"ikatom", 68}, {"ikatu", 68}, {"lata", 69}, {"late", 69},
    {"lati", 69}, {"latima", 69}, {"lato", 69}, {"latom", 69}, {"latu", 69}, {"eta", 70},
    {"etama", 70}, {"etavši", 70}, {"ete", 70}, {"etem", 70}, {"etemo", 70}, {"eteš", 70},
    {"eti", 70}, {"etima", 70}, {"etimo", 70}, {"eto", 70}, {"etom", 70}, {"etu", 70},
    {"etući", 70}, {"esta", 71}, {"estama", 71}, {"este", 71}, {"esti", 71}, {"estima", 71},
    {"esto", 71}, {"estom", 71}, {"estu", 71}, {"ista", 72}, {"istama", 72}, {"iste", 72},
    {"isti", 72}, {"istima", 72}, {"isto", 72}, {"istom", 72}, {"istu", 72}, {"ksta", 73},
    {"kstama", 73}, {"kste", 73}, {"ksti", 73}, {"kstima", 73}, {"ksto", 73}, {"kstom", 73},
    {"kstu", 73}, {"osta", 74}, {"ostama", 74}, {"oste", 74}, {"osti", 74}, {"ostima", 74},
    {"osto", 74}, {"ostom", 74}, {"ostu", 74}, {"išta", 75}, {"ište", 75}, {"ištem", 75},
    {"ištima", 75}, {"ištu", 75}, {"ovah", 76}, {"ovahu", 76}, {"ovala", 76}, {"ovale", 76},
    {"ovali", 76}, {"ovalo", 76}, {"ovao", 76}, {"ovasmo", 76}, {"ovaste", 76}, {"ovat", 76},
    {"ovati", 76}, {"ovaše", 76}, {"ava", 77}, {"avama", 77}, {"ave", 77}, {"aveg", 77},
    {"avega", 77}, {"avem", 77}, {"avemu", 77}, {"avi", 77}, {"avih", 77}, {"avija", 77},
    {"avije", 77}, {"avijeg", 77}, {"avijega", 77}, {"avijem", 77}, {"avijemu", 77},
    {"aviji", 77}, {"avijih", 77}, {"avijim", 77}, {"avijima", 77}, {"avijoj", 77}, {"aviju", 77},
    {"avim", 77}, {"avima", 77}, {"avo", 77}, {"avog", 77}, {"avoga", 77}, {"avoj", 77},
    {"avom", 77}, {"avome", 77}, {"avomu", 77}, {"avu", 77}, {"eva", 78}, {"evama", 78},
    {"eve", 78}, {"eveg", 78}, {"evega", 78}, {"evem", 78}, {"evemu", 78}, {"evi", 78},
    {"evih", 78}, {"evija", 78}, {"evije", 78}, {"evijeg", 78}, {"evijega", 78}, {"evijem", 78},
    {"evijemu", 78}, {"eviji", 78}, {"evijih", 78}, {"evijim", 78}, {"evijima", 78},
    {"evijoj", 78}, {"eviju", 78}, {"evim", 78}, {"evima", 78}, {"evo", 78}, {"evog", 78},
    {"evoga", 78}, {"evoj", 78}, {"evom", 78}, {"evome", 78}, {"evomu", 78}, {"evu", 78},
    {"iva", 79}, {"ivama", 79}, {"ive", 79}, {"iveg", 79}, {"ivega", 79}, {"ivem", 79},
    {"ivemu", 79}, {"ivi", 79}, {"ivih", 79}, {"ivija", 79}, {"ivije", 79}, {"ivijeg", 79},
    {"ivijega", 79}, {"ivijem", 79}, {"ivijemu", 79}, {"iviji", 79}, {"ivijih", 79},
    {"ivijim", 79}, {"ivijima", 79}, {"ivijoj", 79}, {"iviju", 79}, {"ivim", 79}, {"ivima", 79},
    {"ivo", 79}, {"ivog", 79}, {"ivoga", 79}, {"ivoj", 79}, {"ivom", 79}, {"ivome", 79},
    {"ivomu", 79}, {"ivu", 79}, {"ova", 80}, {"ove", 80}, {"oveg", 80}, {"ovega", 80},
    {"ovemu", 80}, {"ovi", 80}, {"ovih", 80}, {"ovija", 80}, {"ovije", 80}, {"ovijeg", 80},
    {"ovijega", 80}, {"ovijem", 80}, {"ovijemu", 80}, {"oviji", 80}, {"ovijih", 80},
    {"ovijim", 80}, {"ovijima", 80}, {"ovijoj", 80}, {"oviju", 80}, {"ovim", 80}, {"ovima", 80},
    {"ovo", 80}, {"ovog", 80}, {"ovoga", 80}, {"ovoj", 80}, {"ovom", 80}, {"ovome", 80},
    {"ovomu", 80}, {"ovu", 80}, {"mova", 81}, {"move", 81}, {"movi", 81}, {"movima", 81},
    {"movom", 81}, {"movu", 81}, {"lova", 82}, {"love", 82}, {"lovi", 82}, {"lovima", 82},
    {"lovom", 82}, {"lovu", 82}, {"ela", 83}, {"ele", 83}, {"eleg", 83}, {"elega", 83},
    {"elem", 83}, {"elemu", 83}, {"eli", 83}, {"elih", 83}, {"elija", 83}, {"elije", 83},
    {"elijeg", 83}, {"elijega", 83}, {"elijem", 83}, {"elijemu", 83}, {"eliji", 83},
    {"elijih", 83}, {"elijim", 83}, {"elijima", 83}, {"elijoj", 83}, {"eliju", 83}, {"elim", 83},
    {"elima", 83}, {"elo", 83}, {"elog", 83}, {"eloga", 83}, {"eloj", 83}, {"elom", 83},
    {"elome", 83}, {"elomu", 83}, {"elu", 83}, {"anja", 84}, {"anje", 84}, {"anjeg", 84},
    {"anjega", 84}, {"anjem", 84}, {"anjemu", 84}, {"anji", 84}, {"anjih", 84}, {"anjija", 84},
    {"anjije", 84}, {"anjijeg", 84}, {"anjijega", 84}, {"anjijem", 84}, {"anjijemu", 84},
    {"anjiji", 84}, {"anjijih", 84}, {"anjijim", 84}, {"anjijima", 84}, {"anjijoj", 84},
    {"anjiju", 84}, {"anjim", 84}, {"anjima", 84}, {"anjo", 84}, {"anjog", 84}, {"anjoga", 84},
    {"anjoj", 84}, {"anjom", 84}, {"anjome", 84}, {"anjomu", 84}, {"anju", 84}, {"enja", 85},
    {"enje", 85}, {"enjeg", 85}, {"enjega", 85}, {"enjem", 85}, {"enjemu", 85}, {"enji", 85},
    {"enjih", 85}, {"enjija", 85}, {"enjije", 85}, {"enjijeg", 85}, {"enjijega", 85},
    {"enjijem", 85}, {"enjijemu", 85}, {"enjiji", 85}, {"enjijih", 85}, {"enjijim", 85},
    {"enjijima", 85}, {"enjijoj", 85}, {"enjiju", 85}, {"enjim", 85}, {"enjima", 85},
    {"enjo", 85}, {"enjog", 85}, {"enjoga", 85}, {"enjoj", 85}, {"enjom", 85}, {"enjome", 85},
    {"enjomu", 85}, {"enju", 85}, {"šnja", 86}, {"šnje", 86}, {"šnjeg", 86}, {"šnjega", 86},
    {"šnjem", 86}, {"šnjemu", 86}, {"šnji", 86}, {"šnjih", 86}, {"šnjija", 86}, {"šnjije", 86},
    {"šnjijeg", 86}, {"šnjijega", 86}, {"šnjijem", 86}, {"šnjijemu", 86}, {"šnjiji", 86},
    {"šnjijih", 86}, {"šnjijim", 86}, {"šnjijima", 86}, {"šnjijoj", 86}, {"šnjiju", 86},
    {"šnjim", 86}, {"šnjima", 86}, {"šnjo", 86}, {"šnjog", 86}, {"šnjoga", 86}, {"šnjoj", 86},
    {"šnjom", 86}, {"šnjome", 86}, {"šnjomu", 86}, {"šnju", 86}, {"eneg", 87}, {"enega", 87},
    {"enem", 87}, {"enemu", 87}, {"šneg", 88}, {"šnega", 88}, {"šnem", 88}, {"šnemu", 88},
    {"čina", 89}, {"činama", 89}, {"čine", 89}, {"čini", 89}, {"činih", 89}, {"činim", 89},
    {"činima", 89}, {"čino", 89}, {"činog", 89}, {"činoga", 89}, {"činoj", 89}, {"činom", 89},
    {"činome", 89}, {"činomu", 89}, {"činu", 89}, {"roših", 90}, {"rošila", 90}, {"rošile", 90},
    {"rošili", 90}, {"rošilo", 90}, {"rošim", 90}, {"rošimo", 90}, {"rošio", 90}, {"rošismo", 90},
    {"rošiste", 90}, {"rošit", 90}, {"rošite", 90}, {"rošiti", 90}, {"rošivši", 90},
    {"rošiš", 90}, {"rošiše", 90}, {"oša", 91}, {"oše", 91}, {"ošeg", 91}, {"ošega", 91},
    {"ošem", 91}, {"ošemu", 91}, {"oši", 91}, {"oših", 91}, {"ošija", 91}, {"ošije", 91},
    {"ošijeg", 91}, {"ošijega", 91}, {"ošijem", 91}, {"ošijemu", 91}, {"ošiji", 91},
    {"ošijih", 91}, {"ošijim", 91}, {"ošijima", 91}, {"ošijoj", 91}, {"ošiju", 91}, {"ošim", 91},
    {"ošima", 91}, {"ošog", 91}, {"ošoga", 91}, {"ošoj", 91}, {"ošom", 91}, {"ošome", 91},
    {"ošomu", 91}, {"ošu", 91}, {"evita", 92}, {"evite", 92}, {"evitega", 92}, {"evitem", 92},
    {"evitemu", 92}, {"eviti", 92}, {"evitih", 92}, {"evitija", 92}, {"evitije", 92},
    {"evitijeg", 92}, {"evitijega", 92}, {"evitijem", 92}, {"evitijemu", 92}, {"evitiji", 92},
    {"evitijih", 92}, {"evitijim", 92}, {"evitijima", 92}, {"evitijoj", 92}, {"evitim", 92},
    {"evitima", 92}, {"evito", 92}, {"evitog", 92}, {"evitoga", 92}, {"evitoj", 92},
    {"evitom", 92}, {"evitome", 92}, {"evitomu", 92}, {"evitu", 92}, {"ovita", 93}, {"ovite", 93},
    {"ovitega", 93}, {"ovitem", 93}, {"ovitemu", 93}, {"oviti", 93}, {"ovitih", 93},
    {"ovitija", 93}, {"ovitije", 93}, {"ovitijeg", 93}, {"ovitijega", 93}, {"ovitijem", 93},
    {"ovitijemu", 93}, {"ovitiji", 93}, {"ovitijih", 93}, {"ovitijim", 93}, {"ovitijima", 93},
    {"ovitijoj", 93}, {"ovitim", 93}, {"ovitima", 93}, {"ovito", 93}, {"ovitog", 93},
    {"ovitoga", 93}, {"ovitoj", 93}, {"ovitom", 93}, {"ovitome", 93}, {"ovitomu", 93},
    {"ovitu", 93}, {"asta", 94}, {"aste", 94}, {"astega", 94}, {"astem", 94}, {"astemu", 94},
    {"asti", 94}, {"astih", 94}, {"astija", 94}, {"astije", 94}, {"astijeg", 94},
    {"astijega", 94}, {"astijem", 94}, {"astijemu", 94}, {"astiji", 94}, {"astijih", 94},
    {"astijim", 94}, {"astijima", 94}, {"astijoj", 94}, {"astim", 94}, {"astima", 94},
    {"asto", 94}, {"astog", 94}, {"astoga", 94}, {"astoj", 94}, {"astom", 94}, {"astome", 94},
    {"astomu", 94}, {"astu", 94}, {"ka", 95}, {"ke", 95}, {"keg", 95}, {"kega", 95}, {"kem", 95},
    {"kemu", 95}, {"ki", 95}, {"kih", 95}, {"kija", 95}, {"kije", 95}, {"kijeg", 95},
    {"kijega", 95}, {"kijem", 95}, {"kijemu", 95}, {"kiji", 95}, {"kijih", 95}, {"kijim", 95},
    {"kijima", 95}, {"kijoj", 95}, {"kiju", 95}, {"kim", 95}, {"kima", 95}, {"ko", 95},
    {"kog", 95}, {"koga", 95}, {"koj", 95}, {"kom", 95}, {"kome", 95}, {"komu", 95}, {"kov", 95},
    {"ku", 95}, {"evah", 96}, {"evahu", 96}, {"evaj", 96}, {"evajmo", 96}, {"evajte", 96},
    {"evaju", 96}, {"evajući", 96}, {"evala", 96}, {"evale", 96}, {"evali", 96}, {"evalo", 96},
    {"evam", 96}, {"evamo", 96}, {"evan", 96}, {"evana", 96}, {"evane", 96}, {"evani", 96},
    {"evano", 96}, {"evao", 96}, {"evasmo", 96}, {"evaste", 96}, {"evat", 96}, {"evate", 96},
    {"evati", 96}, {"evav", 96}, {"evaš", 96}, {"evaše", 96}, {"avah", 97}, {"avahu", 97},
    {"avaj", 97}, {"avajmo", 97}, {"avajte", 97}, {"avaju", 97}, {"avajući", 97}, {"avala", 97},
    {"avale", 97}, {"avali", 97}, {"avalo", 97}, {"avam", 97}, {"avamo", 97}, {"avan", 97},
    {"avana", 97}, {"avane", 97}, {"avani", 97}, {"avano", 97}, {"avao", 97}, {"avasmo", 97},
    {"avaste", 97}, {"avat", 97}, {"avate", 97}, {"avati", 97}, {"avav", 97}, {"avaš", 97},
    {"avaše", 97}, {"ivah", 98}, {"ivahu", 98}, {"ivaj", 98}, {"ivajmo", 98}, {"ivajte", 98},
    {"ivaju", 98}, {"ivajući", 98}, {"ivala", 98}, {"ivale", 98}, {"ivali", 98}, {"ivalo", 98},
    {"ivam", 98}, {"ivamo", 98}, {"ivan", 98}, {"ivana", 98}, {"ivane", 98}, {"ivani", 98},
    {"ivano", 98}, {"ivao", 98}, {"ivasmo", 98}, {"ivaste", 98}, {"ivat", 98}, {"ivate", 98},
    {"ivati", 98}, {"ivav", 98}, {"ivaš", 98}, {"ivaše", 98}, {"uvah", 99}, {"uvahu", 99},
    {"uvaj", 99}, {"uvajmo", 99}, {"uvajte", 99}, {"uvaju", 99}, {"uvajući", 99}, {"uvala", 99},
    {"uvale", 99}, {"uvali", 99}, {"uvalo", 99}, {"uvam", 99}, {"uvamo", 99}, {"uvan", 99},
    {"uvana", 99}, {"uvane", 99}, {"uvani", 99}, {"uvano", 99}, {"uvao", 99}, {"uvasmo", 99},
    {"uvaste", 99}, {"uvat", 99}, {"uvate", 99}, {"uvati", 99}, {"uvav", 99}, {"uvaš", 99},
    {"uvaše", 99}, {"irah", 100}, {"irahu", 100}, {"iraju", 100}, {"irajući", 100}, {"iral", 100},
    {"irala", 100}, {"irale", 100}, {"irali", 100}, {"iralo", 100}, {"iram", 100}, {"iramo", 100},
    {"iran", 100}, {"irao", 100}, {"irasmo", 100}, {"iraste", 100}, {"irat", 100}, {"irate", 100},
    {"irati", 100}, {"iravši", 100}, {"iraš", 100}, {"iraše", 100}, {"irivat", 100},
    {"iruj", 100}, {"iruje", 100}, {"irujem", 100}, {"irujemo", 100}, {"irujete", 100},
    {"iruješ", 100}, {"irujmo", 100}, {"irujte", 100}, {"iruju", 100}, {"irujući", 100},
    {"ače", 101}, {"ačen", 101}, {"ačena", 101}, {"ačene", 101}, {"ačeni", 101}, {"ačeno", 101},
    {"ačeći", 101}, {"ači", 101}, {"ačih", 101}, {"ačila", 101}, {"ačile", 101}, {"ačili", 101},
    {"ačilo", 101}, {"ačim", 101}, {"ačimo", 101}, {"ačio", 101}, {"ačismo", 101},
    {"ačiste", 101}, {"ačit", 101}, {"ačite", 101}, {"ačiti", 101}, {"ačiš", 101}, {"ačiše", 101},
    {"ačah", 102}, {"ačahu", 102}, {"ačaju", 102}, {"ačala", 102}, {"ačale", 102}, {"ačali", 102},
    {"ačalo", 102}, {"ačam", 102}, {"ačamo", 102}, {"ačan", 102}, {"ačana", 102}, {"ačane", 102},
    {"ačani", 102}, {"ačano", 102}, {"ačao", 102}, {"ačasmo", 102}, {"ačaste", 102},
    {"ačat", 102}, {"ačate", 102}, {"ačati", 102}, {"ačavši", 102}, {"ačaš", 102}, {"ačaše", 102},
    {"nila", 103}, {"nile", 103}, {"nili", 103}, {"nilo", 103}, {"nio", 103}, {"nismo", 103},
    {"niste", 103}, {"niti", 103}, {"nivši", 103}, {"niš", 103}, {"ah", 104}, {"ahu", 104},
    {"aj", 104}, {"aje", 104}, {"ajem", 104}, {"ajmo", 104}, {"ajte", 104}, {"aju", 104},
    {"ajući", 104}, {"al", 104}, {"ala", 104}, {"alama", 104}, {"ale", 104}, {"ali", 104},
    {"alima", 104}, {"alo", 104}, {"aloj", 104}, {"alom", 104}, {"alu", 104}, {"am", 104},
    {"amo", 104}, {"an", 104}, {"ano", 104}, {"ao", 104}, {"asmo", 104}, {"at", 104},
    {"ate", 104}, {"ati", 104}, {"avši", 104}, {"aš", 104}, {"aše", 104}, {"urah", 105},
    {"urahu", 105}, {"uraj", 105}, {"urajmo", 105}, {"urajte", 105}, {"uraju", 105},
    {"urajući", 105}, {"ural", 105}, {"urala", 105}, {"urale", 105}, {"urali", 105},
    {"uralo", 105}, {"uram", 105}, {"uramo", 105}, {"uran", 105}, {"urana", 105}, {"urane", 105},
    {"urani", 105}, {"urano", 105}, {"urao", 105}, {"urasmo", 105}, {"uraste", 105},
    {"urat", 105}, {"urate", 105}, {"urati", 105}, {"uraš", 105}, {"uraše", 105},
    {"astajah", 106}, {"astajahu", 106}, {"astajala", 106}, {"astajale", 106}, {"astajali", 106},
    {"astajalo", 106}, {"astajao", 106}, {"astajasmo", 106}, {"astajaste", 106}, {"astajat", 106},
    {"astajati", 106}, {"astajaše", 106}, {"astaje", 106}, {"astajem", 106}, {"astajemo", 106},
    {"astajete", 106}, {"astaješ", 106}, {"astajmo", 106}, {"astajte", 106}, {"astaju", 106},
    {"astajući", 106}, {"istajah", 107}, {"istajahu", 107}, {"istajala", 107}, {"istajale", 107},
    {"istajali", 107}, {"istajalo", 107}, {"istajao", 107}, {"istajasmo", 107},
    {"istajaste", 107}, {"istajat", 107}, {"istajati", 107}, {"istajaše", 107}, {"istaje", 107},
    {"istajem", 107}, {"istajemo", 107}, {"istajete", 107}, {"istaješ", 107}, {"istajmo", 107},
    {"istajte", 107}, {"istaju", 107}, {"istajući", 107}, {"ostajah", 108}, {"ostajahu", 108},
    {"ostajala", 108}, {"ostajale", 108}, {"ostajali", 108}, {"ostajalo", 108}, {"ostajao", 108},
    {"ostajasmo", 108}, {"ostajaste", 108}, {"ostajat", 108}, {"ostajati", 108},
    {"ostajaše", 108}, {"ostaje", 108}, {"ostajem", 108}, {"ostajemo", 108}, {"ostajete", 108},
    {"ostaješ", 108}, {"ostajmo", 108}, {"ostajte", 108}, {"ostaju", 108}, {"ostajući", 108},
    {"aja", 109}, {"ajama", 109}, {"ajeva", 109}, {"ajeve", 109}, {"ajevi", 109},
    {"ajevima", 109}, {"aji", 109}, {"ajima", 109}, {"astade", 110}, {"astadem", 110},
    {"astademo", 110}, {"astadete", 110}, {"astadeš", 110}, {"astadoh", 110}, {"astadosmo", 110},
    {"astadoste", 110}, {"astadoše", 110}, {"astadu", 110}, {"astala", 110}, {"astale", 110},
    {"astali", 110}, {"astalo", 110}, {"astane", 110}, {"astanem", 110}, {"astanemo", 110},
    {"astanete", 110}, {"astaneš", 110}, {"astanila", 110}, {"astanimo", 110}, {"astanite", 110},
    {"astanu", 110}, {"astao", 110}, {"astat", 110}, {"astati", 110}, {"astavši", 110},
    {"istade", 111}, {"istadem", 111}, {"istademo", 111}, {"istadete", 111}, {"istadeš", 111},
    {"istadoh", 111}, {"istadosmo", 111}, {"istadoste", 111}, {"istadoše", 111}, {"istadu", 111},
    {"istala", 111}, {"istale", 111}, {"istali", 111}, {"istalo", 111}, {"istane", 111},
    {"istanem", 111}, {"istanemo", 111}, {"istanete", 111}, {"istaneš", 111}, {"istanila", 111},
    {"istanimo", 111}, {"istanite", 111}, {"istanu", 111}, {"istao", 111}, {"istat", 111},
    {"istati", 111}, {"istavši", 111}, {"ostade", 112}, {"ostadem", 112}, {"ostademo", 112},
    {"ostadete", 112}, {"ostadeš", 112}, {"ostadoh", 112}, {"ostadosmo", 112}, {"ostadoste", 112},
    {"ostadoše", 112}, {"ostadu", 112}, {"ostala", 112}, {"ostale", 112}, {"ostali", 112},
    {"ostalo", 112}, {"ostane", 112}, {"ostanem", 112}, {"ostanemo", 112}, {"ostanete", 112},
    {"ostaneš", 112}, {"ostanila", 112}, {"ostanimo", 112}, {"ostanite", 112}, {"ostanu", 112},
    {"ostao", 112}, {"ostat", 112}, {"ostati", 112}, {"ostavši", 112}, {"tah", 113}, {"taj", 113},
    {"tajmo", 113}, {"tajte", 113}, {"taju", 113}, {"tala", 113}, {"tale", 113}, {"tali", 113},
    {"talo", 113}, {"tam", 113}, {"tamo", 113}, {"tan", 113}, {"tana", 113}, {"tane", 113},
    {"tani", 113}, {"tano", 113}, {"tao", 113}, {"tasmo", 113}, {"taste", 113}, {"tat", 113},
    {"tate", 113}, {"tati", 113}, {"tavši", 113}, {"taš", 113}, {"injah", 114}, {"injahu", 114},
    {"injala", 114}, {"injale", 114}, {"injali", 114}, {"injalo", 114}, {"injao", 114},
    {"injasmo", 114}, {"injaste", 114}, {"injat", 114}, {"injati", 114}, {"injaše", 114},
    {"injem", 114}, {"injemo", 114}, {"injete", 114}, {"inješ", 114}, {"asla", 115},
    {"asle", 115}, {"asli", 115}, {"aslo", 115}, {"astemo", 115}, {"astete", 115}, {"asteš", 115},
    {"astimo", 115}, {"astite", 115}, {"astući", 115}, {"ieći", 116}, {"ih", 116}, {"ij", 116},
    {"ije", 116}, {"ijem", 116}, {"ijemo", 116}, {"ijete", 116}, {"iješ", 116}, {"ijmo", 116},
    {"ijte", 116}, {"iju", 116}, {"il", 116}, {"ila", 116}, {"ilama", 116}, {"ile", 116},
    {"ili", 116}, {"ilima", 116}, {"ilo", 116}, {"ilom", 116}, {"ilu", 116}, {"im", 116},
    {"imo", 116}, {"io", 116}, {"ismo", 116}, {"it", 116}, {"ite", 116}, {"iti", 116},
    {"ivši", 116}, {"iš", 116}, {"luče", 117}, {"lučen", 117}, {"lučena", 117}, {"lučene", 117},
    {"lučeni", 117}, {"lučeno", 117}, {"luči", 117}, {"lučih", 117}, {"lučila", 117},
    {"lučile", 117}, {"lučili", 117}, {"lučilo", 117}, {"lučim", 117}, {"lučimo", 117},
    {"lučio", 117}, {"lučismo", 117}, {"lučiste", 117}, {"lučit", 117}, {"lučite", 117},
    {"lučiti", 117}, {"lučiš", 117}, {"lučiše", 117}, {"lučuj", 117}, {"lučuje", 117},
    {"lučujem", 117}, {"lučujemo", 117}, {"lučujete", 117}, {"lučuješ", 117}, {"lučujmo", 117},
    {"lučujte", 117}, {"lučuju", 117}, {"lučujući", 117}, {"jetih", 118}, {"jetila", 118},
    {"jetile", 118}, {"jetili", 118}, {"jetilo", 118}, {"jetim", 118}, {"jetimo", 118},
    {"jetio", 118}, {"jetismo", 118}, {"jetiste", 118}, {"jetit", 118}, {"jetite", 118},
    {"jetiti", 118}, {"jetiš", 118}, {"jetiše", 118}, {"el", 119}, {"elama", 119}, {"em", 119},
    {"emo", 119}, {"eš", 119}, {"ata", 120}, {"ateg", 120}, {"atega", 120}, {"atem", 120},
    {"atemu", 120}, {"atih", 120}, {"atija", 120}, {"atije", 120}, {"atijeg", 120},
    {"atijega", 120}, {"atijem", 120}, {"atijemu", 120}, {"atiji", 120}, {"atijih", 120},
    {"atijim", 120}, {"atijima", 120}, {"atiju", 120}, {"atim", 120}, {"atima", 120},
    {"ato", 120}, {"atog", 120}, {"atoga", 120}, {"atoj", 120}, {"atom", 120}, {"atome", 120},
    {"atomu", 120}, {"atu", 120}, {"luce", 121}, {"lucen", 121}, {"lucena", 121}, {"lucene", 121},
    {"luceni", 121}, {"luceno", 121}, {"luci", 121}, {"lucih", 121}, {"lucila", 121},
    {"lucile", 121}, {"lucili", 121}, {"lucilo", 121}, {"lucim", 121}, {"lucimo", 121},
    {"lucio", 121}, {"lucis", 121}, {"lucise", 121}, {"lucismo", 121}, {"luciste", 121},
    {"lucit", 121}, {"lucite", 121}, {"luciti", 121}, {"lucuj", 121}, {"lucuje", 121},
    {"lucujem", 121}, {"lucujemo", 121}, {"lucujes", 121}, {"lucujete", 121}, {"lucujmo", 121},
    {"lucujte", 121}, {"lucuju", 121}, {"lucujuci", 121}, {"snja", 122}, {"snje", 122},
    {"snjeg", 122}, {"snjega", 122}, {"snjem", 122}, {"snjemu", 122}, {"snji", 122},
    {"snjih", 122}, {"snjija", 122}, {"snjije", 122}, {"snjijeg", 122}, {"snjijega", 122},
    {"snjijemu", 122}, {"snjiji", 122}, {"snjijih", 122}, {"snjijim", 122}, {"snjijima", 122},
    {"snjijoj", 122}, {"snjiju", 122}, {"snjim", 122}, {"snjima", 122}, {"snjo", 122},
    {"snjog", 122}, {"snjoga", 122}, {"snjoj", 122}, {"snjom", 122}, {"snjome", 122},
    {"snjomu", 122}, {"snju", 122}, {"osa", 123}, {"ose", 123}, {"oseg", 123}, {"osega", 123},
    {"osem", 123}, {"osemu", 123}, {"osi", 123}, {"osih", 123}, {"osija", 123}, {"osije", 123},
    {"osijeg", 123}, {"osijega", 123}, {"osijem", 123}, {"osijemu", 123}, {"osiji", 123},
    {"osijih", 123}, {"osijim", 123}, {"osijima", 123}, {"osijoj", 123}, {"osiju", 123},
    {"osim", 123}, {"osima", 123}, {"osog", 123}, {"osoga", 123}, {"osoj", 123}, {"osom", 123},
    {"osome", 123}, {"osomu", 123}, {"osu", 123}, {"snjijem", 123}, {"aca", 124}, {"ace", 124},
    {"aceci", 124}, {"aceg", 124}, {"acega", 124}, {"acem", 124}, {"acemu", 124}, {"acen", 124},
    {"acena", 124}, {"acene", 124}, {"aceni", 124}, {"aceno", 124}, {"aci", 124}, {"acih", 124},
    {"acila", 124}, {"acile", 124}, {"acili", 124}, {"acilo", 124}, {"acim", 124}, {"acima", 124},
    {"acimo", 124}, {"acio", 124}, {"acis", 124}, {"acise", 124}, {"acismo", 124},
    {"aciste", 124}, {"acit", 124}, {"acite", 124}, {"aciti", 124}, {"acog", 124}, {"acoga", 124},
    {"acoj", 124}, {"acom", 124}, {"acome", 124}, {"acomu", 124}, {"acuh", 124}, {"eca", 125},
    {"ece", 125}, {"eceg", 125}, {"ecega", 125}, {"ecem", 125}, {"ecemu", 125}, {"ecih", 125},
    {"ecim", 125}, {"ecima", 125}, {"ecog", 125}, {"ecoga", 125}, {"ecoj", 125}, {"ecom", 125},
    {"ecome", 125}, {"ecomu", 125}, {"ecuh", 125}, {"uca", 126}, {"uce", 126}, {"uceg", 126},
    {"ucega", 126}, {"ucem", 126}, {"ucemu", 126}, {"ucih", 126}, {"ucim", 126}, {"ucima", 126},
    {"ucog", 126}, {"ucoga", 126}, {"ucoj", 126}, {"ucom", 126}, {"ucome", 126}, {"ucomu", 126},
    {"ucuh", 126}, {"rosih", 127}, {"rosila", 127}, {"rosile", 127}, {"rosili", 127},
    {"rosilo", 127}, {"rosim", 127}, {"rosimo", 127}, {"rosio", 127}, {"rosis", 127},
    {"rosise", 127}, {"rosismo", 127}, {"rosiste", 127}, {"rosit", 127}, {"rosite", 127},
    {"rositi", 127}, {"rosivsi", 127}, {"acah", 128}, {"acahu", 128}, {"acaju", 128},
    {"acala", 128}, {"acale", 128}, {"acali", 128}, {"acalo", 128}, {"acam", 128}, {"acamo", 128},
    {"acan", 128}, {"acana", 128}, {"acane", 128}, {"acani", 128}, {"acano", 128}, {"acao", 128},
    {"acas", 128}, {"acase", 128}, {"acasmo", 128}, {"acaste", 128}, {"acat", 128},
    {"acate", 128}, {"acati", 128}, {"acavsi", 128}, {"jasa", 129}, {"jasama", 129},
    {"jase", 129}, {"jasem", 129}, {"jasi", 129}, {"jasima", 129}, {"jasom", 129}, {"jasu", 129},
    {"tasa", 130}, {"tasama", 130}, {"tase", 130}, {"tasem", 130}, {"tasi", 130}, {"tasima", 130},
    {"tasom", 130}, {"tasu", 130}, {"gasa", 131}, {"gasama", 131}, {"gase", 131}, {"gasem", 131},
    {"gasi", 131}, {"gasima", 131}, {"gasom", 131}, {"gasu", 131}, {"nasa", 132}, {"nasama", 132},
    {"nase", 132}, {"nasem", 132}, {"nasi", 132}, {"nasima", 132}, {"nasom", 132}, {"nasu", 132},
    {"kasa", 133}, {"kasama", 133}, {"kase", 133}, {"kasem", 133}, {"kasi", 133}, {"kasima", 133},
    {"kasom", 133}, {"kasu", 133}, {"vasa", 134}, {"vasama", 134}, {"vase", 134}, {"vasem", 134},
    {"vasi", 134}, {"vasima", 134}, {"vasom", 134}, {"vasu", 134}, {"basa", 135}, {"basama", 135},
    {"base", 135}, {"basem", 135}, {"basi", 135}, {"basima", 135}, {"basom", 135}, {"basu", 135},
    {"astuci", 136}, {"astes", 136}, {"cina", 137}, {"cinama", 137}, {"cine", 137}, {"cini", 137},
    {"cinih", 137}, {"cinim", 137}, {"cinima", 137}, {"cino", 137}, {"cinog", 137},
    {"cinoga", 137}, {"cinoj", 137}, {"cinom", 137}, {"cinome", 137}, {"cinomu", 137},
    {"cinu", 137}, {"astajase", 138}, {"astajes", 138}, {"astajuci", 138}, {"istajase", 139},
    {"istajes", 139}, {"istajuci", 139}, {"ostajase", 140}, {"ostajes", 140}, {"ostajuci", 140},
    {"astades", 141}, {"astadose", 141}, {"astanes", 141}, {"astavsi", 141}, {"istades", 142},
    {"istadose", 142}, {"istanes", 142}, {"istavsi", 142}, {"ostades", 143}, {"ostadose", 143},
    {"ostanes", 143}, {"ostavsi", 143}, {"avajuci", 144}, {"avas", 144}, {"avase", 144},
    {"evajuci", 145}, {"evas", 145}, {"evase", 145}, {"ivajuci", 146}, {"ivas", 146},
    {"ivase", 146}, {"uvajuci", 147}, {"uvas", 147}, {"uvase", 147}, {"ovase", 148},
    {"jetise", 149}, {"jetis", 149}, {"injase", 150}, {"injes", 150}, {"istem", 151},
    {"esama", 152}, {"esem", 152}, {"esi", 152}, {"etavsi", 153}, {"etes", 153}, {"etuci", 153},
    {"isama", 154}, {"isem", 154}, {"isi", 154}, {"irajuci", 155}, {"iras", 155}, {"irase", 155},
    {"iravsi", 155}, {"irujes", 155}, {"irujuci", 155}, {"urajuci", 156}, {"uras", 156},
    {"urase", 156}, {"ujuci", 157}, {"ujes", 157}, {"nivsi", 158}, {"nis", 158}, {"sneg", 159},
    {"snega", 159}, {"snem", 159}, {"snemu", 159}, {"tavsi", 160}, {"tas", 160}, {"ajuci", 161},
    {"as", 161}, {"ase", 161}, {"avsi", 161}, {"ieci", 162}, {"ijes", 162}, {"is", 162},
    {"ivsi", 162}, {"es", 163}, {"nes", 164}, {"nuci", 164}, {"nuvsi", 164},
});
// 2035 rows spread over results 1 to 164. Only the result decides what step_2 writes, never which
// of its rows matched: "ska", "skoga" and "skijima" all become "sk".
static_assert(SERBIAN_AMONG_2.size() == 2035);
// Entries 1 to 120 are unflagged, and entries 121 to 164 are all flagged, spelled without
// diacritics. Result 124 ("aca", "acem", ...) writes "ac", and result 161 ("as", "ase", "avsi",
// "ajuci") writes "a". One text can appear under both flags: "as" is unflagged at 115 ("asla",
// "astemo") and flagged at 136 ("astuci", "astes").
constexpr Replacement kStep2[] = {
    {"sk", false}, {"šk", false}, {"stv", false}, {"štv", false}, {"tanij", false},
    {"manij", false}, {"panij", false}, {"ranij", false}, {"ganij", false}, {"an", false},
    {"in", false}, {"on", false}, {"n", false}, {"ać", false}, {"eć", false}, {"uć", false},
    {"ugov", false}, {"ug", false}, {"log", false}, {"g", false}, {"rari", false}, {"oti", false},
    {"si", false}, {"li", false}, {"uj", false}, {"caj", false}, {"čaj", false}, {"ćaj", false},
    {"đaj", false}, {"laj", false}, {"raj", false}, {"bij", false}, {"cij", false},
    {"dij", false}, {"lij", false}, {"nij", false}, {"mij", false}, {"žij", false},
    {"gij", false}, {"fij", false}, {"pij", false}, {"rij", false}, {"sij", false},
    {"tij", false}, {"zij", false}, {"nal", false}, {"ijal", false}, {"ozil", false},
    {"olov", false}, {"ol", false}, {"lem", false}, {"ram", false}, {"ar", false}, {"dr", false},
    {"er", false}, {"or", false}, {"es", false}, {"is", false}, {"taš", false}, {"naš", false},
    {"jaš", false}, {"kaš", false}, {"baš", false}, {"gaš", false}, {"vaš", false}, {"eš", false},
    {"iš", false}, {"ikat", false}, {"lat", false}, {"et", false}, {"est", false}, {"ist", false},
    {"kst", false}, {"ost", false}, {"išt", false}, {"ova", false}, {"av", false}, {"ev", false},
    {"iv", false}, {"ov", false}, {"mov", false}, {"lov", false}, {"el", false}, {"anj", false},
    {"enj", false}, {"šnj", false}, {"en", false}, {"šn", false}, {"čin", false}, {"roši", false},
    {"oš", false}, {"evit", false}, {"ovit", false}, {"ast", false}, {"k", false}, {"eva", false},
    {"ava", false}, {"iva", false}, {"uva", false}, {"ir", false}, {"ač", false}, {"ača", false},
    {"ni", false}, {"a", false}, {"ur", false}, {"astaj", false}, {"istaj", false},
    {"ostaj", false}, {"aj", false}, {"asta", false}, {"ista", false}, {"osta", false},
    {"ta", false}, {"inj", false}, {"as", false}, {"i", false}, {"luč", false}, {"jeti", false},
    {"e", false}, {"at", false}, {"luc", true}, {"snj", true}, {"os", true}, {"ac", true},
    {"ec", true}, {"uc", true}, {"rosi", true}, {"aca", true}, {"jas", true}, {"tas", true},
    {"gas", true}, {"nas", true}, {"kas", true}, {"vas", true}, {"bas", true}, {"as", true},
    {"cin", true}, {"astaj", true}, {"istaj", true}, {"ostaj", true}, {"asta", true},
    {"ista", true}, {"osta", true}, {"ava", true}, {"eva", true}, {"iva", true}, {"uva", true},
    {"ova", true}, {"jeti", true}, {"inj", true}, {"ist", true}, {"es", true}, {"et", true},
    {"is", true}, {"ir", true}, {"ur", true}, {"uj", true}, {"ni", true}, {"sn", true},
    {"ta", true}, {"a", true}, {"i", true}, {"e", true}, {"n", true},
};
// Ties the table to the 164 results of SERBIAN_AMONG_2, since step_2 reads kStep2[result - 1]
// unchecked.
static_assert(std::size(kStep2) == 164);

// Step 3: endings deleted in R1 when step 2 did nothing.
constexpr auto SERBIAN_AMONG_3 = make_among_b({
    {"a", 1}, {"oga", 1}, {"ama", 1}, {"ima", 1}, {"ena", 1}, {"e", 1}, {"og", 1}, {"anog", 1},
    {"enog", 1}, {"anih", 1}, {"enih", 1}, {"i", 1}, {"ani", 1}, {"eni", 1}, {"anoj", 1},
    {"enoj", 1}, {"anim", 1}, {"enim", 1}, {"om", 1}, {"enom", 1}, {"o", 1}, {"ano", 1},
    {"eno", 1}, {"ost", 1}, {"u", 1}, {"enu", 1},
});
// All 26 rows give result 1, so step_3 only asks whether one matched and then deletes it. Longer
// forms such as "anog" and "enog" sit beside "og", so the longest matching ending is the one
// removed.
static_assert(SERBIAN_AMONG_3.size() == 26);

// Most words are written in Latin letters, where no row of SERBIAN_AMONG_0
// can start: those positions are passed without a search.
constexpr AmongStarts kCyrillicStarts = among_starts(SERBIAN_AMONG_0);

// Replaces every Cyrillic letter covered by SERBIAN_AMONG_0 with its Latin text in one forward
// pass over the whole word. The prelude, the groupings and all later tables are spelled in Latin
// only, so this lets them see the same letters whatever script the word came in. Characters that
// match no row are left unchanged.
void cyr_to_lat(SnowballEnv& env) {
  // Transliteration starts at the first character, wherever the caller left the cursor.
  env.set_cursor(0);
  // limit() is read again each round because slice_from changes the word's length whenever the
  // Latin text differs in size from the letter it replaces, as "lj" for љ does.
  while (env.cursor() < env.limit()) {
    // A true result ends this round at once. The table search below is reached only at characters
    // that might begin a Cyrillic row.
    if (env.skip_unstarted_char(kCyrillicStarts)) continue;
    // bra marks the start of the letter, so that on a match exactly that one letter is replaced.
    env.set_bra(env.cursor());
    // On success the cursor ends just after the matched letter and the value is that row's result,
    // 1 to 30. 0 means no row matches here.
    const int32_t among_var = env.find_among(SERBIAN_AMONG_0);
    // No row matches at this character. next_char steps over it whole, so the scan stays on
    // character boundaries and the character is kept as it is.
    if (among_var == 0) {
      env.next_char();
      continue;
    }
    // ket is the end of the Cyrillic letter, giving slice_from the exact span to overwrite.
    env.set_ket(env.cursor());
    // Example: ћ (result 23) becomes kLatin[22], "ć". Because the scan resumes after the Latin
    // text, that text is never searched again.
    env.slice_from(kLatin[among_var - 1]);  // the cursor ends after the Latin text
  }
}

// Rewrites every `from` that stands between two consonants (ca) to `to`,
// scanning from the start and trying the same position again after a change.
void respell_between_consonants(SnowballEnv& env, std::string_view from, std::string_view to) {
  // Start of the current try. It moves forward only when no rewrite happened there, so a consonant
  // at c is tested again after a change.
  int32_t c = 0;
  // limit() shrinks after each rewrite, since `to` is shorter than `from` in both calls made by
  // prelude, so the bound is read afresh each round.
  while (c < env.limit()) {
    // Every try starts from c, because in_grouping and eq_s below move the cursor as they match.
    env.set_cursor(c);
    // Tests the character at c against kCa and, if it is a consonant, steps over it.
    if (env.in_grouping(kCa)) {
      // b is where `from` must begin: directly after the first consonant, so that consonant is
      // never part of the rewritten span.
      const int32_t b = env.cursor();
      // eq_s compares the bytes of `from` at the cursor and moves past them only on a match.
      if (env.eq_s(from)) {
        // k is the end of `from`. The second consonant after it is only tested, never replaced.
        const int32_t k = env.cursor();
        // The second consonant must follow `from` directly. A `from` at the end of the word or
        // before a vowel is therefore left as it is.
        if (env.in_grouping(kCa)) {
          // bra is the start of `from`, not the consonant in front of it.
          env.set_bra(b);
          env.set_ket(k);
          // Example: in "mlijeko" with `from` "ije", the try at c = 1 finds consonant l, then
          // "ije", then consonant k. The bytes 2 to 5 become "e", giving "mleko".
          env.slice_from(to);
          // c is not advanced, so the same consonant is tried again against the rewritten text
          // before the scan moves on.
          continue;
        }
      }
    }
    // A failed test may have left the cursor anywhere past c. Stepping from c itself makes sure no
    // position is skipped.
    env.set_cursor(c);
    // Advances by one character, not one byte, so a consonant with a diacritic is never split.
    env.next_char();
    // c takes the new position for the next try.
    c = env.cursor();
  }
}

// Respells the Latin word before regions are measured. "ije" and then "je" between two consonants
// become "e", and every "dj" becomes "đ". Because mark_regions runs afterwards, p1 and
// no_diacritics describe the respelled word, and a "dj" turned into "đ" counts as a diacritic.
void prelude(SnowballEnv& env) {
  // Most words hold neither je nor dj: a byte search spares them the scans.
  if (env.find("je") >= 0) {
    // Every "ije" contains "je", so the single find above also decides whether this pass runs.
    // "ije" goes first because the "je" pass alone would not match there: the i in front of "je"
    // is not in kCa.
    respell_between_consonants(env, "ije", "e");
    // Example: in "pjesma" the "je" lies between p and s, both consonants, so the word becomes
    // "pesma".
    respell_between_consonants(env, "je", "e");
  }
  // This find sees the text as the je passes left it. When no "dj" remains, the loop below is
  // skipped.
  if (env.find("dj") < 0) return;
  // Scans from the first character. Unlike the je passes, this one needs no consonants around the
  // match.
  env.set_cursor(0);
  // The bound is read every round because each rewrite changes the text.
  while (env.cursor() < env.limit()) {
    // c remembers where a match would start, because eq_s moves the cursor when it matches.
    const int32_t c = env.cursor();
    if (env.eq_s("dj")) {
      // bra and ket together cover exactly the two letters "dj".
      env.set_bra(c);
      env.set_ket(env.cursor());
      // Every "dj" is rewritten, wherever it stands in the word.
      env.slice_from("đ");
      // Puts the cursor back at the new đ, whatever position slice_from left behind, so the
      // next_char below steps over it as one character.
      env.set_cursor(c);
    }
    // Moves one character on whether or not a rewrite happened, so the text just written is never
    // examined again.
    env.next_char();
  }
}

// Sets both context fields from the respelled Latin word. p1 starts at the limit, which leaves R1
// empty, and moves to just past the first vowel, or past the next non-vowel when the word opens
// with a vowel. A syllabic r can then pull it further forward. Examples: "kuća" gives p1 = 2, and
// "orao" gives 2 rather than 1.
void mark_regions(SnowballEnv& env, SerbianContext& ctx) {
  env.set_cursor(0);
  // gopast_grouping stops past the first letter with a diacritic and fails when there is none, so
  // the flag is the negation of finding one.
  ctx.no_diacritics = !env.gopast_grouping(kSa);
  // Default for a word with no vowel. R1 is then empty and steps 2 and 3 refuse every ending,
  // unless the r rule below moves p1.
  ctx.p1 = env.limit();
  env.set_cursor(0);
  // On success the cursor stands just past the first vowel.
  if (env.gopast_grouping(kV)) {
    ctx.p1 = env.cursor();
    // p1 == 1 means the first vowel is the first byte, since each vowel is one byte. R1 then
    // starts past the next non-vowel instead, and stays at 1 if only vowels follow.
    if (ctx.p1 == 1 && env.gopast_non_grouping(kV)) ctx.p1 = env.cursor();
  }
  // The r search starts again from the first character, independent of the vowel scan.
  env.set_cursor(0);
  // With no r in the word, the vowel-based p1 stands.
  if (!env.gopast_grouping(kRg)) return;
  // An r at the very start (cursor 1) counts only when some non-r letter follows; the cursor then
  // moves past that letter before the comparison below.
  if (env.cursor() == 1 && !env.gopast_non_grouping(kRg)) return;
  // A syllabic r: the region may start after it (the difference is in bytes).
  if (ctx.p1 - env.cursor() > 1) ctx.p1 = env.cursor();
}

// Respells one ending, found by a backward search from the cursor, which stem_serbian places at
// the limit. Unlike steps 2 and 3 it ignores p1, so the ending may start anywhere. It reports
// nothing, and step 2 runs afterwards either way.
void step_1(SnowballEnv& env, const SerbianContext& ctx) {
  // ket is the end of the word, the right edge of whatever gets replaced.
  env.set_ket(env.cursor());
  // A match leaves the cursor at the start of the matched ending. 0 means no row of
  // SERBIAN_AMONG_1 ends the word, and the word is left untouched.
  const int32_t among_var = env.find_among_b(SERBIAN_AMONG_1);
  if (among_var == 0) return;
  // bra is the start of the ending, so bra to ket spans exactly the matched row.
  env.set_bra(env.cursor());
  // Result n selects kStep1[n - 1]; for example "cajan" (result 7) selects {"cajni", true}.
  const Replacement& r = kStep1[among_var - 1];
  // Unflagged entries always apply, flagged ones only in a word without diacritics. "...cajan"
  // becomes "...cajni" in such a word, but stays as it is in a word with a š elsewhere. A
  // "...čajan" is matched by result 6 instead, which is unflagged.
  if (!r.without_diacritics_only || ctx.no_diacritics) env.slice_from(r.text);
}

// Replaces one ending that lies inside R1, and returns true only when it actually wrote.
// stem_serbian runs step 3 whenever this step found nothing or refused what it found. Example:
// "srpski" with p1 = 2 matches the row "ski" (result 1) starting at 3, inside R1, and kStep2[0]
// turns it into "srpsk".
bool step_2(SnowballEnv& env, const SerbianContext& ctx) {
  // The search starts at the limit, where stem_serbian reset the cursor after step 1, and ket
  // marks the end of the word.
  env.set_ket(env.cursor());
  // On success the cursor stands at the start of the matched ending, which is the position the
  // region test below compares.
  const int32_t among_var = env.find_among_b(SERBIAN_AMONG_2);
  if (among_var == 0) return false;
  // bra to ket spans the matched ending, ready for slice_from.
  env.set_bra(env.cursor());
  // The whole ending must lie in R1. One that begins even a byte before p1 is refused, and
  // returning false lets step 3 try a shorter ending.
  if (env.cursor() < ctx.p1) return false;
  // Index is result - 1; results 121 to 164 land on flagged entries.
  const Replacement& r = kStep2[among_var - 1];
  // A flagged entry in a word with a diacritic is refused just like an ending outside R1, again
  // leaving the word to step 3.
  if (r.without_diacritics_only && !ctx.no_diacritics) return false;
  env.slice_from(r.text);
  // true tells stem_serbian that step 3 must not run on this word.
  return true;
}

// Deletes one short ending such as "enom", "ima" or "ost" when it lies inside R1. It is called
// only when step 2 returned false.
void step_3(SnowballEnv& env, const SerbianContext& ctx) {
  // ket is the end of the word; stem_serbian reset the cursor to the limit before the call.
  env.set_ket(env.cursor());
  // The result is not kept because every row gives 1. 0 means nothing matched, and the word is
  // left as it is.
  if (env.find_among_b(SERBIAN_AMONG_3) == 0) return;
  // bra is the start of the matched ending, the span that slice_del removes.
  env.set_bra(env.cursor());
  // Same region rule as step 2: with p1 = 2 an ending starting at 2 is deleted, one starting at 1
  // is kept.
  if (env.cursor() >= ctx.p1) env.slice_del();
}

}  // namespace

// Stems the word held by env in place. Transliteration, prelude and mark_regions run forward in
// that order, then the three steps work backward from the end of the word. Every path ends with
// true, so the return value never reports a failure.
bool stem_serbian(SnowballEnv& env) {
  // Built fresh for each word; mark_regions overwrites both fields before any step reads them.
  SerbianContext ctx;
  // Must come first, since the prelude, the groupings and the step tables recognise Latin letters
  // only.
  cyr_to_lat(env);
  // Runs before mark_regions so that the region offsets are measured on the respelled text they
  // will be applied to.
  prelude(env);
  mark_regions(env, ctx);

  // With the backward limit at 0, a backward search may match an ending that reaches the first
  // character of the word.
  env.set_limit_backward(0);
  // Each step starts its backward search at the end of the current word.
  env.set_cursor(env.limit());
  step_1(env, ctx);
  // Reset again because step 1 leaves the cursor at the start of any ending it matched and may
  // have changed the word's length.
  env.set_cursor(env.limit());
  // false covers three cases alike: no match, a match starting before p1, and a flagged match in a
  // word with diacritics.
  if (!step_2(env, ctx)) {
    // Step 2 may have left the cursor at the start of its match, so the end is set once more
    // before step 3 searches.
    env.set_cursor(env.limit());
    step_3(env, ctx);
  }
  // The stem is whatever text env now holds; the caller is told nothing about which steps changed
  // it.
  return true;
}

}  // namespace tesk
