// dispsvc/services.h — what the display service asks of the library around
// it: the drawing records of the plot file (ofi/), which the renderer writes
// while it draws in plot output. The plot file writer stands on the renderer
// (its plot job runs it and reads its colours and settings), so the renderer
// reaches the writers through this table. Set once when the library starts
// (apps/KV410C02/kv410c02.cpp) and in the program (apps/kvdraft/wire.cpp);
// each default writes nothing and answers 1, as a plot file that cannot be
// written does.
#pragma once

#include <cstdint>

struct DashState;

// A picture record of a raster image (the payload's rows as stored).
struct DispsvcPicture {
    std::int32_t word;            // compression: 0 byte runs, 2 bit runs
    double x, y;                  // device position of the top-left corner
    std::int32_t width, rows;
    double xResolution, yResolution;
    std::int16_t field1;          // 0
    std::int16_t bits;            // bits per pixel, 1 written as 0
    const std::uint8_t* palette;  // the data after the 76-byte header
    const std::uint8_t* data;     // the rows (after the palette of an 8-bit image)
    std::int32_t dataBytes;
};

struct DispsvcServices {
    // A polyline of 2..500 device points.
    int (*drawLine)(int count, const double* points);
    // A polyline walked in the dash pattern.
    int (*drawDashLine)(const DashState* dash, int count, const double* points);
    // A three-point arc: start, middle, end.
    int (*drawCircle)(const double points[6]);
    // Three-point arcs walked in the dash pattern.
    int (*drawDashCircle)(const DashState* dash, int count, const double* circles);
    // The colour of the records that follow (written when it changes).
    int (*setDrawColor)(int colour);
    // The line type of the records that follow.
    int (*setLineStyle)(int style);
    // A line style of the drawing's own styles, with its pattern flag.
    int (*setNewLineStyle)(int style, int patternFlag);
    // The start or end of a bounded group (views, fills) and its value.
    int (*setBoundInfo)(int code, int endFlag, int value);
    // A filled path (FillPath words, whole plot units).
    int (*drawFill)(int count, const std::int32_t* words);
    // The start or end of a bounded group (hatches, notes).
    int (*setBound)(int code, int endFlag);
    // Text records: size {width, height, pitch}, slant and angle in degrees,
    // single- and double-byte texts, the lines of text frames.
    int (*setTextAttr)(const double values[3]);
    int (*setTextSlant)(double degrees);
    int (*setTextAngle)(double degrees);
    int (*drawSBCSText)(const double position[2], int bytes, const char* text);
    int (*drawDBCSText)(const double position[2], int bytes, const char* text);
    int (*drawTextBoxLine)(const double points[4]);
    int (*setLineWeight)(double weight);
    // A raster image as one picture record.
    int (*drawPicture)(const DispsvcPicture* picture);
    // The title-block keyword in text replaced by its value (*length its
    // length); text that is no keyword leaves *length as it was.
    int (*formatKeyword)(std::int32_t* length, char* text);
};
DispsvcServices& SSR_services();
