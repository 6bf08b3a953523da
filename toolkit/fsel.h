// toolkit/fsel.h — the file chooser. Not built yet: every choice answers
// "cancelled" and leaves the result name and the chooser state as they were.
#pragma once

#include <cstdint>
#include <string>

// What the chooser keeps between calls: the directory and the chosen pattern.
struct FileChooserState {
    std::string directory;
    std::string pattern;
};

// (directory, filter names, filter patterns, current filter, filter count,
// modeless flag, state, &result name): 0 when a file was chosen (result
// filled, state updated), non-zero when cancelled (always, for now).
std::int32_t UIT_fsel_ChooseFile(const char* directory, const char* const* filterNames,
                                 const char* const* filterPatterns, const char* currentFilter,
                                 std::int32_t filterCount, std::int32_t modeless, FileChooserState& state,
                                 std::string& result);
