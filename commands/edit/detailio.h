// commands/edit/detailio.h — what the details command's top, detail mode and
// workers share for their dialogue: the section's menus and messages, the
// room test, and opening and closing the current detail. Internal to
// commands/edit.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "session/cmd.h"

namespace edtdetail {

inline constexpr std::int16_t kSection = CMD_DETAILS;
// Line messages (key groups): the command menu, the detail menus of an
// ordinary drawing and of the library drawing, each also with the overview
// on, the style menu and the placement menu.
inline constexpr std::int16_t kMenuCommand = 1;
inline constexpr std::int16_t kMenuDetail = 2;
inline constexpr std::int16_t kMenuStyle = 4;
inline constexpr std::int16_t kMenuLibrary = 8;
inline constexpr std::int16_t kMenuDetailOverview = 11;
inline constexpr std::int16_t kMenuLibraryOverview = 12;
inline constexpr std::int16_t kMenuPlace = 13;

// Field messages.
inline constexpr std::int16_t kMsgChoose = 1;
inline constexpr std::int16_t kMsgDetailToPlace = 5;
inline constexpr std::int16_t kMsgNoDetail = 6;
inline constexpr std::int16_t kMsgNoRoom = 7;
inline constexpr std::int16_t kMsgCannotDelete = 8;
inline constexpr std::int16_t kMsgPosition = 11;
inline constexpr std::int16_t kMsgStoreFull = 13;
inline constexpr std::int16_t kMsgNoNearest = 16;
inline constexpr std::int16_t kMsgNotADirection = 17;
inline constexpr std::int16_t kMsgDirection = 20;
inline constexpr std::int16_t kMsgNoSuchDetail = 25;
inline constexpr std::int16_t kMsgOwnTree = 26;
inline constexpr std::int16_t kMsgPlaced = 27;
inline constexpr std::int16_t kMsgTakenBack = 28;
inline constexpr std::int16_t kMsgAlongDirection = 29;
inline constexpr std::int16_t kMsgOriginPoint = 30;
inline constexpr std::int16_t kMsgSecondPoint = 31;
inline constexpr std::int16_t kMsgOriginSet = 32;
inline constexpr std::int16_t kMsgSecondSet = 33;
inline constexpr std::int16_t kMsgOpening = 39;
inline constexpr std::int16_t kMsgTitle = 40;
inline constexpr std::int16_t kMsgKeys = 41;
inline constexpr std::int16_t kMsgDelete = 48;
inline constexpr std::int16_t kMsgInUse = 49;
inline constexpr std::int16_t kMsgTooDeep = 62;
inline constexpr std::int16_t kMsgShortOfSpace = 63;
inline constexpr std::int16_t kMsgName = 68;
inline constexpr std::int16_t kMsgNoName = 70;
inline constexpr std::int16_t kMsgNameUsed = 71;
inline constexpr std::int16_t kMsgNameChanged = 72;
inline constexpr std::int16_t kMsgNothingToRemove = 73;
// A common message: a detail is open.
inline constexpr std::int16_t kMsgDetailOpen = 138;

// The detail menu for the library and overview flags of DETAILSTATE.
std::int16_t DetailMenuNumber();
bool IsDetailMenu(std::int16_t menu);
// The room test: the containers of the directory and the last non-empty
// index of the named-container list lie below the container limit; false
// shows message 7.
bool RoomForContainer();
// The last non-empty entry of the named-container list: false when the
// list holds none.
bool LastDetail(std::int16_t& index, ElementHandle& h);
// Makes detail h (entry index) current in DETAILSTATE, with its name, and
// opens it as the sub-container; resetView resets the view. The overview is
// drawn when its flag is on; message 138 and the sheet information follow.
void OpenDetail(const ElementHandle& h, std::int16_t index, bool resetView);
// Closes the open detail: the sub-container is closed, the work model
// selected and the view restored.
void CloseDetail();

}  // namespace edtdetail
