// hostx/imp.h — the import of host transfer files: each member becomes a
// drawing of the drawing store. The member is read into the record buffer
// (hostx/rec.h), its body header and view table give the containers and
// views, and the records are walked in passes (0: drawing data, names and
// properties; 1: the elements; 2: items, colours, grid) and handed to the
// reader of their kind. Every reader marks the record it made an element
// from with the element marker, which later records (attribute records,
// group lists, dimension parts, curve parts) use to find it.
//
// Sources: imp.cpp the member loop and storing, imp_struct.cpp structure,
// views, sheet and properties, imp_geom.cpp points, lines, arcs, curves and
// composites, imp_group.cpp group lists and attribute records, imp_text.cpp
// notes and texts, imp_data.cpp drawing and display data and fills,
// imp_dim.cpp dimensions with part records, imp_cdim.cpp compact dimensions,
// imp_fit.cpp their texts and text fits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/types.h"
#include "hostx/rec.h"
#include "store/note.h"

// The status a reader returns when the member cannot go on: the member fails
// (message 1025, rollback), the run goes on with the next member.
inline constexpr std::int16_t kHxFatal = 9999;
// The status of a reader that finds its record damaged (a count, offset or
// reference past the record, the body or a table): the member fails too.
inline constexpr std::int16_t kHxDamaged = 9998;
inline bool HX_imp_FailsMember(std::int16_t status) { return status == kHxFatal || status == kHxDamaged; }

// Member states of the log record.
namespace mstate {
inline constexpr std::int16_t stored = 0, records = 1, structure = 2, notStored = 3, volume = 5, skipped = 8;
}

// The exchange log's record of one member.
struct MemberLogRecord {
    char field[8] = {};        // the member's 6-character field, terminated
    std::int16_t fieldLength = 0;
    char target[21] = {};      // the identifier the drawing is stored under
    std::uint32_t bodyWords = 0;
    std::int32_t number = 0;   // the body word count, or the record position of a failure
    std::int32_t elementLimit = 0, heapTop = 0;
    std::int16_t state = 0;
    std::uint16_t warnings = 0;     // warning bits, counted from the most significant
    std::int16_t counters[16] = {};
};

// One pending property: collected in pass 0, stored at the start of pass 1.
struct PendingProperty {
    std::int16_t view = 0, key = 0, count = 0, length = 0;
    std::uint8_t text[512] = {};  // host code
};
inline constexpr int kPendingProperties = 80;

// The sheet frame of the member (sheet record, view class 3).
struct ImportSheet {
    float origin[2] = {}, angle = 0, size = 0, lengths[2] = {}, textHeight = 0;
    std::int16_t formatNumber = 99, secondNumber = 0;
    char formatName[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

// The state of the member being imported. Cleared for each member
// (HX_imp_ClearMember); the readers read and change it.
struct ImportState {
    // Body header and walk.
    // The body length is read as an unsigned 16-bit count: the export writes
    // members of up to 65,535 words.
    std::int32_t bodyLength = 0;
    std::int16_t checkCount = 0, P = 0, N = 0;
    // Element numbers of the containers of view numbers 0..P-1 and of the
    // negative view numbers by slot (entry k for view number -k).
    std::vector<std::uint16_t> views, negative;
    std::int16_t currentView = 0, lastNonNegative = 0, lastNegative = 0;
    bool lastLookupFound = true;
    ImportSheet sheet;
    std::vector<PendingProperty> pending;
    // Group lists.
    std::int32_t nameList = 0;
    std::int16_t nameCount = 0, nameOffset = 0;
    bool groupsToResolve = false;
    // Drawing data.
    std::int16_t lineStyles[18] = {};
    std::int32_t sizeRecord = 0, noteSizeRecord = 0;
    std::uint32_t colours[126] = {};
    bool rolesRead = false, userColoursRead = false;
    std::int16_t colourCount = 125;
    std::vector<std::uint32_t> pendingColours;
    // Display data.
    std::uint16_t order[200] = {};
    std::int16_t orderCount = 0;
    bool hasFills = false;
    // Dimensions: the state kept from one dimension to the next.
    std::int16_t dimType = 3015, dimSubtype = 0, dimMembers = 3, dimClass = 1;
    bool tolText = false, valueOnly = false;
    // The container table was changed (part references).
    bool tableChanged = false;
    // The record walk.
    int pass = 0;
    bool restart = false, needPass2 = false;
    std::int32_t position = 0;        // the record being read
    std::int16_t previousKind = 0;    // the kind of the record read before it
    std::uint16_t lastElement = 0;    // the element the record before made (0 none)
    std::uint16_t lastStyled = 0;     // the element the last class-3 record went to
    std::int16_t skipped = 0;         // records passed over in restart form
    std::int16_t result = 0;          // the member's drawing result
    MemberLogRecord log;
};
extern ImportState IMPSTATE;

// Settings of the import, from the control file (hostx/README.md).
struct ImportOptions {
    bool hostTextSizes = false;  // %IMPOPA 1: texts take the sizes the records carry
    bool restartTest = true;     // %IMPOPB 1 switches the display-list restart off
    bool numbering = false;      // %IMPOPC bit 0: numbered notes are rebuilt
    bool separateNote = false;   // %IMPOPC bit 1: circle labels keep their note apart
    bool ignoreSwitches = false; // host style switches are taken
    bool replace = false;        // %READFLAG 1: a drawing of state 1 may be replaced
    bool askVolume = false;      // %EXPFLAG Y: a full removable drive is asked for
    float scale = 1.0f;          // %IMPSCALE
    float textSize[4] = {3.5f, 0.75f, 0.25f, 1.5f};  // default height and proportions
};
extern ImportOptions IMPOPTIONS;

// The request handed to every reader, in ElementSpec order: type, subtype,
// changed flag (the header's bit 31), class (attribute byte 4), 0, 0, 0, 0.
struct ImportRequest {
    std::int16_t w[8] = {};
};

// --- The member loop (imp.cpp) --------------------------------------------------
// Imports the members of the control file's transfer file; status 0 at a
// normal end, 1 when the run was stopped by a fault.
void HX_imp_ReadDrawing(std::int16_t& status);
// A full drive during the store: answer 2 when the drive (the settings' drive
// field) is not removable; else the operator's Retry (1) or Cancel (0).
void HX_imp_AskVolume(const char* drive, int& answer);
// Clears the per-member state (the drawing-level values of a new member).
void HX_imp_ClearMember();
// Reads the next member the run takes into the record buffer: status 0, 9
// no further member, negative a damaged file, 1 no memory.
void HX_imp_ReadMember(const std::string& native, bool open, std::int16_t& status);
void HX_imp_CloseFile();
// 1 when a kind-10 record asks for the member to be read again (code 203).
int HX_imp_TestRestartCode(std::int32_t position);
// Books a warning: counter k (1..16) and its bit.
void HX_imp_Warn(int k);
// The target identifier: the host identifier, or status -1 after message
// 1013 when that drawing exists and may not be replaced.
void HX_imp_CheckTarget(const char* hostId, char target[21], std::int16_t& status);

// --- Structure (imp_struct.cpp) ---------------------------------------------------
void HX_imp_ReadBodyHeader();
void HX_imp_ReadStructure(std::int16_t& status);
void HX_imp_ReadViewTransform(std::int32_t position, char name[2], float matrix[12], std::int16_t& status);
void HX_imp_ReadGridRecords(std::int32_t position, std::int16_t& status);
void HX_imp_SelectView(std::int16_t view);
void HX_imp_ReadView(std::int32_t position, std::int16_t cls, const ImportRequest& request, float values[5],
                     std::int16_t& status);
void HX_imp_CollectProperty(std::int32_t position, std::int32_t length, std::int16_t view);
void HX_imp_ClearPendingProperties();
void HX_imp_StorePendingProperties(std::int16_t& status);
// Writes the sheet frame into the drawing header and the entry's frame mark.
void HX_imp_SetSheetFrame(std::uint8_t* entry);
// Stores a new element into the current container with exact attributes:
// the request's type, subtype, changed flag and class, colour and the two
// attribute bytes as given (the store's defaults are not taken).
void HX_imp_StoreElement(const ImportRequest& request, int n, const std::uint32_t* data, ElementHandle& h,
                         std::int16_t& status);

// --- Geometry (imp_geom.cpp) ---------------------------------------------------------
void HX_imp_ReadPointRecord(std::int32_t& position, const ImportRequest& request, std::int16_t view,
                            std::int32_t length, std::int16_t& status);
void HX_imp_ReadCompositeCurve(std::int32_t position, const ImportRequest& request, std::int16_t& status);
void HX_imp_ReadGroupInstance(std::int32_t position, const ImportRequest& request, std::int32_t second,
                              std::int16_t& status);
void HX_imp_ReadPartReference(std::int32_t position, const ImportRequest& request, std::int32_t second,
                              std::int16_t& status);
void HX_imp_StoreReferenceLabel(std::int32_t first, const ElementHandle& reference, std::int32_t second,
                                ElementHandle& label, std::int16_t& status);
void HX_imp_ReadLine(std::int32_t position, std::int32_t length, const ImportRequest& request, std::int16_t& status);
void HX_imp_ReadArc(std::int32_t position, const ImportRequest& request, std::int16_t& status);
void HX_imp_ReadConic(std::int32_t position, const ImportRequest& request, std::int16_t& status);
void HX_imp_ReadCurveRecord(std::int32_t position, const ImportRequest& request, std::int16_t& status);
void HX_imp_ReadSegmentCurve(std::int32_t position, std::int32_t length, const ImportRequest& request,
                             ElementHandle& h, std::int16_t& status);
// The arc corrections of the import: angles of an arc record made sound.
void HX_imp_CorrectArc(float arc[5]);

// --- Groups and attribute records (imp_group.cpp) ------------------------------------
void HX_imp_ReadGroupList(int pass, std::int32_t position, std::int32_t length, std::int16_t view,
                          std::int16_t& status);
void HX_imp_StoreNumberedItem(std::int16_t number, std::int16_t subtype, std::int32_t position, std::int16_t& status);
void HX_imp_FindItemName(std::int16_t number, char name[20]);
void HX_imp_ResolveGroups(std::int16_t& status);
void HX_imp_ApplyGroupColour(std::int32_t position, std::int16_t& status);
void HX_imp_FillNumberedItem(std::int32_t position, const ElementHandle& item, std::int16_t& status);
void HX_imp_ReadAttributeRecord(std::int32_t position, std::int32_t length, std::int16_t cls, std::int16_t view,
                                std::uint16_t element, std::int16_t& status);
// 0; 1 the element is not in the work model; else the store's status.
std::int16_t HX_imp_SetKeyedValue(const ElementHandle& h, int occurrence, std::uint16_t key, int count,
                                  const std::uint32_t* values);

// --- Notes and texts (imp_text.cpp) ---------------------------------------------------
// A text-size record and style values in the note workspace layout.
struct TextWorkspace {
    std::uint32_t style[kNoteStyleValues] = {};
};
void HX_imp_ReadText(std::int32_t position, std::int32_t length, const ImportRequest& request, std::int16_t& status);
void HX_imp_ReadPlainNote(std::int32_t position, std::int32_t length, const ImportRequest& request,
                          ElementHandle& note, std::int16_t& status);
void HX_imp_ReadAnnotation(std::int32_t position, std::int32_t length, const ImportRequest& request,
                           std::int16_t& status);
void HX_imp_ReadNoteRecord(std::int32_t position, std::int32_t length, const ImportRequest& request,
                           std::int16_t& status);
void HX_imp_ReadNoteStyled(std::int32_t position, std::int32_t length, const ImportRequest& request,
                           std::int16_t& status);
void HX_imp_ReadNoteSized(std::int32_t position, std::int32_t length, const ImportRequest& request,
                          std::int16_t& status);
void HX_imp_ReadSpanText(std::int32_t position, std::int32_t length, const ImportRequest& request,
                         std::int16_t& status);
// mode 0 (note mode 1) or 1 (note mode 5); typesub {1000, subtype} or {3018,
// subtype}; points[6] as the subtype needs them. The element made in h.
void HX_imp_StoreNoteText(int mode, const std::int16_t typesub[2], const float points[6], TextWorkspace& ws,
                          std::int32_t length, const std::uint8_t* text, ElementHandle& h, std::int16_t& status);
// Trims the text; status 10 when at most one blank is left.
void HX_imp_CheckText(std::int32_t& length, std::uint8_t* text, std::int16_t& status);
void HX_imp_TrimLabel(std::int32_t& length, const std::uint8_t* text);
// The length of the longest line of the text.
std::int32_t HX_imp_MeasureLabel(std::int32_t length, const std::uint8_t* text);
void HX_imp_TextSizeDefault(TextWorkspace& ws);
void HX_imp_TextSizeFrom(float height, TextWorkspace& ws);
// The size choice of the readers: defaults, or the drawing's text height
// and (own > threshold) the record's own height.
void HX_imp_ChooseTextSize(float own, TextWorkspace& ws);
// Takes the style word into the workspace (angle, fields).
void HX_imp_TakeStyleWord(std::uint32_t word, TextWorkspace& ws);
void HX_imp_SetAnnotationFlag(const ElementHandle& h, std::int16_t changed);
// Converts n host words at payload word `from` of the record into text
// (PC code); the result is cut at `limit` words. wide = a two-byte text.
void HX_imp_RecordText(std::int32_t position, int from, int n, std::vector<std::uint8_t>& text, std::int16_t& wide);

// --- Drawing data, display data, fills (imp_data.cpp) --------------------------------------
void HX_imp_ReadDrawingData(int pass, std::int32_t position, std::int32_t length, const ImportRequest& request,
                            std::int16_t& status);
void HX_imp_ReadDisplayData(std::int32_t position, std::int32_t length, const ImportRequest& request,
                            std::int16_t& status);
void HX_imp_ReadFill(std::int32_t position, std::int32_t length, const ImportRequest& request, std::int16_t& status);

// --- Dimensions with part records (imp_dim.cpp) ---------------------------------------------
void HX_imp_ReadDimension(std::int32_t& position, std::int32_t length, const ImportRequest& request,
                          std::int16_t& status);
void HX_imp_DimensionType(std::int16_t form, std::int32_t position, std::int16_t kind, std::int16_t& status);
// A host terminator code as this system's, by the member's release minor
// number (HostReleaseMinor): below 120 codes 0-6 stay, 9-13 become 1 (odd)
// or 2 (even), 14 becomes 3, all others 0; from 120 on codes from 128 lose
// 128, codes 4, 8, 16, 19-30 and above 32 become 0, the rest stay.
std::int16_t HX_imp_MapTerminator(std::int16_t code);
// The attribute words a dimension part is stored with: 0 type, 1 role, 2
// changed flag, 3 placement form, 5 colour, 6 and 7 the terminators.
struct DimensionPartRequest {
    std::int16_t w[10] = {};
};
// One part record (its header ph) of the dimension dim; textPoint the
// head's text point.
void HX_imp_ReadDimensionPart(std::int32_t position, const HostRecordHeader& ph, DimensionPartRequest pr,
                              const ElementHandle& dim, const float textPoint[2], std::int16_t& status);
// The text block of a part from payload word offset: a note at the text
// point, added to the dimension's members.
void HX_imp_ReadPartText(std::int32_t position, int offset, const ElementHandle& dim, const float* values, bool arc,
                         const float textPoint[2], ElementHandle& note, std::int16_t& status);
// An extension line shortened to leave its text's box; the line rewritten.
void HX_imp_FitLeaderToText(float v[5], const ElementHandle& note, const ElementHandle& line);
// The lines between a dimension line v (the element line) and its text: by
// the dimension's type and subtype the line is cut back to the text, or
// lines of role 6 join it to the text. Types 3016 and 3020 take the text's
// extent from its box's crossings with the line; a text over the line's
// own range splits it there, the part of role 1 writing its range into the
// value member at index 2.
void HX_imp_StoreLeaderLines(float v[5], const DimensionPartRequest& pr, const ElementHandle& dim,
                             const ElementHandle& note, const ElementHandle& line, std::int16_t& status);
// An arc of role 6 joining a dimension arc to a text beyond its end.
void HX_imp_StoreArcExtension(const float arc[5], const DimensionPartRequest& pr, const ElementHandle& dim,
                              const ElementHandle& note, std::int16_t& status);
// The release minor number of a member whose release record gives level
// (0 none): a level below 2000 is a release of the form "11.0" (1100), whose
// minor number is a tenth of it (110); any other level is of minor 120.
std::int16_t HX_imp_ReleaseMinor(std::int16_t level);
void HX_imp_ReadFreeAnnotation(std::int32_t position, std::int32_t length, const ImportRequest& request,
                               std::int16_t& status);

// --- Compact dimensions (imp_cdim.cpp) and their texts (imp_fit.cpp) --------------------------
void HX_imp_ReadCompactDimension(std::int32_t position, std::int32_t length, const ImportRequest& request,
                                 std::int16_t& status);
std::int16_t HX_imp_DimensionForm(std::int16_t cls, const float* values, const float placement[5]);
// The rebuilt dimension text (before the code conversion in bytes of host
// code) and its control bytes.
struct DimensionText {
    std::vector<std::uint8_t> text;  // PC code
    bool first = false, second = false, negative = false, fixed = false;
    std::int8_t shift = 0;
    bool wide = false;
};
void HX_imp_ParseDimensionText(std::int16_t subtype, const std::uint8_t* host, int words, DimensionText& out);
void HX_imp_TolTextControls(std::vector<std::uint8_t>& text);
// The four box edges (lines) of a stored note, widened by margin.
void HX_imp_TextFrame(const ElementHandle& note, float edges[4][5], float margin);
// Fit codes of one half: start code, end code, placement form.
struct FitCodes {
    std::int16_t start = 0, end = 0, form = 1;
};
int HX_imp_FitTextLine(const float edges[4][5], const float point[2], float T, float L[5], float L2[5],
                       FitCodes& c1, FitCodes& c2);
int HX_imp_FitTextArc(int mode, const float edges[4][5], const float point[2], float T, float arc[5], float arc2[5],
                      FitCodes& c1, FitCodes& c2);
// A half of a dimension line (type 2; an arc, type 3, for subtypes 7 and 8)
// of the role, placement form and codes of c, colour, into slot: 0, 1 for
// subtype 11 and subtypes outside 1..12, else the store's status.
std::int16_t HX_imp_StoreDimensionLine(std::int16_t subtype, std::int16_t role, const FitCodes& c, std::int16_t colour,
                                       const float v[5], ElementHandle& slot);
// An extension line of the role, run on by the extension overshoot, colour
// 127 when hidden.
std::int16_t HX_imp_StoreExtensionLine(std::int16_t role, bool hidden, float line[5], ElementHandle& slot);
// The dimension of a compact record of class cls from its value array V
// (the class's reals converted, lastValue the last payload value, raw the
// payload words, length their count): the note, the halves, the extension
// lines, the annotation and its value member. status 0, 1 (a radius that is
// not positive, a refused subtype) or the store's status.
void HX_imp_BuildDimension(std::int16_t cls, std::vector<float>& V, float lastValue, const std::vector<std::uint32_t>& raw,
                           int length, ElementHandle& dim, std::int16_t& status);
