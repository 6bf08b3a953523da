// commands/inquire/services.h — what the inquiry commands ask of the
// construction commands, which lie above this folder: the distance between
// two picked elements, the point of a curve running along a direction, and
// the chord walk of an arc against the graphics window. Set once at start-up
// (apps/kvdraft/wire.cpp); each default answers "not found" so that a
// read-out shows its failure message and a window test finds no chord.
#pragma once

#include <cstdint>

#include "common/types.h"

struct InquireServices {
    // Shortest distance between e1 and e2 picked at pick1, pick2: status 0
    // with the end points; 1 crossing lines (value = the angle, p1 the
    // crossing); 3 not measurable (the default).
    void (*elementDistance)(const ElementHandle& e1, const ElementHandle& e2, const float* pick1,
                            const float* pick2, float& value, float* p1, float* p2, Status& status);
    // The point of curve h whose tangent runs along direction, nearest hint,
    // with its segment (from 1) and parameter: status 0; 1 none (the default).
    void (*curveNormalAt)(const float* direction, const ElementHandle& h, const float* hint, float* point,
                          std::int16_t& segment, float& parameter, Status& status);
    // Walks arc {cx, cy, r, a0, a1} in chords against the window (mode -1:
    // every chord counts as visible): visible = 1 with the visible part in
    // VISIBLEPART (commands/edit/vis.h); untouched when no chord is visible.
    void (*sampleInterval)(const float* arc, Status& visible, int mode);

    // --- The fence of the annotation commands (option 2 of command 23) ---------------
    // The fence's 46-real polygon (header, then 21 vertex slots) and its
    // vertex count; the default is a fence of its own that never takes a point.
    float* (*fencePolygon)();
    std::int16_t (*fenceCount)();
    // Clears the polygon and the count; the curve is not written.
    void (*fenceReset)();
    // The curve element the fence writes into and draws (empty: none).
    void (*fenceAttach)(const ElementHandle& curve);
    // One vertex from the current event of class cls: result 1 added, 2
    // refused (the default); mask the classes to wait with next.
    void (*fenceAddPoint)(std::int16_t cls, std::uint16_t& mask, std::int16_t& result);
    // Drops the last vertex.
    void (*fenceRemoveLastPoint)();
    // Points by input (box echo): status the class of the event that ended it
    // (the default: a command selection).
    void (*fenceInputPoints)(std::uint16_t mask, std::int16_t& boxStatus, std::int16_t& status);
    // Selects inside the closed fence in every shown model.
    void (*fenceSelectInModels)();
    // The next entry of the fence's end list: after the last, {0, 0} and -9999.
    void (*fenceNextSelected)(ElementHandle& element, std::int16_t& end);
};

InquireServices& INQ_services();
// The defaults (tests put them back with this).
InquireServices INQ_services_Defaults();
