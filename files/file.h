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
// Drawing files are not read yet: every request reports status 1 unless a
// loader has been installed in their place (tests; null puts the default back).
void DWF_file_OpenAuxDrawing(const AuxDrawingRequest& request, Status& status);
using AuxDrawingLoader = void (*)(const AuxDrawingRequest& request, Status& status);
void DWF_file_SetAuxDrawingLoader(AuxDrawingLoader loader);

// --- Work files by handle ----------------------------------------------------
// Binary files named by a 16-bit handle (1..64). Names are system paths and go
// through PF_path_ToNative. Neither open follows a symbolic link in the last
// component; Create makes the file owner-only (0600). A name of length bytes
// (length 0: up to its NUL).

// Opens an existing file for reading and writing at its start; status 0, or -1.
void DWF_file_OpenReadWrite(const char* name, std::int32_t length, std::int16_t& handle,
                            std::int16_t& status);
// Creates or truncates; status 0, or the system error number.
void DWF_file_Create(const char* name, std::int32_t length, std::int16_t& handle, std::int16_t& status);
// status 0, or 6 for a handle that is not open.
void DWF_file_Close(std::int16_t handle, std::int16_t& status);
// count = bytes moved; status 0, or -1 (a short read at the end is status 0).
void DWF_file_ReadBytes(std::int16_t handle, void* buffer, std::int32_t n, std::int32_t& count,
                        std::int16_t& status);
void DWF_file_WriteBytes(std::int16_t handle, const void* buffer, std::int32_t n, std::int32_t& count,
                         std::int16_t& status);
// whence 0 from the start, 1 from the position, 2 from the end; status 0 or -1.
void DWF_file_Seek(std::int16_t handle, std::int32_t whence, std::int32_t offset, std::int32_t& position,
                   std::int16_t& status);
// Closes every open handle (tests).
void DWF_file_CloseAll();

// --- Drawings of the display list ----------------------------------------------
// Byte of a drawing entry whose 'O' marks a drawing with an owner that was accepted.
inline constexpr int kEntryOwnedFlagOffset = 48;
// The drawing check before a listed drawing is loaded: 0, or a check code
// (10 not found, 14 and 58 unreadable, 18 a drawing with an owner). No
// catalogue is read yet: every drawing is not found (10).
int DWF_file_CheckDrawing(const std::uint8_t* entry);
// Loads the drawing of the entry into a new model of the number: 0 with row
// set, 10 not found, negative hard errors. Not built yet: 10. Tests install
// a loader in its place.
int DWF_file_LoadIntoModel(std::uint16_t number, const std::uint8_t* entry, std::uint16_t& row);
using ListedDrawingLoader = int (*)(std::uint16_t number, const std::uint8_t* entry, std::uint16_t& row);
using DrawingChecker = int (*)(const std::uint8_t* entry);
void DWF_file_SetListedDrawingLoader(DrawingChecker check, ListedDrawingLoader load);
