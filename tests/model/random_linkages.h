// Random linkages of every Grashof class for the model's tests: a fixed seed, lengths spread
// over decades, each class (and both branches) drawn until it has its share.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "model/grashof.h"
#include "model/linkage.h"

namespace test_linkages {
// count linkages of each of the six classes that close, half of them on each branch, with a
// coupler point within a few coupler lengths of A.
inline std::vector<Linkage> every_class(int count, unsigned seed = 12345) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    const LinkageType types[] = {LinkageType::crank_rocker, LinkageType::rocker_crank, LinkageType::double_crank,
                                 LinkageType::double_rocker, LinkageType::triple_rocker, LinkageType::change_point};
    std::vector<Linkage> out;
    for (LinkageType want : types) {
        int got = 0;
        for (int tries = 0; got < count && tries < 1000000; ++tries) {
            const double scale = std::pow(10.0, -3 + 6 * unit(rng));
            double len[4];
            for (double& x : len) x = scale * std::pow(10.0, 1.2 * unit(rng));
            if (want == LinkageType::change_point) {
                // s + l = p + q: the fourth length from the other three.
                len[3] = len[1] + len[2] - len[0];
                if (!(len[3] > 0)) continue;
            }
            const Grashof g = grashof(len[0], len[1], len[2], len[3]);
            if (g.type != want) continue;
            Linkage k = linkage_of_lengths(len[0], len[1], len[2], len[3], got % 2 == 0 ? Branch::open : Branch::crossed);
            k.p = len[1] * (-1 + 3 * unit(rng));
            k.q = len[1] * (-1.5 + 3 * unit(rng));
            out.push_back(k);
            ++got;
        }
    }
    return out;
}
}  // namespace test_linkages
