// commands/edit/services.h — what the edit commands ask of the program
// around them: the matrix inversion, the conic shoulder point and the
// circle's window test of the inquiry commands, which stand above this folder. Set once at start-up
// (apps/kvdraft/wire.cpp); the defaults report failure (the matrix is
// singular, there is no shoulder), so a conic then cannot be solved and
// says so, and nothing is written.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/drawing.h"

struct EditServices {
    // Inverts the n x n matrix a (columns one after the other) in place;
    // status 1 when it is singular (a is then left as it was).
    void (*invertMatrix)(double* a, int n, Status& status);
    // The shoulder of a conic span from its end rows {P0, -, w0, P1, -, w2}
    // and {D0, -, w0', D1, -, w2'}: status 0 with the point, 1 none.
    void (*shoulderOfSpan)(const double pos[8], const double der[8], double point[2], Status& status);
    // The visible part of the arc {cx, cy, r, a0, a1} in the graphics window
    // (the inquiry commands' circle test): status 1 with the part in
    // VISIBLEPART (commands/edit/vis.h). The default finds nothing: status
    // untouched.
    void (*circleVisible)(const float circle[5], Status& status);
    // The annotation commands' highlight of the elements of a group (by its
    // attribute) and their show-or-refresh operation; the defaults do nothing.
    void (*highlightGroup)(std::int16_t attribute);
    void (*showOrRefresh)(std::int16_t mode);
    // The drawing files: the catalogue prompt for a drawing (0 when one was
    // chosen into entry), and the load of a stored drawing into a new model
    // of the number (0 with row). The defaults choose nothing and load
    // nothing (status 1).
    std::int16_t (*askDrawing)(std::int16_t mode, std::uint8_t* entry);
    std::int16_t (*loadIntoModel)(std::uint16_t model, std::uint16_t role, std::uint8_t* entry, std::uint16_t& row);
    // A typed drawing identifier composed on top of the 20 characters of
    // prev (0 with the 21 bytes of text), and the check of a drawing and its
    // directory before it is loaded (0 usable). The defaults refuse (1).
    std::int16_t (*composeIdentifier)(const char* prev, char* text);
    std::int16_t (*checkDrawing)(std::uint8_t* entry);
    // The construction commands' deletion of every element of the current
    // container on the chains of the scan state (refused elements stay), and
    // the removal of every member of an element's member list. The defaults
    // do nothing: a detail whose elements stay is not deleted.
    void (*deleteContainerElements)();
    void (*detachMembers)(const ElementHandle& h);
    // The annotation commands' editing transform of a placed copy: h
    // mirrored about the x axis of placement {tx, ty, cos, sin, scale},
    // mode 0 in place (result = h), 1 as a copy; transformDimension for an
    // annotation with members, transformElement for any other element. The
    // defaults change nothing (status 1).
    void (*transformDimension)(std::int16_t mode, const float placement[5], const ElementHandle& h,
                               ElementHandle& result, Status& status);
    void (*transformElement)(std::int16_t mode, const float placement[5], const ElementHandle& h,
                             ElementHandle& result, Status& status);
    // The drawing files' identifier composition: text (typed, 21 bytes at
    // least) composed on top of prev (20 characters) into text; 0, or a
    // negative code with text unchanged. The default refuses (-131).
    std::int16_t (*composeId)(const char* prev, char* text);
    // The current drawing's entry (50 bytes): read and replaced. The
    // defaults read an empty entry and store nothing (status 1).
    void (*getCurrentEntry)(std::uint8_t* entry);
    std::int16_t (*setCurrentEntry)(const std::uint8_t* entry);
    // The drawing files' check of a drawing directory: 0, 5 no directory, 7
    // no directory file, 16 drive not ready, 22 read-only. The default
    // finds none (5).
    std::int16_t (*checkDirectory)(const DirectoryLocator& where);
    // The drawing-file command run from its open-a-drawing state (mode 88)
    // so that the operator opens another drawing as the work drawing: status
    // 3 when the operator ended it without one. The default ends at once (3).
    void (*drawingFileCommand)(std::int16_t& status, std::int32_t mode);
    // The drawing files' directory browser (kind 18: over the file system
    // from the entry's directory), the entry's drive, directory and
    // directory file following the walk; the default shows nothing (1).
    std::int16_t (*catalogueList)(int kind, std::uint8_t* entry);
    // The drawing files' header reset for a new display-list drawing (blank
    // texts, a fresh date stamp, scale 1.0, plot scale factor 1.0). The
    // default leaves the header as it is.
    void (*resetListHeader)();
    // The drawing files' selection of a display-list drawing: 0 the base
    // drawing, -6 remember the selected row, -7 make it current again; 1
    // without a display list (nothing changes). The default answers 1.
    std::int16_t (*selectListedDrawing)(std::int16_t selector);
    // The current drawing header's bytes (the drawing files' header block);
    // the default has none (null).
    const std::uint8_t* (*drawingHeader)();
};

EditServices& EDT_services();
// The defaults (tests put them back with this).
EditServices EDT_services_Defaults();
