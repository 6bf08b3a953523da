// raster/clip.h — pasting what the clipboard holds (platform/clip.h) into
// the current container: text as notes or as typed input, a bitmap as a
// raster image element, a metafile picture as polylines, area fills, notes
// and raster elements. The paste dialog (template 14 of the dialog file,
// session/dlg.h) chooses the source and the place; its settings are kept in
// the session's paste settings record from one opening to the next.
//
// Bitmaps, whatever their source, are checked before anything is stored:
// one plane, 1 to 8 bits per pixel, no compression, a colour table of at
// most 256 entries within the data, rows whose size covers the width and
// that all lie within the data. A metafile is walked once to check every
// record against its data and its counts against its record before any
// element is made: a damaged one pastes nothing (one status-window line).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "raster/wmf.h"

// Controls of the paste dialog.
inline constexpr int kPasteX = 1001;
inline constexpr int kPasteSourceText = 1003;
inline constexpr int kPasteSourceBitmap = 1004;
inline constexpr int kPasteTypeText = 1006;
inline constexpr int kPasteXSpin = 1007;
inline constexpr int kPasteY = 1009;
inline constexpr int kPasteSourceMetafile = 1010;
inline constexpr int kPasteYSpin = 1011;
inline constexpr int kPasteXScaleSpin = 1012;
inline constexpr int kPasteYScaleSpin = 1013;
inline constexpr int kPasteSelect = 1014;
inline constexpr int kPasteXScale = 1015;
inline constexpr int kPasteYScale = 1016;
inline constexpr int kPasteFillShapes = 1018;
// One click of a scroll bar.
inline constexpr float kPasteStep = 1.0f;

// Sources.
inline constexpr std::int32_t kSourceText = 0, kSourceBitmap = 1, kSourceMetafile = 2;
// Metafile pending points: 254 reals.
inline constexpr int kPendingReals = 254;

// The paste dialog's settings and the metafile conversion's drawing state:
// the session's paste settings record (4,212 bytes, session/dlg.h) read
// field by field at these byte offsets; its start values give a white pen,
// brush and text, extents of 1.0, scales of 1.0 at (0, 0).
struct ClipboardPasteState {
    std::int32_t mainWindow = 0;       //   0
    std::int32_t instance = 0;         //   4
    std::int32_t scrollBars[4] = {};   //   8 controls 1007, 1011, 1012, 1013
    std::int32_t fillShapes = 0;       //  24 check box 1018
    std::int32_t source = 0;           //  28 kSource*
    std::int32_t typeText = 0;         //  32 check box 1006
    std::int32_t selectPasted = 0;     //  36 check box 1014
    float xScale = 1, yScale = 1;      //  40, 44 fields 1015, 1016
    float x = 0, y = 0;                //  48, 52 fields 1001, 1009
    float xExtent = 1, yExtent = 1;    //  56, 60 the window extents
    float windowY = 1;                 //  64 the window's own y extent, before the raise
    std::int32_t pen[3] = {255, 255, 255};    //  68
    std::int32_t brush[3] = {255, 255, 255};  //  80
    std::int32_t text[3] = {255, 255, 255};   //  92
    std::int32_t penDrawn = 1;         // 104
    std::int32_t brushFilled = 1;      // 108
    std::int32_t pending = 0;          // 112 reals in the pending list
    std::int32_t reserved116 = 0;      // 116
    float pendingList[kPendingReals] = {};  // 120
};
inline constexpr int kPasteRecordBytes = 4212;
inline constexpr int kPasteOffsetPendingList = 120;
static_assert(kPasteOffsetPendingList + 4 * kPendingReals <= kPasteRecordBytes);
void RAS_clip_DecodeState(const std::uint8_t* record, ClipboardPasteState& s);
void RAS_clip_EncodeState(const ClipboardPasteState& s, std::uint8_t* record);

// The state of the dialog and the conversion (one instance), and what the
// paste in progress does: check the metafile only (nothing stored), the
// damage found, the raster elements made.
extern ClipboardPasteState CLIPPASTE;
struct PasteRun {
    bool checkOnly = false;
    bool damaged = false;
    std::string why;
};
extern PasteRun PASTERUN;
void RAS_clip_Reset();

// ---- the dialog ----

// The paste dialog's procedure (platform/uidlg.h): 1 for a message it
// handled, 0 otherwise. UI_WM_INITDIALOG's parameter is the session's paste
// settings record.
std::intptr_t RAS_clip_PasteDialog(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

// The pastes themselves, from the clipboard opened by the caller.
// Text as notes (from (x, y) on) or, with typeText, as typed input: 0, or 1
// when there is no text.
std::int32_t RAS_clip_PasteText(const std::string& text);
// A bitmap: the device-independent bitmap when there is one, else the
// bitmap: 0, or 1 when there is none that can be used or the element
// fails (the caller shows the message box).
std::int32_t RAS_clip_PasteBitmap();
// A metafile (the bytes of format 3): 0 pasted; 1 damaged or not a
// metafile (nothing pasted, one status line).
std::int32_t RAS_clip_PasteMetafile(const std::vector<std::uint8_t>& metafile);

// A device-independent bitmap (header, colour table, rows) as a raster
// element at the dialog's place and scales: 0, or 1 (not usable, or the
// element cannot be stored). Its rows run bottom first for a positive
// height, top first for a negative one. A row's size: on the clipboard the
// header's image size over the height (for 0, the width's bits rounded up
// to 4 bytes); in a metafile the bytes after the colour table over the
// height.
inline constexpr std::int32_t kDibOnClipboard = 0, kDibInMetafile = 1;
std::int32_t RAS_clip_DibToElement(const std::uint8_t* dib, std::size_t n, std::int32_t where);

// The colour reduction the platform's clipboard uses for pictures of the
// desktop (platform/clip.h): 256 colours, exact or 3-3-2.
int RAS_clip_ReduceImage(const std::uint8_t* rgb, std::int32_t width, std::int32_t height, std::uint8_t red[256],
                         std::uint8_t green[256], std::uint8_t blue[256], std::vector<std::uint8_t>& indices);

// The note layout of pasted text: the line spacing and the character step
// (the default note workspace's first two values; without them one and a
// half and one note heights, RAS_clip_NoteHeight).
void RAS_clip_TextSteps(float& lineSpacing, float& step);
// The height of a pasted note where the default note settings give none: the
// drawing's note height (the drafting settings, in its units), else the
// drafting text height of the defaults, else 3.5.
float RAS_clip_NoteHeight();

// ---- the metafile conversion ----

// The enumeration's callback: one record into elements through the builders
// below, the drawing state kept in CLIPPASTE. Always 1 (the walk goes on); a
// record whose counts pass its data marks PASTERUN.damaged.
std::int32_t RAS_clip_MetaRecord(std::intptr_t dc, void* table, const MetaRecord* record, std::int32_t objects,
                                 std::intptr_t data);
// Stores the pending points as a polyline and empties the list.
void RAS_clip_FlushPending();
// A record point (x, y as the record's signed words) in model units.
void RAS_clip_MapPoint(std::int32_t x, std::int32_t y, float& X, float& Y);

// ---- the element builders ----

std::int32_t RAS_clip_NearestColour(std::int32_t red, std::int32_t green, std::int32_t blue);
Status RAS_clip_StorePolyline(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t drawn,
                              std::int32_t n, const float* points);
Status RAS_clip_StoreText(std::int32_t red, std::int32_t green, std::int32_t blue, float x, float y, const char* text,
                          std::int32_t length);
Status RAS_clip_StoreFill(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t filled,
                          std::int32_t loop, std::int32_t n, const float* points);
// Modes of RAS_clip_StoreEllipse.
inline constexpr std::int32_t kEllipse = 0, kArc = 1, kChord = 2, kPie = 3;
inline constexpr int kEllipsePoints = 256;
inline constexpr double kArcPointsPerRadian = 16.0;
void RAS_clip_StoreEllipse(float left, float top, float right, float bottom, float sx, float sy, float ex, float ey,
                           std::int32_t mode);
// A raster element of the rows (rowOrder 0 first row first, 1 the last row
// first), the palettes, depth 1..8, width x height pixels, bytesPerRow bytes
// a row in data of dataBytes bytes. 0, or 1.
std::int32_t RAS_clip_RasterToElement(std::int32_t rowOrder, const std::uint8_t* red, const std::uint8_t* green,
                                      const std::uint8_t* blue, std::int32_t bits, std::int32_t width,
                                      std::int32_t height, std::int32_t bytesPerRow, const std::uint8_t* data,
                                      std::int64_t dataBytes);
// The index that pixels of value 255 take: the lowest of 0..254 with entry
// 255's colour, else the nearest (sum of the absolute component
// differences, the first of equal ones).
void RAS_clip_FindSameColour(std::int32_t n, const std::uint8_t* red, const std::uint8_t* green,
                             const std::uint8_t* blue, std::int32_t& index);
