// files/head.h — the current drawing's header and the state block behind it.
#pragma once

#include <cstdint>

// The current-drawing state: the header image and the fields behind it,
// saved per model so that it follows the model that is shown.
inline constexpr int kDrawingStateBytes = 694;

std::uint8_t* DWF_head_StateBlock();
void DWF_head_ResetState();

// The 50-byte entry of a drawing (drive letter at offset 18, identifier
// fields from 20), built from the current drawing header fields.
inline constexpr int kDrawingEntryBytes = 50;
void DWF_head_GetEntry(std::uint8_t entry[kDrawingEntryBytes]);
