// The "el" stemmer: folds capitals, final sigma and accents, then removes
// Greek inflectional and derivational endings in 39 backward steps, many of
// which give a listed stem part of its ending back. It has no regions; a
// word of fewer than three letters is only folded.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "stemmers/stemmers.h"

namespace tesk {
namespace {

constexpr Grouping kGreekV = grouping<"αεηιουω">;
constexpr Grouping kGreekVNoUpsilon = grouping<"αεηιοω">;

// Every table is searched backward. In the folding table the empty row
// matches any char the other rows do not fold.
constexpr auto GREEK_AMONG_0 = make_among_b({
    {"Ά", 1}, {"Α", 1}, {"ά", 1}, {"Β", 2}, {"Γ", 3}, {"Δ", 4}, {"Έ", 5}, {"Ε", 5}, {"έ", 5},
    {"Ζ", 6}, {"Ή", 7}, {"ϊ", 7}, {"ΐ", 7}, {"Η", 7}, {"ή", 7}, {"Θ", 8}, {"Ί", 9}, {"Ι", 9},
    {"Ϊ", 9}, {"ί", 9}, {"Κ", 10}, {"Λ", 11}, {"Μ", 12}, {"Ν", 13}, {"Ξ", 14}, {"Ό", 15}, {"ό", 15},
    {"Ο", 15}, {"Π", 16}, {"Ρ", 17}, {"ς", 18}, {"Σ", 18}, {"Τ", 19}, {"ϋ", 20}, {"ύ", 20},
    {"Ύ", 20}, {"Υ", 20}, {"Ϋ", 20}, {"ΰ", 20}, {"Φ", 21}, {"Χ", 22}, {"Ψ", 23}, {"ώ", 24},
    {"Ώ", 24}, {"Ω", 24}, {"", 25},
});
static_assert(GREEK_AMONG_0.size() == 46);

constexpr auto GREEK_AMONG_1 = make_among_b({
    {"φαγιου", 1}, {"φαγια", 1}, {"φαγιων", 1}, {"σκαγιου", 2}, {"σκαγια", 2}, {"σκαγιων", 2},
    {"ολογιου", 3}, {"ολογια", 3}, {"ολογιων", 3}, {"σογιου", 4}, {"σογια", 4}, {"σογιων", 4},
    {"τατογιου", 5}, {"τατογια", 5}, {"τατογιων", 5}, {"κρεασ", 6}, {"κρεατοσ", 6}, {"κρεατα", 6},
    {"κρεατων", 6}, {"περασ", 7}, {"περατοσ", 7}, {"περατα", 7}, {"περατη", 7}, {"περατων", 7},
    {"τερασ", 8}, {"τερατοσ", 8}, {"τερατα", 8}, {"τερατων", 8}, {"φωσ", 9}, {"φωτοσ", 9},
    {"φωτα", 9}, {"φωτων", 9}, {"καθεστωσ", 10}, {"καθεστωτοσ", 10}, {"καθεστωτα", 10},
    {"καθεστωτων", 10}, {"γεγονοτοσ", 11}, {"γεγονοσ", 11}, {"γεγονοτα", 11}, {"γεγονοτων", 11},
});
static_assert(GREEK_AMONG_1.size() == 40);

constexpr auto GREEK_AMONG_2 = make_among_b({
    {"πα", 1}, {"ξαναπα", 1}, {"επα", 1}, {"περιπα", 1}, {"αναμπα", 1}, {"εμπα", 1}, {"δανε", 1},
    {"αθρο", 1}, {"συναθρο", 1}, {"π", 2}, {"ιμπ", 2}, {"ρ", 2}, {"πρ", 2}, {"μπρ", 2}, {"αρρ", 2},
    {"γλυκυρ", 2}, {"πολυρ", 2}, {"αμπαρ", 2}, {"μαρ", 2}, {"γκρ", 2}, {"πιπερορ", 2},
    {"βολβορ", 2}, {"γλυκορ", 2}, {"λου", 2}, {"β", 2}, {"βαθυρι", 2}, {"βαρκ", 2}, {"μαρκ", 2},
    {"λ", 2}, {"μ", 2}, {"κορν", 2},
});
static_assert(GREEK_AMONG_2.size() == 31);

constexpr auto GREEK_AMONG_3 = make_among_b({
    {"ιζεσ", 1}, {"ιζεισ", 1}, {"ιζω", 1}, {"ιζα", 1}, {"ιζατε", 1}, {"ιζετε", 1}, {"ιζε", 1},
    {"ιζουμε", 1}, {"ιζαμε", 1}, {"ιζουνε", 1}, {"ιζανε", 1}, {"ιζει", 1}, {"ιζουν", 1},
    {"ιζαν", 1},
});
static_assert(GREEK_AMONG_3.size() == 14);

constexpr auto GREEK_AMONG_4 = make_among_b({
    {"σ", 1}, {"χ", 1}, {"υψ", 1}, {"ζω", 1}, {"βι", 1}, {"λι", 1}, {"αλ", 1}, {"εν", 1},
});
static_assert(GREEK_AMONG_4.size() == 8);

constexpr auto GREEK_AMONG_5 = make_among_b({
    {"ωθηκεσ", 1}, {"ωθηκα", 1}, {"ωθηκατε", 1}, {"ωθηκε", 1}, {"ωθηκαμε", 1}, {"ωθηκανε", 1},
    {"ωθηκαν", 1},
});
static_assert(GREEK_AMONG_5.size() == 7);

constexpr auto GREEK_AMONG_6 = make_among_b({
    {"ξαναπα", 1}, {"επα", 1}, {"περιπα", 1}, {"αναμπα", 1}, {"εμπα", 1}, {"χαρτοπα", 1},
    {"εξαρχα", 1}, {"πε", 1}, {"επε", 1}, {"μετεπε", 1}, {"εσε", 1}, {"κλε", 1}, {"εσωκλε", 1},
    {"εκλε", 1}, {"απεκλε", 1}, {"αποκλε", 1}, {"δανε", 1}, {"αθρο", 1}, {"συναθρο", 1}, {"π", 2},
    {"λαρ", 2}, {"δημοκρατ", 2}, {"αφ", 2}, {"γιγαντοαφ", 2}, {"γε", 2}, {"γκε", 2}, {"γκ", 2},
    {"μ", 2}, {"πουκαμ", 2}, {"κομ", 2}, {"αν", 2}, {"ολο", 2},
});
static_assert(GREEK_AMONG_6.size() == 32);

constexpr auto GREEK_AMONG_7 = make_among_b({
    {"ισεσ", 1}, {"ισα", 1}, {"ισε", 1}, {"ισατε", 1}, {"ισαμε", 1}, {"ισανε", 1}, {"ισαν", 1},
});
static_assert(GREEK_AMONG_7.size() == 7);

constexpr auto GREEK_AMONG_8 = make_among_b({
    {"ξαναπα", 1}, {"επα", 1}, {"περιπα", 1}, {"αναμπα", 1}, {"εμπα", 1}, {"χαρτοπα", 1},
    {"εξαρχα", 1}, {"πε", 1}, {"επε", 1}, {"μετεπε", 1}, {"εσε", 1}, {"κλε", 1}, {"εσωκλε", 1},
    {"εκλε", 1}, {"απεκλε", 1}, {"αποκλε", 1}, {"δανε", 1}, {"αθρο", 1}, {"συναθρο", 1},
});
static_assert(GREEK_AMONG_8.size() == 19);

constexpr auto GREEK_AMONG_9 = make_among_b({
    {"ισεισ", 1}, {"ισω", 1}, {"ισετε", 1}, {"ισουμε", 1}, {"ισουνε", 1}, {"ισει", 1}, {"ισουν", 1},
});
static_assert(GREEK_AMONG_9.size() == 7);

constexpr auto GREEK_AMONG_10 = make_among_b({
    {"σε", 1}, {"ασε", 1}, {"πλε", 1}, {"κλε", 1}, {"εσωκλε", 1}, {"δανε", 1}, {"συναθρο", 1},
    {"π", 2}, {"ευπ", 2}, {"απ", 2}, {"εμπ", 2}, {"γυρ", 2}, {"χρ", 2}, {"χωρ", 2}, {"αρ", 2},
    {"αορ", 2}, {"χτ", 2}, {"αχτ", 2}, {"κτ", 2}, {"ακτ", 2}, {"σχ", 2}, {"ασχ", 2}, {"ταχ", 2},
    {"υψ", 2}, {"ατα", 2}, {"φα", 2}, {"ηφα", 2}, {"λυγ", 2}, {"μεγ", 2}, {"ηδ", 2}, {"εχθ", 2},
    {"καθ", 2}, {"σκ", 2}, {"κακ", 2}, {"μακ", 2}, {"κυλ", 2}, {"φιλ", 2}, {"μ", 2}, {"γεμ", 2},
    {"αχν", 2},
});
static_assert(GREEK_AMONG_10.size() == 40);

constexpr auto GREEK_AMONG_11 = make_among_b({
    {"ιστουσ", 1}, {"ιστεσ", 1}, {"ιστησ", 1}, {"ιστοσ", 1}, {"ιστου", 1}, {"ιστα", 1}, {"ιστε", 1},
    {"ιστη", 1}, {"ιστοι", 1}, {"ιστων", 1}, {"ιστο", 1},
});
static_assert(GREEK_AMONG_11.size() == 11);

constexpr auto GREEK_AMONG_12 = make_among_b({
    {"σε", 1}, {"μετασε", 1}, {"μικροσε", 1}, {"εγκλε", 1}, {"αποκλε", 1}, {"δανε", 2},
    {"αντιδανε", 2},
});
static_assert(GREEK_AMONG_12.size() == 7);

constexpr auto GREEK_AMONG_13 = make_among_b({
    {"αγνωστικ", 1}, {"ατομικ", 2}, {"γνωστικ", 3}, {"εθνικ", 4}, {"εκλεκτικ", 5}, {"σκεπτικ", 6},
    {"τοπικ", 7}, {"αλεξανδριν", 8}, {"βυζαντιν", 9}, {"θεατριν", 10},
});
static_assert(GREEK_AMONG_13.size() == 10);

constexpr auto GREEK_AMONG_14 = make_among_b({
    {"ισμουσ", 1}, {"ισμοσ", 1}, {"ισμου", 1}, {"ισμοι", 1}, {"ισμων", 1}, {"ισμο", 1},
});
static_assert(GREEK_AMONG_14.size() == 6);

constexpr auto GREEK_AMONG_15 = make_among_b({
    {"σ", 1}, {"χ", 1},
});
static_assert(GREEK_AMONG_15.size() == 2);

constexpr auto GREEK_AMONG_16 = make_among_b({
    {"αρακια", 1}, {"ουδακια", 1}, {"αρακι", 1}, {"ουδακι", 1},
});
static_assert(GREEK_AMONG_16.size() == 4);

constexpr auto GREEK_AMONG_17 = make_among_b({
    {"κατραπ", 1}, {"ρ", 1}, {"βρ", 1}, {"λαβρ", 1}, {"αμβρ", 1}, {"μερ", 1}, {"ανθρ", 1},
    {"κορ", 1}, {"σ", 1}, {"ναγκασ", 1}, {"μουστ", 1}, {"ρυ", 1}, {"φ", 1}, {"σφ", 1}, {"αλισφ", 1},
    {"χ", 1}, {"βαμβ", 1}, {"σλοβ", 1}, {"τσεχοσλοβ", 1}, {"τζ", 1}, {"κ", 1}, {"σκ", 1},
    {"καπακ", 1}, {"σοκ", 1}, {"πλ", 1}, {"φυλ", 1}, {"λουλ", 1}, {"μαλ", 1}, {"φαρμ", 1},
    {"καιμ", 1}, {"κλιμ", 1}, {"σπαν", 1}, {"κον", 1}, {"π", 2}, {"πατερ", 2}, {"τοσ", 2},
    {"νυφ", 2}, {"β", 2}, {"καρδ", 2}, {"ζ", 2}, {"βαλ", 2}, {"γλ", 2}, {"τριπολ", 2},
    {"μακρυν", 2}, {"γιαν", 2}, {"ηγουμεν", 2},
});
static_assert(GREEK_AMONG_17.size() == 46);

constexpr auto GREEK_AMONG_18 = make_among_b({
    {"ιτσασ", 1}, {"ιτσεσ", 1}, {"ιτσα", 1}, {"ακια", 1}, {"αρακια", 1}, {"ακι", 1}, {"αρακι", 1},
    {"ιτσων", 1},
});
static_assert(GREEK_AMONG_18.size() == 8);

constexpr auto GREEK_AMONG_19 = make_among_b({
    {"ιρ", 1}, {"ψαλ", 1}, {"αιφν", 1}, {"ολο", 1},
});
static_assert(GREEK_AMONG_19.size() == 4);

constexpr auto GREEK_AMONG_20 = make_among_b({
    {"ε", 1}, {"παιχν", 1},
});
static_assert(GREEK_AMONG_20.size() == 2);

constexpr auto GREEK_AMONG_21 = make_among_b({
    {"ιδια", 1}, {"ιδιων", 1}, {"ιδιο", 1},
});
static_assert(GREEK_AMONG_21.size() == 3);

constexpr auto GREEK_AMONG_22 = make_among_b({
    {"ρ", 1}, {"ιβ", 1}, {"δ", 1}, {"λυκ", 1}, {"φραγκ", 1}, {"οβελ", 1}, {"μην", 1},
});
static_assert(GREEK_AMONG_22.size() == 7);

constexpr auto GREEK_AMONG_23 = make_among_b({
    {"ισκοσ", 1}, {"ισκου", 1}, {"ισκε", 1}, {"ισκο", 1},
});
static_assert(GREEK_AMONG_23.size() == 4);

constexpr auto GREEK_AMONG_24 = make_among_b({
    {"αδεσ", 1}, {"αδων", 1},
});
static_assert(GREEK_AMONG_24.size() == 2);

constexpr auto GREEK_AMONG_25 = make_among_b({
    {"μπαμπ"}, {"κυρ"}, {"πατερ"}, {"πεθερ"}, {"νταντ"}, {"γιαγι"}, {"θει"}, {"οκ"}, {"μαμ"},
    {"μαν"},
});
static_assert(GREEK_AMONG_25.size() == 10);

constexpr auto GREEK_AMONG_26 = make_among_b({
    {"εδεσ", 1}, {"εδων", 1},
});
static_assert(GREEK_AMONG_26.size() == 2);

constexpr auto GREEK_AMONG_27 = make_among_b({
    {"κρασπ", 1}, {"υπ", 1}, {"δαπ", 1}, {"γηπ", 1}, {"ιπ", 1}, {"εμπ", 1}, {"οπ", 1}, {"μιλ", 1},
});
static_assert(GREEK_AMONG_27.size() == 8);

constexpr auto GREEK_AMONG_28 = make_among_b({
    {"ουδεσ", 1}, {"ουδων", 1},
});
static_assert(GREEK_AMONG_28.size() == 2);

constexpr auto GREEK_AMONG_29 = make_among_b({
    {"σπ", 1}, {"φρ", 1}, {"σ", 1}, {"λιχ", 1}, {"τραγ", 1}, {"φε", 1}, {"αρκ", 1}, {"σκ", 1},
    {"καλιακ", 1}, {"λουλ", 1}, {"φλ", 1}, {"πεταλ", 1}, {"βελ", 1}, {"χν", 1}, {"πλεξ", 1},
});
static_assert(GREEK_AMONG_29.size() == 15);

constexpr auto GREEK_AMONG_30 = make_among_b({
    {"εωσ", 1}, {"εων", 1},
});
static_assert(GREEK_AMONG_30.size() == 2);

constexpr auto GREEK_AMONG_31 = make_among_b({
    {"π", 1}, {"παρ", 1}, {"δ", 1}, {"ιδ", 1}, {"θ", 1}, {"γαλ", 1}, {"ελ", 1}, {"ν", 1},
});
static_assert(GREEK_AMONG_31.size() == 8);

constexpr auto GREEK_AMONG_32 = make_among_b({
    {"ιου", 1}, {"ια", 1}, {"ιων", 1},
});
static_assert(GREEK_AMONG_32.size() == 3);

constexpr auto GREEK_AMONG_33 = make_among_b({
    {"ικου", 1}, {"ικα", 1}, {"ικων", 1}, {"ικο", 1},
});
static_assert(GREEK_AMONG_33.size() == 4);

constexpr auto GREEK_AMONG_34 = make_among_b({
    {"καλπ", 1}, {"γερ", 1}, {"πλιατσ", 1}, {"πετσ", 1}, {"πιτσ", 1}, {"φυσ", 1}, {"χασ", 1},
    {"μποσ", 1}, {"σερτ", 1}, {"μπαγιατ", 1}, {"νιτ", 1}, {"πικαντ", 1}, {"εξωδ", 1}, {"αδ", 1},
    {"καταδ", 1}, {"συναδ", 1}, {"αντιδ", 1}, {"ενδ", 1}, {"υποδ", 1}, {"πρωτοδ", 1}, {"φυλοδ", 1},
    {"ηθ", 1}, {"ανηθ", 1}, {"ξικ", 1}, {"μουλ", 1}, {"αλ", 1}, {"αμμοχαλ", 1}, {"συνομηλ", 1},
    {"μπολ", 1}, {"βρωμ", 1}, {"τσαμ", 1}, {"μπαν", 1}, {"αμαν", 1}, {"καλλιν", 1}, {"ποστελν", 1},
    {"φιλον", 1},
});
static_assert(GREEK_AMONG_34.size() == 36);

constexpr auto GREEK_AMONG_35 = make_among_b({
    {"ουσαμε", 1}, {"ησαμε", 1}, {"αγαμε", 1}, {"ηκαμε", 1}, {"ηθηκαμε", 1},
});
static_assert(GREEK_AMONG_35.size() == 5);

constexpr auto GREEK_AMONG_36 = make_among_b({
    {"αναπ", 1}, {"πικρ", 1}, {"αποστ", 1}, {"ποτ", 1}, {"χ", 1}, {"σιχ", 1}, {"βουβ", 1},
    {"πεθ", 1}, {"ξεθ", 1}, {"αποθ", 1}, {"αποκ", 1}, {"ουλ", 1},
});
static_assert(GREEK_AMONG_36.size() == 12);

constexpr auto GREEK_AMONG_37 = make_among_b({
    {"τρ", 1}, {"τσ", 1},
});
static_assert(GREEK_AMONG_37.size() == 2);

constexpr auto GREEK_AMONG_38 = make_among_b({
    {"ουσανε", 1}, {"ησανε", 1}, {"ουντανε", 1}, {"ιουντανε", 1}, {"οντανε", 1}, {"ιοντανε", 1},
    {"οτανε", 1}, {"ιοτανε", 1}, {"αγανε", 1}, {"ηκανε", 1}, {"ηθηκανε", 1},
});
static_assert(GREEK_AMONG_38.size() == 11);

constexpr auto GREEK_AMONG_39 = make_among_b({
    {"π", 1}, {"σπ", 1}, {"πολυδαπ", 1}, {"αδαπ", 1}, {"χαμηλοδαπ", 1}, {"τσοπ", 1}, {"κοπ", 1},
    {"υποκοπ", 1}, {"περιτρ", 1}, {"ουρ", 1}, {"ερ", 1}, {"βετερ", 1}, {"γερ", 1}, {"λουθηρ", 1},
    {"κορμορ", 1}, {"σ", 1}, {"σαρακατσ", 1}, {"θυσ", 1}, {"βασ", 1}, {"πολισ", 1}, {"καστ", 1},
    {"διατ", 1}, {"πλατ", 1}, {"τσαρλατ", 1}, {"τετ", 1}, {"πουριτ", 1}, {"σουλτ", 1}, {"ζωντ", 1},
    {"μαιντ", 1}, {"φ", 1}, {"πενταρφ", 1}, {"κοιλαρφ", 1}, {"ορφ", 1}, {"διαφ", 1}, {"στεφ", 1},
    {"φωτοστεφ", 1}, {"περηφ", 1}, {"υπερηφ", 1}, {"χ", 1}, {"πολυμηχ", 1}, {"αμηχ", 1},
    {"βιομηχ", 1}, {"μικροβιομηχ", 1}, {"μεγλοβιομηχ", 1}, {"καπνοβιομηχ", 1}, {"λιχ", 1},
    {"ταβ", 1}, {"νταβ", 1}, {"ψηλοταβ", 1}, {"λιβ", 1}, {"κλιβ", 1}, {"ξηροκλιβ", 1}, {"γ", 1},
    {"ανοργ", 1}, {"ενοργ", 1}, {"αγ", 1}, {"τραγ", 1}, {"τσαγ", 1}, {"τσιγγ", 1}, {"ατσιγγ", 1},
    {"αθιγγ", 1}, {"στεγ", 1}, {"απηγ", 1}, {"σιγ", 1}, {"καλπουζ", 1}, {"θ", 1}, {"μωαμεθ", 1},
    {"πιθ", 1}, {"απιθ", 1}, {"βασκ", 1}, {"βραχυκ", 1}, {"δεκ", 1}, {"πελεκ", 1}, {"ικ", 1},
    {"ανικ", 1}, {"βουλκ", 1}, {"πλ", 1}, {"διπλ", 1}, {"ψυχοπλ", 1}, {"λαοπλ", 1}, {"ουλ", 1},
    {"γαλ", 1}, {"βαθυγαλ", 1}, {"καταγαλ", 1}, {"ολογαλ", 1}, {"καστελ", 1}, {"μελ", 1},
    {"πορτολ", 1}, {"μ", 1}, {"δραδουμ", 1}, {"βραχμ", 1}, {"ολιγοδαμ", 1}, {"μουσουλμ", 1},
    {"ν", 1}, {"αμερικαν", 1},
});
static_assert(GREEK_AMONG_39.size() == 95);

constexpr auto GREEK_AMONG_40 = make_among_b({
    {"πυρ", 1}, {"ευρ", 1}, {"χωρ", 1}, {"βαρ", 1}, {"βρ", 1}, {"αιρ", 1}, {"φορ", 1}, {"νετ", 1},
    {"σχ", 1}, {"συνδ", 1}, {"ενδ", 1}, {"οδ", 1}, {"υπερθ", 1}, {"σθ", 1}, {"ευθ", 1}, {"ραθ", 1},
    {"ταθ", 1}, {"διαθ", 1}, {"καθ", 1}, {"τιθ", 1}, {"εκθ", 1}, {"συνθ", 1}, {"ενθ", 1},
    {"ροθ", 1}, {"αρκ", 1}, {"ωφελ", 1}, {"βολ", 1}, {"συν", 1}, {"αιν", 1}, {"πον", 1}, {"ρον", 1},
});
static_assert(GREEK_AMONG_40.size() == 31);

constexpr auto GREEK_AMONG_41 = make_among_b({
    {"σερπ", 1}, {"κοπ", 1}, {"θαρρ", 1}, {"ντρ", 1}, {"αβαρ", 1}, {"εναρ", 1}, {"αβρ", 1},
    {"μπορ", 1}, {"υ", 1}, {"συρφ", 1}, {"νιφ", 1}, {"παγ", 1}, {"δ", 1}, {"αδ", 1}, {"θ", 1},
    {"αθ", 1}, {"σκ", 1}, {"τοκ", 1}, {"απλ", 1}, {"παρακαλ", 1}, {"σκελ", 1}, {"εμ", 1}, {"αν", 1},
    {"βεν", 1}, {"βαρον", 1},
});
static_assert(GREEK_AMONG_41.size() == 25);

constexpr auto GREEK_AMONG_42 = make_among_b({
    {"ωντασ", 1}, {"οντασ", 1},
});
static_assert(GREEK_AMONG_42.size() == 2);

constexpr auto GREEK_AMONG_43 = make_among_b({
    {"ομαστε", 1}, {"ιομαστε", 1},
});
static_assert(GREEK_AMONG_43.size() == 2);

constexpr auto GREEK_AMONG_44 = make_among_b({
    {"π", 1}, {"απ", 1}, {"ακαταπ", 1}, {"συμπ", 1}, {"ασυμπ", 1}, {"αμεταμφ", 1},
});
static_assert(GREEK_AMONG_44.size() == 6);

constexpr auto GREEK_AMONG_45 = make_among_b({
    {"αρ", 1}, {"νισ", 1}, {"ζ", 1}, {"αλ", 1}, {"παρακαλ", 1}, {"εκτελ", 1}, {"μ", 1}, {"ξ", 1},
    {"προ", 1},
});
static_assert(GREEK_AMONG_45.size() == 9);

constexpr auto GREEK_AMONG_46 = make_among_b({
    {"ηθηκεσ", 1}, {"ηθηκα", 1}, {"ηθηκε", 1},
});
static_assert(GREEK_AMONG_46.size() == 3);

constexpr auto GREEK_AMONG_47 = make_among_b({
    {"σφ", 1}, {"ναρθ", 1}, {"πιθ", 1}, {"οθ", 1}, {"σκουλ", 1}, {"σκωλ", 1},
});
static_assert(GREEK_AMONG_47.size() == 6);

constexpr auto GREEK_AMONG_48 = make_among_b({
    {"θ", 1}, {"προσθ", 1}, {"παρακαταθ", 1}, {"διαθ", 1}, {"συνθ", 1},
});
static_assert(GREEK_AMONG_48.size() == 5);

constexpr auto GREEK_AMONG_49 = make_among_b({
    {"ηκεσ", 1}, {"ηκα", 1}, {"ηκε", 1},
});
static_assert(GREEK_AMONG_49.size() == 3);

constexpr auto GREEK_AMONG_50 = make_among_b({
    {"βλεπ", 1}, {"ποδαρ", 1}, {"πρωτ", 1}, {"κυματ", 1}, {"πανταχ", 1}, {"λαχ", 1}, {"φαγ", 1},
    {"ληγ", 1}, {"φρυδ", 1}, {"μαντιλ", 1}, {"μαλλ", 1}, {"ομ", 1},
});
static_assert(GREEK_AMONG_50.size() == 12);

constexpr auto GREEK_AMONG_51 = make_among_b({
    {"εκλιπ", 1}, {"ρ", 1}, {"αναρρ", 1}, {"ενδιαφερ", 1}, {"πατ", 1}, {"καθαρευ", 1},
    {"δευτερευ", 1}, {"λεχ", 1}, {"τσα", 1}, {"χαδ", 1}, {"μεδ", 1}, {"λαμπιδ", 1}, {"δε", 1},
    {"πλε", 1}, {"μεσαζ", 1}, {"δεσποζ", 1}, {"αιθ", 1}, {"φαρμακ", 1}, {"αγκ", 1}, {"ανηκ", 1},
    {"λ", 1}, {"μ", 1}, {"αμ", 1}, {"βρομ", 1}, {"υποτειν", 1},
});
static_assert(GREEK_AMONG_51.size() == 25);

constexpr auto GREEK_AMONG_52 = make_among_b({
    {"ουσεσ", 1}, {"ουσα", 1}, {"ουσε", 1},
});
static_assert(GREEK_AMONG_52.size() == 3);

constexpr auto GREEK_AMONG_53 = make_among_b({
    {"ρπ", 1}, {"πρ", 1}, {"φρ", 1}, {"χορτ", 1}, {"σφ", 1}, {"οφ", 1}, {"λοχ", 1}, {"πελ", 1},
    {"λλ", 1}, {"σμην", 1}, {"ψοφ"}, {"ναυλοχ"},
});
static_assert(GREEK_AMONG_53.size() == 12);

constexpr auto GREEK_AMONG_54 = make_among_b({
    {"π", 1}, {"ασπ", 1}, {"ανυπ", 1}, {"αρτιπ", 1}, {"αειπ", 1}, {"συμπ", 1}, {"προσωποπ", 1},
    {"σιδηροπ", 1}, {"δροσοπ", 1}, {"νεοπ", 1}, {"κροκαλοπ", 1}, {"ολοπ", 1}, {"ρ", 1}, {"τρ", 1},
    {"ουρ", 1}, {"ασπαρ", 1}, {"χαρ", 1}, {"αχαρ", 1}, {"απερ", 1}, {"τ", 1}, {"ανυστ", 1},
    {"αβαστ", 1}, {"προστ", 1}, {"αιμοστ", 1}, {"διατ", 1}, {"επιτ", 1}, {"συντ", 1}, {"υποτ", 1},
    {"αποτ", 1}, {"ομοτ", 1}, {"νομοτ", 1}, {"ναυ", 1}, {"πολυφ", 1}, {"αφ", 1}, {"ξεφ", 1},
    {"αδηφ", 1}, {"παμφ", 1}, {"αμαλλι", 1}, {"λ", 1}, {"αμαλ", 1}, {"μ", 1}, {"ουλαμ", 1},
    {"εν", 1}, {"δερβεν", 1},
});
static_assert(GREEK_AMONG_54.size() == 44);

constexpr auto GREEK_AMONG_55 = make_among_b({
    {"αγεσ", 1}, {"αγα", 1}, {"αγε", 1},
});
static_assert(GREEK_AMONG_55.size() == 3);

constexpr auto GREEK_AMONG_56 = make_among_b({
    {"ησου", 1}, {"ησα", 1}, {"ησε", 1},
});
static_assert(GREEK_AMONG_56.size() == 3);

constexpr auto GREEK_AMONG_57 = make_among_b({
    {"ν", 1}, {"επταν", 1}, {"δωδεκαν", 1}, {"χερσον", 1}, {"μεγαλον", 1}, {"ερημον", 1},
});
static_assert(GREEK_AMONG_57.size() == 6);

constexpr auto GREEK_AMONG_58 = make_among_b({
    {"χρ", 1}, {"δυσχρ", 1}, {"ευχρ", 1}, {"αχρ", 1}, {"κοινοχρ", 1}, {"παλιμψ", 1}, {"σβ", 1},
    {"ασβ", 1}, {"απλ", 1}, {"αειμν", 1},
});
static_assert(GREEK_AMONG_58.size() == 10);

constexpr auto GREEK_AMONG_59 = make_among_b({
    {"ουνε", 1}, {"ησουνε", 1}, {"ηθουνε", 1},
});
static_assert(GREEK_AMONG_59.size() == 3);

constexpr auto GREEK_AMONG_60 = make_among_b({
    {"ρ", 1}, {"στραβομουτσ", 1}, {"κακομουτσ", 1}, {"σπι", 1}, {"ν", 1}, {"εξων", 1},
});
static_assert(GREEK_AMONG_60.size() == 6);

constexpr auto GREEK_AMONG_61 = make_among_b({
    {"ουμε", 1}, {"ησουμε", 1}, {"ηθουμε", 1},
});
static_assert(GREEK_AMONG_61.size() == 3);

constexpr auto GREEK_AMONG_62 = make_among_b({
    {"ασουσ", 1}, {"παρασουσ", 1}, {"αλλοσουσ", 1}, {"φ", 1}, {"χ", 1}, {"αζ", 1}, {"ωριοπλ", 1},
});
static_assert(GREEK_AMONG_62.size() == 7);

constexpr auto GREEK_AMONG_63 = make_among_b({
    {"ματοσ", 1}, {"ματα", 1}, {"ματων", 1},
});
static_assert(GREEK_AMONG_63.size() == 3);

constexpr auto GREEK_AMONG_64 = make_among_b({
    {"υσ", 1}, {"ουσ", 1}, {"ασ", 1}, {"εσ", 1}, {"ησεσ", 1}, {"ηδεσ", 1}, {"ησ", 1}, {"εισ", 1},
    {"ηθεισ", 1}, {"οσ", 1}, {"υ", 1}, {"ου", 1}, {"ω", 1}, {"ησω", 1}, {"αω", 1}, {"ηθω", 1},
    {"α", 1}, {"ιουμα", 1}, {"οσουνα", 1}, {"ιοσουνα", 1}, {"ομουνα", 1}, {"ιομουνα", 1}, {"ε", 1},
    {"ιεσαστε", 1}, {"οσαστε", 1}, {"ιοσαστε", 1}, {"ουμαστε", 1}, {"ιουμαστε", 1}, {"ιεμαστε", 1},
    {"ουσατε", 1}, {"ησατε", 1}, {"αγατε", 1}, {"ηκατε", 1}, {"ηθηκατε", 1}, {"ειτε", 1},
    {"ηθειτε", 1}, {"η", 1}, {"ι", 1}, {"ασαι", 1}, {"εσαι", 1}, {"ιεσαι", 1}, {"αται", 1},
    {"εται", 1}, {"ιεται", 1}, {"ουνται", 1}, {"ιουνται", 1}, {"ονται", 1}, {"ουμαι", 1},
    {"αμαι", 1}, {"ιεμαι", 1}, {"ομαι", 1}, {"ει", 1}, {"ησει", 1}, {"αει", 1}, {"ηθει", 1},
    {"οι", 1}, {"ουν", 1}, {"ησουν", 1}, {"οσουν", 1}, {"ιοσουν", 1}, {"ηθουν", 1}, {"ομουν", 1},
    {"ιομουν", 1}, {"ων", 1}, {"ηδων", 1}, {"αν", 1}, {"ουσαν", 1}, {"οντουσαν", 1},
    {"ιοντουσαν", 1}, {"ησαν", 1}, {"οσασταν", 1}, {"ιοσασταν", 1}, {"ομασταν", 1}, {"ιομασταν", 1},
    {"ουνταν", 1}, {"ιουνταν", 1}, {"ονταν", 1}, {"ιονταν", 1}, {"οταν", 1}, {"ιοταν", 1},
    {"αγαν", 1}, {"ηκαν", 1}, {"ηθηκαν", 1}, {"ο", 1},
});
static_assert(GREEK_AMONG_64.size() == 84);

constexpr auto GREEK_AMONG_65 = make_among_b({
    {"εστερ", 1}, {"υτερ", 1}, {"ωτερ", 1}, {"οτερ", 1}, {"εστατ", 1}, {"υτατ", 1}, {"ωτατ", 1},
    {"οτατ", 1},
});
static_assert(GREEK_AMONG_65.size() == 8);

// The letters the folding table changes, as a grouping built from its rows,
// so that the fold steps over any other char without a search.
consteval std::pair<char32_t, char32_t> folded_range() {
  // lo starts above every Unicode code point and hi below all of them, so the first letter sets
  // both. The empty row has no letters and changes neither.
  char32_t lo = 0x10FFFF;
  char32_t hi = 0;
  for (const auto& row : GREEK_AMONG_0.rows) {
    // Each row of the folding table holds exactly one letter, so lo and hi end at the smallest and
    // largest code point that the table folds.
    among_internal::for_each_letter(row.text, [&](char32_t c) {
      lo = std::min(lo, c);
      hi = std::max(hi, c);
    });
  }
  return {lo, hi};
}
// Worked range: Ά (U+0386) is the lowest row letter and ώ (U+03CE) the highest, so the grouping
// spans U+0386 to U+03CE.
constexpr char32_t kFoldMin = folded_range().first;
constexpr char32_t kFoldMax = folded_range().second;
// One bit per code point from kFoldMin to kFoldMax. With the range above this is (0x3CE - 0x386) /
// 8 + 1 = 72 / 8 + 1 = 10 bytes.
consteval std::array<uint8_t, (kFoldMax - kFoldMin) / 8 + 1> folded_bitmap() {
  std::array<uint8_t, (kFoldMax - kFoldMin) / 8 + 1> bits{};
  for (const auto& row : GREEK_AMONG_0.rows) {
    among_internal::for_each_letter(row.text, [&](char32_t c) {
      // The byte index is the offset shifted right by 3 and the bit is the offset's low three
      // bits. For ς (U+03C2) the offset is 60, so it sets bit 4 of byte 7.
      bits[(c - kFoldMin) >> 3] |= static_cast<uint8_t>(1u << ((c - kFoldMin) & 7));
    });
  }
  return bits;
}
constexpr auto kFoldBitmap = folded_bitmap();
// A code point belongs to kFoldable only when its bit is set. The small unaccented letters are not
// rows (α is U+03B1, inside the range but with no bit), so they fall outside it, as does anything
// outside the range.
constexpr Grouping kFoldable{kFoldBitmap, kFoldMin, kFoldMax};

// Step 0: the letters the stemmer works on are the 25 small unaccented ones.
void fold_letters(SnowballEnv& env) {
  // Entry n - 1 is what result n of the folding table becomes. The 24 entries match results 1 to
  // 24 in order.
  static constexpr std::string_view kFolded[] = {
      "α", "β", "γ", "δ", "ε", "ζ", "η", "θ", "ι", "κ", "λ", "μ",
      "ν", "ξ", "ο", "π", "ρ", "σ", "τ", "υ", "φ", "χ", "ψ", "ω",
  };
  // The walk goes from the cursor back to limit_backward. It therefore covers the whole word only
  // when it starts with the cursor at the end.
  while (env.cursor() > env.limit_backward()) {
    // What the table's empty row does for any char it does not fold.
    if (env.out_grouping_b(kFoldable)) continue;
    // ket is set at the cursor. The search matches the one letter that ends here and leaves the
    // cursor at its start, which becomes bra.
    env.set_ket(env.cursor());
    const int32_t among_var = env.find_among_b(GREEK_AMONG_0);
    env.set_bra(env.cursor());
    // Every row letter and every replacement is a two-byte UTF-8 letter, so folding never changes
    // the word's byte length.
    if (among_var >= 1 && among_var <= 24) {
      env.slice_from(kFolded[among_var - 1]);  // the cursor stays before it
    } else {
      // Result 25 (the empty row) or 0 means nothing was rewritten. Stepping back one char keeps
      // the loop moving toward limit_backward.
      env.prev_char();
    }
  }
}

// find_among_b over `Table`, skipped when its rows cannot match: most steps
// fail on the byte before the cursor alone.
template <const auto& Table>
int32_t search_b(SnowballEnv& env) {
  // kEnds is built at compile time, once for each table this template is used with.
  static constexpr AmongEnds kEnds = among_ends(Table);
  // To every caller, a 0 from this early exit means the same as a search that found no row.
  if (!env.may_match_b(kEnds)) return 0;
  return env.find_among_b(Table);
}

// The first test of a step: the word ends in a row of `Table`, which becomes
// the slice [bra, ket). 0 when no row is a suffix.
template <const auto& Table>
int32_t ends_in(SnowballEnv& env) {
  // Every step tests the end of the word as the earlier steps left it. After a deletion, limit is
  // the new, shorter end.
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  const int32_t among_var = search_b<Table>(env);
  // bra is set only on a match. On 0 the callers return at once, so the stale slice is never used.
  if (among_var != 0) env.set_bra(env.cursor());
  return among_var;
}

// The same for one literal ending; its last byte is compared first.
bool ends_in(SnowballEnv& env, std::string_view ending) {
  env.set_cursor(env.limit());
  env.set_ket(env.cursor());
  // If the cursor is at or before limit_backward, the word is empty. Otherwise the word's last
  // byte is compared with ending.back(), which for a Greek letter is its second UTF-8 byte. ending
  // must not be empty.
  if (env.cursor() <= env.limit_backward() || env.at(env.cursor() - 1) != ending.back() ||
      !env.eq_s_b(ending)) {
    return false;
  }
  // The slice now covers exactly the literal ending, from bra at its start to ket at the word's
  // end.
  env.set_bra(env.cursor());
  return true;
}

// After the first action: the slice becomes empty at the end of what
// remains, so that a later slice_from appends, and the cursor goes there.
void slice_at_end(SnowballEnv& env) {
  // Steps call this after slice_del or after a failed test. The limit is then the end of what
  // remains, and an empty slice there makes the next slice_from append.
  env.set_cursor(env.limit());
  env.set_bra(env.cursor());
  env.set_ket(env.cursor());
}

// The text before the cursor is exactly a row of `Table`: the row must reach
// back to limit_backward. Its result, or 0.
template <const auto& Table>
int32_t rest_is(SnowballEnv& env) {
  const int32_t among_var = search_b<Table>(env);
  // The longest matching row decides, and its start must be the word's start. For example, a rest
  // καπα ends in the row πα of GREEK_AMONG_2, but the cursor stops two letters in, so the result
  // is 0.
  return among_var != 0 && env.cursor() == env.limit_backward() ? among_var : 0;
}

bool rest_is(SnowballEnv& env, std::string_view text) {
  // This is the literal form: the text before the cursor must be exactly `text`. eq_s_b moves the
  // cursor to its start, and that start must be limit_backward.
  return env.eq_s_b(text) && env.cursor() == env.limit_backward();
}

// The whole word is `text`; it becomes the slice.
bool word_is(SnowballEnv& env, std::string_view text) {
  // ends_in has already put ket at the end and bra at the start of `text`. When that start is
  // limit_backward, the slice is the whole word.
  return ends_in(env, text) && env.cursor() == env.limit_backward();
}

// Deletes the ending a step found; steps that say so also clear test1.
void delete_ending(SnowballEnv& env, bool& test1) {
  // Only the steps that call this (and step_1) clear test1. Steps 12 to 14, 18 and 37 leave it
  // set, so step_38 can still remove a final ending after them.
  env.slice_del();
  test1 = false;
}

// The two-part tail of steps 17, 22 and 24: (a) when `ends_in_vowel` holds
// for the rest, `x` is appended and the slice runs from where that test left
// the cursor to the new end, so that (b) replaces the vowel (or row) together
// with the appended text; otherwise the cursor is back at the end and the
// slice is empty there. (b) When the text before the cursor is exactly a row
// of `Table`, the slice is replaced by `x`.
template <const auto& Table, typename Test>
void append_after_vowel_or_stem(SnowballEnv& env, Test ends_in_vowel, std::string_view x) {
  // The slice is now empty at the end of the rest and the cursor is there, ready for the vowel or
  // stem test.
  slice_at_end(env);
  if (ends_in_vowel()) {
    env.slice_from(x);  // appends: the cursor lies before the slice, unmoved
    env.set_bra(env.cursor());
  } else {
    // The test failed, so the cursor goes back to the end. bra and ket are still at the end from
    // slice_at_end, so (b) can only append.
    env.set_cursor(env.limit());
  }
  // Worked case for step_17: ικο is removed, leaving αλ. αλ does not end in a vowel, and it is
  // exactly a row of GREEK_AMONG_34, so ικ is appended and the result is αλικ.
  if (rest_is<Table>(env) != 0) env.slice_from(x);
}

// Step 1 replaces instead of deleting, so it clears test1 itself rather than through
// delete_ending.
void step_1(SnowballEnv& env, bool& test1) {
  static constexpr std::string_view kStems[] = {
      "φα", "σκα", "ολο", "σο", "τατο", "κρε", "περ", "τερ", "φω", "καθεστ", "γεγον",
  };
  const int32_t among_var = ends_in<GREEK_AMONG_1>(env);
  if (among_var == 0) return;
  // kStems has 11 entries, one for each result of GREEK_AMONG_1. The matched row is replaced
  // whole: γεγονοτων (result 11) becomes γεγον, and κρεατοσ (result 6) becomes κρε.
  env.slice_from(kStems[among_var - 1]);
  test1 = false;
}

// Worked case: in αθροιζω the ending ιζω is removed. The rest, αθρο, is exactly a row with result
// 1, so ι is appended, giving αθροι. A rest of exactly ρ (result 2) gets ιζ back instead.
void step_2(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_3>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  switch (rest_is<GREEK_AMONG_2>(env)) {
    case 1: env.slice_from("ι"); break;
    case 2: env.slice_from("ιζ"); break;
  }
}

// Worked case: σωθηκα loses ωθηκα. The rest σ is a whole row of GREEK_AMONG_4, so ων is appended,
// giving σων.
void step_3(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_5>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_4>(env) != 0) env.slice_from("ων");
}

void step_4(SnowballEnv& env, bool& test1) {
  // Only the whole word ισα is tested here. It becomes ισ, and test1 stays set because nothing
  // went through delete_ending.
  if (word_is(env, "ισα")) {
    env.slice_from("ισ");
    return;
  }
  if (ends_in<GREEK_AMONG_7>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  switch (rest_is<GREEK_AMONG_6>(env)) {
    case 1: env.slice_from("ι"); break;
    case 2: env.slice_from("ισ"); break;
  }
}

// Worked case: επαισει loses ισει. επα is exactly a row of GREEK_AMONG_8, so ι is appended, giving
// επαι.
void step_5(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_9>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_8>(env) != 0) env.slice_from("ι");
}

// Worked case: πιστοσ loses ιστοσ. The rest π is a whole row with result 2, so ιστ comes back and
// the stem is πιστ. A result 1 row gets only ι.
void step_6(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_11>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  switch (rest_is<GREEK_AMONG_10>(env)) {
    case 1: env.slice_from("ι"); break;
    case 2: env.slice_from("ιστ"); break;
  }
}

// There are two tests after ισμ... is removed. First the whole rest is checked against
// GREEK_AMONG_12. Then, only if that found nothing, the rest's end is checked against
// GREEK_AMONG_13.
void step_7(SnowballEnv& env, bool& test1) {
  static constexpr std::string_view kStems[] = {
      "αγνωστ", "ατομ", "γνωστ", "εθν", "εκλεκτ", "σκεπτ", "τοπ", "αλεξανδρ", "βυζαντ", "θεατρ",
  };
  if (ends_in<GREEK_AMONG_14>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  switch (rest_is<GREEK_AMONG_12>(env)) {
    case 1: env.slice_from("ισμ"); return;
    case 2: env.slice_from("ι"); return;
  }
  // This ends_in call matches a row at the end of the rest, and the row itself becomes the slice.
  // For example, εθνικισμοσ becomes εθνικ above, and the row εθνικ (result 4) is then replaced by
  // εθν. Because the longest row wins, αγνωστικ becomes αγνωστ, not α plus the γνωστικ stem.
  const int32_t among_var = ends_in<GREEK_AMONG_13>(env);
  // kStems has one entry for each of the 10 results of GREEK_AMONG_13.
  if (among_var != 0) env.slice_from(kStems[among_var - 1]);
}

// Worked case: σαρακια loses αρακια. The rest σ is a whole row, so αρακ is appended, giving σαρακ.
void step_8(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_16>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_15>(env) != 0) env.slice_from("αρακ");
}

void step_9(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_18>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // Result 1 appends ακ and result 2 appends ιτσ. Either way the step ends, so the κορ test below
  // runs only when the rest is no row.
  switch (rest_is<GREEK_AMONG_17>(env)) {
    case 1: env.slice_from("ακ"); return;
    case 2: env.slice_from("ιτσ"); return;
  }
  // rest_is moved the cursor, so it goes back to the end. A rest that is exactly κορ got ακ above.
  // A longer rest that only ends in κορ reaches eq_s_b here, keeps the κορ, and has ιτσ appended.
  slice_at_end(env);
  if (env.eq_s_b("κορ")) env.slice_from("ιτσ");
}

void step_10(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_21>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_19>(env) != 0) {
    env.slice_from("ιδ");
    return;
  }
  slice_at_end(env);
  // Unlike the whole-rest test above, this only needs the rest to end in ε or παιχν. Any length of
  // word before that counts.
  if (search_b<GREEK_AMONG_20>(env) != 0) env.slice_from("ιδ");
}

void step_11(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_23>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // A rest that is exactly one of the listed stems has ισκ appended.
  if (rest_is<GREEK_AMONG_22>(env) != 0) env.slice_from("ισκ");
}

// Steps 12 to 14 delete with slice_del directly, so test1 is untouched and step_38 may still act.
void step_12(SnowballEnv& env) {
  if (ends_in<GREEK_AMONG_24>(env) == 0) return;
  env.slice_del();
  slice_at_end(env);
  // The test is inverted: αδ comes back unless the rest ends in a row of GREEK_AMONG_25. Those
  // rows carry no number, but a match still gives a nonzero result, and only 0 counts as no match.
  // So μαμαδεσ stays μαμ, while a rest such as λεμον becomes λεμοναδ.
  if (search_b<GREEK_AMONG_25>(env) == 0) env.slice_from("αδ");
}

void step_13(SnowballEnv& env) {
  if (ends_in<GREEK_AMONG_26>(env) == 0) return;
  env.slice_del();
  slice_at_end(env);
  // εδ is appended only when the rest ends in a listed row. This is a suffix test, so the row need
  // not be the whole rest.
  if (search_b<GREEK_AMONG_27>(env) != 0) env.slice_from("εδ");
}

void step_14(SnowballEnv& env) {
  if (ends_in<GREEK_AMONG_28>(env) == 0) return;
  env.slice_del();
  slice_at_end(env);
  // This is also a suffix test: a rest ending in any row of GREEK_AMONG_29 gets ουδ back.
  if (search_b<GREEK_AMONG_29>(env) != 0) env.slice_from("ουδ");
}

void step_15(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_30>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_31>(env) != 0) env.slice_from("ε");
}

void step_16(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_32>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // in_grouping_b moves only the cursor. bra and ket stay at the end, so a rest ending in a vowel
  // has ι appended after that vowel.
  if (env.in_grouping_b(kGreekV)) env.slice_from("ι");
}

void step_17(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_33>(env) == 0) return;
  delete_ending(env, test1);
  append_after_vowel_or_stem<GREEK_AMONG_34>(env, [&] { return env.in_grouping_b(kGreekV); },
                                             "ικ");
}

void step_18(SnowballEnv& env) {
  // Only the whole word αγαμε is tested. It loses its final ε, and test1 is left as it was.
  if (word_is(env, "αγαμε")) env.slice_from("αγαμ");
}

void step_19(SnowballEnv& env, bool& test1) {
  // Each row of GREEK_AMONG_35 is deleted outright, with nothing given back.
  if (ends_in<GREEK_AMONG_35>(env) != 0) delete_ending(env, test1);
}

void step_20(SnowballEnv& env, bool& test1) {
  if (!ends_in(env, "αμε")) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // A rest that is exactly a row of GREEK_AMONG_36 has αμ put back.
  if (rest_is<GREEK_AMONG_36>(env) != 0) env.slice_from("αμ");
}

void step_21(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_38>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // Only a rest that is exactly τρ or τσ gets the ending back, as αγαν.
  if (rest_is<GREEK_AMONG_37>(env) != 0) env.slice_from("αγαν");
}

void step_22(SnowballEnv& env, bool& test1) {
  if (!ends_in(env, "ανε")) return;
  delete_ending(env, test1);
  // The vowel test leaves out υ, so a rest ending in υ goes straight to the whole-rest test
  // against GREEK_AMONG_39.
  append_after_vowel_or_stem<GREEK_AMONG_39>(
      env, [&] { return env.in_grouping_b(kGreekVNoUpsilon); }, "αν");
}

void step_23(SnowballEnv& env, bool& test1) {
  // ησετε is checked on its own and, when present, deleted with no stem test.
  if (ends_in(env, "ησετε")) delete_ending(env, test1);
}

void step_24(SnowballEnv& env, bool& test1) {
  if (!ends_in(env, "ετε")) return;
  delete_ending(env, test1);
  auto vowel_or_stem = [&] {
    if (env.in_grouping_b(kGreekVNoUpsilon)) return true;
    // in_grouping_b failed, so the table search starts again from the very end of the rest.
    env.set_cursor(env.limit());
    // This is a suffix search. On a match the cursor stays at the row's start, so the slice covers
    // that row plus the appended ετ, and rest_is then tests the text before the row.
    return search_b<GREEK_AMONG_40>(env) != 0;
  };
  append_after_vowel_or_stem<GREEK_AMONG_41>(env, vowel_or_stem, "ετ");
}

void step_25(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_42>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // A rest that is exactly αρχ gets οντ. Failing that, a rest that merely ends in κρε gets ωντ
  // after it.
  if (rest_is(env, "αρχ")) {
    env.slice_from("οντ");
    return;
  }
  slice_at_end(env);
  if (env.eq_s_b("κρε")) env.slice_from("ωντ");
}

void step_26(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_43>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // Only a rest that is exactly ον gets ομαστ appended.
  if (rest_is(env, "ον")) env.slice_from("ομαστ");
}

void step_27(SnowballEnv& env, bool& test1) {
  if (!ends_in(env, "ιεστε")) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // Steps 27 and 28 both give ιεστ back, each for its own whole-rest table. Step 27 runs first, so
  // a word ending in ιεστε is handled by 27, and 28 then sees the shortened word.
  if (rest_is<GREEK_AMONG_44>(env) != 0) env.slice_from("ιεστ");
}

void step_28(SnowballEnv& env, bool& test1) {
  if (!ends_in(env, "εστε")) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_45>(env) != 0) env.slice_from("ιεστ");
}

void step_29(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_46>(env) != 0) delete_ending(env, test1);
}

void step_30(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_49>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // The first test matches a row at the end of the rest. The second, tried only when the first
  // fails, needs the rest to be exactly a row of GREEK_AMONG_48.
  if (search_b<GREEK_AMONG_47>(env) != 0) {
    env.slice_from("ηκ");
    return;
  }
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_48>(env) != 0) env.slice_from("ηκ");
}

void step_31(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_52>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // The first test is a suffix search of GREEK_AMONG_50, and the second a whole-rest search of
  // GREEK_AMONG_51. Either one gives ουσ back.
  if (search_b<GREEK_AMONG_50>(env) != 0) {
    env.slice_from("ουσ");
    return;
  }
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_51>(env) != 0) env.slice_from("ουσ");
}

void step_32(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_56>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_57>(env) != 0) env.slice_from("ησ");
}

void step_33(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_55>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // This is a suffix test: any rest ending in κολλ gets αγ appended.
  if (env.eq_s_b("κολλ")) {
    env.slice_from("αγ");
    return;
  }
  slice_at_end(env);
  // In GREEK_AMONG_53, result 1 gives αγ back. The two unnumbered rows return -1, which also ends
  // the step, so the whole-rest test below is skipped for them.
  switch (search_b<GREEK_AMONG_53>(env)) {
    case 1: env.slice_from("αγ"); return;
    case -1: return;  // ψοφ and ναυλοχ keep their stem as it is
  }
  slice_at_end(env);
  // This test is reached only when the rest neither ends in κολλ nor in any row of GREEK_AMONG_53.
  if (rest_is<GREEK_AMONG_54>(env) != 0) env.slice_from("αγ");
}

void step_34(SnowballEnv& env, bool& test1) {
  if (!ends_in(env, "ηστε")) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_58>(env) != 0) env.slice_from("ηστ");
}

void step_35(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_59>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  // ουν comes back only when the rest is exactly a row of GREEK_AMONG_60.
  if (rest_is<GREEK_AMONG_60>(env) != 0) env.slice_from("ουν");
}

void step_36(SnowballEnv& env, bool& test1) {
  if (ends_in<GREEK_AMONG_61>(env) == 0) return;
  delete_ending(env, test1);
  slice_at_end(env);
  if (rest_is<GREEK_AMONG_62>(env) != 0) env.slice_from("ουμ");
}

void step_37(SnowballEnv& env) {
  // The matched ending is replaced by μα rather than deleted, and test1 is left unchanged.
  if (ends_in<GREEK_AMONG_63>(env) != 0) env.slice_from("μα");
}

void step_38(SnowballEnv& env, bool test1) {
  // test1 is passed by value, since nothing runs after this that reads it. Worked case: λογοσ
  // matches no earlier step, so test1 is still true and οσ goes, leaving λογ.
  if (test1 && ends_in<GREEK_AMONG_64>(env) != 0) env.slice_del();
}

void step_39(SnowballEnv& env) {
  // This runs whatever test1 holds. Worked case: ωραιοτεροσ loses οσ in step 38 and then οτερ
  // here, leaving ωραι.
  if (ends_in<GREEK_AMONG_65>(env) != 0) env.slice_del();
}

}  // namespace

bool stem_greek(SnowballEnv& env) {
  env.set_cursor(0);
  env.enter_backward_mode();
  // Folding runs on every word, including one that then turns out too short to stem.
  fold_letters(env);
  // char_count counts letters, not bytes. A two-letter word, which is four UTF-8 bytes, stops here
  // with false, already folded.
  if (env.char_count() < 3) return false;
  // test1 starts true. Any step that removes an ending through delete_ending, or step_1, clears
  // it. Only step_38 reads it.
  bool test1 = true;
  // The steps run in a fixed order. Each one looks at the end of the word as the earlier steps
  // left it, so one word can be changed by several steps in turn.
  step_1(env, test1);
  step_2(env, test1);
  step_3(env, test1);
  step_4(env, test1);
  step_5(env, test1);
  step_6(env, test1);
  step_7(env, test1);
  step_8(env, test1);
  step_9(env, test1);
  step_10(env, test1);
  step_11(env, test1);
  // Steps 12 to 14, 18 and 37 never touch test1, so they take no flag.
  step_12(env);
  step_13(env);
  step_14(env);
  step_15(env, test1);
  step_16(env, test1);
  step_17(env, test1);
  step_18(env);
  step_19(env, test1);
  step_20(env, test1);
  step_21(env, test1);
  step_22(env, test1);
  step_23(env, test1);
  step_24(env, test1);
  step_25(env, test1);
  step_26(env, test1);
  step_27(env, test1);
  step_28(env, test1);
  step_29(env, test1);
  step_30(env, test1);
  step_31(env, test1);
  step_32(env, test1);
  step_33(env, test1);
  step_34(env, test1);
  step_35(env, test1);
  step_36(env, test1);
  step_37(env);
  step_38(env, test1);
  step_39(env);
  env.leave_backward_mode();
  return true;
}

}  // namespace tesk
