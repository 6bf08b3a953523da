// commands/edit/comp.h — command 12's state and the conventions its options
// share: the kinds of placed element, the start sizes of the markers, the
// menu keys of the marker options; and the note mirroring of the
// construction commands.
#pragma once

#include <cstdint>

#include "common/types.h"

// The state of command 12, kept for the whole session so that values chosen
// in one run are offered again in the next. Lengths are in drawing units.
struct CompState {
    std::int16_t spec[10] = {};      // ElementSpec of the element being built, owner, serial
    float placement[5] = {};         // x, y, cos, sin, scale or size
    std::int16_t mirror = 0;         // placement's mirror flag
    std::int16_t spare = 0;
    std::int16_t containerRow = 0;
    float angle = 0;                 // radians
    float scale = 0;
    ElementHandle picked{};          // the element being edited
    std::int16_t mode = 0;           // 1 build, 2 change, 3 and 4 further modes of option 1
    std::int16_t attributeRow = 0;
    std::int16_t displayRow = 0;     // 1 highlight the current group, 2 redraw everything
    std::int16_t attribute = 0;      // attribute menu row - 1
    float rectWidth = 0, rectHeight = 0;
    float markerLength = 0;
    float circleRadius = 0;
    std::int16_t boxPick = 0;        // 1: a picked element gives its box
    std::int16_t keepMode = 0;       // 1: option 5 stays in mode 2 after a change
    float labelAngle = 0, labelLength = 0;
    std::int16_t sideFlag = 0;       // 1: an arc gives the perpendicular direction
    std::int16_t angleDMS[3] = {};
    ElementHandle anchor{};
    ElementHandle labelRef{};
    ElementHandle anchorCopy{};
};
extern CompState COMPSTATE;
void EDT_comp_Reset();

// The start sizes of rectangles, length markers and circles (drawing units),
// set when the system defaults are applied.
void EDT_comp_SetStartSizes(float rectWidth, float rectHeight, float markerLength, float circleRadius);

// The placed-element kind of h: 0 a detail instance (2001), 1 a detail
// reference (2002/0, 2002/1), 2 a direction or length marker (2002/3,
// 2002/4), 3 a circle or rectangle marker (2002/5, 2002/6), 4 a detail label
// (3018/5), 9 anything else.
std::int16_t EDT_comp_KindOf(const ElementHandle& h);

// The menu keys of the marker options for the function key just read:
// attribute (group 7), display (8), leave (12: event = 0), the mode menu of
// option 5 (9); any other group chooses the mode of its row. 1 when the key
// is one of the option menu (group 1), which the option hands back to the
// command's top (event stays a function key); else 0.
std::int16_t EDT_comp_MenuKey(std::int16_t& event);

// Mirrors note h about the placement {tx, ty, cos, sin, scale}'s x axis so
// that its text stays readable: mode 0 in place, 1 a copy (target = the
// copy; the duplicate's status on failure); modes 0 and 1 mirror the centre
// of the laid-out text and keep the text about it, -2 and -1 move only the
// anchor point. A note of no annotation, of a dimension whose text stands
// horizontal or of a label of subtype 1, 2, 3 or 5 keeps its text angle;
// others take the mirrored direction's angle (never upside down, the
// alignment turned 4 - alignment when the direction turns back). Status 0;
// 1 for an element that is no note or a position that is no number (the
// note unchanged); a note whose text cannot be laid out stays as it is.
void EDT_comp_MirrorElement(std::int16_t mode, const float* placement, const ElementHandle& h,
                            ElementHandle& target, Status& status);
