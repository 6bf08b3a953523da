// hostx/fixed.h — the fixed choices of the transfer file that the export
// writes and the import reads back. Each value is defined once here, so a
// member this program writes is read with the values it was written with.
#pragma once

#include <cstdint>
#include <numbers>

namespace hxfix {

// Level table: word 1 is the check count; word 3 holds -N - K, N the number
// of negative levels and K the count offset.
inline constexpr float kCheckCount = 1.0f;
inline constexpr int kCountOffset = 1;

// The drawing header keeps a sheet frame of the drawing (written by the
// import, read back for the sheet record): the corners stand at the frame
// base angle G and at k times G from the frame's angle.
inline constexpr double kFrameBaseAngle = std::numbers::pi / 2;
inline constexpr double kFrameAngleMultiple = 2.0;
namespace frame {
inline constexpr int kPresent = 170;  // u16: 1 the drawing has a frame
inline constexpr int kAngle = 174, kOriginX = 178, kOriginY = 182, kSize = 186;  // reals
inline constexpr int kScale = 194;                                               // real, 1.0
inline constexpr int kLength1 = 198, kLength2 = 202;                             // reals
inline constexpr int kSecondNumber = 206, kFormatNumber = 208;                   // u16
inline constexpr int kFormatName = 210;                                          // 20 characters
inline constexpr int kWord230 = 230, kWord232 = 232;                             // u16, 0
inline constexpr int kCorners = 240;                                             // four reals
inline constexpr int kClearFrom = 174, kClearTo = 206;                           // reals cleared without frame
}  // namespace frame
// A format number of 99 in the sheet record: the drawing has no format.
inline constexpr std::int16_t kNoFormatNumber = 99;

// Composite lines: the direction is written times the line length and this
// factor, read back divided by it (the import's factor is its inverse).
inline constexpr float kLineLengthFactor = 1.0f;

// Dimensions with part records: a split terminator part of subtype 26 keeps
// its point at the midpoint factor of the two ends and its distance as the
// distance factor of their span (the export writes t_P - e and t_P + e).
inline constexpr float kMidpointFactor = 0.5f;
inline constexpr float kDistanceFactor = 0.5f;

// Compact dimensions: a diameter is written times the diameter factor (the
// import reads a radius), an angular value times the angle factor (angles
// of dimensions are measured in radians).
inline constexpr float kDiameterFactor = 0.5f;
inline constexpr float kAngleFactor = 1.0f;

// Texts: a text size s is {height s, width s * f1, gap s * f2, line
// spacing s * f3} where a record carries the height alone.
inline constexpr float kTextWidth = 0.75f;
inline constexpr float kTextGap = 0.25f;
inline constexpr float kTextLineSpacing = 1.5f;

// Area fills: hatch spacings are written in host length units (times this
// factor over the drawing unit), hatch angles in degrees plus an offset of
// the pattern kind; a kind outside 1..16 gets the default angle.
inline constexpr float kFillLengthFactor = 1.0f;
inline constexpr float kFillDefaultAngle = 0.0f;
inline constexpr float kFillKind14Factor = 1.0f;
// Offsets in degrees of kinds 1..16 (index 0 unused); kinds 5, 8, 14, 15
// and 16 take none.
inline constexpr float kFillAngleOffset[17] = {0, 0, 0, 0, 0, 0, 0, 45, 0, 0, 90, 0, 90, 0, 0, 0, 0};
// A fill's head part: two corner points, the centre of the circle is their
// midpoint (half their sum).
inline constexpr float kFillHalfFactor = 0.5f;

}  // namespace hxfix
