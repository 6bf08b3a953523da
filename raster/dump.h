// raster/dump.h — the window image dump (the f8 key): the main picture
// rendered by the graphics layer into 24-bit pixels (a rendering pass that
// first names the windows of the picture's interface objects to the layer),
// reduced to 8 bits (raster/img.h) and written as a TIFF file under the
// first free numbered name; without the option setting, the layer writes its
// own picture under the first free numbered name of the default-name
// setting.
//
// Settings: the layer setting "dump_options", else KVDRAFT_DUMP_OPTIONS
// (platform/regist.h): tokens separated by blanks, commas, semicolons or
// '=': "file NAME" the base name (default "kvdump"), "type WORD" with WORD
// rgb (24 bits), grey (black is zero), negative (grey written as white is
// zero) or palette (256 colours, the default); three characters of each key
// and word count. The layer setting "dump_name", else KVDRAFT_DUMP_NAME: the
// base name of the pictures the layer writes. A base name ends at the first
// '.' of its file name; the files are <base><n>.tif (or .png) for n = 0, 1, ... 9999, each
// made new: a name that exists, or is made meanwhile, is never written.
#pragma once

#include <cstdint>
#include <string>

// The dump's options.
struct DumpOptions {
    std::string file = "kvdump";
    std::int32_t type = 3;
};
inline constexpr std::int32_t kDumpRgb = 2, kDumpPalette = 3, kDumpGrey = 4, kDumpNegative = 5;
inline constexpr std::int32_t kDumpNumbers = 10000;

// Reads the option text into the options (what it does not name stays).
void RAS_dump_ParseOptions(const std::string& text, DumpOptions& options);
// The base of a numbered name: the name up to the first '.' of its last
// part (the directories before it are kept whole).
std::string RAS_dump_BaseName(const std::string& name);

// Dumps the named picture: 0 after a dump; -1 when neither setting is there,
// the picture cannot be rendered, memory cannot be had, no numbered name is
// free or the file cannot be written (each said on the status window).
std::int32_t RAS_dump_Request(const char* picture);
// Writes one TIFF file of the pixels (24-bit rows for type 2, else one byte
// a pixel with the palette) under the first free numbered name of file:
// 0, or -1 (a status-window line). The name written in written.
std::int32_t RAS_dump_WriteTiff(const char* file, std::int32_t width, std::int32_t height, std::int32_t type,
                                const std::uint8_t* red, const std::uint8_t* green, const std::uint8_t* blue,
                                const std::uint8_t* pixels, std::string* written = nullptr);

// The step of the rendering pass for each interface object: a shown object
// with a window of the layer that is the drawing area (1), one of the areas
// 3, 4, 5, 6, 9 and 10, or the current screen-menu button's window is named
// to the layer ("dump_window 0x<handle>"). 0, so that the visit goes on.
struct InterfaceObject;
std::int32_t RAS_dump_VisitObject(InterfaceObject* record, void* data);

// The requests made since the reset, for tests.
const std::string& RAS_dump_LastRequest();
const std::string& RAS_dump_LastFile();
std::int32_t RAS_dump_Count();
void RAS_dump_Reset();
