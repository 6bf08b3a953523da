// raster/cmd.h — command 28, raster images: its option menu and the workers
// of its options. Option 1 places a raster file (raster/drop.h), 2 scales a
// raster element, 3 moves, copies or erases a region of an image
// (RAS_cmd_Move, raster/region.h), 4 toggles an image's negative flag or
// inverts its pixels, 5 turns or mirrors an image, 6 writes an image to a
// TIFF file (raster/tiff.h). Messages are those of section 28.
//
// Settings (platform/regist.h): KVDRAFT_RASTER_INVERT, the four-character
// keyword typed before picking an image to invert its pixels (default
// "bits"); KVDRAFT_TIFF_DIR, the directory the TIFF output's chooser opens
// in (default the working directory); KVDRAFT_CANCEL_WORD, the nine
// characters that, typed during a long turn, cancel it (default "interrupt").
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"

inline constexpr std::int16_t kRasterCommand = 28;
inline constexpr int kRasterFilters = 8;

// ---- the command ----

// What the command keeps for the session and between its steps.
struct RasterCommandState {
    std::uint8_t option = 1;              // the current option: 1 on entry, then every option key pressed
    float factor[2] = {1.0f, 1.0f};       // the session's scale factors
    std::int16_t keepOrDelete = 1;        // option 6: 1 keep the element, 2 delete it after writing
    bool invertBits = false;              // option 4: the invert keyword was typed
};
extern RasterCommandState RASCMD;
// The command state and the file choices back to their start (tests).
void RAS_cmd_Reset();

// The top of command 28: runs until the operator leaves the command; status 1.
void RAS_cmd_Raster(std::int16_t& status, std::int32_t mode);

// Scale factors accepted by option 2: each session factor times the new
// value lies between these, and neither value is 0.
inline constexpr float kRasterScaleMin = 1.0e-3f;
inline constexpr float kRasterScaleMax = 1.0e3f;
// Two typed factors closer than this are one factor.
inline constexpr float kRasterFactorTolerance = 1.0e-6f;
// The pair option 2 makes of a typed entry (count values read, reading
// error): one value v gives (v, v); two nearly equal values the first
// twice; anything else the element's own scales (and the error cleared).
// false when the pair is refused (message 26).
bool RAS_cmd_ScalePair(std::int16_t count, const float* values, bool& error, const float own[2], float pair[2]);

// Writes a raster element to a TIFF file with the command's options and,
// with keepOrDelete 2, deletes the element after a good write. The
// writer's result (0, or -1 with the element kept).
std::int32_t RAS_cmd_WriteTiff(const ElementHandle& h, const std::string& file, std::int16_t keepOrDelete);

// ---- the raster file choice ----

// What RAS_cmd_ChooseFile keeps for the session.
struct RasterChoiceState {
    std::string directory;  // the image directory, empty until first used
    std::string pattern;    // the current filter pattern, the first filter's until one is chosen
};
extern RasterChoiceState RASCHOICE;
void RAS_cmd_ResetChoice();

// The image directory as the chooser gets it: '/' as '\', a drive letter
// and ':' put in front when missing (with '\' too when the path has none),
// ended at its first blank.
std::string RAS_cmd_ImageDirectory(const std::string& kept, char drive);

// Lets the operator choose a raster file: 0 with the chosen name in name;
// non-zero (name unchanged) when the choice was cancelled.
std::int32_t RAS_cmd_ChooseFile(std::string& name);
// The TIFF output file of option 6, chosen in the platform's file chooser
// (a name without a directory lies in the TIFF directory): 0 with the name,
// non-zero when cancelled.
std::int32_t RAS_cmd_ChooseOutput(std::string& name);

// ---- turning, mirroring, inverting ----

// Modes of RAS_cmd_Rotate.
inline constexpr std::int32_t kTurn = 0;
inline constexpr std::int32_t kMirrorAcross = 1;  // left to right
inline constexpr std::int32_t kMirrorDown = 2;    // top to bottom
inline constexpr std::int32_t kMirrorBoth = 3;
// Below this a direction component counts as 0 (an axis-parallel image).
inline constexpr float kRasterDirectionTolerance = 1.0e-4f;

// Turns the image of a raster element by the angle (mode 0; only quarter,
// half and three-quarter turns change pixels, together with an axis-parallel
// direction the element has) or mirrors it (modes 1-3). 0 done (or nothing
// to do); -1 when the element has no image data, its rows cannot be read,
// memory cannot be had or the operation was cancelled: the element is then
// unchanged. With progress set, messages 32, 29 (percentage), 30 and 1.
std::int32_t RAS_cmd_Rotate(const ElementHandle& h, std::int32_t progress, std::int32_t mode, float angle);
// Complements every pixel of a 1-bit image; the rows come back as byte runs
// when they were bit runs. status 0 inverted, 1 otherwise (an 8-bit image, no
// image data, a bad row, no memory: the element unchanged).
void RAS_cmd_InvertBits(const ElementHandle& h, std::int16_t& status);
// The nine characters that cancel a turn (KVDRAFT_CANCEL_WORD).
std::string RAS_cmd_CancelWord();

// ---- the region tool ----

// Option 3: the region tool on the current container's raster images. The
// class of the last input event (also written into INPEVT).
std::int32_t RAS_cmd_Move();
// The only raster element of the current container's 2000s chain, {0, 0}
// when there is none or more than one.
void RAS_cmd_FindOnlyRaster(ElementHandle& h);
// Keeps h when its image covers the point, else the first raster element of
// the current container whose image does; unchanged when none does.
void RAS_cmd_FindRasterAt(ElementHandle& h, const float point[2]);
// 1 when the image's extent on the drawing holds the point (edges included).
std::int32_t RAS_cmd_ImageContains(const ElementHandle& h, const float point[2]);
// The image's extent on the drawing: centre minus and plus half its size.
bool RAS_cmd_ImageBox(const ElementHandle& h, float box[4]);
// The factor between an image's size in inches and model units beyond the
// model scale (MS_model_GetScale, which turns inches into model lengths);
// the element display's extents use the same.
inline constexpr float kRasterUnit = 1.0f;
