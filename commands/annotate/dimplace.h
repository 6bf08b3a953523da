// commands/annotate/dimplace.h — what the placement options of the
// dimensioning command share: the waits, the resolved picks, the length
// precision shown and typed, and the commit and build of a new dimension.
// Internal to commands/annotate.
#pragma once

#include <cstdint>

#include "commands/annotate/dim.h"
#include "common/event.h"
#include "common/types.h"

namespace dimplace {

// Input masks of the placement states (classes 1 indicate, 2 position,
// 3 typed text, 4 no data, 5 key, 6 command).
inline constexpr std::uint16_t kMaskIndicate = 0x4600;
inline constexpr std::uint16_t kMaskHidden = 0x4e00;
inline constexpr std::uint16_t kMaskPosition = 0x7600;
inline constexpr std::uint16_t kMaskAll = 0x7e00;
// The message that shows the length precision in a position state.
inline constexpr std::int16_t kMessagePrecision = 3;
// The message of a degenerate pick.
inline constexpr std::int16_t kMessageDegenerate = 99;
// Operations: MS_memb_ApplyToComposite hide, DSP_draw_ShowHide show pending.
inline constexpr int kHideComposite = 7;
inline constexpr int kShowPending = 1;

// The current locator event resolved (ANN_dim_PickPoint).
struct Pick {
    ElementHandle h, located;
    std::int16_t type[2] = {}, locatedType[2] = {};
    float point[2] = {};
    bool isPoint() const { return locatedType[0] == etype::point; }
    bool isLine() const { return locatedType[0] == etype::line; }
    bool isPlainLine() const { return locatedType[0] == etype::line && locatedType[1] == 0; }
    bool isCircle() const { return locatedType[0] == etype::circle; }
    bool isDimension() const;
};
Pick Resolve();

// Sets the scan classes (inherit 0) and waits through ANN_dim_WaitInput;
// the event's class.
std::int16_t Wait(std::uint16_t mask, int c0, int c1 = 0, int c2 = 0, int c3 = 0, int c4 = 0);
// The locator point snapped to the grid.
void Position(float p[2]);
// Message m with the length precision (message 3 for the position states).
void ShowLengthPrecision(std::int16_t m = kMessagePrecision);
// Typed text as one or two length precisions (count 2), into the settings.
void ReadLengthPrecision();
// The model distance d as a dimension value: divided by the current
// container's placement scale.
float Value(double d);
// Commits the pending elements (the dimension placed before) and builds a
// new dimension of the current kind's type; the build's status (a failure
// said by the build or here).
Status Place(std::int16_t style, DimensionDefinition& def, ElementHandle& dim);
// Rolls the pending elements back (a hidden dimension is deleted).
void RollBack();
// Shows the pending elements again.
void ShowPending();
// Hides the placed dimension and rebuilds it with its text at point.
void MoveText(std::int16_t mode, const ElementHandle& dim, const float point[2]);
// The ends of an element (its own end geometry); false when it has none.
bool Ends(const ElementHandle& h, float s[2], float e[2]);
// Five finite reals of a line or circle payload.
bool Reals5(const ElementHandle& h, float out[5]);

}  // namespace dimplace
