// tests/hostx/reset.h — the drawing files' state that an exchange test
// leaves behind, cleared by every fixture of the exchange's tests.
#pragma once

#include "files/cur.h"
#include "files/dir.h"
#include "files/head.h"

namespace rt {

// The current drawing's header (its description, store time and date go
// into every member header), the current drawing's entry and the directory
// tables.
inline void resetDrawingState() {
    DWF_head_ResetState();
    DWF_cur_Reset();
    DWF_dir_Reset();
}

}  // namespace rt
