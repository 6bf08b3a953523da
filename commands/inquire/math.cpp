// commands/inquire/math.cpp — the inquiry commands' small linear algebra: the matrix inversion.
#include "commands/inquire/math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "store/tol.h"

void INQ_math_InvertMatrix(double* a, int n, Status& status) {
    status = 1;
    if (a == nullptr || n < 1 || n > kInvertMaxOrder) return;
    const int size = n * n;
    double largest = 0.0;
    for (int k = 0; k < size; ++k) {
        if (!std::isfinite(a[k])) return;
        largest = std::max(largest, std::fabs(a[k]));
    }
    if (largest == 0.0) return;
    // Work on a copy so that a singular matrix is handed back untouched.
    std::array<double, kInvertMaxOrder * kInvertMaxOrder> m{};
    std::copy(a, a + size, m.begin());
    auto at = [&](int i, int j) -> double& { return m[static_cast<std::size_t>(i + j * n)]; };
    std::array<int, kInvertMaxOrder> pivotRow{}, pivotCol{};
    const double threshold = kInvertSingular * largest;
    for (int k = 0; k < n; ++k) {
        // The largest entry of the part not yet reduced is the pivot.
        int pr = k, pc = k;
        double best = -1.0;
        for (int j = k; j < n; ++j)
            for (int i = k; i < n; ++i)
                if (std::fabs(at(i, j)) > best) {
                    best = std::fabs(at(i, j));
                    pr = i;
                    pc = j;
                }
        if (!(best >= threshold)) return;
        pivotRow[static_cast<std::size_t>(k)] = pr;
        pivotCol[static_cast<std::size_t>(k)] = pc;
        if (pr != k)
            for (int j = 0; j < n; ++j) std::swap(at(k, j), at(pr, j));
        if (pc != k)
            for (int i = 0; i < n; ++i) std::swap(at(i, k), at(i, pc));
        const double p = at(k, k);
        // In-place Gauss-Jordan step: the pivot column over minus the pivot,
        // the rest reduced, the pivot row over the pivot, the pivot by its
        // reciprocal.
        for (int i = 0; i < n; ++i)
            if (i != k) at(i, k) = -at(i, k) / p;
        for (int j = 0; j < n; ++j) {
            if (j == k) continue;
            for (int i = 0; i < n; ++i)
                if (i != k) at(i, j) += at(i, k) * at(k, j);
        }
        for (int j = 0; j < n; ++j)
            if (j != k) at(k, j) /= p;
        at(k, k) = 1.0 / p;
    }
    // A row swap of the matrix is a column swap of its inverse and the other
    // way round: undone in reverse order.
    for (int k = n - 1; k >= 0; --k) {
        const int pr = pivotRow[static_cast<std::size_t>(k)], pc = pivotCol[static_cast<std::size_t>(k)];
        if (pr != k)
            for (int i = 0; i < n; ++i) std::swap(at(i, k), at(i, pr));
        if (pc != k)
            for (int j = 0; j < n; ++j) std::swap(at(k, j), at(pc, j));
    }
    for (int k = 0; k < size; ++k)
        if (!std::isfinite(m[static_cast<std::size_t>(k)])) return;
    std::copy(m.begin(), m.begin() + size, a);
    status = 0;
}
