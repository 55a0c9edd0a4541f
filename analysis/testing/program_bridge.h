// A complete small data file for runs of varl-in through the driver's end: ten elements on eleven
// deck nodes over 20 m, two materials, three girder types each used on straight and curved
// elements (chapter 5 splits every type in two, so NSECT goes from 3 to 6), two supports, no
// tendons and NSTAGE stages. Chapter 1 and chapter 12 are given by the test, and so is whatever
// follows chapter 12.
#pragma once

#include <string>

namespace varl::testing {

// Chapter 1 counts in file order: NELEM NPOIN NSUPP NSUPT NSECT NMATE NPDEK NPCHK NGROUP NPMSU
// NSTAGE NPDIS NDIATP NDIAPH. The chapters below are written for these counts.
inline const std::string kBridgeCounts = "10 11 2 1 3 2 11 4 1 0 300 2 0 0";
inline constexpr int kBridgeStages = 300;

// Chapters 2 to 11 of the bridge (chapter 11 is absent: no earthquake). A data file in the new
// format gives each girder type's ex1 after its outline; with a structural safety grade (`graded`)
// the live load case ends with its impact factor.
inline std::string bridge_chapters_2_to_11(bool new_version, bool graded) {
    std::string s =
        "; chapter 2: E Poisson alpha weight Ra1 Rl1 grade\n"
        "30000 0.2 1.0E-5 25.0 13.8 1.39 30\n"
        "34500 0.2 1.0E-5 26.0 17.5 1.65 40\n"
        "; chapter 3: end nodes, end section types, materials, radii, install times, joints\n"
        "1 1 2 1\n10 10 11\nover\n"
        "1 1 1 1\n3 1 1\n4 2 2 1\n6 2 2\n7 3 3 1\n10 3 3\nover\n"
        "1 1 1\n5 1\n6 2 1\n10 2\nover\n"
        "1 1.0E20\n2 1.0E20\n3 500.0\n4 1.0E20\n5 500.0\n6 500.0\n7 1.0E20\n8 1.0E20\n9 500.0\n10 "
        "500.0\nover\n"
        "1 1.0 1\n10 1.0\nover\n"
        "0\n"
        "; chapter 4: Z, Y, deck nodes, live-load displacement nodes, check sections\n"
        "1 0.0 1\n11 20.0\nover\n"
        "1 0.0 1\n11 0.0\nover\n"
        "1 1 1\n11 11\nover\n"
        "1 4\n2 8\nover\n"
        "1 4 0 20.0\n1 1 0\n2 3 0\n3 6 0\n4 10 1\nover\n"
        "; chapter 5: three solid-slab girder types, 7 points each\n"
        "3 0 0\n";
    for (int k = 0; k < 3; ++k) {
        s += "3.75 0.00 3.85 0.30 4.00 0.40 4.50 0.45 4.50 0.60 0.00 0.60\n";
        if (new_version) s += "0.0\n";
    }
    s += "; chapter 6: one support type, two supports never removed\n"
         "1 1.0E12 1.0E12 0.0 1.0E12 0.0 0.0 1.0E12 0.0 1.0E12 0.0\nover\n"
         "1 1 1 999 1\n2 11 1 999 1\nover\n"
         "; chapter 7: creep and shrinkage\n"
         "5 1\n0.8 0.4 0.75 7.0\n0.0\n"
         "; chapter 8: no tendons\n"
         "0 0\n"
         "; chapter 9: second-stage dead load, NOOUT, the stages of 30 days each\n"
         "20.0 33.2 0.0\n0\n";
    for (int k = 1; k <= kBridgeStages; ++k) {
        s += std::to_string(k) + " " + std::to_string(30 * (k - 1)) + ".0 " + std::to_string(30 * k) +
             ".0 0\n0\n";
    }
    s += "; chapter 10: temperature, one lane load case, deck spans\n"
         "2 0 0 0\n20.0 -20.0\n14.0 5.5\n1\n15 2\n"
         "1.0 0.0 0.0 -1.875 0.0\n1.0 0.0 0.0 1.875 0.0\n";
    if (graded) s += "1.30\n";
    s += "2 2\n1 11\n";
    return s;
}

// Chapter 12 for an IFCHK: in check mode (1, 11) two check stages (the first and the last), the stirrups and
// HSG, HXG of the three entered types; in estimate mode (0, -1, 10, -10) the estimate line. 11, 10 and -10
// add the torsion steel.
inline std::string bridge_chapter12(int ifchk) {
    std::string s = "; chapter 12\n" + std::to_string(ifchk) + "   ; IFCHK\n";
    if (ifchk == 1 || ifchk == 11) {
        s += "2\n1 " + std::to_string(kBridgeStages) + "\n0\n3.142E-4 280.0\n0.0 0.60\n0.0 0.60\n0.0 0.60\n";
    } else {
        s += "1200.0 280.0 280.0 0.2 1.0E-3\n";
    }
    if (ifchk == 11 || ifchk == 10 || ifchk == -10) s += "3.142E-4 280.0\n3.142E-4 280.0\n";
    return s;
}

// The whole data file: chapter 1 as given (a version header and N when wanted, then the counts;
// `graded` when it gives a structural safety grade), the bridge, chapter 12 for `ifchk` and `tail`
// after it.
inline std::string bridge_data(const std::string& chapter1, bool graded, int ifchk, const std::string& tail) {
    const bool new_version = chapter1.rfind("NEW VERSION", 0) == 0;
    return "; a small bridge for complete runs\n" + chapter1 + bridge_chapters_2_to_11(new_version, graded) +
           bridge_chapter12(ifchk) + tail;
}

}  // namespace varl::testing
