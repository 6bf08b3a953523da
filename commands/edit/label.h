// commands/edit/label.h — the label options of command 12: text labels with
// a leader and a shelf (3018/1, option 2), balloons (3018/2, option 7), tags
// of at most two characters (3018/3, option 8) and angled labels whose text
// runs along a direction (3018/4, option 10). The label store builds the
// parts; the options give it the geometry. The option workers themselves
// are declared in commands/edit/cmd.h.
#pragma once

#include <cstdint>

#include "common/types.h"

// Text style values (the store's note style, by index) that the label
// helpers set: character height, width, gap and line spacing, the two
// alignment words and the placement word.
inline constexpr int kLabelStyleHeight = 0;
inline constexpr int kLabelStyleWidth = 1;
inline constexpr int kLabelStyleGap = 2;
inline constexpr int kLabelStyleSpacing = 3;
inline constexpr int kLabelStyleSize = 4;
inline constexpr int kLabelStyleAlignA = 9;
inline constexpr int kLabelStyleAlignB = 10;
inline constexpr int kLabelStyleAlign = 11;

// A tag's text: height = drawing unit x the first factor, width = the second
// x height, gap = height - width, spacing = height x the third.
inline constexpr double kTagHeightFactor = 0.125;
inline constexpr double kTagWidthFactor = 0.8;
inline constexpr double kTagSpacingFactor = 1.5;
// Text labels and balloons whose note style has no height get one of the
// drawing unit times this (a note of height 0 cannot be seen).
inline constexpr double kLabelHeightFactor = 0.15;
// A new balloon's radius: the drawing unit times this (drawing units).
inline constexpr double kBalloonRadiusFactor = 0.25;
// A tag's leaders start this many drawing units left or right and above or
// below the tag's point, towards the target.
inline constexpr double kTagLeaderDx = 0.15;
inline constexpr double kTagLeaderDy = 0.1;
// A tag keeps this many characters.
inline constexpr int kTagChars = 2;

// The balloon radius offered next (drawing units); 0 until the first balloon.
extern float BALLOONRADIUS;

// Adds the note to label (stored without text): for a text label also the
// shelf from the leader's end (points[0..1]) to where the text at
// points[2..3] begins. mode 0 takes the 14 style values of params (reals at
// indices 0-4 as their bits), other modes the saved note workspace. The
// text's characters are length (at most the note limit), 16-bit when the
// note subtype word says so. status 0; 1 spec and label not both labels of
// one subtype; 3 the label's text information cannot be read; 100 a store
// failed.
void EDT_label_AddText(std::int16_t mode, const ElementHandle& label, const std::int16_t spec[2],
                       const float points[4], const float params[14], std::int16_t& length,
                       const std::uint8_t* text, Status& status);

// The end of a horizontal shelf: a pick sets points[2] to its x and
// points[3] to points[1] (cancel 0); any other event cancels (1) with its
// class in event.
void EDT_label_GetShelfEnd(std::int16_t& event, float points[4], std::int16_t& cancel);
