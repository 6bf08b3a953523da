// commands/inquire/cmd23.h — command 23, the drawing-list search: its top
// (lists or options), the options menu, the note text search dialogue over
// the routines of txt.h, and the further tools of menu 24 (junction
// markers, turning notes, numbered items of subtype 6).
//
// Menus are the line messages of section 23 and their function keys come
// in the group of the menu's number: 1 the top, 2 the options, 3 back,
// 4 search or replace, 5..12 the search menus, 13 the end of the search,
// 24 the further tools.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/inquire/dlist.h"
#include "common/types.h"
#include "toolkit/list.h"

inline constexpr std::int16_t kFn23Section = 23;
inline constexpr std::int16_t kFn23Command = 23;

// The command top: lists or options until a command selection (status 1).
void INQ_cmd_F23ListSearch(std::int16_t& status, std::int32_t mode);
// The two branches of the top: the event class that ended them (5 a menu
// choice, 6 a command selection, 0 done).
std::int16_t INQ_fn23_Lists();
std::int16_t INQ_fn23_Options();

// --- Note text search (option 3) --------------------------------------------------------
// Runs the search until the operator leaves: 6 when a command selection
// ended it, else 0.
std::int16_t INQ_fn23_TextSearch();
// One event of the search (its class): 0 goes on, 5 menu 13 ended the
// option, 6 a command selection.
std::int16_t INQ_txt_HandleEvent(std::int16_t cls);
// The state lines (search text, replacement, word rule, hits).
void INQ_txt_ShowState();
// Item of the current search menu.
void INQ_txt_MenuChoice(std::int16_t item);
// One event of the replace step: 0 goes on, 6 the store was full and the
// command selection that followed ends the option.
std::int16_t INQ_txt_ReplaceStep(std::int16_t cls);
// Replaces every shown hit not yet handled: 0, or 6 as above.
std::int16_t INQ_txt_ReplaceAllShown();
// The current hit marked (the one before unmarked) with its message.
void INQ_txt_ShowHit();
// Every unhandled hit marked.
void INQ_txt_ShowAllHits();
// Every hit unmarked.
void INQ_txt_HideHits();
// The graphics window's view (centre and scale) kept while a search runs.
struct SavedView {
    double centre[2] = {};
    double scale = 0;
    bool saved = false;
};
// Saves the window's view into saved (unless it holds one) and fits the
// view to box {xmin, ymin, xmax, ymax}, the scale kept within least..most.
void INQ_view_SaveAndFit(SavedView& saved, const float box[4], double least, double most);
// Puts a saved view back and forgets it.
void INQ_view_Restore(SavedView& saved);
// A hit's view box is its extents widened by the text height times these;
// the markers of all hits have the text height times the view scale times
// the last one as their radius.
inline constexpr float kHitBoxWidthFactor = 4.0f;
inline constexpr float kHitBoxHeightFactor = 2.0f;
inline constexpr float kHitMarkerFactor = 0.01f;
// The search menu number of the state: 7, 8 while all hits are shown, 2
// less without the whole-word rule, 4 more in property mode.
std::int16_t INQ_txt_MenuNumber();

// --- Offset option (option 1) -------------------------------------------------------
// What the offset option keeps between its halves.
struct OffsetState {
    float R[2] = {};         // the reference point pointed offsets start from
    ElementHandle reference;  // the temporary point shown at R
    float D[2] = {};         // the offset in the container's axes
    float E[2] = {};         // the same in the model's axes
    float typed[2] = {};     // the values typed last
    std::int16_t chosen = 0;       // elements chosen
    std::int16_t layerChosen = 0;  // the offset layer accepted the choice
    int changes = 0;               // offsets taken since the option started
};
extern OffsetState OFFSETSTATE;
// Option 1: 0 (menu 13) or 6 (a command selection or a full store).
std::int16_t INQ_fn23_OffsetOption();
// The choice of the elements: the layer's result or the class that ended it.
std::int16_t INQ_fn23_OffsetPick();
// The offset input: 0 finished (the chosen elements moved), 5 or 6.
std::int16_t INQ_fn23_OffsetInput();

// --- Further tools (option 4, menu 24) ------------------------------------------------
// Menu 24: 5 when menu 3 was chosen, 6 on a command selection.
std::int16_t INQ_fn23_FurtherOptions();
// Item 24/1: 0, 5 or 6 (the event that ended it).
std::int16_t INQ_fn23_JunctionMarkers();

// Marker kinds of a junction run.
inline constexpr std::int16_t kJunctionDetailMarker = 0;
inline constexpr std::int16_t kJunctionCircleMarker = 5;
// Slots of a key table (numbered 1..kJunctionSlots), the entries one holds,
// the home slots keys hash into, and the corner list.
inline constexpr int kJunctionSlots = 500;
inline constexpr int kJunctionEntries = 499;
inline constexpr int kJunctionHome = 497;
inline constexpr int kJunctionCorners = 200;
// Keys: trunc(kJunctionKeyScale * v + kJunctionKeyOffset) within the range,
// else 0 (a key of 0 is stored as 1).
inline constexpr double kJunctionKeyScale = 1.0;
inline constexpr double kJunctionKeyOffset = 0.5;
inline constexpr double kJunctionKeyLow = -32000.0;
inline constexpr double kJunctionKeyHigh = 32000.0;
// A typed radius below the drawing unit times this is ignored.
inline constexpr float kJunctionLeastRadius = 0.01f;

// One key table: slot 0 unused; key 0 marks an empty slot.
struct JunctionKeyTable {
    std::int32_t key[kJunctionSlots + 1] = {};
    std::uint16_t element[kJunctionSlots + 1] = {};
    std::int16_t piece[kJunctionSlots + 1] = {};  // 0 a line, else the payload word of the piece's first point
    int count = 0;
};

// The 16-bit key of v (0 outside the range).
std::int16_t INQ_fn23_QuantiseKey(double v);
// Places markers (mode 0 detail references of id1/id2, 5 circles of radius
// r) where a horizontal or vertical piece of the selection ends on another
// piece: 0 done, 1 done but a table or the corner list was full, 2 the
// detail is not available, else the store's status (100 full). count = the
// markers stored and kept (pending in the current container).
Status INQ_fn23_PlaceJunctionMarkers(std::int16_t mode, std::int16_t& id1, std::int16_t& id2, double r,
                                     std::int16_t& count);
// Item 24/3: 0 after turning, else the class of the event that declined it.
std::int16_t INQ_fn23_TurnNotesConfirm();
// Turns the notes of the current container that read upside down or downwards.
void INQ_fn23_TurnNotes();
// Turns one note when it qualifies: true when it was turned.
bool INQ_fn23_TurnNote(const ElementHandle& h);
// Item 24/4: 0, 5 or 6.
std::int16_t INQ_fn23_SetItemSubtype();

// --- Fence and mark-and-group tool (option 2) ------------------------------------
// Property keys of the three marks (subkey 0, empty text), the link position
// an element is linked at (past the count: appended) and the name of every
// numbered item the tool builds.
inline constexpr std::int16_t kMarkCommonKey = 901;
inline constexpr std::int16_t kMarkFirstKey = 902;
inline constexpr std::int16_t kMarkSecondKey = 903;
inline constexpr std::int16_t kMarkLinkPosition = 32767;
inline constexpr const char* kMarkGroupName = "MARKED GROUP";
struct MarkGroupState {
    ElementHandle fenceCurve;  // the auxiliary curve that shows the fence
    ElementHandle marker;      // the marker point of this run
    float markerAt[2] = {};
    std::int16_t markerFlag = 0;
    std::int16_t rememberedIndex = 0;  // the container kept between runs (its list index)
    ElementHandle remembered;
};
extern MarkGroupState MARKGROUP;
// Option 2: 0 (no room for the fence curve), 5 (menu 3) or 6 (the input ended).
std::int16_t INQ_fn23_FenceOption();
// Closes the fence, selects inside it in every shown model, highlights (1)
// or unhighlights (0) the selection and empties the fence.
void INQ_fn23_CloseFence(std::int16_t flag);
// The mark-and-group tool (menu 27, message section 24); status := 0.
void INQ_fn23_MarkAndGroup(std::int16_t& status);
// Links h to the mark record of key (found or stored): 0, else the store's status.
Status INQ_fn23_SetMark(const ElementHandle& h, std::int16_t key);
bool INQ_fn23_HasMark(const ElementHandle& h, std::int16_t key);
// A numbered item of subtype 6 named kMarkGroupName, numbered after the
// highest, with the selection (or every element of the current container)
// as members: 0, else the store's status (nothing kept, message 22).
Status INQ_fn23_BuildGroup(bool fromSelection);
void INQ_fn23_ResetMarkGroup();

// Forgets the state kept between runs of the command (tests).
void INQ_fn23_Reset();

// --- Drawing lists (the lists branch) -------------------------------------------------
// What the lists branch keeps between runs of the command: the chosen list,
// the pages of its windows, the selected record and the record action.
struct DrawingListState {
    std::int16_t chosen = 0;        // catalogue record of the chosen list, 0 none
    std::string name, description, key;  // the chosen list's
    std::int16_t listPage = 1;      // page of the list of lists
    std::int16_t matchPage = 1;     // page of the match window
    std::int16_t pageCount = 0;     // pages of the window shown
    bool matchShown = false;        // the match window was shown once this search
    int indexRecord = 0;            // the selected index record, 0 none
    std::int16_t keyLength = 0;
    std::string selectedKey;
    DrawingListRecord record;       // the selected data record
    bool selected = false;
    std::int16_t action = 1;        // 1 open the drawing, 2 the record form, 3 related records
    bool redraw = false;
    int rangeFirst = 0, rangeLast = 0;  // the match window's index records
    std::vector<int> related;       // the related records' index records
    std::int32_t window = -1;       // the list window shown, -1 none
    std::int32_t picked = -1;       // the row the last pick chose
    std::vector<CatalogueEntry> catalogue;  // while the list of lists is shown
    std::array<char, 121> row{};    // the row text handed to the list
};
extern DrawingListState DLISTSTATE;
void INQ_fn23_ResetListState();

// The two fixed patterns of the search: the whole list first, and on a
// confirmation without data.
inline constexpr const char* kPatternWholeList = "*";
inline constexpr const char* kPatternNoData = "*";
// Pages of the list of lists: record count times the factor plus the offset.
inline constexpr double kCataloguePageFactor = 1.0 / 30.0;
inline constexpr double kCataloguePageOffset = 29.0 / 30.0;

// The title of the list of lists' window.
inline constexpr const char* kListWindowTitle = "Drawing lists";

// The list of lists (mode 2): 5 a menu choice, 6 a command selection.
std::int16_t INQ_fn23_ShowLists();
// The list window over the catalogue's records (DLISTSTATE.catalogue), at
// the page kept; and the match window over the range found, at page 1 the
// first time in a search, else at the page kept.
void INQ_fn23_OpenListWindow();
void INQ_fn23_OpenMatchList();
// The record action 1..3 (open the drawing, the record form, the related
// records) made current and marked in menu 21; others change nothing.
void INQ_fn23_SelectAction(std::int16_t action);
// The search of the chosen list (mode 1): 5 or 6.
std::int16_t INQ_fn23_SearchList();
// -2 found (one record selected, or one picked from the range shown), -1
// not found, 3 or 5 when the match window ended with a typed text or a menu
// choice (6 a command selection).
std::int16_t INQ_fn23_FindByPattern(const std::string& text);
std::int16_t INQ_fn23_ShowMatches();
// Reads index record k and its data record into the selection: false when
// either cannot be read.
bool INQ_fn23_SelectRecord(int k);
// The actions on the selected record: 0 done, 5 or 6 the event that ended them.
std::int16_t INQ_fn23_OpenSelectedDrawing();
std::int16_t INQ_fn23_EditRecordForm();
std::int16_t INQ_fn23_ListRelated();
// The data records (index records) whose directory, field, identifier and
// number equal the selected record's.
std::vector<int> INQ_fn23_CountRelated();

// The record form's fields (1..11): where each lies in the record, its
// label, and whether it may be changed (3, 5, 6 and 9).
struct RecordFormField {
    const char* label;
    int offset, length;
    bool editable;
};
inline constexpr int kRecordFormFields = 11;
extern const RecordFormField kRecordForm[kRecordFormFields];
// The field's text in the record.
std::string INQ_fn23_FieldText(const DrawingListRecord& r, int field);
// Puts typed text into field 1..11, blank-filled and cut to its length: 0,
// or 76 for a field that may not be changed (the record unchanged).
std::int16_t INQ_fn23_SetField(DrawingListRecord& r, int field, const std::string& text);
// The record form over the selected record: mode 1 builds it (a window of
// the 11 fields, titled with the record's key and description), mode 5
// draws field `field` again after a change.
void INQ_fn23_RecordForm(std::int16_t mode, int field = 0);

// The drawing loader of the open action: 0 opened; 1000 not found, 2010 no
// model can be made, 3000 the drawing cannot be read, 4000 it is reserved or
// locked, 5000 another failure.
std::int16_t INQ_fn23_LoadDrawing(const DrawingListRecord& r);
// The loader's result for a status of the drawing files: of the drawing's
// check (opening 0) or of its opening (1).
std::int16_t INQ_fn23_LoaderResult(int opening, std::int16_t fileStatus);

// Row and pick callbacks of the windows.
std::int32_t INQ_fn23_ListRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t id);
std::int32_t INQ_fn23_MatchRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t id);
std::int32_t INQ_fn23_RelatedRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t id);
std::int32_t INQ_fn23_FormRowText(std::int32_t row, const char*& text, ListRowAttributes& attributes, std::int32_t id);
std::int32_t INQ_fn23_PickListRow(std::int32_t row, std::int16_t* classWord, std::int32_t id);
std::int32_t INQ_fn23_PickMatchRow(std::int32_t row, std::int16_t* classWord, std::int32_t id);
std::int32_t INQ_fn23_PickRelatedRow(std::int32_t row, std::int16_t* classWord, std::int32_t id);
std::int32_t INQ_fn23_PickFormRow(std::int32_t row, std::int16_t* classWord, std::int32_t id);
