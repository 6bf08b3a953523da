// commands/inquire/cmd16.h — command 16, the geometry inquiry: its top runs
// one option at a time (1 element read-outs and distances, 2 section
// properties of plane regions, 3 mass properties of bodies) and function
// keys of groups 1 and 4 choose the next one.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"
#include "store/note.h"

// The command's top (command table): status 1 when the command ends.
void INQ_fn16_Command(std::int16_t& status, std::int32_t mode);
// Option 1: elements picked one after the other are read out; a key of
// group 2 measures between the last two. Ends with the status word set to
// the class of the event that ended it (5 a key of another group, 6 a
// command, or what ended a read-out).
void INQ_fn16_InquireElements(std::int16_t& status);
// Measures from the current to the previous element and shows the values
// (distance and its x and y parts, or the crossing and the angle of two
// lines), leaving a temporary line or point in temp. status 0; 1 failure
// (message 47 or 8, the pending elements rolled back).
void INQ_fn16_ShowDistance(const ElementHandle& current, const ElementHandle& previous, const float* currentPoint,
                           const float* previousPoint, const float* placement, ElementHandle& temp,
                           std::int16_t& status);

// The option the top runs next (1 at entry).
std::int16_t INQ_fn16_CurrentOption();

// --- Option 2: plane regions -----------------------------------------------------------
// The result table placed last: its notes, where it starts, the number of
// decimals its values are written with (0..7) and the centroid marker.
struct ResultTable {
    ElementHandle notes[14];
    int count = 0;
    float origin[2] = {};
    std::int16_t decimals = 3;
    ElementHandle marker;
};
extern ResultTable RESULTTABLE;

// The notes of the result tables (options 2 and 3): height and width (the
// settings', else 3 and 2 drawing units), the gap between characters (the
// settings', else a fifth of the width), rows kResultRowFactor heights
// apart, and the style values of such a note.
inline constexpr float kResultRowFactor = 1.5f;
float INQ_res_NoteHeight();
float INQ_res_NoteWidth();
float INQ_res_NoteGap();
void INQ_res_NoteStyle(std::uint32_t style[kNoteStyleValues]);

// Option 2: figures collected, measured and combined until a key of
// another group (status 5) or a command selection (6) ends it.
void INQ_fn16_RegionProperties(std::int16_t& status);
// The results of the composite section, entered with the event that asked
// for them: pages of messages, the result table, the placeholder notes.
// status: the key number that ended it (1 new composite, 4 new figure, 5
// totals, 8 done), 5 a key of another group or 6 a command selection.
void INQ_fn16_ShowRegionResults(std::int16_t& status, std::int16_t cls);
// The 14 results as notes from point down, then moved, laid out in three
// columns, or discarded (key 5); committed at the end.
void INQ_res_PlaceTable(std::int16_t& status, const float* point);
void INQ_res_MoveTable(const float* from, const float* to);
// Notes of subtype 0 reading "**", a placeholder label and fill characters
// take the result of that label, written to their own length.
void INQ_res_FillPlaceholders();
// The same for any table: labels[i] stands for values[i], count of each.
void INQ_res_FillNamedPlaceholders(const char* const* labels, const float* values, int count);

// --- Option 3: bodies --------------------------------------------------------------------
// The 14 body totals and the three principal moments.
inline constexpr int kBodyResults = 17;
// The body result table placed last: its notes, where it starts, and the
// values it shows (written with RESULTTABLE's decimals).
struct BodyTable {
    ElementHandle notes[kBodyResults];
    int count = 0;
    float origin[2] = {};
    float values[kBodyResults] = {};
};
extern BodyTable BODYTABLE;

// Option 3, run under message section 32: bodies defined from a picked
// point of a section and lines of other views, collected, integrated and
// totalled until a key of group 3 number 5 (status 5) or a command
// selection (6) ends it; keys 1 and 2 of groups 1 and 2 restart it with
// a prism or a solid of revolution.
void INQ_fn32_BodyProperties(std::int16_t& status);
// The result: a locator or pick places the table, key 4 fills the
// placeholders; status 1 go on, 5 leave, 6 a command selection.
void INQ_fn32_ShowResults(std::int16_t& status);
// The 17 values as notes from point down, moved, laid out in three
// columns, hidden; discarding the table lowers the body counter.
void INQ_res_PlaceBodyTable(std::int16_t& status, const float* point);
void INQ_res_MoveBodyTable(const float* from, const float* to);
// Placeholder notes "**" + label + fill take the body totals.
void INQ_res_FillBodyPlaceholders();
// One row of the body table: label, separator, value.
std::string INQ_res_BodyTableText(int i);
// A view whose frame is the principal axes at the centroid, stored in the
// current container as E1, E2 .. (the first name not yet used).
void INQ_sol_StoreAxesView();
