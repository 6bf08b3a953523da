// commands/inquire/dir.h — directory and marker-file services of the deeper
// command layers. Paths are plain character buffers ending at the 16-bit
// length given by reference; the result goes back through that length.
#pragma once

#include <cstdint>

// The 32-byte block a marker file is made of; its first two bytes are set by
// the writer (0, or blanks for the second block).
inline constexpr int kMarkerBlockBytes = 32;
void INQ_dir_MarkerBlock(std::uint8_t block[kMarkerBlockBytes], std::uint8_t first);

// Changes into the directory path[0, length). When it cannot be entered, its
// first-level directory (the path before its last separator:
// "/d/abc/" and "/d/abc/x" both make "/d/abc") is made once and
// the change tried again; a second failure gives -1. Once the path is
// entered, the first-level directory is entered and that change's result
// (0 on success) goes back through length.
void INQ_dir_EnterCreating(char* path, std::int16_t& length);

// Makes the directory path[0, directoryLength) (-1 when it cannot be made),
// then the marker file path[0, length) in it, owner-only (mode 0600 whatever
// the creation mask): a block with its first two bytes 0, then one with its
// first two bytes blank. length becomes 0, -1 when the file cannot be opened,
// or the number of bytes written when a write falls short.
void INQ_dir_CreateMarkerFile(char* path, std::int16_t directoryLength, std::int16_t& length);
