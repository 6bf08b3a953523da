// display/textc.h — the constant data of the text display: the factors of
// the layout engine, the markers, margins and limits of the note output, the
// text extents and the glyph cache. One place, so that the values a drawing's
// look depends on are read and changed together (display/README.md lists
// them).
#pragma once

#include <cstdint>
#include <numbers>

// --- Layout factors ------------------------------------------------------------
// A sum of sizes below this counts as negative: the text is mirrored.
inline constexpr double TEXT_F_ZERO = 0.0;
// Positive and negative half offsets: anchors, group centring, line breaks,
// the plot's line-spacing ratio, underline and overline.
inline constexpr double TEXT_F_MID = 0.5;
inline constexpr double TEXT_F_MIDNEG = -0.5;
// Extra gap after a stacked group of scale 0.75 and after a frame (times the
// spacing or the height).
inline constexpr double TEXT_F_GAP = 0.25;
// Height allowance of a frame line (below the text: negative).
inline constexpr double TEXT_F_FRAMEDROP = -0.5;
// The second line-break allowance after a frame or a box.
inline constexpr double TEXT_F_ALT = 0.75;
// Vertical anchors 4 (mirrored text), 5 and 6.
inline constexpr double TEXT_F_TOPX = -2.0;
inline constexpr double TEXT_F_ABOVE = 0.25;
inline constexpr double TEXT_F_BELOW = -0.25;
// Centre alignment of a line; half shear of separator bars and frames.
inline constexpr double TEXT_F_CENTRE = 0.5;
// Width and spacing as ratios of a height the plot device limits.
inline constexpr double TEXT_R_WIDTH = 0.7;
inline constexpr double TEXT_R_SPACING = 0.3;

// Angles are stored in tenths of a degree: value x scale word x radian factor.
inline constexpr double kTextAngleScale = 1.0;
inline constexpr double kTextRadianFactor = std::numbers::pi / 1800.0;
inline constexpr double kTextFullTurn = 2.0 * std::numbers::pi;

// --- Limits of the engine ---------------------------------------------------------
// Runs are emitted up to index 255; the engine reads no character past it.
inline constexpr int kTextLastRunIndex = 255;
inline constexpr int kTextMaxChars = kTextLastRunIndex + 1;
// The literal-mode work area and the extents' work area, in characters.
inline constexpr int kTextWorkChars = 256;
// Separator positions a frame records; further separators draw no bar.
inline constexpr int kTextMaxSeparators = 128;
// Constructs nested deeper than this are skipped like an unknown code, so a
// hostile text cannot make the walks, which re-measure what they hold, take
// exponential time.
inline constexpr int kTextMaxNesting = 8;

// The 8 bytes a note's characters start with when the note is handed to the
// layer as plain text (and laid out as nothing). 0 is never typed and 255 is
// removed from typed text, so no typed text starts this way.
inline constexpr std::uint8_t kTextLayerMarker[8] = {0x00, 0xFF, 'L', 'A', 'Y', 'E', 'R', 0x00};

// --- Note output ------------------------------------------------------------------
// Glyph units to run units: a glyph cell of 128 units spans the character
// width and height, so a capital fills its run box.
inline constexpr double kGlyphFactor = 1.0 / 128.0;
// The box a note without runs gets at its origin, in device pixels a side.
inline constexpr double kNoteFallbackBoxPixels = 6.0;
// A determinant below this is a mirrored transform.
inline constexpr double kNoteMirrorTest = -1e-9;
// A box-hit crossing counts when its x exceeds this.
inline constexpr double kNoteCrossing = 1e-12;
// Stroke widths on the screen: below the minimum no width, above the limit
// (or with performance off) wide polylines of the layer's own.
inline constexpr double kNoteMinStrokePixels = 0.5;
inline constexpr double kNoteWideStrokePixels = 2.0;
// Character 541 is drawn with its first five points replaced by this
// rectangle (glyph units): the y of points 0, 3, 4 and of points 1, 2, with
// and without box_display, and the x of points 2 and 3.
inline constexpr std::uint16_t kBoxGlyphCode = 541;
inline constexpr int kBoxGlyphPoints = 5;
inline constexpr std::int16_t kBoxTopOn = 381, kBoxBottomOn = -254;
inline constexpr std::int16_t kBoxTopOff = 319, kBoxBottomOff = -193;
inline constexpr std::int16_t kBoxRight = 416;
// The layer text of a plain-text note: the layer draws it in its own size.

// --- Text extents -----------------------------------------------------------------
// Half the stroke width widens a run's corners.
inline constexpr double kExtentMarginFactor = 0.5;
// The accumulators' start values.
inline constexpr float kExtentStart = 999999.0f;

// --- Stroke font and glyph cache ---------------------------------------------------
inline constexpr const char* kStrokeFontFile = "fonts\\kvstroke.fnt";
inline constexpr int kGlyphSlots = 100;
inline constexpr int kGlyphBlockBytes = 8000;
// Points of one decoded glyph: every point takes two stroke bytes at least.
inline constexpr int kGlyphMaxPoints = kGlyphBlockBytes / 2 + 1;
// The sample drawing of the text-input panel: a largest scale and the unit
// of size 1 (layer units per glyph unit).
inline constexpr double kSampleScaleCap = 1.0;
inline constexpr double kSampleUnit = 1.0 / 6400.0;

// --- Keyed lookup files -------------------------------------------------------------
inline constexpr const char* kKeyFileDirectory = "fonts";
inline constexpr int kKeyRecordBytes = 19;
inline constexpr int kKeyChars = 16;
inline constexpr int kKeyFileNameChars = 8;
inline constexpr std::uint16_t kKeyNone = 0xFFFF;
