// bench/model.h — what the benchmarks share: a fresh model table with the work
// model (default capacities) selected and its fixed elements written, and
// fresh temporary directories removed when the program ends.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <string>

#include "tests/support/temp_dir.h"

#include "defaults/record.h"
#include "store/model.h"
#include "store/tol.h"

namespace kvbench {

// The row of the work model, or 0 when it could not be made.
inline int FreshWorkModel() {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.mainframe_compat = 0;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    return row;
}

// A fresh directory "kvbench-<tag>-XXXXXX" under the temporary directory,
// removed with everything in it when the program ends (also after a run
// that skipped with an error).
// An empty text when no directory could be made.
inline std::string TempDirectory(const std::string& tag) {
    static std::deque<TempDir> made;
    try {
        made.emplace_back("kvbench-" + tag);
    } catch (const std::exception&) {
        return {};
    }
    return made.back().str();
}

}  // namespace kvbench
