// store/curve.h — the dependents of a curve (type 15): the curve's last
// payload dword holds {low word: dependent count, high word: the element
// number of its dependents list}, a 3011 of subtype 0 whose payload word 0
// is the count and words 1..count the dependent elements. A dependent names
// its curve in its own payload word 10.
#pragma once

#include "common/types.h"

// Registers h as a dependent of the curve its payload word 10 names,
// creating the dependents list with the first. err from the handle check
// (1 also for a word 10 that names no curve), else the store's status.
void MS_curve_AddDependent(const ElementHandle& h, Status& err);
