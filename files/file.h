// files/file.h — drawing files: loading stored drawings into models.
#pragma once

#include <cstdint>

#include "common/types.h"

// A request to load a stored drawing into the model numbered `number`.
struct AuxDrawingRequest {
    std::uint16_t number = 0;
    char kind = ' ';
    char field4[4] = {' ', ' ', ' ', ' '};
    char field6[6] = {' ', ' ', ' ', ' ', ' ', ' '};
    char id20[20] = {};
};

// Loads a stored drawing into the model the request names; status 0 loaded,
// 1 not found, 2 read-only, 20 directory error.
void DWF_file_OpenAuxDrawing(const AuxDrawingRequest& request, Status& status);
