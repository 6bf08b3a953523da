// raster/tiff.h — TIFF files through the TIFF library: every TIFF of the
// program is opened here, on a file or on a caller's memory buffer, with our
// own input/output procedures. Each handle carries its own file or memory
// state, so any number of handles may be open at once. Also the TIFF reader
// of the raster drivers and the library's warning and error handlers.
#pragma once

#include <tiffio.h>

#include <cstdarg>
#include <cstdint>

#include "common/types.h"
#include "raster/drv.h"

// Opens a TIFF. size 0: target is a file name (a system path), opened with
// mode "r" read-only, "r+" read and write, "w" created or truncated, "a"
// created when missing. size > 0: target is a buffer of size bytes, no file
// is opened; the data length is the whole size for "r" and "r+", 0 for "w"
// and "a". The handle, or null.
TIFF* RAS_tiff_Open(void* target, const char* mode, std::int32_t size);
TIFF* RAS_tiff_OpenFile(const char* name, const char* mode);
// Opens a TIFF on a file descriptor the caller keeps (a replacement's
// temporary file, platform/file.h): the close leaves it open. name is the
// name for the library's messages.
TIFF* RAS_tiff_OpenDescriptor(int fd, const char* name, const char* mode);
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

// --- Writing raster elements -----------------------------------------------------

// How RAS_tiff_WriteElement writes an image: four 32-bit words.
struct TiffWriteOptions {
    std::int32_t reserved = 0;
    std::int32_t compression = 0;  // 0 none, 3 CCITT group 3, 4 group 4, 5 LZW, 32773 PackBits
    std::int32_t strips = 0;       // non-zero: strips of 32 rows; 0: one strip of all rows
    std::int32_t fillOrder = 0;    // non-zero: fill order 2 (least significant bit first)
};
static_assert(sizeof(TiffWriteOptions) == 16);
// The options of the raster image command: group 4, strips, fill order 2.
inline constexpr TiffWriteOptions kRasterCommandTiff = {0, 4, 1, 1};
inline constexpr std::int32_t kTiffStripRows = 32;

// Writes the image of a raster element to a TIFF file (a system path)
// through a replacement (platform/file.h): the file takes its new contents
// whole after a good close, or keeps its old ones. 0 written, and 0 for an
// element without image data (nothing written); -1 when the element is not
// a raster element, its rows cannot be read, a buffer cannot be had, the file
// cannot be made or the library fails: a status-window line says why.
std::int32_t RAS_tiff_WriteElement(const ElementHandle& h, const TiffWriteOptions& options, const char* file);
// The texts of the ImageDescription and Software tags.
inline constexpr const char* kTiffDescription = "kvdraft raster image";
inline constexpr const char* kTiffSoftwareName = "kvdraft";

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
