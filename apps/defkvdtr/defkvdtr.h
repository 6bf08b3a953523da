// apps/defkvdtr/defkvdtr.h — the defaults editor plug-in: the four entry
// points a host program finds by name, and the context record it passes to
// each. The host owns the context; the plug-in reads and writes only the
// fields below.
#pragma once

#include <cstddef>
#include <cstdint>

struct DefaultsEditorContext {
    std::int32_t host_0;          // 0 host's
    std::int32_t parent_window;   // 4 parent window of the editor, 0 none
    std::int32_t drive;           // 8 low byte: drive letter of the installation edited
    std::int32_t embedded;        // 12 non-zero: shown inside the host's own frame
    std::uint8_t host_16[48];     // 16 host's
    std::int32_t resource_id;     // 64 written by kvdtrdv_main: dialog resources
    std::int32_t window_id;       // 68 written by kvdtrdv_main: editor window, 0 none
};
static_assert(offsetof(DefaultsEditorContext, parent_window) == 4);
static_assert(offsetof(DefaultsEditorContext, drive) == 8);
static_assert(offsetof(DefaultsEditorContext, embedded) == 12);
static_assert(offsetof(DefaultsEditorContext, resource_id) == 64);
static_assert(offsetof(DefaultsEditorContext, window_id) == 68);
static_assert(sizeof(DefaultsEditorContext) == 72);

// Status words of defclose_close_kvdtr (those of the host's closing routine).
inline constexpr int DEFKVDTR_CLOSED = 0;       // closed, saved or not
inline constexpr int DEFKVDTR_CANCELLED = 1;    // the operator kept the editor open
inline constexpr int DEFKVDTR_SAVE_FAILED = 2;  // the file could not be written; editor still open

#define DEFKVDTR_EXPORT __attribute__((visibility("default")))

extern "C" {
// Opens the editor on the context's drive: 0, or the dialog environment's
// failure result (-1) when its resources cannot be loaded.
DEFKVDTR_EXPORT int kvdtrdv_main(DefaultsEditorContext* context);
// Fills the editor from the drive's defaults file, else the built-in values: 0.
DEFKVDTR_EXPORT int kvdtrdv_reread_defaults(int, int, DefaultsEditorContext* context);
// Fills the editor with the built-in values: 0.
DEFKVDTR_EXPORT int kvdtrdv_set_defaults(int, int, DefaultsEditorContext* context);
// Closes the editor through the host's closing routine; returns the status
// word (also stored through status), unchanged when no editor is open.
DEFKVDTR_EXPORT int defclose_close_kvdtr(DefaultsEditorContext* context, int argument, int* status);
}
