// commands/annotate/edit.h — mirroring elements about an axis for the
// editing and construction commands: annotations member by member with
// their value text, extension lines and labels kept readable; every other
// element through the construction commands' payload mirror.
#pragma once

#include <cstdint>

#include "common/types.h"

// A mirror axis: seven reals built from a line {nx, ny, c, t0, t1}: the
// placement {c nx, c ny, ny, -nx, 1} whose x axis runs along the line, its
// direction angle atan2(nx, -ny) and that angle scaled.
inline constexpr int kMirrorAxisReals = 7;

// Mirrors element h about axis (at least its placement words 0-4): copy 0
// rewrites it (result = h), 1 stores a mirrored copy (result = the copy).
// result is cleared and status set to 0 first; element number 0 does
// nothing; a dimension of subtype 12 (one that follows a curve) is left as
// it is (result stays empty). Annotations go to ANN_edit_MirrorDimension,
// every other element to the construction commands. Status 100 when a copy
// cannot be stored, 1 when the element could not be mirrored.
void ANN_edit_MirrorElement(std::int16_t copy, const float* axis, const ElementHandle& h, ElementHandle& result,
                            Status& status);

// Mirrors annotation dim (a dimension or label) member by member: copy 0
// in place (result = dim), 1 as a new annotation with mirrored copies of
// its members (result). A dimension then has its value regenerated, its
// angular ends exchanged or its geometry rebuilt around the mirrored text;
// a label between two points keeps its text reading left to right. Status
// 0 done; 100 a copy could not be stored; else the member mirror's status.
void ANN_edit_MirrorDimension(std::int16_t copy, const float* axis, const ElementHandle& dim, ElementHandle& result,
                              Status& status);

// The baseline of a text laid out from origin with a note's style values
// (14, as the store keeps them): 1 with box = {origin, origin + (width, 0)}
// for a text of at least one character (at most 256 are measured); 0 for an
// empty text (box untouched).
std::int16_t ANN_note_TextBaseline(const float origin[2], const std::uint32_t* style, std::int16_t length,
                                   const std::uint8_t* text, float box[4]);
