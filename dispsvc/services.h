// dispsvc/services.h — what the display service asks of the library around
// it: the drawing records of the plot file (ofi/), which the renderer writes
// while it draws in plot output. The plot file writer stands on the renderer
// (its plot job runs it and reads its colours and settings), so the renderer
// reaches the writers through this table. Set once when the library starts
// (apps/KV410C02/kv410c02.cpp) and in the program (apps/kvdraft/wire.cpp);
// each default writes nothing and answers 1, as a plot file that cannot be
// written does.
#pragma once

struct DashState;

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
};
DispsvcServices& SSR_services();
