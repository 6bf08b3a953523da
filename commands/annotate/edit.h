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

// --- Non-uniform scale and stretch (edit_scale.cpp) --------------------------------------------
// A point (mode 1) or direction (3; 2 keeping its former length, or giving
// (former length, 0) when the scaled one is too short to turn) scaled by
// factors {sx, sy} in the edit frame {tx, ty, cos, sin, scale}.
void ANN_edit_ScalePoint(std::int16_t mode, const float factors[2], const float frame[5], const float in[2],
                         float out[2]);
// Scales element h by factors in frame: a note's position (and, in a span
// label, its text angle), a line's ends, a curve's segments (the offsets of
// the curves on it by the root of |sx sy|, on the other side when sx sy is
// negative, as a mirror turns them), a polyline's and a point's points.
// Status 0 done; 1 a type not scaled here or a damaged payload (unchanged).
void ANN_edit_ScaleElement(const float factors[2], const float frame[5], const ElementHandle& h, Status& status);
// The end (1 start, 2 end) of a line moved from placement `from` to `to`;
// a line left degenerate keeps its geometry with that end's parameter the
// other end's.
void ANN_edit_StretchLine(const ElementHandle& line, std::int16_t end, const double from[5], const double to[5]);
// This and the following entries of the fence's end list that name the
// same polyline: each vertex (payload reals 2i - 1 and 2i) moved from `from`
// to `to`; the list is then stepped back, so that the caller's next read
// gives the next element. index receives the last vertex moved.
void ANN_edit_StretchPolyline(const ElementHandle& polyline, std::int16_t& index, const double from[5],
                              const double to[5]);

// Every pending (not yet committed) element of the current container
// hidden (visible 0: erased, attribute word 2 set to 0) or shown again (1:
// attribute word 2 set to 1, drawn).
void ANN_edit_ApplyToList(std::int16_t visible);
