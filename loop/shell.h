// loop/shell.h — the shell of the main window: the message hook that
// the graphics and window layer calls for every message of the main window
// (creation, size, close, end of the desktop session, menu commands, system
// commands, menu pop-up, dropped files). The shell's state (SHELL), the
// movable button panel, the dropped-file record and the layout kind are
// session/shell.h.
#pragma once

#include <cstdint>

#include "session/shell.h"

// Messages of the main window that the layer does not send yet; a windowed
// layer hands them to the hook with these numbers.
inline constexpr std::uint32_t SES_MSG_QUERY_END = 16;   // the desktop session is ending
inline constexpr std::uint32_t SES_MSG_SYSCOMMAND = 17;  // wParam SES_SYS_*
inline constexpr std::uint32_t SES_MSG_MENU_POPUP = 18;  // a menu of the bar opens
inline constexpr std::int32_t SES_SYS_RESTORE = 0;
inline constexpr std::int32_t SES_SYS_MINIMIZE = 1;

// Fixed command ids of the shell and the actions they stand for.
inline constexpr std::int32_t SES_ID_PRINT = 1000;        // action 200
inline constexpr std::int32_t SES_ID_EXIT = 1003;         // action 103
inline constexpr std::int32_t SES_ID_HELP = 1013;         // action 161
inline constexpr std::int32_t SES_ID_SHORT_PRINT = 1100;  // action 202
inline constexpr std::int32_t SES_ID_PASTE = 1101;        // action 203
inline constexpr std::int32_t SES_ID_INFORMATION = 160;   // action 160

// Command strings handed to the layer: the new size, and a menu entry that
// selected a command (the layer answers the latter with the special event
// "choice", which ends the waiting command with a command selection).
inline constexpr const char* SES_CMD_RESIZE = "resize";   // "resize W H"
inline constexpr const char* SES_CMD_CHOICE = "choice";   // "choice TEXT"
inline constexpr const char* SES_CMD_DROP = "drop";       // "drop NAME"

// Texts of the main window.
inline constexpr const char* kShellTitle = "Drafting";
inline constexpr const char* kShellCloseTitle = "End the session";
inline constexpr const char* kShellCloseText = "End the drafting session and close the window?";
inline constexpr const char* kShellCloseModeText = "End this session mode and close the window?";
// With unstored work (the drawing's identifier for %s): Yes stores and ends,
// No ends without storing, Cancel goes on.
inline constexpr const char* kShellCloseUnstoredFormat =
    "The drawing %s has changes that are not stored.\nStore them and end the session?\n"
    "(No ends the session without storing them.)";
inline constexpr const char* kShellCloseUnnamedText =
    "The unnamed work drawing has elements that are not stored; they are lost when the session ends.\n"
    "End the session all the same?";
inline constexpr const char* kShellStoreFailedFormat =
    "The drawing %s cannot be stored (status %d): the session goes on, nothing is lost.";
inline constexpr const char* kShellQueryEndText = "The drafting session is still open. End it?";

// The message hook: 0 handled, 1 (GW_NOT_HANDLED) when the layer's own
// processing is to follow.
std::int32_t SES_shell_MessageHook(std::int32_t window, std::uint32_t message, std::int32_t wParam,
                                   std::intptr_t lParam);
