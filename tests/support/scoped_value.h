// tests/support/scoped_value.h — a global setting changed for one test and
// put back when the scope ends. A failing ASSERT leaves the test at once;
// the guard still restores the value, so the next test does not start with
// another test's setting.
#pragma once

#include "store/tol.h"

template <class T>
class ScopedValue {
public:
    ScopedValue(T& target, T value) : target_(target), saved_(target) { target_ = value; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;
    ~ScopedValue() { target_ = saved_; }

private:
    T& target_;
    T saved_;
};

// The drawing unit for one test, with every tolerance that follows it; the
// start values (MS_tol_Reset) afterwards.
class ScopedDrawingUnit {
public:
    explicit ScopedDrawingUnit(float unit) { MS_tol_SetScale(unit); }
    ScopedDrawingUnit(const ScopedDrawingUnit&) = delete;
    ScopedDrawingUnit& operator=(const ScopedDrawingUnit&) = delete;
    ~ScopedDrawingUnit() { MS_tol_Reset(); }
};
