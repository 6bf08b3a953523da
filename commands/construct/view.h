// commands/construct/view.h — command 21, the orthographic views: its top
// and option menu, making a view current, hiding and showing views,
// deleting a view and making a view the principal one, and the command's
// data (the names and defaults every option shares).
//
// A view is a container (3005) with its default view element (payload word
// 24, a 2000 placement {tx, ty, cos, sin, scale}), its matrix element (word
// 25, a 3006 frame), the view it was derived from (word 26) and the number
// of views derived from it (word 27; a 14-dword record has neither).
#pragma once

#include <cstdint>

#include "common/types.h"

// The command's data: one line each.
struct ViewCommandData {
    char principal[2];           // the principal view's name (a new drawing's first container)
    char reserved[2];            // a name no view may take
    char parent[2];              // the view new views of methods 2 and 3 are derived from
    char fill;                   // completes a one-character name
    float angles[3];             // method 3's default turning angles (radians)
    float origin[3];             // method 3's default origin in space
    float scale;                 // the default scale of a new view
    float standardScale;         // the default scale of a standard orientation
    float axes[4][9];            // base axes x, y, z by menu 3's row: front, top, side, isometric
    float turns[4];              // the turn about the depth axis by menu 4's row (radians)
    float secondStart[3];        // method 2's start of the second direction when the lines coincide
    std::int16_t classes5[8];    // option 5's scan classes (0 ends the list)
    std::int16_t classes6[8];    // option 6's scan classes
    float startAngle;            // command 22's direction angle at start (radians)
};
extern const ViewCommandData kViewData;

// The command table's entry and the top: always status 1.
void CON_cmd_RunF21(std::int16_t& status, std::int32_t mode);
void CON_cmd_F21Views(std::int16_t& status);

// Options 2, 3 and 4: mode 2 makes a view current, 0 hides one, 1 shows
// one. status = the class of the event that ended it.
void CON_view_Select(std::int16_t mode, std::int16_t& status);
// Option 10: the current view becomes the principal view.
void CON_view_MakePrincipal(std::int16_t& status);
// Option 9: deletes the current view.
void CON_view_Delete(std::int16_t& status);
// Deletes the current container c with its elements: 0 done; 1 refused
// (a protected element or owner, an entry without a record, a failed
// delete). A refusal found by the check deletes nothing.
std::int16_t CON_view_DeleteContents(const ElementHandle& c);

// The derived count of container h (payload word 27; 0 for a 14-dword
// record and for anything that is not a container).
void CON_view_CountDerived(const ElementHandle& h, std::int16_t& count);
// Writes name into h's entry of the container directory; nothing for an
// invalid handle or a container the directory does not list.
void CON_view_SetName(const ElementHandle& h, const char name[2]);
// Clears the protect flag of container h, its default view and its matrix.
void CON_view_ClearProtection(const ElementHandle& h);
// When the new principal's parent word names the old principal, the old
// principal's derived count goes down by one (never below 0).
void CON_view_ReleaseParent(const ElementHandle& oldPrincipal, const ElementHandle& newPrincipal);

// Whether the drawing holds as many views as it can: the directory's count
// and the last listed named-container slot reach the container limit.
bool CON_view_AtLimit();

// Resets the command's state (the option word) for tests.
void CON_view_Reset();
