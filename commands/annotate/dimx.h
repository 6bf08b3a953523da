// commands/annotate/dimx.h — what the dimension modules share among
// themselves: checked payload access, attribute words, member slots, the
// classes of the current kind, messages and drawing under the quiet rules.
// Internal to commands/annotate.
#pragma once

#include <cmath>
#include <cstdint>

#include "commands/annotate/dim.h"
#include "common/types.h"
#include "store/ann.h"

namespace dimx {

inline ElementHandle* slots() { return DIMMEMBERS.slots; }
inline bool occupied(int i) { return DIMMEMBERS.slots[i].number != 0; }

struct Info {
    std::int16_t type = 0, subtype = 0, len = 0;
};
Info info(const ElementHandle& h);
// n finite reals of h's payload from dword off; false (out untouched) when
// the payload does not hold them or one is not finite.
bool reals(const ElementHandle& h, int off, int n, float* out);
// Writes n reals at dword off when the payload holds them and all are
// finite; false (nothing written) otherwise.
bool write(const ElementHandle& h, int off, int n, const float* v);
// A line (type 2) or arc (type 3) member's five reals.
bool line(const ElementHandle& h, float l[5]);
bool arc(const ElementHandle& h, float a[5]);
// Attribute word i (0-19) of h, and writing it.
std::int16_t attr(const ElementHandle& h, int i);
void setAttr(const ElementHandle& h, int i, std::int16_t v);
// Terminator codes (attribute words 6 and 7).
void setCodes(const ElementHandle& h, std::int16_t first, std::int16_t second);

// The value record's n reals (0 past its end); its length in reals.
void value(const ElementHandle& dim, int n, float* out);
int valueLength(const ElementHandle& dim);
// Writes n reals at off of the value record (only within it, finite).
bool writeValue(const ElementHandle& dim, int off, int n, const float* v);

// The dimension type of the current kind and its classes for a style.
std::int16_t currentType();
std::int16_t class1(std::int16_t style);
std::int16_t class2(std::int16_t style);
std::int16_t class3(std::int16_t style);
std::int16_t class4(std::int16_t style);
std::int16_t class5(std::int16_t style);

// Quiet: host exchange rebuilds (no drawing, no message, window scale 1).
bool quiet();
// No message: quiet or a non-interactive run.
bool silent();
void message(std::int16_t n);
// Message 98 for status 100, else 99, unless silent.
void failure(Status status);
void erase(const ElementHandle& h);
void draw(const ElementHandle& dim);
// Drawing unit x window scale (1 while quiet or without a window).
double offsetUnit();

// Adds h to dim's members (behind the others); nothing for an empty dim.
// An element that cannot be added is deleted and h emptied (status 100).
void addMember(const ElementHandle& dim, ElementHandle& h, Status& status);
// Stores a new line of five reals with the request {2, subtype, visible,
// style, 0, colour, word 6, word 7}.
void storeLine(std::int16_t subtype, const float l[5], std::int16_t style, std::int16_t colour, std::int16_t w6,
               std::int16_t w7, ElementHandle& h, Status& status);
// A curve copy (type 15 subtype 2).
bool isPiece(const ElementHandle& h);
// Deletes an element (a curve copy with its spline data).
void deleteElement(const ElementHandle& h);
// Removes everything a new dimension made: the element with its members and
// value record, and whatever stands in a slot; dim and the slots are emptied.
void discardNew(ElementHandle& dim);
// The ends and unit end tangents of a line, arc or curve member (a curve
// copy's ends lie its offset to the left of the curve); false when it has none.
bool ends(const ElementHandle& h, float s[2], float e[2], float ts[2], float te[2]);

// Points and vectors in doubles.
inline double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }
inline double dist(const float* a, const float* b) {
    return std::hypot(double{a[0]} - b[0], double{a[1]} - b[1]);
}
inline bool finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}
// The line through p1 and p2: false for coinciding points or values that do
// not fit (line then untouched).
bool lineThrough(const float* p1, const float* p2, float line[5]);
// The ends of a line.
void lineEnds(const float l[5], float s[2], float e[2]);
// The crossing of two lines (false when parallel).
bool cross(const float* a, const float* b, float p[2]);
// A real angle reduced into [0, 2 pi); false when it is not finite.
bool reduce(double& a);

// The dimension a build works on (empty while a new one is made, before it
// is stored): the builders add the members they make to it.
ElementHandle building();
class Building {
public:
    explicit Building(const ElementHandle& dim);
    ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

private:
    ElementHandle saved_;
};

// Makes the current kind that of dim's type for the lifetime of the guard,
// so that every class lookup of a rebuild reads the dimension's own type.
class KindOfDimension {
public:
    explicit KindOfDimension(std::int16_t type);
    ~KindOfDimension();
    KindOfDimension(const KindOfDimension&) = delete;
    KindOfDimension& operator=(const KindOfDimension&) = delete;

private:
    std::int16_t saved_;
};

}  // namespace dimx
