// commands/annotate/services.cpp — the failing defaults of what the annotation commands ask of
// the construction commands, and the table that holds them.
#include "commands/annotate/services.h"

#include <cstring>

#include "display/draw.h"

namespace {

// The mode is ignored, so a request for a copy also gets the original's handle back. Callers must
// test status before treating result as a new element.
void notMirrored(std::int16_t, const float*, const ElementHandle& h, ElementHandle& result, Status& status) {
    result = h;
    status = 1;
}

void samePoint(std::int16_t, const float*, const float* in, float* out) {
    out[0] = in[0];
    out[1] = in[1];
}

// Only value and status are written; the two end points keep whatever the caller had in them.
void noDistance(const ElementHandle&, const ElementHandle&, const float*, const float*, float& value, float*, float*,
                Status& status) {
    value = 0;
    status = 3;
}

float noLength(const ElementHandle&, std::int16_t, double, std::int16_t, double) { return -1; }

// Clearing the handle keeps a caller from going on with one left from an earlier copy.
void noCopy(const ElementHandle&, ElementHandle& copy, Status& status) {
    copy = ElementHandle{};
    status = 1;
}

void outside(const float (*)[2], double, double, std::int16_t& inside) { inside = 0; }
void noEntry(const ElementHandle&, std::int16_t) {}
void noRemoval(const ElementHandle&) {}
void noInversion() {}
void noEllipse(const ElementHandle&, float*, Status& status) { status = 1; }

void keepMembers(const ElementHandle&) {}

void drawContainer() {
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
}

std::int16_t findNothing(std::int16_t, std::string& fullName, const std::string&, const std::string&) {
    fullName.clear();
    return 1;
}

std::int16_t noDisplayList(std::int16_t) { return 1; }
// Fills two slots of the table, headerEntry and currentEntry. The size is spelled out because an
// array parameter is only a pointer, so sizeof would give the wrong length.
void zeroEntry(std::uint8_t entry[kDrawingEntryBytes]) { std::memset(entry, 0, kDrawingEntryBytes); }
void keepEntry(const std::uint8_t*) {}
std::int16_t driveReady(int) { return 0; }
std::int16_t directoryFound(const DirectoryLocator&) { return 0; }

std::int16_t groupZero() { return 0; }

}  // namespace

AnnotateServices& ANN_services() {
    // Built on the first call and shared by reference, so an entry replaced by one caller is seen
    // by the rest. The initialisers go by position and must follow the order of the struct's
    // fields: noRemoval and keepMembers have the same signature, so swapping them would still
    // compile.
    static AnnotateServices s{notMirrored, samePoint, noDistance, noLength, noCopy, outside, noEntry, noRemoval, noInversion, noEllipse,
                              keepMembers, drawContainer, findNothing, noDisplayList, zeroEntry, zeroEntry,
                              keepEntry, driveReady, directoryFound, groupZero};
    return s;
}
