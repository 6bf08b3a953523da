// raster/tiff.h — TIFF files through the TIFF library: every TIFF of the
// program is opened here, on a file or on a caller's memory buffer, with our
// own input/output procedures. Each handle carries its own file or memory
// state, so any number of handles may be open at once. Also the TIFF reader
// of the raster drivers and the library's warning and error handlers.
#pragma once

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>

#include "raster/drv.h"

// Opens a TIFF. size 0: target is a file name (a system path), opened with
// mode "r" read-only, "r+" read and write, "w" created or truncated, "a"
// created when missing. size > 0: target is a buffer of size bytes, no file
// is opened; the data length is the whole size for "r" and "r+", 0 for "w"
// and "a". The handle, or null.
TIFF* RAS_tiff_Open(void* target, const char* mode, std::int32_t size);
TIFF* RAS_tiff_OpenFile(const char* name, const char* mode);
// Closes the handle; length (when given) receives the data length of a
// memory image: the end of the furthest write (0 for a file).
void RAS_tiff_Close(TIFF* tif, std::int32_t* length);

// The input/output procedures the library calls for every access. Read and
// write move the whole length or nothing (the length, or 0); seek gives the
// new offset, 0 when it is refused (memory: before the start, beyond the
// data length from the end, at or beyond the buffer size otherwise); size
// is the file length or the buffer size.
tmsize_t RAS_tiff_ReadProc(thandle_t h, void* buf, tmsize_t n);
tmsize_t RAS_tiff_WriteProc(thandle_t h, void* buf, tmsize_t n);
toff_t RAS_tiff_SeekProc(thandle_t h, toff_t offset, int origin);
toff_t RAS_tiff_SizeProc(thandle_t h);
// 1 when a seek from the start to offset lands there, else 0.
std::int32_t RAS_tiff_SeekTo(thandle_t h, toff_t offset);

// The library's initial handlers: the module name and fixed texts go to the
// status window (the library's own text is not shown).
void RAS_tiff_WarningHandler(const char* module, const char* format, va_list args);
void RAS_tiff_ErrorHandler(const char* module, const char* format, va_list args);

// Driver entries. Read: 0; -1 not opened; -2 tiled; 1 more than 8 bits per
// sample or more than one sample (the handle stays in the descriptor until
// release; the reason of -2 and 1 is left in RAS_drv_Refusal). It switches
// the library's handlers off for the rest of the run. The grey palette runs
// from black to white (white to black for white-is-zero images). A file
// whose rows do not run from the top left is read whole when pixels are
// wanted and kept upright in memory (width and height exchanged for the
// orientations whose rows are columns); rows are delivered packed at the
// file's bits per sample in every case.
std::int32_t RAS_tiff_Probe(const char* name, RasterDriver& drv);
std::int32_t RAS_tiff_Read(const char* name, std::uint8_t readPixels, ImageDescriptor& d);
std::int32_t RAS_tiff_RowBytes(const ImageDescriptor& d);
std::int32_t RAS_tiff_GetRow(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r);
std::int32_t RAS_tiff_Release(ImageDescriptor& d);
