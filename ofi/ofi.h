// ofi/ofi.h — the OFI plot file: its record framing, the output route (a
// plain file, or 4000-byte blocks on volumes the block-file library claims),
// the header and end records, and the drawing records that the renderer
// writes in plot output.
//
// Every record is ESC, a class byte, a code byte and a length in 16-bit words
// (255: a 32-bit word count follows), then the payload; numbers little-endian.
// The first failure stores its reason in the error word of the plot-file
// state (MDFIL +520) and from then on every writer writes nothing and
// returns 1, until the plot job clears the word.
//
// A plain-route file is written to a temporary created exclusively beside its
// name and renamed over the name only when it was closed after a complete
// write; a failure removes the temporary, so no half-written file ever stands
// under the name and an older file of that name survives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DashState;

namespace ofi {
inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::uint8_t kClassHeader = '@';
inline constexpr std::uint8_t kClassInfo = '!';
inline constexpr std::uint8_t kClassDraw = '$';
inline constexpr int kLongForm = 255;
inline constexpr int kBlockSize = 4000;
inline constexpr std::size_t kNameMax = 260;       // longest plot file name kept
inline constexpr int kMaxPayloadBytes = 500;       // OFI_ofi_WritePlotInfo / WriteDrawInfo
inline constexpr int kNoticeLength = 37;
// The error word of a name longer than kNameMax (a name too long, as the
// command status of the system error).
inline constexpr int kErrNameTooLong = -1036;
// The error word when a raster file cannot be read to its end.
inline constexpr int kErrRasterRead = -1005;
extern const char kNotice[kNoticeLength + 1];
}  // namespace ofi

// The picture a raster drawing hands to OFI_ofi_DrawPicture.
struct OfiPicture {
    std::int32_t word;            // picture word
    double x, y;                  // position (device)
    std::int32_t value1, value2;  // written as 16-bit
    double real1, real2;          // written as 32-bit floats
    std::int16_t field1;
    std::int16_t paletteKind;     // 0: 6 palette bytes, 8: 768, other: none
    const std::uint8_t* palette;
    const std::uint8_t* data;
    std::int32_t dataBytes;
};

// ---- Recording (tests of the renderer) ----
// One recorded call of a drawing-record writer: its name, its integer
// arguments and its points. Nothing is recorded until OFI_rec_Clear, which
// empties the list and starts recording; OFI_rec_Stop ends it.
struct OfiCall {
    std::string name;
    std::vector<int> args;
    std::vector<double> points;   // x, y pairs
};
const std::vector<OfiCall>& OFI_rec_Calls();
void OFI_rec_Clear();
void OFI_rec_Stop();
bool OFI_rec_On();
void OFI_rec_Add(const char* name, std::vector<int> args, const double* points = nullptr, int count = 0);

// ---- Record layer (inside the library) ----
// Frames and appends one record: ESC, class, code, the length (short form
// when `longForm` is false and words <= 254), payload. The append's result.
int OFI_ofi_WriteRecord(int cls, int code, const std::uint8_t* payload, std::size_t bytes, bool longForm);
// Abandons the open plot file: closes it and removes what was written (the
// temporary on the plain route, the block file on the block route). Nothing
// when no file is open.
void OFI_ofi_DiscardOfiFile();
// True while a plot file is open.
bool OFI_ofi_IsOpen();
// Resets the route state and the drawing state kept here (tests).
void OFI_ofi_Reset();
// Rounding and coordinates as the records write them.
std::int16_t OFI_ofi_Coordinate(double v, int axis);
std::int32_t OFI_ofi_Round32(double v);

extern "C" {
// ---- Record layer and output route ----
int OFI_ofi_InitialOfiFile(const char* name);
int OFI_ofi_WriteFileInfo(void);
int OFI_ofi_WriteOfiData(const void* bytes, int length);
int OFI_ofi_WriteEndCode(void);
int OFI_ofi_CloseOfiFile(void);
int OFI_ofi_SetFileHandle(std::int32_t handle);
std::int32_t OFI_ofi_QueryFileHandle(void);

// ---- Drawing records ----
int OFI_ofi_WriteDrawInfo(int code, const void* payload, int bytes);
int OFI_ofi_WriteDrawShortData(int code, int value);
int OFI_ofi_WriteDrawLongData(int code, std::int32_t value);
int OFI_ofi_GetOrigin(std::int32_t out[2]);
int OFI_ofi_SetOrigin(const std::int32_t in[2]);
int OFI_ofi_DrawCircle(const double points[6]);
int OFI_ofi_DrawDashLine(const DashState* dash, int count, const double* points);
int OFI_ofi_SetDrawColor(int colour);
int OFI_ofi_DrawLine(int count, const double* points);
// Sets the renderer's plot output (dispsvc/services.h) to these drawing
// records; done once wherever the renderer and the writer come together (the
// library when it is loaded, the program at start).
void OFI_ofi_AttachRenderer();
int OFI_ofi_DrawDashCircle(const DashState* dash, int count, const double* circles);
int OFI_ofi_SetTextAttr(const double values[3]);
int OFI_ofi_SetTextSlant(double degrees);
int OFI_ofi_SetTextAngle(double degrees);
int OFI_ofi_DrawSBCSText(const double position[2], int bytes, const char* text);
int OFI_ofi_DrawDBCSText(const double position[2], int bytes, const char* text);
int OFI_ofi_DrawTextBoxLine(const double points[4]);
int OFI_ofi_SetBound(int code, int endFlag);
int OFI_ofi_SetBoundInfo(int code, int endFlag, int value);
int OFI_ofi_SetNewLineStyle(int style, int patternFlag);
int OFI_ofi_SetLineStyle(int style);
int OFI_ofi_DrawFill(int count, const std::int32_t* stream);
int OFI_ofi_SetRasterPosition(const double position[2], double value, int a, int b, int c, int d);
int OFI_ofi_GetRasterData(const char* name, std::int32_t* width, std::int32_t* height, std::int32_t* value);
int OFI_ofi_DrawRasterData(const char* name);
int OFI_ofi_SetLineWeight(double weight);
int OFI_ofi_DrawPicture(const OfiPicture* picture);
int OFI_ofi_ImageMagic(int direction, int count, std::uint8_t* bytes);
int OFI_ofi_ConvertDBCSChar(int character, std::int16_t* out);
}
