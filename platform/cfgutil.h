// platform/cfgutil.h — the host side of the defaults editor: the closing
// protocol of an editor window, the list of drives, the error dialog, and the
// name of a versioned resource file. Dialogs go through platform/uifrm.h.
#pragma once

#include <cstdint>

// The drives that have a directory: up to 26 letters, then the count.
struct DriveList {
    char letters[28];
    std::int32_t count;  // at offset 28
};
static_assert(sizeof(DriveList) == 32);

// Status words of defclose_close_file.
inline constexpr int CFU_CLOSED = 0;        // the window is gone (saved or not)
inline constexpr int CFU_CANCELLED = 1;     // the operator kept the window open
inline constexpr int CFU_SAVE_FAILED = 2;   // saving failed; the window stays open

extern "C" {
// The editor's answer to the closing routine: type 5 "are there changes?"
// (1 yes, 0 no); type 4 "store and save" (0 saved, non-zero failed); any other
// type "store only".
using DefCloseCallback = int (*)(int type, void* context);

// Closes an editor window: asks the callback for changes; when there are
// some, asks the operator whether to save them (Yes, No, Cancel) and on Yes
// has the callback save. The window is destroyed unless the operator cancels
// or saving fails. The status word gets a CFU_* code and is returned.
int defclose_close_file(DefCloseCallback callback, void* context, int resource, int window,
                        const char* title, int argument, int* status);

// Fills the list with the letters of the drives that have a directory: the count.
int defdrive_get_drives(DriveList* list);

// Shows an error message with an OK button over the window: 0.
int DEFERROR_error_dialog(const char* text, int resource, int window, int code);

// The name of the versioned resource file for a base name: each '?' becomes a
// digit of the release ("kvdtr??" gives "kvdtr01"). The text stays valid until
// the next call.
const char* CFU_init_setverstr(const char* base);
}
