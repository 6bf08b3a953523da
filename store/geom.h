// store/geom.h — subdivision of cubic Bezier segments given as four
// homogeneous control points {x, y, w}.
#pragma once

// Splits the segment at t (de Casteljau): first receives the control points of
// the part from 0 to t, second those of the part from t to 1. ctrl is read
// before anything is written, so it may be one of the outputs.
void MS_geom_InterpolateCurve(const float ctrl[12], double t, float first[12], float second[12]);
