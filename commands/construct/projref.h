// commands/construct/projref.h — option 6 of command 21: elements of a
// source view carried into the current view, through a straight reference
// element of a third view (the reference and the source show the same space
// curve) or at a typed depth of the source view. Both mappings are affine:
// points, lines and arcs are built from the images of their defining
// points (an arc becomes an elliptic arc, or a line when it is seen edge-on).
#pragma once

#include <cstdint>

#include "common/types.h"

// One point mapped from view S through reference line R (its record) of
// view F into view T; with reference number 0 the point is placed at depth
// of S and carried over. Placements and matrices of the three views. 0
// done, 1 no crossing (parallel lines or views).
std::int16_t CON_proj_MapThroughReference(float depth, const float source[2], const ElementHandle& reference,
                                          const float sPl[5], const float sM[12], const float fPl[5],
                                          const float fM[12], const float tPl[5], const float tM[12], float out[2]);

// Option 6; status = the class of the event that ended it.
void CON_proj_ThroughReference(std::int16_t& status);
