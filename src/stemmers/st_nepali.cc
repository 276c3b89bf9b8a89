// The "ne" stemmer: removes a Nepali case ending, then verb and plural
// endings one after another, each time dropping a nasal sign or ै that
// a few stems leave behind.
#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr auto NEPALI_AMONG_0 = make_among_b({
    {"लाइ", 1}, {"ले", 1}, {"लाई", 1}, {"सँगै", 1}, {"मै", 1}, {"सँग", 1}, {"संग", 1},
    {"मार्फत", 1}, {"रत", 1}, {"मा", 1}, {"द्वारा", 1}, {"पछि", 1}, {"की", 2}, {"कै", 2}, {"को", 2},
    {"का", 2}, {"कि", 2},
});
static_assert(NEPALI_AMONG_0.size() == 17);

constexpr auto NEPALI_AMONG_1 = make_among_b({
    {"ँ", 1}, {"ं", 1}, {"ै", 2},
});
static_assert(NEPALI_AMONG_1.size() == 3);

constexpr auto NEPALI_AMONG_2 = make_among_b({
    {"ेकी", 1}, {"एकी", 1}, {"इएकी", 1}, {"िएकी", 1}, {"देखी", 1}, {"थी", 1}, {"दी", 1}, {"छु", 1},
    {"ेछु", 1}, {"नेछु", 1}, {"एछु", 1}, {"नु", 1}, {"हरु", 1}, {"हरू", 1}, {"छे", 1}, {"थे", 1},
    {"ने", 1}, {"ेकै", 1}, {"नेकै", 1}, {"एकै", 1}, {"दै", 1}, {"इदै", 1}, {"िदै", 1}, {"ेको", 1},
    {"नेको", 1}, {"एको", 1}, {"इएको", 1}, {"िएको", 1}, {"दो", 1}, {"इदो", 1}, {"िदो", 1}, {"यो", 1},
    {"इयो", 1}, {"थ्यो", 1}, {"भयो", 1}, {"ियो", 1}, {"थियो", 1}, {"दियो", 1}, {"छौ", 1},
    {"इछौ", 1}, {"ेछौ", 1}, {"नेछौ", 1}, {"एछौ", 1}, {"िछौ", 1}, {"यौ", 1}, {"छ्यौ", 1},
    {"थ्यौ", 1}, {"थियौ", 1}, {"छन्", 1}, {"इछन्", 1}, {"ेछन्", 1}, {"नेछन्", 1}, {"एछन्", 1},
    {"िछन्", 1}, {"लान्", 1}, {"छिन्", 1}, {"थिन्", 1}, {"पर्", 1}, {"इस्", 1}, {"थिइस्", 1},
    {"छेस्", 1}, {"होस्", 1}, {"छस्", 1}, {"इछस्", 1}, {"ेछस्", 1}, {"नेछस्", 1}, {"एछस्", 1},
    {"िछस्", 1}, {"िस्", 1}, {"थिस्", 1}, {"थिए", 1}, {"छ", 1}, {"इछ", 1}, {"ेछ", 1}, {"नेछ", 1},
    {"हुनेछ", 1}, {"हुन्छ", 1}, {"इन्छ", 1}, {"िन्छ", 1}, {"एछ", 1}, {"िछ", 1}, {"ेका", 1},
    {"नेका", 1}, {"एका", 1}, {"इएका", 1}, {"िएका", 1}, {"दा", 1}, {"इदा", 1}, {"िदा", 1},
    {"देखि", 1}, {"माथि", 1},
});
static_assert(NEPALI_AMONG_2.size() == 91);
// A case ending: result 1 always goes, result 2 stays after ए or े.
void remove_case_ending(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(NEPALI_AMONG_0);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  if (among_var == 2 && (env.eq_s_b("ए") || env.eq_s_b("े"))) return;
  env.slice_del();
}

// A nasal sign after यौ, छौ, नौ or थे, and ै after त्र, go.
void remove_left_sign(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(NEPALI_AMONG_1);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  const bool after_stem =
      among_var == 1
          ? env.eq_s_b("यौ") || env.eq_s_b("छौ") || env.eq_s_b("नौ") || env.eq_s_b("थे")
          : env.eq_s_b("त्र");
  if (after_stem) env.slice_del();
}

// One verb or plural ending; false when there is none.
bool remove_ending(SnowballEnv& env) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  if (env.find_among_b(NEPALI_AMONG_2) == 0) return false;
  env.set_bra(env.cursor());
  env.slice_del();
  return true;
}

}  // namespace

bool stem_nepali(SnowballEnv& env) {
  env.set_cursor(0);
  env.enter_backward_mode();
  remove_case_ending(env);
  do {
    remove_left_sign(env);
  } while (remove_ending(env));
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
