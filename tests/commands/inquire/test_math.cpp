// The inversion of small matrices: every inverse checked by multiplying it
// back, and every refusal leaving the matrix as it was.
#include "commands/inquire/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Columns one after the other: element (i, j) at i + j n.
double at(const std::vector<double>& m, int n, int i, int j) { return m[static_cast<std::size_t>(i + j * n)]; }

// Both products are formed because a rounded inverse can multiply back well on one side and worse
// on the other. The tolerance is absolute and applies to each element, so the residue of a large
// product is not excused by its size.
void expectInverse(const std::vector<double>& a, const std::vector<double>& inv, int n, double tol) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            double left = 0, right = 0;
            for (int k = 0; k < n; ++k) {
                left += at(a, n, i, k) * at(inv, n, k, j);
                right += at(inv, n, i, k) * at(a, n, k, j);
            }
            EXPECT_NEAR(left, i == j ? 1.0 : 0.0, tol) << "A A^-1 at " << i << ", " << j;
            EXPECT_NEAR(right, i == j ? 1.0 : 0.0, tol) << "A^-1 A at " << i << ", " << j;
        }
}

TEST(InvertMatrix, InversesMultiplyBackToTheIdentity) {
    struct Case {
        const char* what;
        int n;
        std::vector<double> a;  // by columns
    };
    // Entries run down the columns, so {0, 0, 2, 5, 0, 0, 0, -3, 0} holds 2 at (2, 0), 5 at (0, 1)
    // and -3 at (1, 2), with nothing on the diagonal to start from.
    const Case cases[] = {
        {"1 x 1", 1, {-4}},
        {"the identity", 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"2 x 2 with its largest entry off the diagonal", 2, {1, 3, 2, 4}},
        {"a permutation: every pivot needs a row and a column exchange", 3, {0, 0, 2, 5, 0, 0, 0, -3, 0}},
        {"row and column exchanges with fill-in", 4, {0, 2, 1, 4, 3, 0, 0, 1, 1, 5, 2, 0, 7, 1, 0, 0}},
        {"not symmetric, negative entries", 3, {2, -1, 0.5, -6, 3, 1, 4, 8, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The call overwrites its argument, so it gets a copy and c.a stays intact for multiplying
        // back.
        std::vector<double> inv = c.a;
        // The status starts at 9, a value no test here expects, so a call that leaves it untouched
        // fails the check below.
        Status st = 9;
        INQ_math_InvertMatrix(inv.data(), c.n, st);
        ASSERT_EQ(st, 0);
        expectInverse(c.a, inv, c.n, 1e-12);
    }
    // Known inverses, entry by entry: [[1 2] [3 4]] (rows) has the inverse
    // [[-2 1] [1.5 -0.5]]; the permutation's inverse is its transpose scaled.
    std::vector<double> two = {1, 3, 2, 4};
    Status st = 9;
    INQ_math_InvertMatrix(two.data(), 2, st);
    ASSERT_EQ(st, 0);
    // Also by columns: the determinant is 1*4 - 2*3 = -2, which gives -2 and 1.5 in the first
    // column, 1 and -0.5 in the second.
    const double want[4] = {-2, 1.5, 1, -0.5};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(two[static_cast<std::size_t>(k)], want[k], 1e-14) << k;
    std::vector<double> perm = {0, 0, 2, 5, 0, 0, 0, -3, 0};
    INQ_math_InvertMatrix(perm.data(), 3, st);
    ASSERT_EQ(st, 0);
    // Each entry moves to its transposed place as its reciprocal: 5 at (0, 1) becomes 0.2 at (1,
    // 0), index 1; -3 at (1, 2) becomes -1/3 at (2, 1), index 5; 2 at (2, 0) becomes 0.5 at (0,
    // 2), index 6.
    const double pwant[9] = {0, 0.2, 0, 0, 0, -1.0 / 3, 0.5, 0, 0};
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(perm[static_cast<std::size_t>(k)], pwant[k], 1e-15) << k;
}

TEST(InvertMatrix, TheLargestOrder) {
    // A 40 x 40 matrix with a strong diagonal and every other entry set.
    const int n = kInvertMaxOrder;
    // The other 39 entries of a row are sines, at most 1 in size, so they sum to at most 39
    // against a diagonal of at least 50, and the matrix cannot be singular. That argument holds up
    // to order 50; a larger limit needs a larger diagonal.
    std::vector<double> a(static_cast<std::size_t>(n * n));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            a[static_cast<std::size_t>(i + j * n)] = i == j ? 50.0 + i : std::sin(1.0 + i * 7 + j * 3);
    std::vector<double> inv = a;
    Status st = 9;
    INQ_math_InvertMatrix(inv.data(), n, st);
    ASSERT_EQ(st, 0);
    expectInverse(a, inv, n, 1e-12);
}

TEST(InvertMatrix, RefusalsLeaveTheMatrixAsItWas) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        int n;
        std::vector<double> a;
    };
    // The buffers must suit what is asked of them: order 0 still has one element to compare
    // afterwards, and the 41 * 41 buffer is written for a limit of 40, so it has to grow with
    // kInvertMaxOrder.
    const Case cases[] = {
        {"a zero row", 3, {1, 0, 3, 2, 0, 5, 4, 0, 6}},
        {"a zero column", 2, {0, 0, 1, 2}},
        {"all zero", 2, {0, 0, 0, 0}},
        {"rank 2: the third column is the sum of the others", 3, {1, 2, 3, 4, 5, 7, 5, 7, 10}},
        {"a pivot a million million times below the largest entry", 2, {1, 0, 0, 1e-13}},
        {"an entry that is not a number", 2, {1, nan, 0, 1}},
        {"an infinite entry", 2, {1, 0, inf, 1}},
        {"order 0", 0, {1}},
        {"order past the largest", kInvertMaxOrder + 1, std::vector<double>(41 * 41, 1.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> m = c.a;
        Status st = 9;
        INQ_math_InvertMatrix(m.data(), c.n, st);
        EXPECT_EQ(st, 1);
        for (std::size_t k = 0; k < m.size(); ++k) {
            // A NaN is unequal even to itself, so it is checked by kind; every other entry,
            // infinity included, must come back exactly equal.
            if (std::isnan(c.a[k])) EXPECT_TRUE(std::isnan(m[k])) << k;
            else EXPECT_EQ(m[k], c.a[k]) << k;
        }
    }
    Status st = 9;
    // A null matrix with a valid order is refused through the status as well.
    INQ_math_InvertMatrix(nullptr, 2, st);
    EXPECT_EQ(st, 1);
    // Just above the threshold the matrix is inverted.
    std::vector<double> small = {1, 0, 0, 1e-11};
    INQ_math_InvertMatrix(small.data(), 2, st);
    EXPECT_EQ(st, 0);
    EXPECT_DOUBLE_EQ(small[0], 1);
    // The allowance of 1 looks wide but is only one part in 1e11 of the expected value.
    EXPECT_NEAR(small[3], 1e11, 1);
}

}  // namespace
