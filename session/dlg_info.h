// session/dlg_info.h — the information dialog (action 160): four pages the
// operator switches with buttons, each painted into one drawing control —
// a picture alone; a picture with the version line and the lines of a text
// file; a picture with the system's version and memory figures; a picture
// with lines of a text file that scroll upwards.
//
// Pictures are Windows bitmap files (uncompressed, 1, 4, 8, 24 or 32 bits a
// pixel) in "info" of the platform directory under the installation root
// (data/sysWIN/info/): "about0.bmp" .. "about3.bmp". The text files are
// "about.txt" and "credits.txt", found by the help-path rule (session/help.h).
// A picture whose header, palette or rows leave the file, or of more than
// 4096 x 4096 pixels, draws nothing; so does a file that is not a bitmap.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kInfoCanvas = 1000;
inline constexpr int kInfoSystemButton = 1;  // page 2
inline constexpr int kInfoTextButton = 2;    // page 1
inline constexpr int kInfoScrollButton = 3;  // page 3
inline constexpr int kInfoCloseButton = 4;
inline constexpr int kInfoTimer = 1;
inline constexpr int kInfoTextInset = 30;
inline constexpr int kInfoLineChars = 1023;
inline constexpr int kInfoTextChars = 1023;
inline constexpr int kInfoScrollChars = 80;
inline constexpr int kInfoTicksPerLine = 11;

struct InfoState {
    std::uint8_t page = 0;
    std::int32_t counter = 0;            // ticks of the scrolling page since it started
    std::int32_t count = 0;              // lines loaded
    std::vector<std::string> lines;      // the lines of the last text file read
    std::int32_t lastLine = -1;          // the line the scrolling page drew last (-1 none)
};
extern InfoState INFODLG;

// Runs the dialog modally over the main window.
void SES_dlg_OpenInfo();
std::intptr_t SES_dlg_InfoProc(int dialog, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
// Paints a page on the drawing control's context (the control's size width x
// height); the paint flag restarts the scrolling page.
void SES_dlg_PaintInfoPage(int dialog, int control, cairo_t* cr, int width, int height, int page,
                           std::int32_t& counter, int paint);
// Reads the lines of a text file (by the help-path rule) into INFODLG.lines:
// their number, 0 when it cannot be opened. Lines of up to 1,023 characters
// (a longer line is taken in pieces); with cut the line feed of each line is
// dropped (and only it).
std::int32_t SES_dlg_LoadInfoLines(const char* name, int cut);
// The same from a path of the system (tests).
std::int32_t SES_dlg_LoadInfoLinesFrom(const std::string& path, int cut);
void SES_dlg_FreeInfoLines();
// Draws a picture file into the rectangle: stretched with the stretch flag
// or when it does not fit, else centred unscaled. 0 drawn, -1 not (missing,
// not a bitmap, damaged).
int SES_dlg_DrawPicture(cairo_t* cr, int left, int top, int right, int bottom, const char* name, int stretch);
// The same from a file's bytes.
int SES_dlg_DrawPictureBytes(cairo_t* cr, int left, int top, int right, int bottom,
                             const std::vector<std::uint8_t>& bytes, int stretch);
// The picture of a bitmap file's bytes, or null when it is damaged; the
// caller destroys it.
cairo_surface_t* SES_dlg_DecodeBitmap(const std::vector<std::uint8_t>& bytes);

// The text of page 2.
std::string SES_dlg_SystemText();

void SES_dlg_ResetInfo();
