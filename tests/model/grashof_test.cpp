// Tests of Grashof's rule: a table of hand-checked linkages with every type and the boundaries
// between them, the program's lengths over N, and the change point of N = 2 however its lengths
// round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "model/grashof.h"
#include "model/mecanism.h"

namespace {
struct Case {
    const char* name;
    double crank, coupler, rocker, frame;
    LinkageType type;
};

// The program's linkage at n.
LinkageType program_type(double n) {
    N = n;
    init_calcule();
    const LinkageType t = grashof(l1, l2, l3, d).type;
    N = 2.0;
    init_calcule();
    return t;
}
}  // namespace

TEST(Grashof, HandCheckedLinkages) {
    using T = LinkageType;
    const Case cases[] = {
        // s + l < p + q: the shortest link decides.
        {"crank shortest: 2 + 9 < 6 + 7", 2, 7, 9, 6, T::crank_rocker},
        {"rocker shortest", 7, 9, 2, 6, T::rocker_crank},
        {"frame shortest", 7, 9, 6, 2, T::double_crank},
        {"coupler shortest", 7, 2, 9, 6, T::double_rocker},
        {"N = 1: 0.5 + 0.7 < 0.6 + 0.7", 0.5, 0.7, 0.7, 0.6, T::crank_rocker},
        // s + l = p + q.
        {"N = 2: 0.5 + 0.9 = 0.6 + 0.8", 0.5, 0.9, 0.8, 0.6, T::change_point},
        {"parallelogram", 1, 2, 1, 2, T::change_point},
        {"2 + 5 = 3 + 4", 2, 3, 4, 5, T::change_point},
        {"rhombus", 1, 1, 1, 1, T::change_point},
        // s + l > p + q.
        {"N = 5: 0.5 + 1.5 > 0.6 + 1.1", 0.5, 1.5, 1.1, 0.6, T::triple_rocker},
        {"1 + 2.9 > 1 + 1", 1, 1, 1, 2.9, T::triple_rocker},
        // The longest at least the other three.
        {"N = 12: 2.9 = 0.5 + 1.8 + 0.6", 0.5, 2.9, 1.8, 0.6, T::cannot_assemble},
        {"3 = 1 + 1 + 1", 1, 1, 1, 3, T::cannot_assemble},
        {"3.5 > 1 + 1 + 1", 1, 1, 1, 3.5, T::cannot_assemble},
        {"a length of 0", 0, 1, 1, 1, T::cannot_assemble},
        {"a negative length", 1, -1, 1, 1, T::cannot_assemble},
        {"a length that is not a number", 1, 1, std::nan(""), 1, T::cannot_assemble},
        {"an infinite length", 1, 1, 1, INFINITY, T::cannot_assemble},
    };
    for (const Case& c : cases) {
        const Grashof g = grashof(c.crank, c.coupler, c.rocker, c.frame);
        EXPECT_EQ(linkage_type_name(g.type), std::string(linkage_type_name(c.type))) << c.name;
    }
    const Grashof g = grashof(0.5, 1.5, 1.1, 0.6);
    EXPECT_EQ(g.shortest, 0.5);
    EXPECT_EQ(g.longest, 1.5);
    EXPECT_EQ(g.other1, 0.6);
    EXPECT_EQ(g.other2, 1.1);
}

// The crank is always the program's shortest link: crank-rocker below N = 2, the change point at
// 2, non-Grashof up to 12, then no linkage.
TEST(Grashof, TheProgramsLinkageOverN) {
    using T = LinkageType;
    const struct {
        double n;
        T type;
    } cases[] = {{0.25, T::crank_rocker},  {1, T::crank_rocker},     {1.999999, T::crank_rocker},
                 {2, T::change_point},     {2.000001, T::triple_rocker}, {5, T::triple_rocker},
                 {11.999999, T::triple_rocker}, {12, T::cannot_assemble}, {12.000001, T::cannot_assemble},
                 {100, T::cannot_assemble}};
    for (const auto& c : cases)
        EXPECT_EQ(linkage_type_name(program_type(c.n)), std::string(linkage_type_name(c.type))) << "N=" << c.n;
}

// 0.5 + 0.9 = 0.6 + 0.8 holds for the decimals, not for their doubles: N = 2 stays a change
// point with every length moved up to three units of the last place either way, and with N
// itself computed in other ways.
TEST(Grashof, ChangePointWhateverTheRoundingOfTheLengths) {
    const double base[4] = {0.5, 0.9, 0.8, 0.6};
    int checked = 0;
    for (int code = 0; code < 7 * 7 * 7 * 7; ++code) {
        double v[4];
        int rest = code;
        for (int i = 0; i < 4; ++i) {
            int steps = rest % 7 - 3;
            rest /= 7;
            v[i] = base[i];
            for (; steps > 0; --steps) v[i] = std::nextafter(v[i], 10.0);
            for (; steps < 0; ++steps) v[i] = std::nextafter(v[i], 0.0);
        }
        ASSERT_EQ(grashof(v[0], v[1], v[2], v[3]).type, LinkageType::change_point)
            << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
        ++checked;
    }
    EXPECT_EQ(checked, 2401);
    for (double n : {2.0, 0.2 * 10, 20.0 / 10, 0.1 + 1.9, std::strtod("2.0000000000000001", nullptr),
                     std::nextafter(2.0, 3.0), std::nextafter(2.0, 1.0)})
        EXPECT_EQ(program_type(n), LinkageType::change_point) << "N=" << n;
}

// Barker's code (L1 frame, L2 crank, L3 coupler, L4 rocker) and the links that turn fully
// against the frame, for one linkage of each class.
TEST(Grashof, BarkerCodesAndTheLinksThatTurn) {
    struct Code {
        const char* name;
        double crank, coupler, rocker, frame;
        const char* barker;
        bool crank_turns, coupler_turns, rocker_turns;
        bool opposite;
    };
    const Code cases[] = {
        {"frame shortest", 7, 9, 6, 2, "GCCC", true, true, true, false},
        {"crank shortest", 2, 7, 9, 6, "GCRR", true, false, false, false},
        {"coupler shortest", 7, 2, 9, 6, "GRCR", false, true, false, false},
        {"rocker shortest", 7, 9, 2, 6, "GRRC", false, false, true, false},
        {"change point, frame shortest", 4, 5, 3, 2, "CCC", true, true, true, false},
        {"change point, crank shortest (N = 2)", 0.5, 0.9, 0.8, 0.6, "CRR", true, false, false, false},
        {"change point, coupler shortest", 4, 2, 5, 3, "RCR", false, true, false, false},
        {"change point, rocker shortest", 4, 5, 2, 3, "RRC", false, false, true, false},
        {"parallelogram", 1, 2, 1, 2, "CP2", true, false, true, true},
        {"kite, l1 = d", 1, 2, 2, 1, "CP2", true, true, true, false},
        {"kite, l1 = l2", 1, 1, 2, 2, "CP2", true, true, false, false},
        {"rhombus", 1, 1, 1, 1, "CP3", true, true, true, false},
        {"triple rocker, frame longest", 1, 1, 1, 2.9, "RRR1", false, false, false, false},
        {"triple rocker, crank longest", 2.9, 1, 1, 1, "RRR2", false, false, false, false},
        {"triple rocker, coupler longest (N = 5)", 0.5, 1.5, 1.1, 0.6, "RRR3", false, false, false, false},
        {"triple rocker, rocker longest", 1, 1, 2.9, 1, "RRR4", false, false, false, false},
        {"sum equal within rounding", 0.1 + 0.2, 0.7, 0.6, 0.4, "CRR", true, false, false, false},
        {"cannot be assembled", 1, 1, 1, 3, "", false, false, false, false},
    };
    for (const Code& c : cases) {
        const Grashof g = grashof(c.crank, c.coupler, c.rocker, c.frame);
        EXPECT_STREQ(g.barker, c.barker) << c.name;
        EXPECT_EQ(g.crank_turns, c.crank_turns) << c.name;
        EXPECT_EQ(g.coupler_turns, c.coupler_turns) << c.name;
        EXPECT_EQ(g.rocker_turns, c.rocker_turns) << c.name;
        EXPECT_EQ(g.opposite_pairs, c.opposite) << c.name;
    }
}
