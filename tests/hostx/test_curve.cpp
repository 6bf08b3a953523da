// The curve export's work lists against hand-worked values: knot weights,
// positions, knot lists, the rotation of a range past the end of a closed
// curve, points located on segments, and a re-sampled curve written as its
// knot list (a straight segment re-sampled at 9 steps: its own points).
#include "tests/hostx/writers.h"

#include <cmath>

#include "store/cgeom.h"
#include "store/curve.h"

namespace {

using namespace writers;

// A work list of segments {point, start tangent, 1 0 1 0, end tangent}, the
// final point and a 0, behind the head.
HxCurveWorkList workList(std::initializer_list<float> head, const std::vector<std::vector<float>>& segments,
                         float fx, float fy) {
    HxCurveWorkList w(head);
    for (const auto& s : segments) w.insert(w.end(), {s[0], s[1], s[2], s[3], 1, 0, 1, 0, s[4], s[5]});
    w.insert(w.end(), {fx, fy, 0});
    return w;
}

TEST(CurveWorkLists, KnotWeightsAndTangents) {
    // W0 = |P1 - P0| = 5, tangent 0 = A0 / 5; tangent 1 = B0 / W0; W1 from the
    // larger component of A1 (x: 4 / 2); the final tangent B1 / W1; W2 = 0.
    const std::vector<double> P = {0, 0, 3, 4, 6, 4}, A = {6, 8, 4, 1}, B = {10, 0, 0, 6};
    std::vector<double> T, W;
    HX_exp_KnotWeights(2, P, A, B, T, W);
    EXPECT_EQ(T, (std::vector<double>{1.2, 1.6, 2, 0, 0, 3}));
    EXPECT_EQ(W, (std::vector<double>{5, 2, 0}));
    // Points that coincide weigh 1; the y component when it is larger; a
    // weight of 0 (or a knot tangent of 0) becomes 1.
    const std::vector<double> Q = {1, 1, 1, 1, 5, 5}, C = {2, 4, 1, -3}, D = {4, 8, 2, 2};
    HX_exp_KnotWeights(2, Q, C, D, T, W);
    EXPECT_EQ(T, (std::vector<double>{2, 4, 4, 8, 2, 2}));   // W1 = -3 / 8 is below the tolerance: 1
    EXPECT_EQ(W, (std::vector<double>{1, 1, 0}));
    const std::vector<double> E = {2, 4, 6, 0}, F = {0, 5, 1, 1};
    HX_exp_KnotWeights(2, P, E, F, T, W);
    EXPECT_EQ(W[1], 1.0);   // knot tangent 1 is (0, 1): its x (the larger of A1) is 0
    HX_exp_KnotWeights(2, P, {2, 4, 3, -6}, F, T, W);
    EXPECT_EQ(W[1], 1.0);   // A1 of larger y: -6 / 1 below the tolerance
    HX_exp_KnotWeights(2, P, {2, 4, 3, 6}, F, T, W);
    EXPECT_EQ(W[1], 6.0);
}

TEST(CurveWorkLists, PositionsOnSegments) {
    const struct { float s, t, ws, wt; } cases[] = {
        {3, 0, 2, 1}, {0, 0.5f, 1, 0}, {-1, 0.3f, 1, 0}, {1, 0, 1, 0}, {2, 0.5f, 2, 0.5f}, {2, -0.1f, 1, 1}, {1, 0.4f, 1, 0.4f},
    };
    for (const auto& c : cases) {
        float s = c.s, t = c.t;
        HX_exp_NormalizePosition(s, t);
        EXPECT_EQ(s, c.ws) << c.s << " " << c.t;
        EXPECT_EQ(t, c.wt) << c.s << " " << c.t;
    }
}

TEST(CurveWorkLists, KnotListOfTwoSegments) {
    const auto w = workList({1, 0.25f, 2, 0.75f}, {{0, 0, 6, 8, 10, 0}, {3, 4, 4, 1, 0, 6}}, 6, 4);
    ASSERT_EQ(w.size(), 27u);
    // The head's parameters times the weights of their segments (5 and 2).
    EXPECT_EQ(HX_exp_CurveToKnots(w), (std::vector<float>{1, 1.25f, 2, 1.5f, 0, 0, 1.2f, 1.6f, 5, 3, 4, 2, 0, 2, 6, 4, 0, 3, 0}));
}

TEST(CurveWorkLists, ARangePastTheEndIsMadeContiguous) {
    const std::vector<std::vector<float>> segs = {{0, 0, 1, 0, 1, 0}, {1, 0, 0, 1, 0, 1}, {1, 1, -1, 0, -1, 0}};
    auto segment = [&](std::size_t i) {
        const auto& s = segs[i - 1];
        return std::vector<float>{s[0], s[1], s[2], s[3], 1, 0, 1, 0, s[4], s[5]};
    };
    // From segment 2 (0.5) past the end to segment 1 (0.25): segments 2, 3, 1,
    // then the start point of segment 2; the head {1, 0.5, 3, 0.25}.
    auto w = workList({2, 0.5f, 1, 0.25f}, segs, 0, 1);
    EXPECT_EQ(HX_exp_RotateClosedCurve(w), 2);
    HxCurveWorkList want = {1, 0.5f, 3, 0.25f};
    for (std::size_t i : {2, 3, 1}) {
        const auto s = segment(i);
        want.insert(want.end(), s.begin(), s.end());
    }
    want.insert(want.end(), {1, 0, 0});
    EXPECT_EQ(w, want);
    // Within one segment, backwards: that segment twice (2, 3, 1, 2), four segments.
    w = workList({2, 0.75f, 2, 0.25f}, segs, 0, 1);
    EXPECT_EQ(HX_exp_RotateClosedCurve(w), 2);
    want = {1, 0.75f, 4, 0.25f};
    for (std::size_t i : {2, 3, 1, 2}) {
        const auto s = segment(i);
        want.insert(want.end(), s.begin(), s.end());
    }
    want.insert(want.end(), {1, 0, 0});
    EXPECT_EQ(w, want);
    // The same place at both ends: the whole curve.
    w = workList({2, 0.5f, 2, 0.5f}, segs, 0, 1);
    EXPECT_EQ(HX_exp_RotateClosedCurve(w), 1);
    EXPECT_EQ(HxCurveWorkList(w.begin(), w.begin() + 4), (HxCurveWorkList{1, 0, 3, 1}));
    EXPECT_EQ(w.size(), 37u);
    // Forwards: unchanged.
    for (auto head : {std::vector<float>{1, 0.5f, 3, 0.25f}, std::vector<float>{2, 0.25f, 2, 0.5f}}) {
        w = workList({head[0], head[1], head[2], head[3]}, segs, 0, 1);
        const auto before = w;
        EXPECT_EQ(HX_exp_RotateClosedCurve(w), 0);
        EXPECT_EQ(w, before);
    }
}

class Resampled : public Writers {};

// One straight segment from (0, 0) to (9, 0), its tangents the chord: re-
// sampled at 9 steps its points are (j, 0), each tangent rescaled to the
// chord of its piece, (1, 0).
TEST_F(Resampled, AStraightSegmentBecomesNineKnots) {
    const ElementHandle h = store(15, 4, 3, {1, 0, 1, 1, 0, 0, 9, 0, 1, 0, 1, 0, 9, 0, 9, 0, 0});
    HxCurveWorkList w;
    ASSERT_TRUE(HX_exp_ResampleCurve(h, 9, 0.0f, w));
    ASSERT_EQ(w.size(), 97u);
    EXPECT_EQ(HxCurveWorkList(w.begin(), w.begin() + 4), (HxCurveWorkList{1, 0, 9, 1}));
    for (int j = 0; j < 9; ++j) {
        SCOPED_TRACE(j);
        const float* g = w.data() + 4 + 10 * j;
        const float want[10] = {float(j), 0, 1, 0, 1, 0, 1, 0, 1, 0};
        for (int k = 0; k < 10; ++k) EXPECT_NEAR(g[k], want[k], 1e-5) << k;
    }
    EXPECT_NEAR(w[94], 9, 1e-5);
    EXPECT_NEAR(w[95], 0, 1e-5);
    EXPECT_EQ(w[96], 0);
    // Located on the work list: (4.5, 0) lies in piece 5 at its middle.
    const float mid[2] = {4.5f, 0.2f};
    float s = 0, t = 0;
    ASSERT_TRUE(HX_exp_LocatePoint(w, mid, s, t));
    EXPECT_EQ(s, 5);
    EXPECT_NEAR(t, 0.5, 1e-4);
    std::vector<HxCurveCandidate> found;
    HX_exp_FindOnSegments(w, mid, found);
    ASSERT_FALSE(found.empty());
    EXPECT_LE(found.size(), 10u);

    // Written: kind 12, class of style 3, the head {1, 0, 9, 1}, nine knots
    // {j, 0, 1, 0, 1} (each weight the piece's length), the final knot and the part count 0.
    std::int32_t next = 0;
    ASSERT_EQ(writeAlone(h, 2110, 1000, next), 0);
    // The knot record, then the style record of style 3 {0, 0, 0, 0}.
    ASSERT_EQ(next, kHxRecordsStart + 1 + 54 + 2);
    EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 55), 0x3F000002u);
    EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 56), 0u);
    const std::uint32_t header = HX_rec_GetWord(kHxRecordsStart);
    EXPECT_EQ(header & 0x7FFFFFFFu, 0x3C000037u);   // class 3, kind 12, 55 words
    std::vector<float> want = {1, 0, 9, 1};
    for (int j = 0; j < 9; ++j) want.insert(want.end(), {float(j), 0, 1, 0, 1});
    want.insert(want.end(), {9, 0, 1, 0, 0});
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(HX_real_FromHost(HX_rec_GetWord(kHxRecordsStart + 1 + static_cast<std::int32_t>(i))), want[i], 1e-5) << i;
}

// A closed curve of two segments whose start and end points coincide keeps
// all its pieces: the head {1, 0, 18, 1}.
TEST_F(Resampled, AClosedCurveKeepsAllItsPieces) {
    const ElementHandle h = store(15, 4, 0, {1, 0, 2, 1, 0, 0, 4, 0, 1, 0, 1, 0, 0, 4, 4, 4, 0, 4, 1, 0, 1, 0, 0, -4, 0, 0, 0});
    std::int32_t next = 0;
    ASSERT_EQ(writeAlone(h, 2110, 1000, next), 0);
    ASSERT_EQ(next, kHxRecordsStart + 1 + 5 * 18 + 9);
    auto real = [](int k) { return HX_real_FromHost(HX_rec_GetWord(kHxRecordsStart + 1 + k)); };
    EXPECT_EQ(real(0), 1);
    EXPECT_EQ(real(1), 0);
    EXPECT_EQ(real(2), 18);
    // The end parameter 1 times the weight of piece 18 (its knot's fifth value).
    EXPECT_GT(real(4 + 5 * 17 + 4), 0.1f);
    EXPECT_EQ(real(3), real(4 + 5 * 17 + 4));
    // The first knot at the start point, the final knot back at it.
    EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 5), 0u);
    EXPECT_EQ(HX_rec_GetWord(kHxRecordsStart + 6), 0u);
    EXPECT_NEAR(HX_real_FromHost(HX_rec_GetWord(kHxRecordsStart + 5 + 5 * 18)), 0, 1e-5);
    EXPECT_NEAR(HX_real_FromHost(HX_rec_GetWord(kHxRecordsStart + 6 + 5 * 18)), 0, 1e-5);
    // The ninth piece starts at the end of the first segment (4, 4).
    EXPECT_NEAR(HX_real_FromHost(HX_rec_GetWord(kHxRecordsStart + 5 + 5 * 9)), 4, 1e-5);
    EXPECT_NEAR(HX_real_FromHost(HX_rec_GetWord(kHxRecordsStart + 6 + 5 * 9)), 4, 1e-5);
}

// A part of the straight re-sampled curve from (1, 0.2) to (1, 0.7), that
// is from (1.8, 0) to (6.3, 0): on the nine pieces it runs from piece 2 at
// 0.8 to piece 7 at 0.3 (weights 1). Its record {2, 0.8, 7, 0.3, the base's
// position, the offset 0.5}, class 7.
TEST_F(Resampled, APartIsWrittenOnThePiecesOfItsBase) {
    const ElementHandle base = store(15, 4, 0, {1, 0, 1, 1, 0, 0, 9, 0, 1, 0, 1, 0, 9, 0, 9, 0, 0});
    const ElementHandle part = store(15, 2, 0, {1, 0.2f, 1, 0.7f, 0.5f, std::bit_cast<float>(std::uint32_t{base.number})});
    Status err = 0;
    MS_curve_AddDependent(part, err);
    ASSERT_EQ(err, 0);
    const auto rs = exported(2110);
    const auto k = having(rs, [](const rt::Record& r) { return r.kind() == 12; });
    ASSERT_EQ(k.size(), 2u) << rt::dump(rs);
    // The base: the part count 1 in its last word.
    ASSERT_EQ(k[0]->words.size(), 1u + 54u);
    EXPECT_EQ(k[0]->words.back(), host(1.0f));
    const rt::Record& p = *k[1];
    ASSERT_EQ(p.words.size(), 7u) << words(p);
    EXPECT_EQ(p.cls(), 7);
    const float want[4] = {2, 0.8f, 7, 0.3f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(HX_real_FromHost(p.words[1 + std::size_t(i)]), want[i], 1e-3) << i;
    // The base's record position: the first record stands at word 128.
    EXPECT_EQ(p.words[5], static_cast<std::uint32_t>(k[0]->at - rs[0].at + kHxRecordsStart));
    EXPECT_EQ(p.words[6], host(0.5f));
}

// The offset curve of a circle (a conic arc of radius 5 about (10, 10), a
// part of it at the offset 1) is re-sampled: every knot of its record lies
// on one circle about the centre, of radius 5 + 1 or 5 - 1.
TEST_F(Resampled, AConicsOffsetCurveLiesOnTheOffsetCircle) {
    const float circle[8] = {10, 10, 5, 0, 0, 5, 0, 6.2831855f};
    ElementHandle conic{};
    Status err = 0;
    CON_geom_StoreCurve(circle, conic, err);
    ASSERT_EQ(err, 0);
    const ElementHandle part = store(15, 2, 0, {1, 0, 4, 1, 1.0f, std::bit_cast<float>(std::uint32_t{conic.number})});
    MS_curve_AddDependent(part, err);
    ASSERT_EQ(err, 0);
    const auto rs = exported(2110);
    const auto c = having(rs, [](const rt::Record& r) { return r.kind() == 4; });
    ASSERT_EQ(c.size(), 1u) << rt::dump(rs);
    // The conic: centre, |U|, the angles, U and V.
    const float conicWant[9] = {10, 10, 5, 0, 6.2831855f, 5, 0, 0, 5};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(HX_real_FromHost(c[0]->words[1 + std::size_t(i)]), conicWant[i], 1e-4) << i;
    const auto k = having(rs, [](const rt::Record& r) { return r.kind() == 12; });
    ASSERT_EQ(k.size(), 1u) << rt::dump(rs);
    const auto& w = k[0]->words;
    const std::size_t s = (w.size() - 1 - 9) / 5;
    ASSERT_EQ(w.size(), 1 + 5 * s + 9);
    EXPECT_EQ(s, 36u);   // four quarters at nine steps
    auto at = [&](std::size_t i) { return double{HX_real_FromHost(w[1 + i])}; };
    const double r0 = std::hypot(at(4) - 10, at(5) - 10);
    EXPECT_TRUE(std::fabs(r0 - 6) < 1e-3 || std::fabs(r0 - 4) < 1e-3) << r0;
    for (std::size_t j = 0; j <= s; ++j)
        EXPECT_NEAR(std::hypot(at(4 + 5 * j) - 10, at(5 + 5 * j) - 10), r0, 1e-3) << j;
    EXPECT_EQ(w.back(), 0u);   // an offset curve of a conic carries no part count
}

}  // namespace
