// commands/edit/curveio.h — what the options of the curve command share for
// their dialogue: waits, prompts and numbers on the message lines, the
// placement, and the temporary elements they show (point elements, markers,
// tangent lines). Internal to commands/edit.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "session/cmd.h"

namespace edtcurve {

// The message section of the curve command.
inline constexpr std::int16_t kSection = CMD_CURVES;
// Line messages: the option menu (group 1), the finish key (group 2), the
// through-points editing menu (group 6), the conic editing menu (group 10).
inline constexpr std::int16_t kMenuOptions = 1;
inline constexpr std::int16_t kMenuFinish = 2;
inline constexpr std::int16_t kMenuEdit = 6;
inline constexpr std::int16_t kMenuConic = 10;

// Input masks (InputMask bits of the classes named).
inline constexpr std::uint16_t kMask1_5_6 = 0x4600;
inline constexpr std::uint16_t kMask1_4_5_6 = 0x4E00;
inline constexpr std::uint16_t kMask1_3_4_5_6 = 0x5E00;
inline constexpr std::uint16_t kMask1_3_5_6 = 0x5600;
inline constexpr std::uint16_t kMask1_2_3_5_6 = 0x7600;
inline constexpr std::uint16_t kMaskAll = 0x7E00;
inline constexpr std::uint16_t kMask2_4_5_6 = 0x2E00;
inline constexpr std::uint16_t kMask3_4_5_6 = 0x1E00;
inline constexpr std::uint16_t kMask4_5_6 = 0x0E00;
inline constexpr std::uint16_t kMask5_6 = 0x0600;
inline constexpr std::uint16_t kMask6 = 0x0200;

// Field messages shared by several options.
inline constexpr std::int16_t kMsgNoRoom = 14;
inline constexpr std::int16_t kMsgKeyOnly = 36;

// The slot of the store defaults the options set aside around their stores.
inline constexpr int kAsideKind = 9;
// Word 7 of the store words of tangent lines and end markers.
inline constexpr std::int16_t kMarkerLineWord = 80;

// Waits with mask: the class of the event (INPEVT.cls). Input that has
// ended reads as a command selection, so that every option ends.
std::int16_t Wait(std::uint16_t mask);
void ClearPrompts();
void Show(std::int16_t n);
void ShowInt(std::int16_t n, int value);
// Message n with count reals shown as plain decimals.
void ShowReals(std::int16_t n, int count, const double* values);
inline void ShowReal(std::int16_t n, double value) { ShowReals(n, 1, &value); }
// The formatted message area of the command: 0 clears it (the finish-key
// row), any other number shows that line message without a marked row.
void ShowFormatted(std::int16_t n);
void LastKey(std::int16_t& group, std::int16_t& number);

// One typed real of the current text event; false when none or one that is
// not finite was typed.
bool ReadReal(double& value);
// The current container's placement {tx, ty, cos, sin, scale} (the
// identity while a sub-container is open).
void ReadPlacement(float placement[5]);
// The direction (cos a, sin a) of an angle in degrees, turned by the
// placement's rotation when placement is not null.
void AngleDirection(double degrees, const float* placement, double dir[2]);

void Draw(const ElementHandle& h);
void Erase(const ElementHandle& h);
// Stores an element of the type with the reals given in the current
// container, the store defaults set aside (quiet: on the auxiliary chain).
// Non-finite reals are refused (status 1). The store's status.
Status StoreTemporary(std::int16_t type, std::int16_t subtype, std::int16_t word7, int n, const float* reals,
                      bool quiet, ElementHandle& h);
// A point element at p, drawn.
Status StorePoint(const double p[2], ElementHandle& h);
// A marker point (type 993, auxiliary chain) at p, drawn.
Status StoreMarker(const double p[2], ElementHandle& h);
// A line from p over length along the unit direction, drawn.
Status StoreTangentLine(const double p[2], const double dir[2], double length, bool quiet, ElementHandle& h);
// Rewrites the line h from p along dir (erased and drawn again).
void RewriteTangentLine(const ElementHandle& h, const double p[2], const double dir[2], double length);
// Moves the point-like element h (a point or marker, or the centre of a
// circle marker) to p and draws it again.
void MovePoint(const ElementHandle& h, const double p[2]);
// Deletes h when it names an element (erasing it first).
void Remove(ElementHandle& h);
// A store failure: message 14, a wait for a command selection; its class.
std::int16_t StoreFailure();

// The end of a linear element (type below 1000 with end geometry) nearer to
// at: its point and the direction into the element from that end (the start
// tangent at the start, the end tangent reversed at the end). False for
// elements without end geometry.
bool NearerEnd(const ElementHandle& h, const float at[2], double point[2], double into[2]);
// The indicated element of the current locator event: its handle, type,
// subtype and the locator point.
struct Located {
    ElementHandle h{};
    std::int16_t type = 0;
    std::int16_t subtype = 0;
    float at[2] = {0, 0};
};
Located Locate();

// The direction of a line element (type 2), along its parameter.
bool LineDirection(const ElementHandle& h, double dir[2]);

}  // namespace edtcurve
