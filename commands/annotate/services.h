// commands/annotate/services.h — what the annotation commands ask of the
// construction commands, which lie above this folder: the mirror of a
// non-annotation element and of a point, the distance between two elements, a curve's
// length and its copy in the current model, the fence's outline test and end list, the
// inversion of the selection, a conic curve's end lines. Set once at start-up
// (apps/kvdraft/wire.cpp); each entry has a default that does nothing harmful.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"
#include "store/drawing.h"

struct AnnotateServices {
    using Fn = void(std::int16_t mode, const float* placement, const ElementHandle& h, ElementHandle& result,
                    Status& status);
    // Mirrors element h about the placement {tx, ty, cos, sin, scale} whose
    // x axis is the mirror line: mode 0 in place, 1 as a copy (result),
    // -2 and -1 the same for a member of an annotation. The default mirrors
    // nothing (result = h) and answers 1.
    void (*mirrorElement)(std::int16_t mode, const float* placement, const ElementHandle& h, ElementHandle& result,
                          Status& status);
    // Mirrors a point (mode 1) or a direction (mode 2) through the same
    // placement. The default hands the point back unchanged.
    void (*mirrorPoint)(std::int16_t mode, const float* placement, const float* in, float* out);
    // The shortest distance between two picked elements and its end points
    // (status 0); the picks are where they were indicated. The default
    // answers 3 (a pair not handled).
    void (*elementDistance)(const ElementHandle& e1, const ElementHandle& e2, const float* pick1, const float* pick2,
                            float& value, float* p1, float* p2, Status& status);
    // The length of curve h (type 15) from (segment a, parameter a) to
    // (segment b, parameter b), past its end when b comes before a. The
    // default answers -1 (no length).
    float (*curveLength)(const ElementHandle& h, std::int16_t segA, double parA, std::int16_t segB, double parB);
    // A copy of curve h in the current model (the construction copy that a
    // dimension of a curve in another model measures), stored pending:
    // status 0 with copy. The default stores nothing and answers 1.
    void (*curveCopy)(const ElementHandle& h, ElementHandle& copy, Status& status);
    // The fence selection's end list and outline: inside 1 when (x, y) lies
    // inside the outline of 21 vertices (an x of 11111 ends it); the
    // default answers 0.
    void (*fencePointInside)(const float (*vertices)[2], double x, double y, std::int16_t& inside);
    // Adds the entry {h, end} to the fence's end list, next to h's other
    // entries; the default adds nothing.
    void (*fenceAddSelected)(const ElementHandle& h, std::int16_t end);
    // Removes every entry of h; the default removes nothing.
    void (*fenceRemoveSelected)(const ElementHandle& h);
    // Inverts the selection of the selectable elements of the current
    // container; the default changes nothing.
    void (*invertSelection)();
    // The full ellipse {centre, two semi-diameters, 0, 2 pi} (8 reals) of a
    // curve of subtype 1 from its end lines: status 0; the default answers 1.
    void (*curveEndLines)(const ElementHandle& h, float* ellipse, Status& status);
    // Empties the member list of h (each member also forgets h). The
    // default leaves the members as they are.
    void (*detachMembers)(const ElementHandle& h);
    // Draws the whole display again (the default draws the current container).
    void (*refreshAll)();
    // The search along a ';'-separated directory list (mode 0: 0 when an
    // entry exists). The default finds nothing (1).
    std::int16_t (*searchPath)(std::int16_t mode, std::string& fullName, const std::string& list,
                               const std::string& fileName);
    // The drawing files' side of the item list and its library runs. The
    // display list's drawing selection (files/cur.h selectors; 1 when there
    // is no display list, the default); the current header's drawing entry;
    // the current drawing's entry, read and set (the defaults read zeros and
    // set nothing).
    std::int16_t (*selectListedDrawing)(std::int16_t selector);
    void (*headerEntry)(std::uint8_t entry[kDrawingEntryBytes]);
    void (*currentEntry)(std::uint8_t entry[kDrawingEntryBytes]);
    void (*setCurrentEntry)(const std::uint8_t entry[kDrawingEntryBytes]);
    // The checks of the item list's drive and directory: a drive index (0 =
    // A) 0 ready, 1 not; a drawing directory 0, 5 none, else another fault.
    // The defaults answer 0.
    std::int16_t (*checkDrive)(int drive);
    std::int16_t (*checkDirectory)(const DirectoryLocator& where);
    // The current composite number of the composite elements command (the
    // attribute word 3 its attribute menu gives new composites), which key
    // group 8's highlight shows. The default answers 0.
    std::int16_t (*compositeGroup)();
};
AnnotateServices& ANN_services();
