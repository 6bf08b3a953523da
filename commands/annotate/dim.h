// commands/annotate/dim.h — dimensions: the definition record every
// dimension is built from, the build and its builders by style group, the
// value text, the read-back and rebuild, the split of the dimension line
// around its text, terminators, text leaders and slanted extension lines.
//
// A dimension is an element of type 3015, 3016, 3019, 3020 or 3021 whose
// subtype is its style (1-30) and whose payload is a member list: first its
// value record (type 3009, n reals: the value, the oblique angle, then the
// range, circle or curve positions its class keeps), then the members in
// slot order (store/ann.h, DIMMEMBERS: 0 the dimension line or leader, 1 the
// second part, 2 and 3 the extension lines, 4 the note, 5 and 6 the text
// leader or the curve-end lines, 7 the shoulder). Lines are {nx, ny, c, t0,
// t1}, arcs {cx, cy, r, a0, a1}; the point of parameter t of a line is
// c n + t (ny, -nx). Text angles are in tenths of a degree.
//
// The settings are DIMSETTINGS (store/adim.h); while DimensionQuiet is set
// (host exchange rebuilds) and in a non-interactive run (HostTranslation) no
// message is shown, and while it is set nothing is drawn. Status words: 0
// success, 1 a radius or line that cannot be made, 9 not possible for this
// dimension (also a damaged one), 100 the store is full (or a style without
// builder), 9000 an extension line that cannot be made.
#pragma once

#include <cstdint>

#include "common/types.h"

// --- Records ------------------------------------------------------------------------
// The definition record, 32-bit reals by word: 0-1 the text position T, 2 the
// value, then by style: 1-3, 28-30 P1 (3-4), P2 (5-6), the dimension line's
// normal (7-8), 28-30 a point on the dimension line (9-10); 4 P1, P2; 5, 6
// (new) the measured arc's range (3-4) or (rebuild) the circumference point,
// the centre (5-6), the radius (7); 7 points on the two lines (3-6), the
// range (7-8), the vertex (9-10); 8 the arc's ends (3-6), its centre (7-8);
// 9, 10 the measured point (3-4), the origin (5-6), the direction (7-8); 11,
// 27 a point on the reference line (3-4), its direction (5-6), 27 the shoulder
// positions (7 and 9); 12 the curve positions of the measured points (3-6:
// segment, parameter, segment, parameter) and the measured curve (7: its
// element number in the current model, as a real); 25, 26 the measured arc's
// range (3-4), the centre (5-6), the radius (7), the side flag (8), the
// leader corner (9-10) and its distance from T (11).
inline constexpr int kDefinitionWords = 12;
struct DimensionDefinition {
    float w[kDefinitionWords] = {};
};

// The extra record a builder hands to the store of the dimension: five reals
// (the circle of a leader to a circle, or word 4 the offset of a curve
// dimension).
inline constexpr int kExtraWords = 5;

// The dimensioning command's series state: state 2 while it chains
// dimensions, count the dimensions of the series made so far. Set by the
// dimensioning command; the terminators read it.
struct DimensionChain {
    std::int16_t state = 0;
    std::int16_t count = 0;
};
extern DimensionChain DIMCHAIN;

// Dimension texts are built in buffers of this many characters.
inline constexpr int kDimTextChars = 256;

// The working set of a dimension text: the sections of the text composed
// last (ANN_dim_ComposeText) or cut out of a note (ANN_dim_BracketText modes
// 1 and 3), as 8-bit or 16-bit character codes.
struct DimensionTextParts {
    std::uint16_t primary[kDimTextChars] = {};     // the primary value section, delimiters included
    std::int16_t primaryLength = 0;
    std::uint16_t primaryTol[kDimTextChars] = {};  // the primary tolerance and suffix
    std::int16_t primaryTolLength = 0;
    std::uint16_t dual[kDimTextChars] = {};        // the dual value section
    std::int16_t dualLength = 0;
    std::uint16_t dualTol[kDimTextChars] = {};     // the dual tolerance and suffix
    std::int16_t dualTolLength = 0;
    std::int16_t prefixWidth = 0;   // width of the symbol prefix (the limits pad)
    std::int16_t leadLength = 0;    // the operator's lead text before the first delimiter
    std::int16_t oldPrimaryLength = 0;  // the cut primary section a rebuild replaces (mode 3)
    std::uint16_t note[kDimTextChars] = {};  // the note's text as cut
    std::int16_t noteLength = 0;
    std::int16_t wide = 0;          // 1 when the note holds 16-bit characters
};
extern DimensionTextParts DIMTEXT;

// {precision, form} of a value: form 0 decimal, 1 slash fraction, 2 compact
// fraction (precision the denominator), 3 degrees, minutes and seconds, 4
// decimal degrees.
struct DimensionFormat {
    std::int16_t precision = 0;
    std::int16_t form = 0;
};

// --- Model and build ------------------------------------------------------------------
// kind 1 -> 3016, 2 -> 3015, 3 and 4 -> 3019, 5 -> 3020, 6 -> 3021, else 3015.
std::int16_t ANN_dim_KindToType(std::int16_t kind);
// 3015 -> 2, 3016 -> 1, 3019 -> 3, 3020 -> 5, 3021 -> 6, else 0.
std::int16_t ANN_dim_TypeToKind(std::int16_t type);

// Builds a new dimension (op 1: dim receives it) or rebuilds dim from def and
// DIMMEMBERS (op 9 puts the text at its default place again, other ops keep
// def's text position). A new dimension takes the type of the current kind,
// a rebuild keeps its own. Styles outside 1-30 and 12-24 (style 12 has its
// own builder) give 100 with nothing stored; a failing new dimension leaves
// no element behind. Messages 98 (status 100) and 99 (other failures).
void ANN_dim_Build(std::int16_t op, std::int16_t type, std::int16_t style, DimensionDefinition& def,
                   ElementHandle& dim, Status& status);
// The member in slot: an arc {cx, cy, r, a0, a1} for styles 7 and 8, else
// the line through the points {x1, y1, x2, y2}. An empty slot gets a new
// element of the subtype; an occupied one is rewritten in place (its style
// word 1, its colour word 0). Returns the status.
std::int16_t ANN_dim_StoreMemberGeometry(std::int16_t op, std::int16_t subtype, std::int16_t style,
                                         const float* geometry, ElementHandle& slot, Status& status);
// Slot 1 (subtype 6) of dim: an arc from five reals (arc dimensions), a line
// of five reals (styles 25, 26), else the line through two points, run on
// under the text by its width (not for text placed outside, class 1 of 3). A
// new element joins dim's members. geometry holds five reals in every case
// (a dimension read from a damaged file may take a line for an arc).
void ANN_dim_StoreExtension(const ElementHandle& dim, const float* geometry, Status& status);
// op 1 stores the dimension element of type and style with the occupied
// slots as members and its value record (the value negated in the limits
// form, not for style 7); other ops bring the value record and subtype up to
// date.
void ANN_dim_StoreDimension(std::int16_t op, std::int16_t type, std::int16_t style, const float extra[kExtraWords],
                            const float& value, ElementHandle& dim, Status& status);
// The terminator codes of a build: from the end condition (op 1), else read
// back from the members.
void ANN_dim_TerminatorCodes(std::int16_t op, const ElementHandle& dim, std::int16_t style, std::int16_t& first,
                             std::int16_t& second, Status& status);
// Both codes turn into their outside forms when the dimension line is not
// longer than the flip tolerance.
void ANN_dim_FlipTerminators(std::int16_t op, const ElementHandle& dim, std::int16_t& first, std::int16_t& second,
                             Status& status);
// The ends of a line, arc or curve member (unchanged when it has none).
void ANN_dim_ElementEnds(const ElementHandle& h, float start[2], float end[2]);
// Erases one member from the display (not while quiet).
void ANN_dim_EraseMember(const ElementHandle& h);
// Erases, detaches and deletes the element in slot and empties the slot.
void ANN_dim_DropMember(const ElementHandle& dim, ElementHandle& slot);
void ANN_dim_DropSecondMember(const ElementHandle& dim);

// --- Value text ------------------------------------------------------------------------
// out holds kDimTextChars characters; nothing is written past them, and the
// texts carry no terminator (length says how many characters).
// The value of one section: a length (which 1 primary, 2 dual; nothing for a
// negative value), with add added to it; in the primary or dual unit.
void ANN_dim_FormatValue(std::int16_t which, double value, double add, DimensionFormat format, char* out,
                         std::int16_t& length);
// An angle in degrees.
void ANN_dim_FormatAngle(const float& value, DimensionFormat format, char* out, std::int16_t& length);
// One section: which 1 or 2 the primary or dual value (limits in tolerance
// mode 2), -1 or -2 their tolerance text, 3 the angle; wrapped in the value
// delimiters (code 255) unless a tolerance mode is 2. existing: the text the
// section goes into (a framed value keeps the opener it already has).
void ANN_dim_BuildValuePiece(std::int16_t which, const float& value, DimensionFormat format, char* out,
                             std::int16_t& length, const std::uint16_t* existing, std::int16_t existingCount);
// The primary (1) or dual (2) suffix up to its last non-blank character.
void ANN_dim_AppendSuffix(std::int16_t which, char* out, std::int16_t& length);
// The whole text of a dimension of the style (current kind) with the value;
// the sections also go to DIMTEXT.
void ANN_dim_ComposeText(std::int16_t style, const float& value, char* out, std::int16_t& length);
// A dimension note's text: modes 1 and 3 cut it apart into DIMTEXT (3 keeps
// the primary section's length for the rebuild), modes 2 and 4 rebuild it
// from the sections composed last, keeping the lead text and a "[...]" group.
void ANN_dim_BracketText(std::int16_t mode, const ElementHandle& note);

// --- Builders: lines, arcs and curves -------------------------------------------------
// The note of a dimension from the text record {x, y, value, dx, dy}: new
// (op 1, note receives it) or moved (its angle following the direction
// unless the text is horizontal).
void ANN_dim_StoreTextNote(std::int16_t op, std::int16_t style, const float text[5], ElementHandle& note,
                           Status& status);
// The text angle for a direction (the angle of (-dy, dx), never upside down)
// and the alignment code 0 (900 < angle <= 2700 before the turn) or 4.
void ANN_dim_TextAngle(const float direction[2], std::int16_t& angle, std::int16_t& alignment);
// One extension line from P (pf 0-1) to F (2-3) run on by the overshoot:
// new (op 1; 9000 when P and F coincide) or rewritten (never made for an
// empty slot; kept one tolerance long when P and F coincide).
void ANN_dim_ExtensionLine(std::int16_t op, std::int16_t subtype, const float pf[4], ElementHandle& slot,
                           Status& status);
// Both extension lines (subtypes 2 and 3); a new one that cannot be made is
// tried once more with its F moved off P along vector (styles 7 and 8:
// diagonally); 9000 when that fails too.
void ANN_dim_ExtensionLines(std::int16_t op, std::int16_t style, const float p1[2], const float p2[2],
                            const float f1[2], const float f2[2], const float vector[2], ElementHandle& slot2,
                            ElementHandle& slot3, Status& status);
void ANN_dim_BuildLinear(std::int16_t op, std::int16_t style, std::int16_t horizontal, const ElementHandle& dim,
                         DimensionDefinition& def, Status& status);
void ANN_dim_BuildAligned(std::int16_t op, std::int16_t style, std::int16_t horizontal, DimensionDefinition& def,
                          Status& status);
void ANN_dim_BuildRadial(std::int16_t op, std::int16_t style, std::int16_t horizontal, DimensionDefinition& def,
                         Status& status);
void ANN_dim_BuildAngular(std::int16_t op, std::int16_t style, std::int16_t horizontal, std::int16_t is3016,
                          DimensionDefinition& def, Status& status);
// Style 12 along a curve: op 1 new (dim receives it), 2 rebuild from the
// members and the value record.
void ANN_dim_BuildCurveDimension(std::int16_t op, ElementHandle& dim, DimensionDefinition& def, Status& status);

// --- Builders: projections and leaders ---------------------------------------------------
void ANN_dim_BuildProjected(std::int16_t op, std::int16_t style, std::int16_t horizontal, std::int16_t class1,
                            DimensionDefinition& def, Status& status);
void ANN_dim_BuildPerpendicular(std::int16_t op, std::int16_t style, std::int16_t horizontal,
                                DimensionDefinition& def, Status& status);
void ANN_dim_BuildCircleLeader(std::int16_t op, std::int16_t style, DimensionDefinition& def,
                               float extra[kExtraWords], Status& status);
void ANN_dim_BuildShoulderLeader(std::int16_t op, std::int16_t style, DimensionDefinition& def, Status& status);

// --- Read-back, rebuild and the finishing steps ----------------------------------------
// Reads dim back into def and DIMMEMBERS (type and style its own). status 9
// for a damaged dimension: a member its style needs missing, a value record
// shorter than its class keeps, a note payload under 9 dwords, a style
// outside 1-30, a curve copy naming no live curve, a value that is not
// finite; 2 for an element that is no dimension.
void ANN_dim_ReadDefinition(const ElementHandle& dim, std::int16_t& type, std::int16_t& style,
                            DimensionDefinition& def, Status& status);
// Rebuilds dim with its text at point (mode 8: point receives the text
// position and the text stays); old receives the text position it had. The
// build op is 9 for mode 3, else mode + 1. A damaged dimension is left as it
// is with status 9 (message 99).
void ANN_dim_Rebuild(std::int16_t mode, const ElementHandle& dim, float point[2], float old[2], Status& status);
// Splits the dimension line (or arc, or curve) around the text box.
void ANN_dim_SplitAroundText(std::int16_t op, const ElementHandle& dim, Status& status);
// The second part reaching a text placed outside the dimension line.
void ANN_dim_ExtendToText(std::int16_t op, const ElementHandle& dim, Status& status);
// Writes the terminator codes first and second onto the line members.
void ANN_dim_ApplyTerminators(std::int16_t op, const ElementHandle& dim, std::int16_t first, std::int16_t second,
                              Status& status);
// The terminator of a leader to a circle.
void ANN_dim_SetLeaderTerminator(std::int16_t op, const ElementHandle& dim, std::int16_t code, Status& status);
// Slants the extension lines of a plain linear dimension by angle degrees
// (-89 to kObliqueLimit; op 2 also puts the text at the middle);
// outAngle receives the slant they had. 9 otherwise (while quiet the angle
// is kept without a slant, status 0).
void ANN_dim_SlantExtensionLines(std::int16_t op, const ElementHandle& dim, const float& angle, float& outAngle,
                                 Status& status);
// Text leaders, record {T (0-1), S (2-3), first and second angle (4-5,
// radians)}: mode 1 places one (record words 2-3 hand in the two angles;
// they receive S and words 4-5 the angles used), 2 removes it (the record
// receives it), 3 builds one from the record, 4 drops it, 5 turns its second
// segment over at the knee. 9 when the mode does not fit.
void ANN_dim_TextLeader(std::int16_t mode, const ElementHandle& dim, float record[6], Status& status);
// The two leader segments (slots 5 and 6); alignment receives 4 - the
// alignment code of the second segment.
void ANN_dim_BuildTextLeader(const ElementHandle& dim, const float record[6], std::int16_t& alignment,
                             Status& status);
// The text box of a note: half extents w and h, its position, character
// height H and placement values p, q, r (all 0 for a note that cannot be
// read).
void ANN_dim_TextExtents(const ElementHandle& note, float& w, float& h, float position[2], float& H, float& p,
                         float& q, float& r);

// --- Host exchange ------------------------------------------------------------------------
// A dimension the host import stored whole (its members in place): its
// geometry rebuilt around the text where it stands (ANN_dim_Rebuild mode 1 at
// the note's position), and its value text composed again and spliced into
// its note (ANN_dim_BracketText 3, ANN_dim_ComposeText, ANN_dim_BracketText
// 4). mode, a and b are the caller's and not read.
void ANN_dim_RegenerateGeometry(std::int16_t mode, const ElementHandle& dim, Status& status);
void ANN_dim_RegenerateText(std::int16_t mode, const ElementHandle& dim, std::int16_t a, std::int16_t b,
                            Status& status);

// Forgets DIMTEXT and DIMCHAIN (tests).
void ANN_dim_Reset();

// --- Input of the dimensioning command (dim_input.cpp) ---------------------------------------
// The kind words beside the current kind (DIMSETTINGS.kind): the kind the
// operator was last told about and the kind last set through a kind event.
struct DimensionKindWords {
    std::int16_t announced = 2;
    std::int16_t lastSet = 2;
};
extern DimensionKindWords DIMKIND;
// The radius of the arc member of the angle or arc dimension indicated last
// (ANN_dim_PickPoint), on which a new one is stacked.
extern float PickedArcRadius;
// Forgets DIMKIND and PickedArcRadius (tests).
void ANN_dim_ResetInput();

// Kind events put into the event word before ANN_dim_WaitInput: save (the
// announced and last-set kinds become the current one), set (current and
// last-set become the mask argument), restore (both become the announced one).
inline constexpr std::int16_t kDimKindSave = -9999;
inline constexpr std::int16_t kDimKindSet = -7777;
inline constexpr std::int16_t kDimKindRestore = -8888;
// A kind event changes the kind words and returns. Otherwise, with room for
// a dimension in the store, waits for an event of the mask (event receives
// its class) and clears message lines 2 and 3; a kind changed while it
// waited, by anything but a kind event, is announced (message 97 and the
// kind's name) and ends the running option (event 6). Without room: message
// 98 and a wait for a command selection only.
void ANN_dim_WaitInput(std::uint16_t mask, std::int16_t& event);
// The name message of a kind (0 for kind 4, which has none).
std::int16_t ANN_dim_KindNameMessage(std::int16_t kind);
// Resolves the current locator event: h, type the resolved element (a
// dimension when the picked element belongs to one), located, locatedType
// the element under the locator, point the point a dimension takes from it:
// a point element's coordinates, a dimension's text position (the end of
// its measured member for the classes that measure to an end), else the
// event's point. Shows the resolved element's type.
void ANN_dim_PickPoint(ElementHandle& h, std::int16_t type[2], ElementHandle& located, std::int16_t locatedType[2],
                       float point[2]);
// The dimension's line or arc of subtype 1 and its note ({0, 0} when none;
// a later match replaces an earlier one).
void ANN_dim_FindMembers(const ElementHandle& dim, ElementHandle& line, ElementHandle& note);

// Precision pairs {precision, format}. Formats: 0 length decimals (0-8), 1
// slash fraction (1-10000), 2 compact fraction (1-10000), 3 degrees, minutes
// and seconds (0-3), 4 angle decimals (0-8).
// The typed text of the current event as count (1 or 2) precisions into the
// length pair and (second value) the dual pair: status 0; -1 with message 97
// when it holds no valid setting (the pairs keep their values); the number
// reader's status when it reported.
void ANN_dim_ReadPrecision(std::int16_t count, std::int16_t lengthPair[2], std::int16_t dualPair[2],
                           Status& status);
// The same for the angle pair (its first value only).
void ANN_dim_ReadAnglePrecision(std::int16_t count, std::int16_t anglePair[2], Status& status);
// The separator of the two values of a typed precision pair.
inline constexpr char kPrecisionSeparator = ',';
// Takes the format marks off a typed precision text (length characters of
// text, both changed in place): '\' 2 and '/' 1 for lengths, '-' 1 for
// lengths and 3 for angles (kind 1 length, 2 angle; angles take only '-');
// with count 2 a second value after kPrecisionSeparator, with its own mark.
// format1, format2 start as 0 (lengths) or 4 (angles); found = the values the
// text holds (0 for an empty text).
void ANN_dim_SplitPrecisionText(std::int16_t count, std::int16_t kind, std::int32_t& length, std::uint8_t* text,
                                std::int16_t& format1, std::int16_t& format2, std::int16_t& found);
// status 0 when count values are valid for their formats, else -1.
void ANN_dim_CheckPrecision(std::int16_t count, std::int16_t format1, std::int16_t value1, std::int16_t format2,
                            std::int16_t value2, Status& status);
// Message m with the pair as its one 20-character text parameter (count 1;
// any other count shows nothing); buffer receives the parameter.
void ANN_dim_ShowSetting(std::int16_t message, std::int16_t count, const std::int16_t pair[2], char buffer[20]);
// The pair as text: the format's mark ('/' 1, '\' 2, either twice for a
// width above 10, '-' 3) and the precision; length = its characters (out
// holds at least 20).
void ANN_dim_FormatPrecision(std::int16_t width, const std::int16_t pair[2], std::int16_t unused, char* out,
                             std::int16_t& length);
// The current container's placement {tx, ty, cos, sin, scale} (identity in
// a sub-container) and its scale. A scale that is 0 or not a number (a
// damaged drawing) counts as 1, said once on the status window with the
// container's number.
void ANN_dim_GetPlacement(float placement[5]);
void ANN_dim_PlacementScale(float& scale);
float ANN_dim_PointDistance(const float p[2], const float q[2]);

// --- Part changes of a dimension (dim_change.cpp) ----------------------------------------------
// Changes one part of dim (its members by slot, collected here), erasing it
// first and drawing it again: 1 the extension line nearer point shown or
// hidden (attribute word 5 between 0 and 127); 2 its attribute word 6
// becomes aux[0] (the old value to aux[1]); 3 the terminator of the end
// nearer point (fixed ends for some styles) becomes aux[0] (old to aux[1]);
// 5 the extension lines slanted by point[0] degrees (the old slant to
// aux[1], rounded); 7 both terminators between their inside and outside
// forms; 8 the text height becomes point[0] (the old one to point[1]); 9 the
// first end of the dimension line moved to the foot of point on it; 10 the
// text to the middle of the dimension line or arc. Status 0 done; 9 refused
// (another code, a part the dimension does not have, a degenerate line);
// else the status of the rebuild.
void ANN_dim_ChangePart(std::int16_t code, const ElementHandle& dim, float point[2], std::int16_t aux[2],
                        Status& status);
// Draws dim with its members.
void ANN_dim_Redraw(const ElementHandle& dim);
// The inside and outside forms of a terminator code exchanged (1-2, 9-10,
// 11-12, 17-18; others stay).
std::int16_t ANN_dim_FlipTerminatorForm(std::int16_t code);

// --- The dimensioning command (cmd15.cpp) ----------------------------------------------------
// Command 15: saves the kind (the announced and last-set kinds become the
// current one), works in the model of the display list's element 8 when a
// display list is in use, sets TypedTextMode, selects message section 15,
// pushes the chain-scan state, runs the option menu and pops the state
// again. status is 1 on return.
void ANN_cmd_F15Dimension(std::int16_t& status);
// The same top in the form of the session's command table (the function
// keys and picks reach it through the toolkit's listeners).
void ANN_cmd_RunF15(std::int16_t& status, std::int32_t mode);
// The option menu (message 1, rows 1-13): runs DIMSETTINGS.currentOption
// until an option ends with a command selection. A function key makes its
// row the next option, keeping a placement or change option (1-10) as the
// previous one, to which the settings option (13) returns; no data after
// option 11 or 12 runs the other of the two; any other value than 1-13
// becomes 1.
void ANN_dim_Menu();
// Option 10: an indicated dimension goes to the modify step under its own
// kind; no data with dimensions selected rebuilds each of them in place
// (its text where it stands) and clears the selection. event receives the
// class of the event that ended the option.
void ANN_dim_ChangePicked(std::int16_t& event);
// Options 11 (mode 1, show) and 12 (mode 0, hide): every dimension of the
// current container with its members; then a wait for no data, a function
// key or a command selection (event). Other modes do nothing.
void ANN_dim_ShowAll(std::int16_t mode, std::int16_t& event);
// Options 1 and 2 (which 1 along the container's x axis, 2 along its y
// axis): two points, a point and a line's end, two lines' ends or a line and
// a circle, singly or in a series (menu 24: single, baseline at an offset,
// chain, without extension lines); no data first: the line variant from a
// point or the container's origin. Option 3: two points, or a line's ends
// or its direction with two points. Option 4: the distance between two
// points, lines, circles or curves. Option 9: the length of a line. Each
// leaves in event the event that ended it.
void ANN_dim_PlaceLinear(std::int16_t which, std::int16_t& event);
void ANN_dim_PlacePoints(std::int16_t& event);
void ANN_dim_PlaceDistance(std::int16_t& event);
void ANN_dim_PlaceLength(std::int16_t& event);
// The baseline offset of options 1 and 2 back to its start value (tests).
void ANN_dim_ResetLinear();
// Options 5 (which 1, radius) and 6 (2, diameter) of a circle or arc;
// option 7, the angle between two lines; option 8, the angle or length of an
// arc (its ends or two points carried onto it) or the length of a curve
// (whole, or between two points carried onto it).
// A text position indicated on an angle or arc dimension stacks the new one
// at that dimension's arc radius from its vertex.
void ANN_dim_PlaceCircle(std::int16_t which, std::int16_t& event);
void ANN_dim_PlaceAngle(std::int16_t& event);
void ANN_dim_PlaceArc(std::int16_t& event);
// Option 13, the settings: the settings menu (16: text height, end
// condition, overshoot, symbol spacing, symbol, gap code), the dual
// precision typed, and the cells of a sample of notes drawn in the temporary
// window (dual unit, tolerance modes, values, texts, precisions). Text
// height and overshoot go into the defaults record too. The sample's notes
// are pending and rolled back at the end. event: 5 (the menu returns to the
// previous option) or 6.
void ANN_dim_Settings(std::int16_t& event);

// A cell of the sample: side 0 the primary value, 1 the dual one; band 1-5
// (0 no cell); its column and line; field kind 1 (changed when indicated),
// 2 real, 3 text, 4 precision; the byte offset of its 16-character field in
// the note's text.
struct SettingsCell {
    std::int16_t side = 0, band = 0, column = 0, line = 0, kind = 0, textOffset = 0;
};
inline constexpr int kSampleNotes = 40;
struct SampleNote {
    ElementHandle note{};
    SettingsCell cell{};
};
// The sample while option 13 runs: its notes with their cells and the
// temporary window's id (0 none); active while it exists.
struct DimensionSettingsSample {
    bool active = false;
    std::int32_t window = 0;
    std::int16_t count = 0;
    SampleNote notes[kSampleNotes];
};
extern DimensionSettingsSample DIMSAMPLE;
void ANN_dim_ResetSettingsSample();
// op 1: builds the sample as pending notes of the current container, draws
// it and marks the current values. Status 5 with message 98 when a note
// cannot be stored (the notes stored stay pending).
void ANN_dim_SettingsSample(std::int32_t window, std::int16_t op, Status& status);
// op 1: the cell of an indicated sample note from its position (a note not
// of the sample is no cell); a cell of bands 1 and 2 sets its value at once
// and updates the marks and the lines shown. Returns the field kind (0 no
// cell). op 2: stores the typed value (kind 2 value, 3 the 16 characters of
// text, 4 the pair) into the setting and the cell's note; status 1 when the
// cell or the value does not fit. op 3: forgets the cell.
std::int16_t ANN_dim_SettingsPick(std::int16_t op, const ElementHandle& note, const char* text, float value,
                                  const std::int16_t* pair, SettingsCell& cell, Status& status);

// --- The modify step (dim_modify.cpp) ----------------------------------------------------------
// The modify step of a dimension just placed (mode 1) or picked (mode 2;
// higher modes leave the menus as they are). event holds on entry the
// caller's message, shown in every pass, and receives the event that ended
// the step: 1 something else indicated, 4 no data (then, unless mode 2, the
// pending elements are hidden), 5 a key of the option's own menu or of
// menu 19, 6 a command selection, 0 the pass ended by menu 19 after a
// change. Within the step: a free position (and in mode 2 an indicated
// point) moves the text there, the dimension indicated itself flips its
// terminators, and the rows of menu 2 change its parts. Only while the
// command's current option is 1-10; otherwise the dimension is unmarked
// and the step returns. A picked dimension without note is erased with its
// members.
void ANN_dim_ModifyStep(std::int16_t mode, const ElementHandle& dim, std::int16_t& event);

// --- Note text changes (dim_text.cpp) -----------------------------------------------------------
// The text typed last in the modify step, which mode 2 of ANN_dim_ChangeText
// appends: length characters of 1 byte (wide 0) or 2 bytes (wide 1, low byte
// first).
struct DimensionTypedText {
    std::uint8_t text[2 * kDimTextChars] = {};
    std::int16_t length = 0;
    std::int16_t wide = 0;
};
extern DimensionTypedText DIMTYPED;
// Forgets the typed text (tests).
void ANN_dim_ResetTyped();

// A dimension note's text parted at its value delimiters (code 255): the
// lead text before the first, the primary section (first to second
// delimiter, both kept), the middle text, the dual section (third to fourth)
// and the tail; with fewer than two delimiters everything is lead text, with
// fewer than four there is no dual section. Codes are 8-bit or 16-bit
// (wide 1) as the note holds them.
struct DimensionNoteParts {
    std::uint16_t lead[kDimTextChars] = {};
    std::uint16_t primary[kDimTextChars] = {};
    std::uint16_t middle[kDimTextChars] = {};
    std::uint16_t dual[kDimTextChars] = {};
    std::uint16_t tail[kDimTextChars] = {};
    std::int16_t leadLength = 0, primaryLength = 0, middleLength = 0, dualLength = 0, tailLength = 0;
    std::int16_t wide = 0;
};
// Mode 1 splits note's text (cut to its limit: 72 characters for an 8-bit
// note of kinds 1 and 5, else 256) into parts; mode 2 joins parts and
// rewrites the note with them. Status 0; 9 for another mode, an element that
// is no note, or a joined text past the limit (the note is left as it
// stands); 100 the store is full (message 98).
void ANN_dim_SplitJoinText(std::int16_t mode, const ElementHandle& note, DimensionNoteParts& parts,
                           Status& status);
// Mode 1 the character height of the dimension's note (0 without note), 3
// the oblique angle of its value record, 4 its value; a positive value of a
// type-3016 dimension measured along its dimension line (styles below 7, 11,
// above 12) is the length of the stored range divided by the container's
// placement scale when the two differ. 0 for another mode.
void ANN_dim_ReadValue(std::int16_t mode, const ElementHandle& dim, float& value);
// Changes the text of dim's note and rebuilds the dimension around it where
// it stands: mode 2 appends DIMTYPED (up to the note's limit; 16-bit notes
// take it as 16-bit codes), mode 3 writes the value anew into the primary
// section (style 7: the angle) with format and into the dual section with
// dual, mode 4 makes the note fixed text (the value delimiters taken out, or
// on types other than 3015 and 3016 turned into markup pairs) and negates
// the value. Status 0; 9 for another mode, a negative value (modes 3 and
// 4), no note, a note without value section (mode 3), nothing that fits
// (mode 2), a typed 16-bit text for an 8-bit note; 100 the store is full;
// else the rebuild's status.
void ANN_dim_ChangeText(std::int16_t mode, const ElementHandle& dim, DimensionFormat format, DimensionFormat dual,
                        Status& status);
