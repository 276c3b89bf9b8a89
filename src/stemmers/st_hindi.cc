// The "hi" stemmer: removes at most one Hindi inflectional ending, never
// reaching into the word's first char. Some short endings are removed only
// after a consonant.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

// U+0915..U+0939 (the consonants), U+093C (the nukta) and U+0958..U+095F
// (the eight precomposed nukta consonants). Written as escapes: those eight
// are composition exclusions, so any tool that brings the file to NFC would
// turn each glyph into its base letter and the nukta, both already members.
constexpr Grouping kHindiConsonant =
    grouping<"\u0915\u0916\u0917\u0918\u0919\u091A\u091B\u091C\u091D\u091E\u091F"
             "\u0920\u0921\u0922\u0923\u0924\u0925\u0926\u0927\u0928\u0929\u092A"
             "\u092B\u092C\u092D\u092E\u092F\u0930\u0931\u0932\u0933\u0934\u0935"
             "\u0936\u0937\u0938\u0939\u093C\u0958\u0959\u095A\u095B\u095C\u095D"
             "\u095E\u095F">;

consteval int member_count(const Grouping& g) {
  int n = 0;
  for (char32_t c = g.min; c <= g.max; ++c) n += g.contains(c) ? 1 : 0;
  return n;
}
static_assert(member_count(kHindiConsonant) == 46 && kHindiConsonant.min == 0x0915 &&
              kHindiConsonant.max == 0x095F);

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
