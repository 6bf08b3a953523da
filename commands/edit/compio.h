// commands/edit/compio.h — what the options of command 12 share for their
// dialogue: the section's menus and messages, the placement scale, and the
// store of a composite element. Internal to commands/edit.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "session/cmd.h"

namespace edtcomp {

inline constexpr std::int16_t kSection = CMD_MARKERS_AND_LABELS;
// Line messages (key groups): the option menu, the attribute menu, the
// display menu, option 5's mode menu, the leave key.
inline constexpr std::int16_t kMenuOptions = 1;
inline constexpr std::int16_t kMenuAttribute = 7;
inline constexpr std::int16_t kMenuDisplay = 8;
inline constexpr std::int16_t kMenuMode = 9;
inline constexpr std::int16_t kMenuLeave = 12;
// Field messages shared by the options.
inline constexpr std::int16_t kMsgInvalid = 85;
inline constexpr std::int16_t kMsgNoRoomHere = 86;
inline constexpr std::int16_t kMsgChanged = 98;
// Pick, key, command.
inline constexpr std::uint16_t kMask2_5_6 = 0x2600;

// Message n with three whole numbers.
void ShowWords(std::int16_t n, int count, const std::int16_t* words);
// Message n with one length.
void ShowLength(std::int16_t n, double value);
// Degrees, minutes and seconds of an angle in degrees (the sign on the
// first non-zero part's degrees).
void SplitDegrees(double degrees, std::int16_t dms[3]);
// The placement scale of the current container (1 while a sub-container is
// open); false when it is 0 or not finite, as a damaged drawing may hold.
bool PlacementScale(double& scale);
// Stores a 2002 element of the subtype with spec {2002, subtype, changed 1,
// attribute, 0, 0, 0, 0} and n payload reals into the current container.
// Values that are not finite are refused (status 1). The store's status.
Status StoreComposite(std::int16_t subtype, std::int16_t attribute, int n, const float* reals,
                      ElementHandle& h);

}  // namespace edtcomp
