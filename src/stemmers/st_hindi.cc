// The "hi" stemmer: removes at most one Hindi inflectional ending, never
// reaching into the word's first char. Some short endings are removed only
// after a consonant.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// क to ह, the nukta, and क़ to य़.
constexpr Grouping kHindiConsonant =
    grouping<"कखगघङचछजझञटठडढणतथदधनऩपफबभमयरऱलळऴवशषस"
             "ह़क़ख़ग़ज़ड़ढ़फ़य़">;

// The char before the matched row is a consonant.
bool hindi_cond_consonant(SnowballEnv& env, EmptyContext&) {
  return env.in_grouping_b(kHindiConsonant);
}

constexpr auto HINDI_AMONG_0 = make_among_b<EmptyContext>({
    {"ी"}, {"ूंगी"}, {"ेंगी"}, {"ऊंगी"}, {"आऊंगी"}, {"ाऊंगी"}, {"एंगी"}, {"आएंगी"}, {"ाएंगी"},
    {"ेगी"}, {"ोगी"}, {"एगी"}, {"आएगी"}, {"ाएगी"}, {"ओगी"}, {"आओगी"}, {"ाओगी"},
    {"ती", -1, hindi_cond_consonant}, {"अती"}, {"आती"}, {"ाती"}, {"नी", -1, hindi_cond_consonant},
    {"अनी"}, {"आँ"}, {"ाँ"}, {"इयाँ"}, {"आइयाँ"}, {"ाइयाँ"}, {"ियाँ"}, {"ु"}, {"ीं"},
    {"तीं", -1, hindi_cond_consonant}, {"अतीं"}, {"आतीं"}, {"ातीं"}, {"आं"}, {"ुआं"}, {"उआं"},
    {"ें"}, {"ईं"}, {"आईं"}, {"ाईं"}, {"ों"}, {"इयों"}, {"आइयों"}, {"ाइयों"}, {"ियों"}, {"एं"},
    {"ुएं"}, {"आएं"}, {"उएं"}, {"ाएं"}, {"ताएं", -1, hindi_cond_consonant}, {"अताएं"},
    {"नाएं", -1, hindi_cond_consonant}, {"अनाएं"}, {"ओं"}, {"ुओं"}, {"आओं"}, {"उओं"}, {"ाओं"},
    {"ताओं", -1, hindi_cond_consonant}, {"अताओं"}, {"नाओं", -1, hindi_cond_consonant}, {"अनाओं"},
    {"ां"}, {"इयां"}, {"आइयां"}, {"ाइयां"}, {"ियां"}, {"ू"}, {"अ"}, {"आ"}, {"इ"}, {"े"}, {"ेंगे"},
    {"एंगे"}, {"आएंगे"}, {"ाएंगे"}, {"ोगे"}, {"ओगे"}, {"आओगे"}, {"ाओगे"},
    {"ते", -1, hindi_cond_consonant}, {"अते"}, {"आते"}, {"ाते"}, {"ने", -1, hindi_cond_consonant},
    {"अने"}, {"आने"}, {"ाने"}, {"ई"}, {"आई"}, {"ाई"}, {"उ"}, {"ऊ"}, {"ो"}, {"्"}, {"ए"}, {"आए"},
    {"इए"}, {"आइए"}, {"ाइए"}, {"ाए"}, {"िए"}, {"ओ"}, {"आओ"}, {"ाओ"},
    {"कर", -1, hindi_cond_consonant}, {"अकर"}, {"आकर"}, {"ाकर"}, {"ा"}, {"ूंगा"}, {"ऊंगा"},
    {"आऊंगा"}, {"ाऊंगा"}, {"ेगा"}, {"एगा"}, {"आएगा"}, {"ाएगा"}, {"ता", -1, hindi_cond_consonant},
    {"अता"}, {"आता"}, {"ाता"}, {"ना", -1, hindi_cond_consonant}, {"अना"}, {"आना"}, {"ाना"}, {"आया"},
    {"ाया"}, {"ि"},
});
static_assert(HINDI_AMONG_0.size() == 132);
}  // namespace

bool stem_hindi(SnowballEnv& env) {
  if (env.length() == 0) return false;
  env.set_cursor(0);
  env.next_char();
  env.enter_backward_mode();
  env.set_ket(env.cursor());
  const bool removed = env.find_among_b(HINDI_AMONG_0) != 0;
  if (removed) {
    env.set_bra(env.cursor());
    env.slice_del();
  }
  env.set_limit_backward(0);
  env.set_cursor(0);
  return removed;
}

}  // namespace tesk
