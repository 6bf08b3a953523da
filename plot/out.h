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

struct OutputDevice;

std::FILE* PLT_out_OpenStream(OutputDevice* device, const char* name, const char* mode);
// which 0 start string, 1 end string; -1 when absent or malformed.
int PLT_out_SendControlString(OutputDevice* device, std::FILE* stream, int which);
int PLT_out_CloseFile(OutputDevice* device, std::FILE* stream);
int PLT_out_WriteBlock(OutputDevice* device, const void* data, std::size_t size, std::size_t count, std::FILE* stream);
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
