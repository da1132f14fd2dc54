// The B-spline bases: the single-precision table of the console programs and the
// clamped basis of the surface model, against the Bernstein polynomials and each other.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "BSplineBasis.h"

using kestor::BasisRules;

namespace {

const BasisRules kMesher{1e-9f, false, true, true};
const BasisRules kTranslators{0.0f, true, false, false};

// Row M+1 of the table at i = 1 .. K+1 (zero outside span-M .. span).
std::vector<float> tableRow(int K, int M, float T, const std::vector<float>& knots, const BasisRules& rules,
                            int& span) {
    const int stride = K + M + 3;
    std::vector<float> B(static_cast<std::size_t>((M + 2) * stride), -7.0f);
    kestor::bsplineBasis(K, M, T, knots.data(), B.data(), stride, span, rules);
    std::vector<float> row(static_cast<std::size_t>(K + 2), 0.0f);
    for (int i = std::max(1, span - M); i <= span; ++i) row[i] = B[static_cast<std::size_t>((M + 1) * stride + i)];
    return row;
}

}  // namespace

// On [0,0,0,1,1,1] the quadratic basis is (1-t)^2, 2t(1-t), t^2, the end points included.
TEST(BSplineBasis, QuadraticBezierIsBernstein) {
    const std::vector<float> one = {0, 0, 0, 0, 1, 1, 1};  // one-based: knots[1..6]
    for (float t : {0.0f, 0.125f, 0.5f, 0.75f, 1.0f}) {
        const double want[3] = {(1 - t) * (1 - t), 2 * t * (1 - t), t * t};
        for (const BasisRules& rules : {kMesher, kTranslators}) {
            int span = 0;
            const std::vector<float> row = tableRow(2, 2, t, one, rules, span);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(row[i + 1], want[i], 1e-6) << t;
        }
        int first = -1;
        double N[4];
        kestor::clampedBasis(double(t), 2, 3, one.data() + 1, &first, N);
        EXPECT_EQ(first, 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(N[i], want[i], 1e-15) << t;
    }
}

// Random clamped knot vectors: the table sums to one and agrees with the double basis.
TEST(BSplineBasis, TableAgreesWithTheClampedBasis) {
    std::mt19937 random(11);
    for (int n = 0; n < 2000; ++n) {
        const int M = static_cast<int>(random() % 5), K = M + static_cast<int>(random() % 7);
        std::vector<float> knots(static_cast<std::size_t>(K + M + 3), 0.0f);
        float x = 0.0f;
        for (int i = M + 2; i <= K + 1; ++i) knots[i] = x += static_cast<float>(random() % 3);  // repeated knots too
        x += 1.0f;
        for (int i = K + 2; i <= K + M + 2; ++i) knots[i] = x;
        const float t = x * static_cast<float>(random() % 1001) / 1000.0f;
        int first = 0;
        std::vector<double> N(static_cast<std::size_t>(M + 2));
        kestor::clampedBasis(double(t), M, K + 1, knots.data() + 1, &first, N.data());
        for (const BasisRules& rules : {kMesher, kTranslators}) {
            int span = 0;
            const std::vector<float> row = tableRow(K, M, t, knots, rules, span);
            double sum = 0.0;
            for (int i = 1; i <= K + 1; ++i) {
                sum += row[i];
                const int j = i - 1 - first;
                EXPECT_NEAR(row[i], j >= 0 && j <= M ? N[static_cast<std::size_t>(j)] : 0.0, 2e-5) << "t " << t << " i " << i;
            }
            EXPECT_NEAR(sum, 1.0, 1e-5) << "K " << K << " M " << M << " t " << t;
        }
    }
}

// The edge rules: each caller keeps what its table gave at the knots' edges.
TEST(BSplineBasis, EdgeRulesOfTheCallers) {
    const std::vector<float> line = {0, 0, 0, 1, 1};  // linear, one span [0, 1]
    int span = 0;
    // Past the last knot the mesher evaluates at the end; the translators' table stays empty.
    EXPECT_EQ(tableRow(1, 1, 1.5f, line, kMesher, span)[2], 1.0f);
    EXPECT_EQ(span, 2);
    EXPECT_EQ(tableRow(1, 1, 1.5f, line, kTranslators, span)[2], 0.0f);
    // A span of 1e-10 is empty for the mesher, not for the translators.
    const std::vector<float> tiny = {0, 0, 0, 1e-10f, 1e-10f};
    EXPECT_EQ(tableRow(1, 1, 0.5e-10f, tiny, kTranslators, span)[2], 0.5f);
    EXPECT_EQ(tableRow(1, 1, 0.5e-10f, tiny, kMesher, span)[2], 0.0f);
    // Before the first knot of an open vector every value vanishes: the mesher takes the
    // span's own function again with its left term, the translators' table stays empty.
    const std::vector<float> open = {0, 0, 1, 2, 3};
    EXPECT_EQ(tableRow(1, 1, -0.5f, open, kMesher, span)[2], -1.5f);
    EXPECT_EQ(tableRow(1, 1, -0.5f, open, kTranslators, span)[2], 0.0f);
    // At the clamped end both take the last function alone.
    for (const BasisRules& rules : {kMesher, kTranslators}) {
        const std::vector<float> row = tableRow(1, 1, 1.0f, line, rules, span);
        EXPECT_EQ(row[1], 0.0f);
        EXPECT_EQ(row[2], 1.0f);
    }
}
