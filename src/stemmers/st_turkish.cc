// The "tr" stemmer: the Snowball Turkish stemmer. Removes a proper-noun
// suffix after an apostrophe, then chains of nominal verb suffixes and noun
// suffixes from the end under vowel harmony, and respells the final
// consonant. The word arrives lowercased by the Turkish rules (ı and i are
// distinct letters; I and İ never occur).
#include <cstdint>
#include <initializer_list>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

struct TurkishContext {
  bool continue_stemming_noun_suffixes = false;
};

constexpr Grouping kVowel = grouping<"aeıioöuü">;
constexpr Grouping kU = grouping<"ıiuü">;
constexpr Grouping kVowel1 = grouping<"aıou">;
constexpr Grouping kVowel2 = grouping<"eiöü">;
constexpr Grouping kVowel3 = grouping<"aı">;
constexpr Grouping kVowel4 = grouping<"ei">;
constexpr Grouping kVowel5 = grouping<"ou">;
constexpr Grouping kVowel6 = grouping<"öü">;

constexpr auto TURKISH_AMONG_0 = make_among_b({
    {"m"}, {"n"}, {"miz"}, {"niz"}, {"muz"}, {"nuz"}, {"mız"}, {"nız"}, {"müz"}, {"nüz"},
});
static_assert(TURKISH_AMONG_0.size() == 10);
constexpr auto TURKISH_AMONG_1 = make_among_b({{"leri"}, {"ları"}});
static_assert(TURKISH_AMONG_1.size() == 2);
constexpr auto TURKISH_AMONG_2 = make_among_b({{"ni"}, {"nu"}, {"nı"}, {"nü"}});
static_assert(TURKISH_AMONG_2.size() == 4);
constexpr auto TURKISH_AMONG_3 = make_among_b({{"in"}, {"un"}, {"ın"}, {"ün"}});
static_assert(TURKISH_AMONG_3.size() == 4);
constexpr auto TURKISH_AMONG_4 = make_among_b({{"na"}, {"ne"}});
static_assert(TURKISH_AMONG_4.size() == 2);
constexpr auto TURKISH_AMONG_5 = make_among_b({{"da"}, {"ta"}, {"de"}, {"te"}});
static_assert(TURKISH_AMONG_5.size() == 4);
constexpr auto TURKISH_AMONG_6 = make_among_b({{"nda"}, {"nde"}});
static_assert(TURKISH_AMONG_6.size() == 2);
constexpr auto TURKISH_AMONG_7 = make_among_b({{"dan"}, {"tan"}, {"den"}, {"ten"}});
static_assert(TURKISH_AMONG_7.size() == 4);
constexpr auto TURKISH_AMONG_8 = make_among_b({{"ndan"}, {"nden"}});
static_assert(TURKISH_AMONG_8.size() == 2);
constexpr auto TURKISH_AMONG_9 = make_among_b({{"la"}, {"le"}});
static_assert(TURKISH_AMONG_9.size() == 2);
constexpr auto TURKISH_AMONG_10 = make_among_b({{"ca"}, {"ce"}});
static_assert(TURKISH_AMONG_10.size() == 2);
constexpr auto TURKISH_AMONG_11 = make_among_b({{"im"}, {"um"}, {"ım"}, {"üm"}});
static_assert(TURKISH_AMONG_11.size() == 4);
constexpr auto TURKISH_AMONG_12 = make_among_b({{"sin"}, {"sun"}, {"sın"}, {"sün"}});
static_assert(TURKISH_AMONG_12.size() == 4);
constexpr auto TURKISH_AMONG_13 = make_among_b({{"iz"}, {"uz"}, {"ız"}, {"üz"}});
static_assert(TURKISH_AMONG_13.size() == 4);
constexpr auto TURKISH_AMONG_14 = make_among_b({{"siniz"}, {"sunuz"}, {"sınız"}, {"sünüz"}});
static_assert(TURKISH_AMONG_14.size() == 4);
constexpr auto TURKISH_AMONG_15 = make_among_b({{"lar"}, {"ler"}});
static_assert(TURKISH_AMONG_15.size() == 2);
constexpr auto TURKISH_AMONG_16 = make_among_b({{"niz"}, {"nuz"}, {"nız"}, {"nüz"}});
static_assert(TURKISH_AMONG_16.size() == 4);
constexpr auto TURKISH_AMONG_17 = make_among_b({
    {"dir"}, {"tir"}, {"dur"}, {"tur"}, {"dır"}, {"tır"}, {"dür"}, {"tür"},
});
static_assert(TURKISH_AMONG_17.size() == 8);
constexpr auto TURKISH_AMONG_18 = make_among_b({{"casına"}, {"cesine"}});
static_assert(TURKISH_AMONG_18.size() == 2);
constexpr auto TURKISH_AMONG_19 = make_among_b({
    {"di"}, {"ti"}, {"dik"}, {"tik"}, {"duk"}, {"tuk"}, {"dık"}, {"tık"}, {"dük"}, {"tük"},
    {"dim"}, {"tim"}, {"dum"}, {"tum"}, {"dım"}, {"tım"}, {"düm"}, {"tüm"}, {"din"}, {"tin"},
    {"dun"}, {"tun"}, {"dın"}, {"tın"}, {"dün"}, {"tün"}, {"du"}, {"tu"}, {"dı"}, {"tı"}, {"dü"},
    {"tü"},
});
static_assert(TURKISH_AMONG_19.size() == 32);
constexpr auto TURKISH_AMONG_20 = make_among_b({
    {"sa"}, {"se"}, {"sak"}, {"sek"}, {"sam"}, {"sem"}, {"san"}, {"sen"},
});
static_assert(TURKISH_AMONG_20.size() == 8);
constexpr auto TURKISH_AMONG_21 = make_among_b({{"miş"}, {"muş"}, {"mış"}, {"müş"}});
static_assert(TURKISH_AMONG_21.size() == 4);
constexpr auto TURKISH_AMONG_22 = make_among_b({{"b", 1}, {"c", 2}, {"d", 3}, {"ğ", 4}});
static_assert(TURKISH_AMONG_22.size() == 4);

// Runs `step`; when it fails, puts the cursor back where it was, counted
// from the end of the word, so that a slice the step deleted before the
// cursor stays deleted and the cursor still faces the same text. This is the
// "or" and "try" of the rules: deletions and `ket` are never undone.
template <typename Step>
bool attempt(SnowballEnv& env, Step&& step) {
  const int32_t from_end = env.limit() - env.cursor();
  if (step()) return true;
  env.set_cursor(env.limit() - from_end);
  return false;
}

// "] delete": the slice from the cursor to `ket` goes.
void delete_to_ket(SnowballEnv& env) {
  env.set_bra(env.cursor());
  env.slice_del();
}

// The vowels that may come before a vowel, told by the vowel's last byte:
// a e i o u are ASCII, and ı ö ü end in 0xB1, 0xB6 and 0xBC.
const Grouping& harmony_class(unsigned char vowel_last_byte) {
  switch (vowel_last_byte) {
    case 'a':
      return kVowel1;
    case 'e':
      return kVowel2;
    case 0xB1:  // ı
      return kVowel3;
    case 'i':
      return kVowel4;
    case 'o':
    case 'u':
      return kVowel5;
    default:  // ö ü
      return kVowel6;
  }
}

// A test: leaves the cursor where it was.
bool turkish_check_vowel_harmony(SnowballEnv& env) {
  const int32_t c = env.cursor();
  bool ok = false;
  if (env.go_out_grouping_b(kVowel)) {
    const Grouping& before =
        harmony_class(static_cast<unsigned char>(env.at(env.cursor() - 1)));
    env.prev_char();
    ok = env.go_out_grouping_b(before);
  }
  env.set_cursor(c);
  return ok;
}

// The harmony test at `at`, which the cursor has passed already. The test
// moves nothing and sees only the text before `at`, so the marks run it
// after their cheaper suffix match.
bool harmony_at(SnowballEnv& env, int32_t at) {
  const int32_t c = env.cursor();
  env.set_cursor(at);
  const bool ok = turkish_check_vowel_harmony(env);
  env.set_cursor(c);
  return ok;
}

// The joining consonant `k` of a suffix that follows a vowel: either `k`
// stands before the cursor with a vowel before it (the cursor passes the k),
// or no `k` stands there and the char before the cursor follows a vowel (the
// cursor stays).
bool optional_consonant(SnowballEnv& env, std::string_view k) {
  const int32_t c = env.cursor();
  if (env.eq_s_b(k)) {
    const int32_t before_k = env.cursor();
    if (env.in_grouping_b(kVowel)) {
      env.set_cursor(before_k);
      return true;
    }
  } else if (env.cursor() > env.limit_backward()) {
    env.prev_char();
    if (env.in_grouping_b(kVowel)) {
      env.set_cursor(c);
      return true;
    }
  }
  env.set_cursor(c);
  return false;
}

bool turkish_mark_suffix_with_optional_n_consonant(SnowballEnv& env) {
  return optional_consonant(env, "n");
}
bool turkish_mark_suffix_with_optional_s_consonant(SnowballEnv& env) {
  return optional_consonant(env, "s");
}
bool turkish_mark_suffix_with_optional_y_consonant(SnowballEnv& env) {
  return optional_consonant(env, "y");
}

// The optional U vowel of a possessive: the same shape, with a vowel of U
// after a non-vowel.
bool optional_u_vowel(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.in_grouping_b(kU)) {
    const int32_t before_u = env.cursor();
    if (env.out_grouping_b(kVowel)) {
      env.set_cursor(before_u);
      return true;
    }
  } else if (env.cursor() > env.limit_backward()) {
    env.prev_char();
    if (env.out_grouping_b(kVowel)) {
      env.set_cursor(c);
      return true;
    }
  }
  env.set_cursor(c);
  return false;
}

// A test or step on the env alone: a joint test, a mark, an alternative.
using Joint = bool (*)(SnowballEnv&);

// A mark routine: a suffix of `Table` before the cursor, optionally under
// the harmony test, then optionally a joint test. On success the cursor is
// before what matched; on failure it is back where it was.
template <const auto& Table>
bool mark_among(SnowballEnv& env, bool harmony, Joint joint = nullptr) {
  // Most marks fail on the byte before the cursor alone.
  static constexpr AmongEnds kEnds = among_ends(Table);
  const int32_t c = env.cursor();
  if (!env.may_match_b(kEnds)) return false;
  if (env.find_among_b(Table) != 0 && (!harmony || harmony_at(env, c)) &&
      (joint == nullptr || joint(env))) {
    return true;
  }
  env.set_cursor(c);
  return false;
}

bool turkish_mark_possessives(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_0>(env, false, optional_u_vowel);
}
bool turkish_mark_su(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.in_grouping_b(kU) && harmony_at(env, c) &&
      turkish_mark_suffix_with_optional_s_consonant(env)) {
    return true;
  }
  env.set_cursor(c);
  return false;
}
bool mark_lari(SnowballEnv& env) { return mark_among<TURKISH_AMONG_1>(env, false); }
bool mark_nu(SnowballEnv& env) { return mark_among<TURKISH_AMONG_2>(env, true); }
bool mark_nun(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_3>(env, true, turkish_mark_suffix_with_optional_n_consonant);
}
bool turkish_mark_ya(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if ((env.eq_s_b("a") || env.eq_s_b("e")) && harmony_at(env, c) &&
      turkish_mark_suffix_with_optional_y_consonant(env)) {
    return true;
  }
  env.set_cursor(c);
  return false;
}
bool mark_na(SnowballEnv& env) { return mark_among<TURKISH_AMONG_4>(env, true); }
bool mark_da(SnowballEnv& env) { return mark_among<TURKISH_AMONG_5>(env, true); }
bool mark_nda(SnowballEnv& env) { return mark_among<TURKISH_AMONG_6>(env, true); }
bool mark_dan(SnowballEnv& env) { return mark_among<TURKISH_AMONG_7>(env, true); }
bool mark_ndan(SnowballEnv& env) { return mark_among<TURKISH_AMONG_8>(env, true); }
bool mark_yla(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_9>(env, true, turkish_mark_suffix_with_optional_y_consonant);
}
bool mark_ki(SnowballEnv& env) { return env.eq_s_b("ki"); }
bool mark_nca(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_10>(env, true, turkish_mark_suffix_with_optional_n_consonant);
}
bool turkish_mark_yum(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_11>(env, true, turkish_mark_suffix_with_optional_y_consonant);
}
bool turkish_mark_sun(SnowballEnv& env) { return mark_among<TURKISH_AMONG_12>(env, true); }
bool turkish_mark_yuz(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_13>(env, true, turkish_mark_suffix_with_optional_y_consonant);
}
bool mark_sunuz(SnowballEnv& env) { return mark_among<TURKISH_AMONG_14>(env, false); }
bool turkish_mark_lar(SnowballEnv& env) { return mark_among<TURKISH_AMONG_15>(env, true); }
bool mark_nuz(SnowballEnv& env) { return mark_among<TURKISH_AMONG_16>(env, true); }
bool mark_dur(SnowballEnv& env) { return mark_among<TURKISH_AMONG_17>(env, true); }
bool mark_casina(SnowballEnv& env) { return mark_among<TURKISH_AMONG_18>(env, false); }
bool turkish_mark_ydu(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_19>(env, true, turkish_mark_suffix_with_optional_y_consonant);
}
bool turkish_mark_ysa(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_20>(env, false, turkish_mark_suffix_with_optional_y_consonant);
}
bool turkish_mark_ymus(SnowballEnv& env) {
  return mark_among<TURKISH_AMONG_21>(env, true, turkish_mark_suffix_with_optional_y_consonant);
}
bool mark_yken(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.eq_s_b("ken") && turkish_mark_suffix_with_optional_y_consonant(env)) return true;
  env.set_cursor(c);
  return false;
}
bool turkish_mark_yu(SnowballEnv& env) {
  const int32_t c = env.cursor();
  if (env.in_grouping_b(kU) && harmony_at(env, c) &&
      turkish_mark_suffix_with_optional_y_consonant(env)) {
    return true;
  }
  env.set_cursor(c);
  return false;
}

// The first of `marks` that matches; false when none does. No mark moves
// the cursor when it fails.
bool any_mark(SnowballEnv& env, std::initializer_list<Joint> marks) {
  for (Joint mark : marks) {
    if (mark(env)) return true;
  }
  return false;
}

bool turkish_stem_suffix_chain_before_ki(SnowballEnv& env);

// "[ lAr ] delete chain": the lAr stays deleted when the chain fails.
bool lar_then_chain(SnowballEnv& env) {
  env.set_ket(env.cursor());
  if (!turkish_mark_lar(env)) return false;
  delete_to_ket(env);
  return turkish_stem_suffix_chain_before_ki(env);
}

// "X ] delete try([ lAr ] delete chain)" for the mark X, and the other
// pieces that come back in many alternatives of the chain and of step 6.
bool delete_then_lar_chain(SnowballEnv& env, bool matched) {
  if (!matched) return false;
  delete_to_ket(env);
  attempt(env, [&] { return lar_then_chain(env); });
  return true;
}

bool chain(SnowballEnv& env) { return turkish_stem_suffix_chain_before_ki(env); }

bool lari_delete(SnowballEnv& env) {
  if (!mark_lari(env)) return false;
  delete_to_ket(env);
  return true;
}

bool possessives_or_su_delete(SnowballEnv& env) {
  return delete_then_lar_chain(env, any_mark(env, {turkish_mark_possessives, turkish_mark_su}));
}

bool set_ket(SnowballEnv& env) {
  env.set_ket(env.cursor());
  return true;
}

bool turkish_stem_suffix_chain_before_ki(SnowballEnv& env) {
  env.set_ket(env.cursor());
  if (!mark_ki(env)) return false;
  if (mark_da(env)) {
    delete_to_ket(env);
    attempt(env, [&] {
      set_ket(env);
      if (turkish_mark_lar(env)) {
        delete_to_ket(env);
        attempt(env, [&] { return chain(env); });
        return true;
      }
      return delete_then_lar_chain(env, turkish_mark_possessives(env));
    });
    return true;
  }
  if (mark_nun(env)) {
    delete_to_ket(env);
    attempt(env, [&] {
      set_ket(env);
      return attempt(env, [&] { return lari_delete(env); }) ||
             attempt(env, [&] { return possessives_or_su_delete(env); }) || chain(env);
    });
    return true;
  }
  return attempt(env, [&] {
    if (!mark_nda(env)) return false;
    return attempt(env, [&] { return lari_delete(env); }) ||
           attempt(env, [&] { return delete_then_lar_chain(env, turkish_mark_su(env)); }) ||
           chain(env);
  });
}

// Step 4. Each alternative starts at the end of the word with `ket` there;
// the first that matches decides, and the slice from the cursor it leaves
// to `ket` is deleted.
using NominalVerbAlternative = bool (*)(SnowballEnv& env, TurkishContext& ctx);

// (sUnUz or lAr or yUm or sUn or yUz or nothing) ymUs
bool person_then_ymus(SnowballEnv& env) {
  any_mark(env,
           {mark_sunuz, turkish_mark_lar, turkish_mark_yum, turkish_mark_sun, turkish_mark_yuz});
  return turkish_mark_ymus(env);
}

constexpr NominalVerbAlternative kNominalVerbSuffixes[] = {
    [](SnowballEnv& env, TurkishContext&) {
      return any_mark(env, {turkish_mark_ymus, turkish_mark_ydu, turkish_mark_ysa, mark_yken});
    },
    [](SnowballEnv& env, TurkishContext&) { return mark_casina(env) && person_then_ymus(env); },
    [](SnowballEnv& env, TurkishContext& ctx) {
      if (!turkish_mark_lar(env)) return false;
      delete_to_ket(env);
      attempt(env, [&] {
        env.set_ket(env.cursor());
        return any_mark(env, {mark_dur, turkish_mark_ydu, turkish_mark_ysa, turkish_mark_ymus});
      });
      ctx.continue_stemming_noun_suffixes = false;
      return true;
    },
    [](SnowballEnv& env, TurkishContext&) {
      return mark_nuz(env) && any_mark(env, {turkish_mark_ydu, turkish_mark_ysa});
    },
    [](SnowballEnv& env, TurkishContext&) {
      if (!any_mark(env, {mark_sunuz, turkish_mark_yuz, turkish_mark_sun, turkish_mark_yum})) {
        return false;
      }
      delete_to_ket(env);
      attempt(env, [&] {
        env.set_ket(env.cursor());
        return turkish_mark_ymus(env);
      });
      return true;
    },
    [](SnowballEnv& env, TurkishContext&) {
      if (!mark_dur(env)) return false;
      delete_to_ket(env);
      attempt(env, [&] {
        env.set_ket(env.cursor());
        return person_then_ymus(env);
      });
      return true;
    },
};

void stem_nominal_verb_suffixes(SnowballEnv& env, TurkishContext& ctx) {
  ctx.continue_stemming_noun_suffixes = true;
  for (NominalVerbAlternative alternative : kNominalVerbSuffixes) {
    if (attempt(env, [&] {
          env.set_ket(env.cursor());
          return alternative(env, ctx);
        })) {
      delete_to_ket(env);
      return;
    }
  }
}

// Step 6: as step 4, the first alternative that matches, each starting at
// the end of the word with `ket` there.
constexpr Joint kNounSuffixes[] = {
    [](SnowballEnv& env) {
      if (!turkish_mark_lar(env)) return false;
      delete_to_ket(env);
      attempt(env, [&] { return chain(env); });
      return true;
    },
    [](SnowballEnv& env) {
      if (!mark_nca(env)) return false;
      delete_to_ket(env);
      attempt(env, [&] {
        return attempt(env, [&] { return lari_delete(env); }) ||
               attempt(env, [&] { return possessives_or_su_delete(env); }) || lar_then_chain(env);
      });
      return true;
    },
    [](SnowballEnv& env) {
      if (!any_mark(env, {mark_nda, mark_na})) return false;
      return attempt(env, [&] { return lari_delete(env); }) ||
             attempt(env, [&] { return delete_then_lar_chain(env, turkish_mark_su(env)); }) ||
             chain(env);
    },
    [](SnowballEnv& env) {
      if (!any_mark(env, {mark_ndan, mark_nu})) return false;
      // A matching lArI deletes nothing here.
      return attempt(env, [&] { return delete_then_lar_chain(env, turkish_mark_su(env)); }) ||
             mark_lari(env);
    },
    [](SnowballEnv& env) {
      if (!mark_dan(env)) return false;
      delete_to_ket(env);
      attempt(env, [&] {
        set_ket(env);
        return attempt(env,
                       [&] { return delete_then_lar_chain(env, turkish_mark_possessives(env)); }) ||
               attempt(env,
                       [&] {
                         if (!turkish_mark_lar(env)) return false;
                         delete_to_ket(env);
                         attempt(env, [&] { return chain(env); });
                         return true;
                       }) ||
               chain(env);
      });
      return true;
    },
    [](SnowballEnv& env) {
      if (!any_mark(env, {mark_nun, mark_yla})) return false;
      delete_to_ket(env);
      attempt(env, [&] {
        return attempt(env, [&] { return lar_then_chain(env); }) ||
               attempt(env, [&] { return set_ket(env) && possessives_or_su_delete(env); }) ||
               chain(env);
      });
      return true;
    },
    lari_delete,
    chain,
    [](SnowballEnv& env) {
      if (!any_mark(env, {mark_da, turkish_mark_yu, turkish_mark_ya})) return false;
      delete_to_ket(env);
      attempt(env, [&] {
        set_ket(env);
        const bool marked =
            attempt(env,
                    [&] {
                      if (!turkish_mark_possessives(env)) return false;
                      delete_to_ket(env);
                      attempt(env, [&] { return set_ket(env) && turkish_mark_lar(env); });
                      return true;
                    }) ||
            turkish_mark_lar(env);
        if (!marked) return false;
        delete_to_ket(env);
        set_ket(env);
        return chain(env);
      });
      return true;
    },
    possessives_or_su_delete,
};

void stem_noun_suffixes(SnowballEnv& env) {
  for (Joint alternative : kNounSuffixes) {
    if (attempt(env, [&] {
          env.set_ket(env.cursor());
          return alternative(env);
        })) {
      return;
    }
  }
}

// Step 7b: a final d or g takes the vowel that its last vowel calls for.
void append_u_to_stems_ending_with_d_or_g(SnowballEnv& env) {
  const int32_t end = env.cursor();
  if (!env.eq_s_b("d") && !env.eq_s_b("g")) return;
  struct Append {
    std::string_view last_vowel;
    std::string_view appended;
  };
  static constexpr Append kAppend[] = {
      {"a", "ı"}, {"ı", "ı"}, {"e", "i"}, {"i", "i"},
      {"o", "u"}, {"u", "u"}, {"ö", "ü"}, {"ü", "ü"},
  };
  const bool found = env.go_out_grouping_b(kVowel);
  for (const Append& a : kAppend) {
    if (found && env.eq_s_b(a.last_vowel)) {
      env.set_cursor(end);
      env.insert(end, end, a.appended);
      return;
    }
  }
  env.set_cursor(end);
}

// Step 7c.
void post_process_last_consonants(SnowballEnv& env) {
  env.set_ket(env.cursor());
  const int32_t among_var = env.find_among_b(TURKISH_AMONG_22);
  if (among_var == 0) return;
  env.set_bra(env.cursor());
  switch (among_var) {
    case 1:
      env.slice_from("p");
      break;
    case 2:
      env.slice_from("ç");
      break;
    case 3:
      env.slice_from("t");
      break;
    case 4:
      env.slice_from("k");
      break;
    default:
      break;
  }
}

// Steps 1 and 2, forward.
void remove_apostrophes(SnowballEnv& env) {
  env.set_cursor(0);
  while (env.eq_s("'")) {
    env.set_bra(0);
    env.set_ket(env.cursor());
    env.slice_del();
    env.set_cursor(0);
  }
  if (!env.hop(2)) return;
  // An ASCII byte is never part of another char: a byte search finds it.
  const int32_t apostrophe = env.find("'", env.cursor());
  if (apostrophe < 0) return;
  env.set_bra(apostrophe);
  env.set_ket(env.length());
  env.slice_del();
}

bool more_than_one_syllable_word(SnowballEnv& env) {
  env.set_cursor(0);
  for (int vowels = 0; vowels < 2; ++vowels) {
    if (!env.gopast_grouping(kVowel)) return false;
  }
  return true;
}

}  // namespace

bool stem_turkish(SnowballEnv& env) {
  TurkishContext ctx;
  remove_apostrophes(env);
  if (!more_than_one_syllable_word(env)) return false;

  env.set_limit_backward(0);
  env.set_cursor(env.limit());
  stem_nominal_verb_suffixes(env, ctx);
  if (!ctx.continue_stemming_noun_suffixes) return false;
  env.set_cursor(env.limit());
  stem_noun_suffixes(env);

  env.set_cursor(env.limit());
  if (env.current() == "ad" || env.current() == "soyad") return false;
  append_u_to_stems_ending_with_d_or_g(env);
  env.set_cursor(env.limit());
  post_process_last_consonants(env);
  return true;
}

}  // namespace tesk
