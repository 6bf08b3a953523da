// platform/cfgutil.cpp — the host side of the defaults editor: closing an editor window, the
// drive list, the error dialog, versioned file names.
#include "platform/cfgutil.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/path.h"
#include "platform/uifrm.h"

namespace {
constexpr const char* kRelease = "01";  // digits of the dialog resources' release
}

int defclose_close_file(DefCloseCallback callback, void* context, int, int window, const char* title,
                        int, int* status) {
    int local = 0;
    if (!status) status = &local;
    if (callback && callback(5, context) == 1) {
        int answer = UI_uiapi_MessageBox(window, title, "Save the changes to the system defaults?",
                                         UI_BUTTONS_YES_NO_CANCEL);
        if (answer == UI_BUTTON_CANCEL) {
            *status = CFU_CANCELLED;
            return *status;
        }
        if (answer == UI_BUTTON_YES && callback(4, context) != 0) {
            // Nothing may be lost: the window stays for another try.
            *status = CFU_SAVE_FAILED;
            return *status;
        }
    }
    UI_uiapi_DestroyWindow(window);
    *status = CFU_CLOSED;
    return *status;
}

int defdrive_get_drives(DriveList* list) {
    if (!list) return 0;
    std::memset(list, 0, sizeof *list);
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (!PF_drive_Directory(letter).empty()) list->letters[list->count++] = letter;
    return list->count;
}

int DEFERROR_error_dialog(const char* text, int, int window, int code) {
    char title[32];
    std::snprintf(title, sizeof title, "Error %d", code);
    UI_uiapi_MessageBox(window, title, text ? text : "", UI_BUTTONS_OK);
    return 0;
}

const char* CFU_init_setverstr(const char* base) {
    static std::string name;
    name = base ? base : "";
    std::size_t digit = 0;
    for (char& c : name) {
        if (c != '?') continue;
        c = kRelease[digit];
        if (kRelease[digit + 1]) ++digit;
    }
    return name.c_str();
}
