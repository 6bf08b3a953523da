// hostx/exp_elem.h — host element records: the dispatch from element types to
// their writers and the writers themselves: points, lines, arcs, curves
// through points, splines, views, instances, composites and numbered items
// (exp_elem.cpp), curves (exp_curve.cpp), notes (exp_note.cpp), dimensions
// with part records (exp_dim.cpp), compact dimensions (exp_cdim.cpp),
// labels (exp_label.cpp) and area fills (exp_fill.cpp), and the style and
// property records behind an element.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"
#include "hostx/rec.h"
#include "store/attr.h"

struct ElementTableFlags {
    std::int16_t style = 0, size = 0, noteSize = 0, byte5 = 0;
};
// A numbered item written: its number, record position and element.
struct WrittenItem {
    std::int16_t number = 0;
    std::int32_t position = 0;
    ElementHandle h;
};
struct ExportState {
    ElementTableFlags flags;
    std::vector<std::uint16_t> positions;  // ElementRecordPositions by element number
    std::int16_t level = 0;                // the current level (view number of records)
    ElementHandle container;               // the container of the current level
    std::int16_t viewIndex = 0;            // its place in the container directory
    std::int32_t viewRecord = 0;           // position of the current level's view record
    std::int32_t matrixRecord = 0;         // and of its transform record
    std::int32_t placementRecord = 0;      // of the placement point of a negative level
    std::vector<WrittenItem> items;        // numbered items of the drawing, in order written
    std::int32_t refused[16] = {};         // refused-element counters
    std::uint16_t warnings = 0;            // warning bits, from the most significant
};
extern ExportState HXEXP;
// The user styles 1..18 met by the exports of the process, in order of use.
extern std::vector<std::int16_t> StyleTable;

inline constexpr float kHxMinLineLength = 1.0e-6f;
inline constexpr std::int16_t kHxNoLength = 10;

void HX_exp_ResetElementState();
// 0 done or nothing to write; kHxBufferFull; any other: not written.
void HX_exp_WriteElement(const ElementHandle& h, int release, std::int16_t& status);
// One record (class 5, kind 15) for each property record linked to the
// element: {key, subkey, text length} and the text in host code, padded with
// host blanks. status 0; 1 a property record of a bad key, subkey or length
// (the records before it stay); the buffer-full status.
void HX_exp_WriteLinkedProperties(const ElementHandle& h, std::int16_t& status);
// The element's secondary record: the code word -41, then one host real for
// each measure entry (key 5006). Nothing without a secondary record.
void HX_exp_WritePropertyRecord(const ElementHandle& h, std::int16_t& status);
std::int16_t HX_exp_StyleForRecord(std::int16_t style);
// The reference slots a member of a numbered item takes in its record.
int HX_exp_CountItemEntries(const ElementHandle& member);

// Factors of the export: a composite line's length is written times the
// line-length factor; a composite segment longer than the model scale times
// the threshold factor is written as a line lengthened by the model scale
// times the extension factor.
inline constexpr float kHxLineLengthFactor = 1.0f;
inline constexpr float kHxSegmentThreshold = 1.0f;
inline constexpr float kHxSegmentExtension = 0.5f;

// An element as the writers see it: handle, attribute record, payload length.
struct HxElement {
    ElementHandle h;
    std::int16_t attr[kAttributeWords] = {};
    std::int16_t len = 0;
    std::int16_t type() const { return attr[0]; }
    std::int16_t subtype() const { return attr[1]; }
    std::int16_t style() const { return attr[3]; }
    std::int16_t changed() const { return attr[2] == 1 ? 1 : 0; }
};
HxElement HX_exp_ReadElement(const ElementHandle& h);
// {changed flag of the element, cls, kind, the current level}.
HostRecordKey HX_exp_Key(const HxElement& e, std::int16_t cls, std::int16_t kind);
// n payload reals from dword offset (zeros past the payload).
std::vector<float> HX_exp_ReadReals(const ElementHandle& h, int n, int offset = 0);
// ElementRecordPositions: the element's record.
void HX_exp_RememberPosition(const ElementHandle& h, std::int32_t position);

// The writers of the simple element types, called by HX_exp_WriteElement.
// status 0 written or nothing to write; kHxNoLength a line of no length
// (nothing written); the buffer-full status of a record write. Each stores
// the position of the record it wrote in ElementRecordPositions.
// Points (type 1): kind 1, class 1 for subtype 2, 2 for subtype 1, else 7
// for style 7 and 0 for the others.
void HX_exp_WritePoint(const HxElement& e, std::int16_t& status);
// Lines (type 2): kind 2, or kind 14 for style 8; arcs and circles (type 3):
// kind 3. position := the record written (0 when none).
void HX_exp_WriteLine(const HxElement& e, std::int16_t& status, std::int32_t& position);
void HX_exp_WriteArc(const HxElement& e, std::int16_t& status, std::int32_t& position);
// Curves through points (type 21): kind 10, code 49; splines (type 25):
// kind 10, code 100. refused names what was refused (a point count the
// payload does not hold); nothing is written then.
void HX_exp_WritePointCurve(const HxElement& e, std::int16_t& status, const char*& refused);
void HX_exp_WriteSpline(const HxElement& e, std::int16_t& status);
// Views (type 2000): kind 5, class 1 for the view of the current level
// (nothing on view number 0), class 0 for any other.
void HX_exp_WriteView(const HxElement& e, std::int16_t& status);
// Group and detail instances (type 2001): kind 1 class 6 and a kind-15
// detail record naming the detail.
void HX_exp_WriteGroupInstance(const HxElement& e, std::int16_t& status);
// Composites (type 2002) by subtype: 0, 1 part references, 3 lines, 4 arcs,
// 5 circles, 6 rectangles, 7 segments; 2 and above 7 write nothing.
void HX_exp_WriteComposite(const HxElement& e, std::int16_t& status);
// Kind 1 class 6 and the detail record of view number 64 {part number,
// second number} of the composite's container-table row; nothing for a row
// outside the table.
void HX_exp_WritePartReference(const HxElement& e, std::int16_t& status);
// Kind 1: class 5 {point, direction times length}; class 4 {point,
// direction, signed length}; class 3 {centre, signed radius}; class 3
// {centre, signed half width, half height}.
void HX_exp_WriteCompositeLine(const HxElement& e, std::int16_t& status);
void HX_exp_WriteCompositeArc(const HxElement& e, std::int16_t& status);
void HX_exp_WriteCompositeCircle(const HxElement& e, std::int16_t& status);
void HX_exp_WriteCompositeRectangle(const HxElement& e, std::int16_t& status);
// A long segment as a lengthened line (kind 2 class 1) with its trailer,
// then always kind 14 class 1 {direction, point reached}.
void HX_exp_WriteCompositeSegment(const HxElement& e, std::int16_t& status);
// View transforms (type 3006): kind 6 class 1, nothing for the identity on
// view number 0; word 0 {the view's name in host code, its view index}.
void HX_exp_WriteViewMatrix(const HxElement& e, std::int16_t& status);
// Numbered items (type 3012): kind 7 class 4, zeros with room for the
// reference slots (filled after the level); an item number above 9999 is
// refused (refused set, nothing written).
void HX_exp_WriteNumberedItem(const HxElement& e, std::int16_t& status, const char*& refused);
// The style record of an element (status 1: it cannot be described).
void HX_exp_WriteStyleRecord(const HxElement& e, std::int16_t& status);
// The trailer of a curve or part: the style record when style, size or
// attribute byte 5 is set (the flags raised without range tests), then the
// linked property records.
void HX_exp_WriteTrailerRecords(const HxElement& e, std::int16_t& status);

// Curves (type 15): by subtype, 1 conic, 2 nothing, 3 through points, 4
// re-sampled, 0 and 5 on segmented.
void HX_exp_WriteCurve(const HxElement& e, std::int16_t& status);
// Segmented curves (subtypes 0 and 5 on): the knot list (kind 12), the
// values after keyed weights (kind 15), the trailer, then the part records
// of the parts the curve lists.
void HX_exp_WriteSegmentCurve(const HxElement& e, std::int16_t& status);
// The curve work list: a range head {first segment, start parameter, last
// segment, end parameter}, segments of 10 reals {point, start tangent, 1, 0,
// 1, 0, end tangent}, the final point and a 0 (10 s + 7 reals).
using HxCurveWorkList = std::vector<float>;
// One place of a point on a work list: the point found, its tangent, the
// segment (from 1) and the parameter in it.
struct HxCurveCandidate {
    float point[2];
    float tangent[2];
    int segment;
    float t;
};
// The curve h re-sampled at `steps` steps per segment, offset by d, each
// segment's tangents scaled to its chord; head {1, 0, s steps, 1}. false
// when the curve has no segments (or too many).
bool HX_exp_ResampleCurve(const ElementHandle& h, int steps, float d, HxCurveWorkList& w);
// The head of w := the places of start and end on it; not found: (1, 0) and
// (last segment, 1), the end that too when it falls on the start.
void HX_exp_LocateCurveEnds(HxCurveWorkList& w, const float start[2], const float end[2]);
// The segments searched in order, each over four quarters of its range (the
// head's start parameter on the first, its end parameter on the last); at
// most 10 candidates, none within the distance tolerance of the one before.
void HX_exp_FindOnSegments(const HxCurveWorkList& w, const float point[2], std::vector<HxCurveCandidate>& found);
// The candidate nearest to the point (the earlier on a tie); false: none.
bool HX_exp_LocatePoint(const HxCurveWorkList& w, const float point[2], float& segment, float& t);
// A range that runs past the end of a closed curve made contiguous: 0 as it
// was; 1 start and end coincide (the whole curve); 2 the segments re-ordered
// from the start segment on.
int HX_exp_RotateClosedCurve(HxCurveWorkList& w);
// The host knot list of a work list (5 s + 9 reals, the last 0): the head's
// parameters times the weights of the segments it names.
std::vector<float> HX_exp_CurveToKnots(const HxCurveWorkList& w);
// Knot tangents T (2 (s + 1)) and weights W (s + 1) of s segments from the
// points P (s + 1), start tangents A and end tangents B.
void HX_exp_KnotWeights(int s, const std::vector<double>& P, const std::vector<double>& A, const std::vector<double>& B,
                        std::vector<double>& T, std::vector<double>& W);
// (segment <= 0, t) -> (1, 0); (segment > 1, t <= 0) -> (segment - 1, 1).
void HX_exp_NormalizePosition(float& segment, float& t);
// A curve part whose first dimension is of type 3016 takes that dimension's
// range (dwords 2 to 5 of its value record) into its payload dwords 0 to 3:
// the model changes, the part follows its dimension.
void HX_exp_TakeDimensionRange(const ElementHandle& part);
// Notes (type 1000): the short form (class 3) when shortForm is 0, else the long.
void HX_exp_WriteNote(const HxElement& e, int shortForm, std::int16_t& status);
// The host's form and kind of a dimension type and subtype: status 0; 2 a
// subtype without a form of its own; 1 not a dimension type.
void HX_exp_DimensionForm(std::int16_t type, std::int16_t subtype, std::int16_t& form, std::int16_t& kind,
                          std::int16_t& status);
// Dimensions: head, part records and end record, all or nothing.
void HX_exp_WriteDimension(const HxElement& e, std::int16_t& status);
// Terminator codes for the host: 7 -> 13, 31 -> 1, 32 -> 2, others as they are.
std::int16_t HX_exp_MapTerminator(std::int16_t code);
// 0 when two lines coincide in either orientation within the drawing unit
// times the coincidence factor, else 1.
int HX_exp_SameLine(const float* a, const float* b);
// Reverses the line element in the model when its normal points against
// the direction (-sin, cos) of the angle (the larger component decides);
// true when it was reversed.
bool HX_exp_OrientLine(const ElementHandle& line, double angle);
// The largest distance from the point to an end of a line, arc or type-12
// member.
double HX_exp_DimensionExtent(const std::vector<ElementHandle>& members, const float point[2]);
// One part record: the member as its line or arc writer writes it, its
// header's view number field the part code, the changed bit unless it is
// hidden (colour 127), one word more: the terminator word. position 0 when a
// line of no length left nothing.
void HX_exp_WriteDimensionPart(const ElementHandle& member, std::int16_t code, std::int32_t& position,
                               std::int16_t& status);
// What HX_exp_WriteDimensionLines works on: the main line M (the arc in mode
// 2) and its codes s, p2 (settled by modes 1 and 2), the main member's own
// codes, style and colour, the auxiliary member X (2/6 line, 3/6 arc) and
// the reference line with their codes, and the value record's point and
// distance (payload reals 2 to 4).
struct DimensionLinesState {
    std::int16_t type = 0, sub = 0;
    float M[5] = {};
    std::int16_t s = 0, p2 = 0;
    std::int16_t mainCodes[2] = {};
    std::int16_t mainStyle = 0;
    bool mainHidden = false;
    bool hasX = false, xHidden = false;
    float X[5] = {};
    std::int16_t xCodes[2] = {};
    bool hasRef = false;
    float ref[5] = {};
    std::int16_t refCodes[2] = {};
    float valuePoint[2] = {};
    float valueDistance = 0;
};
// mode 0 writes the extra record of a 3020 or 3021 dimension with a
// reference line; mode 1 settles the straight main part's range and codes,
// mode 2 the arc's end and codes. Types 3016 and 3020 of subtypes 9 and 10,
// and types other than 3016, 3020 and 3021 of subtypes 7, 8, 25 and 26, are
// left as they are.
void HX_exp_WriteDimensionLines(int mode, DimensionLinesState& d, std::int16_t& status);
// The value text of a compact dimension for the host: the note's text with
// its marks translated (zero characters, the delimiters of the numeric part,
// are left out), then the flag byte (bits 0, 1 hidden extension lines, bit 4
// a negative value) and the count byte. words: 30 host words, n in use.
void HX_exp_CompactValueText(std::int16_t subtype, const std::uint8_t* text, int length, bool wide, bool firstHidden,
                             bool secondHidden, bool negative, int count, std::uint32_t words[30], int& n);
// A one-character text of the code (two bytes, the second 0, when wide):
// the character 0 or the tolerance marker 255 a value text takes.
std::vector<std::uint8_t> HX_exp_MakeChar(std::uint8_t code, bool wide);
// Dimensions in the compact form (kind 13).
void HX_exp_WriteCompactDimension(const HxElement& e, std::int16_t& status);
// Labels (type 3018) by subtype.
void HX_exp_WriteLabel(const HxElement& e, std::int16_t& status);
// The ElementRecordPositions entry of a label written as its members.
inline constexpr std::int16_t kHxWrittenAsMembers = -1000;
// Each line member of a label as a kind-14 class-3 record {-nx, -ny, x, y,
// |t1 - t0|} without text, its style record when it has a colour, its
// position, the label's property records; the label's own entry is
// kHxWrittenAsMembers.
void HX_exp_WriteLeaderMembers(const HxElement& label, std::int16_t& status);
// A label's members written one by one, each taking the label's colour in
// the drawing: lines, notes in the long form, each followed by the label's
// property records.
void HX_exp_WriteLabelMembers(const HxElement& label, std::int16_t& status);
// A span's values {a, b, x, y} from the label's points rec (its two ends and
// the text point): mode 1 the ends ordered along x, mode 2 along y; the
// ends at the text point's coordinate less a and plus b.
void HX_exp_SpanGeometry(int mode, const float rec[6], float values[4]);
// The label of a part reference: its placement record and the detail
// record {part number, second number} with the texts of its notes.
void HX_exp_WriteReferenceLabel(const HxElement& label, std::int16_t& status);
// Area fills (type 2110).
void HX_exp_WriteFill(const HxElement& e, int release, std::int16_t& status);
// A boundary's point string (reals of the model).
struct HxPoint {
    double x, y;
};
using HxPolyline = std::vector<HxPoint>;
// Reverses parts of a string so that each next point is the first one at
// least tol away from the point before it.
void HX_exp_ReorderPoints(double tol, HxPolyline& points);
// Drops the points nearer than tol to the point kept before them.
void HX_exp_DropNearPoints(double tol, HxPolyline& points);
// The two host reals of a point appended to words.
void HX_exp_PutPoint(const HxPoint& p, std::vector<std::uint32_t>& words);
