// files/ver.h — the version block of a drawing file and the model's format levels.
#pragma once

#include <cstdint>

inline constexpr std::uint16_t kDataFormatLevel = 3;

// Reads 8 bytes of fd at offset into the header image: 1 when they are the
// version block (the pair from its value; the next 8 bytes are then read in
// its place), else 0 with the pair (1, 1). -1 when nothing can be read.
int DWF_ver_ReadVersionBlock(int fd, std::int64_t offset, std::uint16_t pair[2]);
// The pair a version value stands for.
void DWF_ver_PairOf(std::uint32_t value, std::uint16_t pair[2]);
// The model's version value (first format word low, level 3 high); sets the
// model's data format level to 3.
std::uint32_t DWF_ver_StampLevels();
