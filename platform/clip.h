// platform/clip.h — the clipboard: data by format, each a byte string of a
// length of its own. Opening it takes a snapshot of what it holds, which
// stays as it is until it is closed, whatever happens to the clipboard
// meanwhile.
//
// Formats: 1 text (single bytes, Latin-1: characters the page lacks are
// '?'), 2 a bitmap, 3 a metafile picture (a 16-bit metafile of the published
// layout, with or without its placeable header), 8 a device-independent
// bitmap (a 40-byte header, its colour table and its rows, as a BMP file
// holds them after its 14-byte file header), 9 a palette. Formats 2 and 9
// are laid out as this layer's own: a bitmap is a 16-byte description
// (width, height and bytes per row as 32-bit words, planes and bits per
// pixel as 16-bit words, little-endian) and its rows, top first; a palette
// is 4 bytes an entry (red, green, blue, 0), at most 256 entries.
//
// Where the contents come from: the source a layer installs (the window
// layer reads the desktop's clipboard, platform/clipgtk.h), else a clipboard
// of our own that the headless layer's event script fills (`clip text TEXT`,
// `clip file FILE`) and tests set as they like. A source that holds nothing
// leaves our own clipboard's contents in view.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

inline constexpr int PF_CLIP_TEXT = 1;
inline constexpr int PF_CLIP_BITMAP = 2;
inline constexpr int PF_CLIP_METAFILE = 3;
inline constexpr int PF_CLIP_DIB = 8;
inline constexpr int PF_CLIP_PALETTE = 9;

// What the clipboard holds: bytes by format.
struct ClipContents {
    std::map<int, std::vector<std::uint8_t>> data;
};

// Opens the clipboard for a window and takes the snapshot: 1, or 0 when it
// is open already.
int PF_clip_Open(int owner);
// Closes it: 1, or 0 when it was not open.
int PF_clip_Close();
bool PF_clip_IsOpen();
// Whether the clipboard holds a format (from the snapshot while it is open,
// else as it is now).
bool PF_clip_IsAvailable(int format);
// A format's bytes in the snapshot: null when the clipboard is not open or
// the format is not there.
const std::vector<std::uint8_t>* PF_clip_GetData(int format);

// Our own clipboard.
void PF_clip_Set(int format, std::vector<std::uint8_t> data);
void PF_clip_SetText(const std::string& text);
void PF_clip_Empty();
// Puts a file on our own clipboard (the script line `clip file FILE`): a BMP
// file as format 8 (its file header dropped), a metafile (placeable or not)
// as format 3, what it was before emptied. 0, or -1 with the reason in why
// (a file that cannot be read or is of another kind).
int PF_clip_LoadFile(const std::string& path, std::string& why);

// A layer's source of the desktop's clipboard: formats tells what it holds
// (cheap), read fetches it. Null entries: none.
struct ClipSource {
    void (*formats)(std::vector<int>& out) = nullptr;
    void (*read)(ClipContents& out) = nullptr;
};
void PF_clip_SetSource(const ClipSource* source);

// Pictures of 24-bit pixels become 8-bit bitmaps through the program's colour
// reduction, which the program installs: (pixels red, green, blue, rows top
// first; width; height; the 256-entry palettes out; one index a pixel out)
// -> 0, or non-zero when it fails. Without one, no picture is offered.
using ClipImageReducer = int (*)(const std::uint8_t* rgb, std::int32_t width, std::int32_t height,
                                 std::uint8_t red[256], std::uint8_t green[256], std::uint8_t blue[256],
                                 std::vector<std::uint8_t>& indices);
void PF_clip_SetImageReducer(ClipImageReducer reducer);
ClipImageReducer PF_clip_ImageReducer();
// An 8-bit device-independent bitmap of the indices (rows top first), its
// colour table the first `colours` entries of the palettes: header, table,
// rows stored bottom first, each padded to 4 bytes.
std::vector<std::uint8_t> PF_clip_MakeDib8(std::int32_t width, std::int32_t height, const std::uint8_t* indices,
                                           const std::uint8_t* red, const std::uint8_t* green,
                                           const std::uint8_t* blue, std::int32_t colours);
// UTF-8 text as format 1 holds it: each character in one byte when Latin-1
// has it, else '?'.
std::string PF_clip_Utf8ToLatin1(const std::string& utf8);

// Our own clipboard empty, closed, no source, no reducer (tests).
void PF_clip_Reset();
