// raster/drv.h — raster image files read through format drivers. The probe
// recognises a file by its first bytes and installs the four entries of its
// format's driver; the caller then reads the file into an ImageDescriptor,
// takes its rows one by one and releases it:
//   RasterDriver drv; ImageDescriptor d;
//   RAS_drv_Probe(name, drv); drv.read(name, 1, d); ... drv.getRow(d, row, r) ... drv.release(d);
// Readers return -1 on failure and show nothing themselves.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline constexpr int kImageTextChars = 32;
inline constexpr int kImageNameChars = 256;

// One image as a reader describes it. Every read clears it first.
struct ImageDescriptor {
    char formatName[kImageTextChars] = {};   // short format name; the TIFF reader's alone begins "TIFF"
    std::int32_t reserved = 0;               // 0 from every reader
    char fileName[kImageNameChars] = {};     // the name handed to read
    float xResolution = 0;                   // pixels per inch across (72 unless the file gives one)
    float yResolution = 0;                   // pixels per inch down
    char compression[kImageTextChars] = {};  // the file's compression or encoding, as text
    std::int32_t width = 0;                  // pixels per row
    std::int32_t height = 0;                 // rows
    std::int32_t bytesPerRow = 0;            // PCX, Sun raster and XWD readers; 0 elsewhere
    std::int32_t bitsPerPixel = 0;           // depth of the rows getRow delivers
    std::int32_t photometric = 0;            // TIFF photometric interpretation; 0 elsewhere
    char colourKind[kImageTextChars] = {};   // palette, grey scale, photometric name
    char extra[kImageTextChars] = {};        // TIFF: orientation name
    std::vector<std::uint8_t> pixels;        // in-memory readers: the rows, top first
    void* tiff = nullptr;                    // TIFF: the open handle
    std::int32_t paletteCount = 0;           // valid palette entries
    std::int32_t samplesPerPixel = 0;        // 1, or the TIFF file's value
    std::uint8_t red[256] = {};
    std::uint8_t green[256] = {};
    std::uint8_t blue[256] = {};
};

// The four entries of a format driver.
struct RasterDriver {
    // (file name, read-pixels flag: 0 describe only, descriptor) -> 0 or -1 (TIFF also 1, -2).
    std::int32_t (*read)(const char* name, std::uint8_t readPixels, ImageDescriptor& d) = nullptr;
    // Bytes getRow delivers for one row.
    std::int32_t (*rowBytes)(const ImageDescriptor& d) = nullptr;
    // Copies row r (0 = top) into dst, which holds rowBytes bytes: 0 (TIFF 1),
    // or -1 for a row at or past the height or one that cannot be read.
    std::int32_t (*getRow)(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r) = nullptr;
    // Frees what read kept; 0. Safe after a failed or describe-only read.
    std::int32_t (*release)(ImageDescriptor& d) = nullptr;
};

// Tries the probes in the order TIFF, GIF, PCX, BMP, XWD, Sun raster, JPEG;
// the last accepts every file, so a driver is always installed: 0.
std::int32_t RAS_drv_Probe(const char* name, RasterDriver& drv);

// The in-memory row entries (GIF, PCX, BMP, JPEG: rows of width bytes).
std::int32_t RAS_buf_RowBytes(const ImageDescriptor& d);
std::int32_t RAS_buf_GetRow(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r);
std::int32_t RAS_buf_Release(ImageDescriptor& d);
// Their twins for XWD and Sun raster (rows of bytes-per-row bytes).
std::int32_t RAS_buf_LineBytes(const ImageDescriptor& d);
std::int32_t RAS_buf_GetLine(ImageDescriptor& d, std::uint8_t* dst, std::int32_t r);

// 1: the host stores numbers least significant byte first.
std::int32_t RAS_host_IsLittleEndian();

// --- Shared by the readers -------------------------------------------------------

// The most bytes of pixels a reader or the placement allocates for one image:
// KVDRAFT_RASTER_MAX_MB (a setting, default 512) megabytes.
std::int64_t RAS_drv_PixelLimit();
// true when bytes is within the limit; otherwise false, and the refusal is
// remembered until RAS_drv_ClearRefusal (RAS_drv_TooLarge tells).
bool RAS_drv_WithinLimit(std::int64_t bytes);
bool RAS_drv_TooLarge();
// Clears both the size refusal and the reason below.
void RAS_drv_ClearRefusal();
// Why the last read refused a sound file, in the operator's words: what the
// file is and why it cannot be placed ("24-bit colour PCX: only images of up
// to 8 bits per pixel can be placed"). Set by the reader that refuses (the
// text is formatted like printf and cut to 200 characters); empty when no
// reader gave a reason.
void RAS_drv_Refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* RAS_drv_Refusal();

// Opens an image file (a system path, mapped to the native one) for binary
// reading; null when it cannot be opened or is not a regular file.
std::FILE* RAS_drv_OpenFile(const char* name);
// Reads a whole image file; false when it cannot be read or is larger than
// the pixel limit.
bool RAS_drv_LoadFile(const char* name, std::vector<std::uint8_t>& data);
// Starts a read: clears the descriptor and copies the name.
void RAS_drv_Begin(ImageDescriptor& d, const char* name);
// Copies text into a fixed field, cut to fit and zero-terminated.
void RAS_drv_SetText(char (&field)[kImageTextChars], const char* text);
