// plot/drivers/gif.h — the GIF writer's LZW coder: a 5003-slot open-addressing
// string table, variable code sizes up to 12 bits, codes packed least
// significant bit first into sub-blocks of at most 254 bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "plot/drivers/pend.h"

inline constexpr int kGifTableSize = 5003;

struct GifEncoderState {
    std::vector<std::int32_t> prefix;  // slot's prefix code, -1 empty
    std::vector<std::int32_t> suffix;  // slot's pixel
    std::vector<std::int32_t> code;    // slot's code
    std::int32_t codeSize = 0;
    std::int32_t clearCode = 0;
    std::int32_t endCode = 0;
    std::int32_t nextCode = 0;
    std::int32_t codeLimit = 0;
    std::uint8_t block[260] = {};
    std::int32_t bitCount = 0;
    std::FILE* out = nullptr;
    bool writeFailed = false;
};

int PLT_gif_WriteScreen(std::FILE* s, std::int32_t w, std::int32_t h, const ColourEntry* colours,
                        std::int32_t bits);
int PLT_gif_WriteImageHeader(std::FILE* s, std::int32_t w, std::int32_t h, std::int32_t bits);
// Codes the frame's pixels; -1 when bits lies outside 1..9 or the row buffers
// cannot be had.
int PLT_gif_Compress(GifEncoderState& st, std::int32_t w, std::int32_t h, std::int32_t bits,
                     std::uint8_t* const* rows);
void PLT_gif_ResetTable(GifEncoderState& st, std::int32_t minimumCodeSize);
void PLT_gif_PutCode(GifEncoderState& st, std::int32_t code);
void PLT_gif_FlushBlock(GifEncoderState& st, std::int32_t count);
