// commands/annotate/dimdata.h — the fixed data of the dimensions: unit codes
// and factors, the characters and markup codes of the value text, and every
// constant of the builders, each with what it guards. Lengths that are not a
// factor of a text size scale with the drawing unit or the distance
// tolerance, so a drawing in millimetres gets the same shapes as one in
// inches.
#pragma once

#include <cstdint>
#include <numbers>

namespace dimk {

// --- Units of the value text ------------------------------------------------------
// Unit codes (the unit class of MS_model_ReadUnits): 1 mm, 2 cm, 3 m, 4 feet
// with the foot mark, 5 feet without a mark, 6 feet and inches, 7 inches
// with the inch mark, 8 inches without a mark; 9 the no-dual-unit code (0
// also means none).
inline constexpr std::int16_t kUnitMillimetre = 1;
inline constexpr std::int16_t kUnitFeet = 4;
inline constexpr std::int16_t kUnitFeetInches = 6;
inline constexpr std::int16_t kUnitInch = 7;
inline constexpr std::int16_t kUnitNoDual = 9;
// The unit that keeps a leading zero (metric practice).
inline constexpr std::int16_t kUnitKeepsZero = kUnitMillimetre;
// Units per inch of each code (index by code; 0 and unknown codes take 1:
// inches): a value in drawing units becomes factor / drawing unit x value.
inline constexpr double kUnitFactor[10] = {1.0, 25.4, 2.54, 0.0254, 1.0 / 12, 1.0 / 12, 1.0, 1.0, 1.0, 1.0};

// Values below this (in the unit shown) are shown as 0.
inline constexpr double kZeroThreshold = 1e-6;
// Feet and inches: feet = floor(inches x kFeetFactor); a fraction of the
// inches carries into a foot when (inches - kInchCarryLimit) x n + the
// rounding addend is not below n.
inline constexpr double kFeetFactor = 1.0 / 12;
inline constexpr double kInchesPerFoot = 12.0;
inline constexpr double kInchCarryLimit = 11.0;
// The rounding addend of fraction numerators and a fraction above this is a
// whole one.
inline constexpr double kFractionRounding = 0.5;
inline constexpr double kUpperFraction = 1.0 - 1e-6;
// Number fields: the working width of a length, of an angle, of the seconds
// with one decimal.
inline constexpr std::int16_t kValueWidth = 23;
inline constexpr std::int16_t kAngleWidth = 20;
inline constexpr std::int16_t kSecondsWidth = 5;
// Fraction denominators above this are taken as this (the precisions the
// typed entry accepts end there).
inline constexpr std::int16_t kLargestDenominator = 10000;

// --- Characters of the value text -----------------------------------------------------
// The value sections are enclosed in this code (the text display draws
// nothing for it), so that a regenerated value finds the old one.
inline constexpr std::uint8_t kDelimiter = 0xFF;
inline constexpr char kFootMark = '\'';
inline constexpr char kInchMark = '"';
inline constexpr char kCompactFeetMark = '\'';
inline constexpr char kFractionBar = '/';
// A compact fraction is a stacked group of the text display: the numerator
// underlined in a centred group, then the lower part in a group of its own.
inline constexpr char kNumeratorOpen[2] = {0x11, 0x04};
inline constexpr char kNumeratorClose = 0x05;
inline constexpr char kDenominatorOpen[2] = {0x17, 0x11};
inline constexpr char kDenominatorClose[2] = {0x16, 0x16};
inline constexpr char kFractionEnd = 0x03;
// The text of a value that shows nothing (0 without its zeros).
inline constexpr char kEmptyValue = '0';
// Degrees, minutes and seconds.
inline constexpr char kDegreeMark = '\xB0';
inline constexpr char kMinuteMark = '\'';
inline constexpr char kSecondMark = '"';
// A framed value is a boxed text of the display.
inline constexpr char kFrameOpen = 0x19;
inline constexpr char kFrameClose = 0x1A;
// The values of kind 6 stand between these.
inline constexpr char kKind6Marker = '_';
// Tolerance texts: a group of the display around text 1, the separator
// splitting it into an upper and a lower part, and text 2; the opener by
// kind (1, 5 and 6; 3 and 4; the others), the closer of the group.
inline constexpr char kTolOpenWide[2] = {' ', 0x10};   // kinds 1, 5, 6
inline constexpr char kTolOpenStacked[2] = {' ', 0x01};  // kinds 3, 4
inline constexpr char kTolOpenSingle = 0x11;            // the others
inline constexpr char kTolClose = 0x16;
inline constexpr char kTolSeparator = 0x17;
// Limits: the upper limit, the separator (upper and lower part), a pad as
// wide as the symbol prefix (this character, then blanks), the lower limit.
inline constexpr char kLimitsSeparator = 0x17;
inline constexpr char kLimitsPad = ' ';
// Between the primary and the dual part: one character, or two for the
// dimensions whose class 5 is 5; a rebuilt note takes the one-character
// separator; the dual part is padded as wide as the prefix.
inline constexpr char kDualSeparator = '$';
inline constexpr char kDualSeparator2[2] = {' ', '/'};
inline constexpr char kDualPad = ' ';
// The symbol of style 26 and of symbol index 6 on type 3020.
inline constexpr char kSpecialSymbol = '\xD8';
inline constexpr char kSymbolSpacer = ' ';
// What type 3016 writes after the suffix of a radius and of a diameter.
inline constexpr char kRadiusTail3016[2] = {' ', 'R'};
inline constexpr char kDiameterTail3016[4] = {' ', 'D', 'I', 'A'};
// The group an operator adds after the value, kept by a rebuilt note.
inline constexpr char kGroupOpen = '[';
inline constexpr char kGroupClose = ']';
// A note's text limit, and the limit of kinds 1 and 5 in 8-bit texts.
inline constexpr int kTextLimit = 256;
inline constexpr int kShortTextLimit = 72;
// A fixed text keeps its value sections as markup pairs: the code that
// opens a section (first and third delimiter) or closes it, then the
// separator.
inline constexpr std::uint8_t kFixedOpen = 4;
inline constexpr std::uint8_t kFixedClose = 5;
inline constexpr std::uint8_t kFixedSeparator = 21;
// A value measured again along the dimension line is taken when it differs
// from the stored one by more than this part of it (at least this much).
inline constexpr double kValueTolerance = 1e-5;

// --- The build ------------------------------------------------------------------------
// Room asked for before a new dimension (elements, data words) and a rebuild.
inline constexpr int kNewElements = 10, kNewWords = 80;
inline constexpr int kRebuildElements = 2, kRebuildWords = 10;
// Style 6 measures its flip length over the radius, half the diameter line.
inline constexpr double kDiameterFlipFactor = 0.5;
// A stored arc range closer than this (radians) is no range: the update takes
// the arc's own.
inline constexpr double kRangeThreshold = 1e-6;
// Terminator read-back: ends within this many distance tolerances coincide.
inline constexpr double kCodeToleranceFactor = 10.0;

// --- Builders ---------------------------------------------------------------------------
// A note's placement values per unit of text height: the character width,
// the gap (height - width) and the line spacing.
inline constexpr double kNoteWidthFactor = 0.7;
inline constexpr double kNoteSpacingFactor = 1.5;
// The text height of a dimension note while the settings give none (inches,
// times the drawing unit): a note of height 0 could not be measured.
inline constexpr double kFallbackTextHeight = 0.126;
// The point inside a range: its middle.
inline constexpr double kRangeMiddle = 0.5;
// An arc range at least this long is a full circle (radius dimensions).
inline constexpr double kFullCircle = 2 * std::numbers::pi - 1e-4;
// Dot products of normals below this point the other way.
inline constexpr double kOppositeDot = 0.0;
// Angle ranges shorter than this (radians) are the full circle; an angle
// within it of a range end counts as the end.
inline constexpr double kAngleTolerance = 1e-6;
// The retry offset of an extension line, the least radius of an angular
// dimension and the retry offset of a projected dimension line: drawing
// unit x window scale x these.
inline constexpr double kRetryOffset = 0.05;
inline constexpr double kLeastRadius = 0.01;
inline constexpr double kProjectedRetry = 0.05;
// The curve-end lines of a curve dimension: drawing unit x these along the
// end tangents (into the span at both ends).
inline constexpr double kCurveEndLength = 0.1;
inline constexpr double kCurveEndLength2 = -0.1;
// A projected dimension line steeper than this (|nx|) is lengthened by the
// text height under horizontal text, a flatter one by the text width.
inline constexpr double kSteepLine = 0.5;
// Leader to a circle: the shoulder's margin beyond the text (x character
// height), the shortest leader (x character height), a leader more in line
// with the shoulder than this cosine is refused, and an inner end this close
// to the crossing (x radius) moves there.
inline constexpr double kShoulderMargin = 1.0;
inline constexpr double kLeastLeader = 1.0;
inline constexpr double kLeaderCosine = 0.3;
inline constexpr double kNearCrossing = 0.5;
// Leader with shoulder (style 27): the shoulder lengths left and right of
// the text (x character height).
inline constexpr double kShoulderLeft = -1.0;
inline constexpr double kShoulderRight = 1.0;

// --- Regeneration -----------------------------------------------------------------------
// Style 6 reads its radius back as half the diameter line.
inline constexpr double kDiameterRadius = 0.5;
// The steepest oblique angle of extension lines (degrees), both ways.
inline constexpr double kObliqueLimit = 89.0;
inline constexpr double kObliqueLeast = -89.0;
// A split arc whose text covers less than this angle past the arc's end
// keeps one part.
inline constexpr double kArcSplitThreshold = 1e-3;
// The line a split cuts with the text box.
inline constexpr double kSplitRange = 999999.0;
// The text box: half the measured size, and the offsets of alignments 1 and
// 3 from the placement values.
inline constexpr double kBoxHalf = 0.5;
inline constexpr double kBoxOffset1 = 0.5;
inline constexpr double kBoxOffset3 = -0.5;
// Text leaders: the quadrant limits of the side test (radians) and the
// mirror factor of the turn-over (2: the point mirror through the knee).
inline constexpr double kQuadrant1 = std::numbers::pi / 2;
inline constexpr double kQuadrant2 = std::numbers::pi;
inline constexpr double kLeaderMirror = 2.0;
// Curve split: the corner pairs of the text box whose lines are crossed with
// the curve, and the start of the nearest-position searches.
inline constexpr int kCornerPairs[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
inline constexpr double kFarPosition = 9999999.0;
// The start of the leader searches of a leader to a circle.
inline constexpr double kFarLength = 100000000.0;

// --- Markers and codes -------------------------------------------------------------------
// Attribute word 5 of a member: 127 when the text box reaches the line (it is
// then not drawn).
inline constexpr std::int16_t kMarker = 127;
// Terminator codes (attribute words 6 and 7 of a line member).
inline constexpr std::int16_t kArrow = 1;
inline constexpr std::int16_t kDot = 3;
inline constexpr std::int16_t kDotPlus = 14;

}  // namespace dimk
