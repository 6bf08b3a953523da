// commands/inquire/math.h — the small linear algebra of the inquiry commands
// that other subsystems call too.
#pragma once

#include <cstdint>

#include "common/types.h"

// The largest matrix INQ_math_InvertMatrix takes.
inline constexpr int kInvertMaxOrder = 40;

// Inverts the n x n matrix a in place by Gauss-Jordan elimination with
// complete pivoting; a holds the columns one after the other (element
// (i, j), counted from 0, at i + j n). status 0 inverted; 1 singular (a
// pivot below kInvertSingular times the largest entry), n outside
// 1..kInvertMaxOrder or an entry that is not finite: a is then left as it
// was.
void INQ_math_InvertMatrix(double* a, int n, Status& status);
