// store/box.h — extents {xmin, ymin, xmax, ymax} of point sets.
#pragma once

// keep 0: the box starts as the first point (which is consumed); every
// further point lowers xmin or else raises xmax, and the same for y.
void MS_box_ExtendByPoints(int keep, int n, const float* points, float* box);
// The same over homogeneous points {x, y, w} (x/w, y/w); a point whose
// weight cannot be divided by is passed over.
void MS_box_ExtendByHomogeneousPoints(int keep, int n, const float* points, float* box);
