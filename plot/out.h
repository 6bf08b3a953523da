// plot/out.h — the output services the drivers share: naming and opening the
// output file (or a printer or serial port), writing with one error report
// per job, the start and end control strings, closing, the post-processing
// command, the page reset, plot-to-device coordinates and clipping.
//
// Ports: a name "LPT1".."LPT9" (or "\\.\LPT1" style, first character
// dropped after the 4-character prefix) goes to the printer queue, "COM1"..
// "COM9" to a serial line (session/port.h).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct OutputDevice;

// A file output goes to a temporary file beside its name that closing
// renames over the name when it was written whole (a failed output leaves
// no half file, and takes back the empty file that reserved a numbered
// name). No link is ever written through.
std::FILE* PLT_out_OpenStream(OutputDevice* device, const char* name, const char* mode);
// which 0 start string, 1 end string; -1 when absent or malformed.
int PLT_out_SendControlString(OutputDevice* device, std::FILE* stream, int which);
int PLT_out_CloseFile(OutputDevice* device, std::FILE* stream);
// Writes go into the stream's buffer, written out when full and at the close.
int PLT_out_WriteBlock(OutputDevice* device, const void* data, std::size_t size, std::size_t count, std::FILE* stream);
// Writes out what the stream's buffer holds (before the stream is used
// directly: positioned, read or written by the C library).
void PLT_out_FlushOutput(std::FILE* stream);
// Writes out and forgets a stream's buffer (before a stream the services did
// not open is closed by its owner).
void PLT_out_ForgetStream(std::FILE* stream);
// Whether a write of the stream's device fell short (reported once a job).
bool PLT_out_WriteFailed(std::FILE* stream);
int PLT_out_WriteRaw(OutputDevice* device, int handle, const void* data, int n, std::int32_t& errorReported);
int PLT_out_WriteByte(OutputDevice* device, int byte, std::FILE* stream);
int PLT_out_Printf(OutputDevice* device, std::FILE* stream, const char* format, ...) __attribute__((format(printf, 3, 4)));
// 0 when there is no command or it ran; else the error number or exit status.
int PLT_out_RunPostCommand(OutputDevice* device);
int PLT_out_ResetDeviceState(OutputDevice* device);
// A null mode only makes the name.
int PLT_out_OpenFile(OutputDevice* device, const char* defaultBase, const char* mode, const char* extension);
int PLT_out_OpenNamed(OutputDevice* device, const char* name, const char* mode);
int PLT_out_ToDevice(const OutputDevice* device, int axis, float x, float y);
int PLT_out_ClipSegment(const OutputDevice* device, float* p0, float* p1);

// What became of the outputs of the running job: failures (an output that
// could not be opened, named, written whole or closed, a post-processing
// command that failed) and how often the post-processing command ran. The
// job resets it at its start.
struct PlotJobOutput {
    int failures = 0;
    int postRuns = 0;
    int postResult = 0;
    bool discard = false;  // the job's file outputs are dropped at their close
};
void PLT_out_StartJob();
const PlotJobOutput& PLT_out_JobOutput();
// The running job's outputs are not to be kept (a plot that put nothing on
// its sheet): each file output is dropped at its close as a half-written one
// is, an older file of its name left as it was, and its post-processing
// command is not run.
void PLT_out_DiscardOutput();
// Counts a failure of an output that a writer of its own found.
void PLT_out_Failed();
// For a writer that opens its output by name itself: a temporary file beside
// name (its descriptor, -1 on failure), and its end, renamed over name when
// ok (0), else removed (-1).
int PLT_out_CreateReplacement(const char* name, std::string& temp);
int PLT_out_FinishReplacement(const std::string& temp, const char* name, bool ok);
// An output that will not be written: the empty file that reserved its
// numbered name goes again (any other file of that name stays as it was).
void PLT_out_DropReservation(const char* name);

// Sends the bytes of a control string through emit; -1 when malformed.
int PLT_out_DecodeControl(const char* text, void (*emit)(void* context, std::uint8_t byte), void* context);

// What the post-processing command is told of the base drawing: the job's
// node (jobNode) starts with this key.
struct PlotDrawingKey {
    char drive = 0;
    char directory[5] = {};  // 4 characters
    char field[7] = {};      // 6 characters
    char id[21] = {};        // 20 characters
};

// Clips the area in points (float pairs; rings closed by repeating their
// first point) to the device's clip window, in place: *count polygons, and
// counts[i] the running point total up to polygon i (input: *count 1 and
// counts[0] the point count). points has room for capacity points and counts
// for capacity / 4 + 1 entries (a polygon is at least four points); the
// four-argument form takes the input point count as the room. A window that crosses nothing leaves everything as it was.
// 0; -1 when nothing is left, the crossings do not pair or the result does
// not fit.
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points, int capacity);
int PLT_out_ClipPolygon(OutputDevice* device, int* count, int* counts, float* points);
// Where the segment crosses the line axis 0: x = edge, axis 1: y = edge; key
// is the coordinate along the line. A segment parallel to the line gives its
// end point.
void PLT_out_EdgeCrossing(float x0, float y0, float x1, float y1, float edge, float& x, float& y, float& key,
                          int axis);
// Nearest-neighbour scaling of a width x height byte image.
int PLT_out_ScaleRaster(const std::uint8_t* source, int sourceWidth, int sourceHeight, std::uint8_t* target,
                        int width, int height);

// A raster image made ready for a device: the part inside the clip window,
// its pixels mapped through the colour-to-pen table and turned by the
// orientation; corner and size in device units (corner: smallest x, largest y).
struct PreparedRaster {
    float corner[2] = {0, 0};
    int width = 0, height = 0;
    float size[2] = {0, 0};
    std::vector<std::uint8_t> pixels;
};
// corner: the image's top left corner (plot units), size its width and
// height; format {kind, value}: 255 and pen-table entries 0 take value + 1
// (entry 0 takes 1 for kind 1). 0, or -1 when nothing of it is inside the
// window or the pixels cannot be copied.
int PLT_out_PrepareRaster(const OutputDevice* device, const float* corner, int width, int height, const float* size,
                          const int* format, const std::uint8_t* pixels, PreparedRaster& out);
