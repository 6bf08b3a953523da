// common/textcfg.h — the records of the text configuration: one entry per
// font the text-input panel offers, and the list of them. Only the types live
// here, so that the toolkit's text-input panel can read the entries; the file
// reader, the global list TEXTCFG and the look-ups belong to the session's
// text configuration (session/cfg.h).
#pragma once

#include <cstdint>
#include <list>

struct TextConfigEntry {
    char displayName[21] = {};  // 1-20 characters, NUL-terminated; the sort key
    char key[16] = {};          // blank-padded, not terminated
    char fileName[13] = {};     // NUL-terminated
    std::int32_t number = 0;    // among the numbered entries, -1 not numbered
};

struct TextConfig {
    std::list<TextConfigEntry> entries;  // in display-name order
    std::int32_t numbered = 0;           // count of numbered entries
    std::int16_t companion = 0;          // the companion file exists and opens for writing
};
