// dispsvc/hatch.h — hatching of fill elements: the families of parallel
// lines of a pattern definition placed over the area's bounding circle,
// each line cut at the boundary loops (even-odd rule) and its pieces drawn
// in the family's line style. Pattern kind 17 is a solid fill outside pick
// mode. The definition's parameters, families and dash pairs are walked by
// their lengths without leaving the definition; a length of 0 or past the
// end ends the element undrawn.
#pragma once

#include <cstdint>

#include "dispsvc/area.h"

inline constexpr int kHatchCrossings = 199;
inline constexpr int kHatchDashPairs = 5;   // style row 27 holds 10 lengths

struct HatchParameters {
    int kind;
    int loops;
    double circle[5];             // centre x, y, radius, 0, 2 pi
    double refX, refY;
    double angle;                 // radians
    double scaleX, scaleY;
};

struct HatchFamily {
    int k;                        // dash count: 1 solid
    double d;                     // dash offset
    double spacing;
    double g;                     // shift per line
    int pairs;                    // dash pairs held (at most five)
    double dash[2 * kHatchDashPairs];
    double line[5];               // a, b, c, t0, t1
};

// A pattern definition of `words` 32-bit words.
struct HatchDefinition {
    const std::int32_t* w;
    int words;
};

int SSR_ssr_DrawHatch(const HatchDefinition& def, const FillPayload& fill);
int SSR_ssr_ReadFillParameters(const FillPayload& p, HatchParameters* out);
int SSR_ssr_ReadPatternAngle(const HatchDefinition& def, double* angle, int* families);
int SSR_ssr_SetupHatchFamily(const HatchDefinition& def, const HatchParameters& hp, int index, HatchFamily* f,
                             double line[5]);
int SSR_ssr_HatchLineRange(HatchFamily* f, const HatchParameters& hp, double line[5], int* count, int* first);
int SSR_ssr_SetHatchLineStyle(const HatchFamily& f);
int SSR_ssr_DrawHatchFamily(const FillPayload& p, int loops, int count, int first, double line[5],
                            const double step[2]);
int SSR_ssr_HatchLineCrossings(const FillPayload& p, int loop, const double line[5], int* count, double* t);
int SSR_ssr_SortHatchCrossings(int count, double* t);
int SSR_ssr_DrawHatchSegments(const double line[5], int count, const double* t);
int SSR_ssr_PickHatchSegment(const double line[5], const double pair[2]);
