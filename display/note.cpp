// display/note.cpp — note display and text output.
#include "display/note.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

#include "common/le.h"
#include "defaults/record.h"
#include "display/draw.h"
#include "display/font.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/draw_style.h"
#include "display/text.h"
#include "display/textc.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/model.h"
#include "store/pack.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

// Lays out a note's text and turns its runs into strokes, outline boxes, extents or a pick answer,
// all through this one shared state. DSP_kind_Note, DSP_note_Output and DSP_note_PickElement put
// the payload and element here; runOutput then sets the record, reads the window and starts the
// layout, which hands its runs to DSP_note_RunCallback. The callback chooses its work from the
// pass and the in-callback flag, and takes its matrix from DSP_note_DeviceTextMatrix. Because the
// state is global, one note's layout must finish before another note is loaded, and a picture must
// be entered before its notes are drawn.
NoteOutputState NOTEOUT;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr std::int16_t kWideSubtypeA = 12, kWideSubtypeB = 13;

void identity(NoteMatrix M) {
    std::fill(M, M + 16, 0.0);
    M[0] = M[5] = M[10] = M[15] = 1;
}

// out = a x b (row vectors: a first, then b).
void multiply(const NoteMatrix a, const NoteMatrix b, NoteMatrix out) {
    // The product is built in a local array, so out may be the same matrix as a or b; multiply(S,
    // W, S) and multiply(step, R, step) below rely on this.
    double r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double v = 0;
            for (int k = 0; k < 4; ++k) v += a[4 * i + k] * b[4 * k + j];
            r[4 * i + j] = v;
        }
    std::copy(r, r + 16, out);
}

// Uses just the x and y terms of the 4 x 4 matrix, with the shift in elements 12 and 13 as row
// vectors require.
void apply(const NoteMatrix M, double x, double y, double& ox, double& oy) {
    ox = x * M[0] + y * M[4] + M[12];
    oy = x * M[1] + y * M[5] + M[13];
}

void translation(NoteMatrix M, double x, double y) {
    identity(M);
    M[12] = x;
    M[13] = y;
}

// A turn about z by t radians (row vectors: (x, y) to (x cos - y sin, x sin + y cos)).
void turn(NoteMatrix M, double t) {
    identity(M);
    M[0] = std::cos(t);
    M[1] = std::sin(t);
    M[4] = -std::sin(t);
    M[5] = std::cos(t);
}

// Brings an angle into one turn from 0 upwards. std::fmod keeps the sign of its first argument, so
// a negative remainder gets a full turn added: -90 degrees becomes 270. An angle that is not
// finite counts as 0, which keeps it out of the sine and cosine.
double normalised(double a) {
    if (!std::isfinite(a)) return 0;
    a = std::fmod(a, kTextFullTurn);
    return a < 0 ? a + kTextFullTurn : a;
}

// The picture's transform T, its unit rows u and v, its scale and whether
// it mirrors.
struct PictureFrame {
    double u[2] = {1, 0}, v[2] = {0, 1};
    double scale = 1;
    double direction = 0;  // of u, radians
    bool mirrored = false;
};
// The scale is the length of the first row alone. A row of length 0 keeps its default unit vector,
// so nothing is divided by 0 here, but the scale stays 0 and divisorsSound then refuses the
// layout. Mirroring is read from the determinant: rows (-1, 0) and (0, 1) give -1.
PictureFrame frameOf(const NotePicture& p) {
    PictureFrame f;
    const double a = p.m[0], b = p.m[1], c = p.m[2], d = p.m[3];
    const double lu = std::hypot(a, b), lv = std::hypot(c, d);
    f.scale = lu;
    if (lu > 0) f.u[0] = a / lu, f.u[1] = b / lu;
    if (lv > 0) f.v[0] = c / lv, f.v[1] = d / lv;
    f.direction = std::atan2(f.u[1], f.u[0]);
    f.mirrored = a * d - b * c < kNoteMirrorTest;
    return f;
}

bool textScaled() { return DSP_services().textScaleWord() != 0; }

double drawingUnit() {
    float u = 1;
    MS_model_GetScale(u);
    return u;
}

// The window's scale and rotation (attributes 21 and 23 of the current
// button window): 1 and 0 when there is none.
void readWindow() {
    // The defaults are set first, so an early return below leaves scale 1 and rotation 0 instead
    // of the values of the last window.
    NOTEOUT.windowScale = 1;
    NOTEOUT.windowRotation = 0;
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    ObjectAttribute a[2];
    a[0].code = objattr::zoom;
    a[1].code = objattr::rotation;
    if (UIT_obj_GetAttributes(id, 2, a) != 0) return;
    const double k = UIT_obj_AttrFloat(a[0], 0), q = UIT_obj_AttrFloat(a[1], 0);
    // On target 1 the zoom is inverted: a zoom of 4 gives a window scale of 0.25. A zoom of 0,
    // below 0 or not finite leaves the scale at 1.
    if (std::isfinite(k) && k > 0) NOTEOUT.windowScale = DisplayTarget == 1 ? 1 / k : k;
    if (std::isfinite(q)) NOTEOUT.windowRotation = q;
}

// Bit 0 for 8-bit characters, 4 for line font 1 (else 2), 8 for subtypes 11
// and 3.
std::int32_t modeWordOf(std::int16_t subtype, std::int16_t font) {
    std::int32_t m = subtype == kWideSubtypeA || subtype == kWideSubtypeB ? 0 : 1;
    m += font == 1 ? 4 : 2;
    if (subtype == 11 || subtype == 3) m |= 8;
    return m;
}

// Decides between the two ways of drawing. When bit 10 or the font field of the layout word is
// set, or the level is a sub level while text is scaled, the text needs a matrix of its own and
// face mode is off; otherwise the note's own coordinates serve unchanged.
bool drawnAlone(const std::vector<std::uint32_t>& p) {
    std::uint32_t layout = p[notepay::layout];
    std::int16_t rotation = 0, zero = 0, font = 0, bit10 = 0, align = 0, h = 0, v = 0;
    MS_pack_LineStyleWord(1, layout, rotation, zero, font, bit10, align, h, v);
    std::int32_t sub = 0;
    DSP_draw_LevelIsSub(sub);
    return bit10 != 0 || font != 0 || (sub != 0 && textScaled());
}

// The divisors of the note's matrices and widths: a window or picture scale
// or a drawing unit of 0, or one that is not a number, leaves only the box.
bool divisorsSound() {
    // Tests the window scale as it stands, so readWindow must have run before this is called.
    const PictureFrame f = frameOf(NOTEOUT.picture);
    const double unit = drawingUnit(), px = DSP_win_WorldPerPixel();
    auto good = [](double v) { return std::isfinite(v) && v > 0; };
    return good(NOTEOUT.windowScale) && good(f.scale) && good(unit) && good(px);
}

void runLayout(PrimitiveRecord& record, int pass) {
    auto& N = NOTEOUT;
    const std::int32_t mode = modeWordOf(record.subtype, record.font);
    // Set before a layout so that the first run with characters computes the note's trigonometry
    // and, in the extents pass, starts the extents afresh. DSP_note_RunCallback clears it at its
    // end.
    N.newNote = 1;
    N.lineFlag = 0;
    DSP_text_Layout(DSP_note_RunCallback, pass, N.payload.data(), &N.len, &mode, &N.element);
}

// The record is set just for the length of the layout: the drawing helpers need it, and it points
// to an object of the caller's, so it must not stay behind. The in-callback flag has to be on by
// now, or the callback would gather boxes instead of serving the pass.
void runOutput(PrimitiveRecord& record, int pass) {
    auto& N = NOTEOUT;
    N.record = &record;
    readWindow();
    if (divisorsSound()) {
        // The mirror turn goes about the midpoint of the whole note, which is known after its last
        // run. A full extents pass therefore comes before the draw or pick pass. Face mode uses
        // the identity matrix and needs no midpoint.
        if (!N.faceMode && DSP_note_IsMirrored()) runLayout(record, textpass::extents);
        runLayout(record, pass);
    }
    N.record = nullptr;
}

// Fills the shared state from the model. It fails for an element without attributes, for another
// type and for a payload shorter than the note header, so callers may read the header fields after
// a true answer.
bool loadNote(const ElementHandle& h, std::int16_t* A) {
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    if (len <= 0 || A[0] != etype::note) return false;
    NOTEOUT.payload = DSP_draw_ReadPayload(h, len);
    // The length is a 16-bit word, so a longer payload is capped at 32767 dwords instead of
    // wrapping to a negative count.
    NOTEOUT.len = static_cast<std::int16_t>(std::min<std::size_t>(NOTEOUT.payload.size(), 32767));
    NOTEOUT.element = h;
    return NOTEOUT.payload.size() >= static_cast<std::size_t>(notepay::headerDwords);
}

// The box of a note without runs, at its origin, a fixed size on the screen.
bool fallbackCorners(double corners[8]) {
    const auto& p = NOTEOUT.payload;
    if (p.size() < static_cast<std::size_t>(notepay::headerDwords)) return false;
    const double x = std::bit_cast<float>(p[notepay::originX]), y = std::bit_cast<float>(p[notepay::originY]);
    const double half = kNoteFallbackBoxPixels * DSP_win_WorldPerPixel() / 2;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(half)) return false;
    // The corners run lower left, upper left, upper right, lower right, the order DSP_note_RunBox
    // uses, so the outline and the hit test can walk round them. Multiplying by the world size of
    // a pixel keeps the box the same size on the screen at each zoom.
    const double c[8] = {x - half, y - half, x - half, y + half, x + half, y + half, x + half, y - half};
    std::copy(c, c + 8, corners);
    return true;
}

// The runs a layout emitted: counted by the run callback.
std::int32_t runsSeen = 0;

}  // namespace

void DSP_note_Reset() { NOTEOUT = NoteOutputState{}; }

PrimitiveRecord* DSP_note_Record() { return NOTEOUT.record; }

// Makes pl the innermost placement and returns the one it replaces. The caller keeps that value
// and gives it to DSP_note_LeavePicture, so nested pictures unwind in reverse order without a
// stack here. The offset is also placed by the outer picture: an offset of (5, 0) inside a picture
// of scale 2 becomes (10, 0).
NotePicture DSP_note_EnterPicture(const float pl[6]) {
    const NotePicture previous = NOTEOUT.picture;
    const double* c = previous.m;
    // (x, y) is placed by pl, then by the picture it lies in.
    NotePicture n;
    n.m[0] = pl[0] * c[0] + pl[1] * c[2];
    n.m[1] = pl[0] * c[1] + pl[1] * c[3];
    n.m[2] = pl[2] * c[0] + pl[3] * c[2];
    n.m[3] = pl[2] * c[1] + pl[3] * c[3];
    n.m[4] = pl[4] * c[0] + pl[5] * c[2] + c[4];
    n.m[5] = pl[4] * c[1] + pl[5] * c[3] + c[5];
    NOTEOUT.picture = n;
    return previous;
}

void DSP_note_LeavePicture(const NotePicture& previous) { NOTEOUT.picture = previous; }

// Mirroring counts only while text is scaled; otherwise the text is left to mirror with its
// picture and no extents pass is run.
int DSP_note_IsMirrored() { return textScaled() && frameOf(NOTEOUT.picture).mirrored ? 1 : 0; }

// Puts the note into the picture. It stores the note in the shared state, takes the plain text
// path if the marker is there, and otherwise registers DSP_note_Output as the element's callback
// and draws once at once. A payload shorter than the header is refused with 0; a note that yields
// no runs is still answered with 1.
int DSP_kind_Note(int, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& p) {
    if (p.size() < static_cast<std::size_t>(notepay::headerDwords)) return 0;
    auto& N = NOTEOUT;
    N.payload = p;
    N.len = static_cast<std::int16_t>(std::min<std::size_t>(p.size(), 32767));
    N.element = h;
    // A note marked as plain text goes to the layer as its own text.
    if (p.size() >= static_cast<std::size_t>(notepay::headerDwords + 2)) {
        std::uint8_t head[8];
        le::put32(head, p[notepay::text]);
        le::put32(head + 4, p[notepay::text + 1]);
        if (std::memcmp(head, kTextLayerMarker, 8) == 0) {
            DSP_text_Layout(nullptr, textpass::none, p.data(), &N.len, nullptr, &h);
            std::string plain;
            for (std::size_t k = notepay::text + 2; k < p.size() && plain.size() < kTextMaxChars; ++k)
                for (int b = 0; b < 4; ++b) plain.push_back(static_cast<char>((p[k] >> (8 * b)) & 0xFF));
            // Drops the padding blanks. For text of blanks alone find_last_not_of gives npos, and
            // npos + 1 wraps to 0, so the whole string is erased.
            plain.erase(plain.find_last_not_of(' ') + 1);
            const float x = std::bit_cast<float>(p[notepay::originX]), y = std::bit_cast<float>(p[notepay::originY]);
            if (DisplayTarget == 0 && std::isfinite(x) && std::isfinite(y)) GW_draw_Text(x, y, plain);
            return 1;
        }
    }
    N.faceMode = drawnAlone(p) ? 0 : 1;
    const int kind = N.faceMode ? 6 : 7;
    PrimitiveRecord record;
    DSP_cb_RegisterKind(h, A, kind, DSP_note_Output, 0);
    DSP_cb_Prepare(h, A, kind, record);
    record.payload.clear();
    readWindow();
    runsSeen = 0;
    if (N.faceMode) {
        // Box mode: the run boxes become the note's face list in the point
        // buffer. The layer keeps no faces, so they only tell whether the
        // note has runs; picks lay the note out again (DSP_pick_Note).
        DSP_cb_SetInCallback(0);
        POINTBUFFER.points.clear();
        POINTBUFFER.contours.clear();
        POINTBUFFER.contourStart = 0;
        N.boxes = 0;
        if (divisorsSound()) runLayout(record, textpass::draw);
        POINTBUFFER.points.clear();
        POINTBUFFER.contours.clear();
        POINTBUFFER.contourStart = 0;
    }
    // A note in face mode without boxes skips the draw pass; runsSeen is then still 0, which leads
    // to the fallback box below.
    if (!N.faceMode || N.boxes > 0) {
        DSP_cb_SetInCallback(1);
        runOutput(record, textpass::draw);
        DSP_cb_SetInCallback(0);
    }
    double corners[8];
    // Reached with no runs when the text is empty or when divisorsSound refused the layout, so a
    // note with a finite origin still shows something on target 0.
    if (runsSeen == 0 && DisplayTarget == 0 && fallbackCorners(corners)) {
        NoteMatrix I;
        identity(I);
        // runOutput has set the record back to null, and DSP_note_BoxOutline draws nothing without
        // one, so it is set again round this call.
        N.record = &record;
        DSP_note_BoxOutline(1, corners, I);
        N.record = nullptr;
    }
    DSP_cb_EndRegistration();
    return 1;
}

// The callback given at registration. If the shared state already holds this element, its payload
// is used as it is; otherwise the note is loaded first, and nothing is drawn if that fails.
void DSP_note_Output(PrimitiveRecord& record) {
    if (NOTEOUT.element.number != record.element.number || NOTEOUT.element.model != record.element.model) {
        std::int16_t A[kAttributeWords] = {};
        if (!loadNote(record.element, A)) return;
    }
    runOutput(record, textpass::draw);
}

// Runs the note's layout as a pick pass with the in-callback flag on, then puts the flag back to
// its former value. The note must already be in the shared state; the first box that is hit ends
// the work of the later runs.
int DSP_pick_Note(PrimitiveRecord& record, const double pick[2]) {
    auto& N = NOTEOUT;
    N.pick[0] = pick[0];
    N.pick[1] = pick[1];
    N.hit = 0;
    std::int32_t was = 0;
    DSP_cb_GetInCallback(was);
    DSP_cb_SetInCallback(1);
    runOutput(record, textpass::pick);
    DSP_cb_SetInCallback(was);
    return N.hit;
}

int DSP_note_PickElement(const ElementHandle& h, double x, double y) {
    std::int16_t A[kAttributeWords] = {};
    if (!loadNote(h, A)) return 0;
    // The drawing mode must be settled before the pick, since it decides which matrix places the
    // boxes; a box tested with another matrix would not lie where the text is seen.
    NOTEOUT.faceMode = drawnAlone(NOTEOUT.payload) ? 0 : 1;
    PrimitiveRecord record;
    DSP_cb_Prepare(h, A, NOTEOUT.faceMode ? 6 : 7, record);
    const double pick[2] = {x, y};
    runsSeen = 0;
    if (DSP_pick_Note(record, pick)) return 1;
    double corners[8];
    NoteMatrix I;
    identity(I);
    // The fallback box can be picked just when no run was laid out, the same condition under which
    // it is drawn.
    return runsSeen == 0 && fallbackCorners(corners) && DSP_note_BoxHit(pick, I, 4, corners) ? 1 : 0;
}

void DSP_note_RunCallback(int pass, double height, double width, double pitch, double, double rotation,
                          double slant, double penX, double penY, double originX, double originY, double stroke,
                          const std::uint8_t* text, int mode, int count, int bit10, int fontField) {
    auto& N = NOTEOUT;
    // 1.
    if (count <= 0 || (pass == textpass::pick && N.hit)) return;
    ++runsSeen;
    // 2. The trigonometry of the note, once.
    if (N.newNote) {
        N.rotation = normalised(rotation);
        const double s = normalised(slant);
        N.cosr = N.rotation == 0 ? 1 : std::cos(N.rotation);
        N.sinr = N.rotation == 0 ? 0 : std::sin(N.rotation);
        N.tanSlant = s == 0 ? 0 : std::tan(s);
    }
    // 3. The run's start in the note's frame.
    const double X = N.cosr * penX - N.sinr * penY + originX;
    const double Y = N.sinr * penX + N.cosr * penY + originY;
    double corners[8];
    std::int32_t inCallback = 0;
    DSP_cb_GetInCallback(inCallback);
    if (!inCallback) {
        // 4. Box mode: the run box as a contour of the face list.
        DSP_note_RunBox(height, width, pitch, stroke, N.cosr, N.sinr, N.tanSlant, X, Y, count, corners);
        NoteMatrix I;
        identity(I);
        DSP_note_BoxOutline(0, corners, I);
        ++N.boxes;
    } else if (pass == textpass::draw) {
        NoteMatrix M;
        if (DSP_note_DeviceTextMatrix(X, Y, N.rotation, bit10, fontField, mode, M) && N.record) {
            const double pixels =
                height * std::hypot(M[0], M[1]) * frameOf(N.picture).scale / DSP_win_WorldPerPixel();
            if (DisplayTarget == 0 && (mode & 2) && std::isfinite(pixels) &&
                std::trunc(pixels) <= DEFAULTS.text_box_limit) {
                DSP_note_RunBox(height, width, pitch, stroke, N.cosr, N.sinr, N.tanSlant, X, Y, count, corners);
                DSP_note_BoxOutline(1, corners, M);
            } else {
                DSP_note_StrokeRun(*N.record, text, count, mode, X, Y, width, height, pitch, stroke, N.cosr, N.sinr,
                                   N.tanSlant, M, fontField);
            }
        }
    } else if (pass == textpass::pick) {
        NoteMatrix M;
        if (DSP_note_DeviceTextMatrix(X, Y, N.rotation, bit10, fontField, mode, M)) {
            DSP_note_RunBox(height, width, pitch, stroke, N.cosr, N.sinr, N.tanSlant, X, Y, count, corners);
            if (DSP_note_BoxHit(N.pick, M, 4, corners)) N.hit = 1;
        }
    } else if (pass == textpass::extents) {
        // Boxes go in without a matrix, because the midpoint is wanted in the note's coordinates
        // before any mirror turn.
        DSP_note_RunBox(height, width, pitch, stroke, N.cosr, N.sinr, N.tanSlant, X, Y, count, corners);
        DSP_note_AddExtents(N.newNote, corners);
    }
    // 5.
    N.newNote = 0;
}

// Builds the box upright, then shears it, then turns it about the run's start (x, y). The order
// matters, as the shear is along the unturned baseline.
void DSP_note_RunBox(double height, double width, double pitch, double stroke, double cosr, double sinr,
                     double tanSlant, double x, double y, int count, double c[8]) {
    const double t = stroke / 2;
    // The last character adds its width, not its pitch. With x 0, count 4, pitch 3, width 2 and
    // stroke 0.5, the right edge is 0.25 + 9 + 2 = 11.25 and the left edge -0.25; half the stroke
    // lies outside on both sides.
    const double right = x + t + (count - 1) * pitch + width;
    c[0] = x - t, c[1] = y - t;
    c[2] = x - t, c[3] = y + height + t;
    c[4] = right, c[5] = y + height + t;
    c[6] = right, c[7] = y - t;
    if (tanSlant != 0) {
        // Only the two upper corners move, by the full box height times the slant's tangent, so
        // the lower edge stays in place.
        const double shift = (height + 2 * t) * tanSlant;
        c[2] += shift;
        c[4] += shift;
    }
    if (!(sinr == 0 && cosr == 1)) {
        for (int k = 0; k < 4; ++k) {
            const double dx = c[2 * k] - x, dy = c[2 * k + 1] - y;
            c[2 * k] = x + cosr * dx - sinr * dy;
            c[2 * k + 1] = y + sinr * dx + cosr * dy;
        }
    }
}

void DSP_note_AddExtents(int first, const double c[8]) {
    auto& e = NOTEOUT.ext;
    if (first == 1) {
        // The box starts inside out, so the first corner replaces all four bounds.
        e[0] = e[1] = 1e9;
        e[2] = e[3] = -1e9;
    }
    for (int k = 0; k < 4; ++k) {
        e[0] = std::min(e[0], c[2 * k]);
        e[1] = std::min(e[1], c[2 * k + 1]);
        e[2] = std::max(e[2], c[2 * k]);
        e[3] = std::max(e[3], c[2 * k + 1]);
    }
    // Worked out again after each run; it is the midpoint of the note once the last run has been
    // added.
    NOTEOUT.mid[0] = (e[0] + e[2]) / 2;
    NOTEOUT.mid[1] = (e[1] + e[3]) / 2;
}

// Moves the corners so that the pick is the origin and counts the edges that cross the positive x
// axis; an odd count means inside. The transform must be the one the run is drawn with.
int DSP_note_BoxHit(const double pick[2], const NoteMatrix transform, int n, const double c[8]) {
    if (n < 3 || n > 4) return 0;
    double x[4], y[4];
    for (int k = 0; k < n; ++k) {
        apply(transform, c[2 * k], c[2 * k + 1], x[k], y[k]);
        x[k] -= pick[0];
        y[k] -= pick[1];
    }
    int crossings = 0;
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        // A corner with y exactly 0 counts as below the axis, so two edges meeting there are not
        // both counted for a single crossing. It also ensures that y[j] - y[k] is not 0 in the
        // division below.
        if ((y[k] > 0) == (y[j] > 0)) continue;
        if (x[k] > 0 && x[j] > 0) {
            ++crossings;
            continue;
        }
        // Where the edge meets the axis: from (2, -1) to (-1, 2) this is 2 + 1 * (-3) / 3 = 1, to
        // the right of the pick, so it counts.
        const double cx = x[k] - y[k] * (x[j] - x[k]) / (y[j] - y[k]);
        if (cx > kNoteCrossing) ++crossings;
    }
    return crossings % 2;
}

// With draw 0 the corners go into the point buffer as they are, as one contour, and the transform
// is not used. Otherwise they are transformed and drawn as a line, which needs a current record.
void DSP_note_BoxOutline(int draw, const double c[8], const NoteMatrix transform) {
    if (draw == 0) {
        for (int k = 0; k < 4; ++k) DSP_pbuf_AddXY(c[2 * k], c[2 * k + 1]);
        DSP_pbuf_EndContour(0);
        return;
    }
    std::vector<DspPoint> pts;
    // Five steps for four corners: k % 4 returns to the first one and closes the outline. A single
    // point that is not finite drops the whole outline.
    for (int k = 0; k <= 4; ++k) {
        double x = 0, y = 0;
        apply(transform, c[2 * (k % 4)], c[2 * (k % 4) + 1], x, y);
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        pts.push_back({static_cast<float>(x), static_cast<float>(y), 0});
    }
    if (NOTEOUT.record) DSP_prim_ClipPolyline(*NOTEOUT.record, pts);
}

// Builds the matrix that places one run, in the segment's coordinates. Since the layer applies the
// picture's transform afterwards, the matrix holds the inverse of whatever part of that transform
// the text must not follow. False means a scale could not be divided by, and the run is then
// neither drawn nor picked.
bool DSP_note_DeviceTextMatrix(double X, double Y, double rotation, int bit10, int fontField, int mode, NoteMatrix M) {
    auto& N = NOTEOUT;
    // 1. Face mode: the picture's own transform (the segment's coordinates).
    if (N.faceMode) {
        identity(M);
        return true;
    }
    const PictureFrame T = frameOf(N.picture);
    const bool scaled = textScaled();
    // 2. The mirror turn about the midpoint of the note's extents.
    NoteMatrix Nm;
    identity(Nm);
    // Text with bit 10 set is left out here because its own turn further down already undoes the
    // mirroring.
    if (bit10 == 0 && scaled && T.mirrored) {
        const double a = T.direction * kDegrees;
        const long d = std::lround(a + rotation * kDegrees) % 360;
        // Chooses between two turns half a circle apart by the direction the text would read in. A
        // picture mirrored left to right has direction 180; for rotation 0, d is 180 and A is 180
        // - 180 = 0, so the reflection alone is enough.
        const double A = std::lround((d >= -89 && d <= 89) || (d >= 271 && d <= 359) ? -a : 180 - a);
        // Row vectors apply the left factor first: move the midpoint to the origin, reflect, turn
        // if needed, move back. The note thus keeps its place while its text is turned over.
        NoteMatrix to, U, back, step;
        translation(to, -N.mid[0], -N.mid[1]);
        identity(U);
        U[0] = T.u[0], U[1] = T.u[1], U[4] = T.v[0], U[5] = T.v[1];
        translation(back, N.mid[0], N.mid[1]);
        multiply(to, U, step);
        if (std::fmod(A, 180.0) != 0) {
            NoteMatrix R;
            turn(R, A / kDegrees);
            multiply(step, R, step);
        }
        multiply(step, back, Nm);
    }
    // 3. The scale of text that keeps its size on the screen.
    double f = 1;
    if (fontField || (scaled && !(mode & 8))) {
        if (!(T.scale > 0) || !std::isfinite(T.scale)) return false;
        // The layer multiplies by the picture's scale later, so dividing by it here cancels it: a
        // picture scale of 2 gives 0.5. With the font field set, the window scale comes in as
        // well.
        f = (fontField ? N.windowScale : 1.0) / T.scale;
        if (DisplayTarget == 1) {
            if (fontField) {
                float w = 0;
                if (DSP_services().plotFixedLineWidth(w) == 0 && std::isfinite(w)) f *= w;
            } else {
                const double d = drawingUnit() * N.windowScale;
                if (!(d > 0) || !std::isfinite(d)) return false;
                f /= d;
            }
        }
    }
    if (!std::isfinite(f)) return false;
    // 4-6. Scaled and turned about the run's start.
    NoteMatrix S;
    identity(S);
    S[0] = S[5] = f;
    // The run's start goes to the origin, and is added back after the turn, so both scale and turn
    // leave it fixed. With X 10 and f 0.5 the shift ends as -5 + 10 = 5: x 10 stays 10 and x 12
    // becomes 11.
    S[12] = -f * X;
    S[13] = -f * Y;
    if (bit10) {
        NoteMatrix W;
        if (!T.mirrored) {
            // The picture's own direction is cancelled, so after the layer's transform a turn of
            // minus the window's rotation remains.
            turn(W, -(T.direction + N.windowRotation));
        } else {
            // A reflection undoes itself, so putting the rows u and v after the window's turn
            // cancels a mirrored picture whose axes are at right angles, and leaves the same turn
            // as the other branch.
            const double q = N.windowRotation, cq = std::cos(q), sq = std::sin(q);
            identity(W);
            W[0] = cq * T.u[0] - sq * T.v[0], W[1] = cq * T.u[1] - sq * T.v[1];
            W[4] = sq * T.u[0] + cq * T.v[0], W[5] = sq * T.u[1] + cq * T.v[1];
        }
        multiply(S, W, S);
    }
    S[12] += X;
    S[13] += Y;
    // 7. M = N S G, G the identity: points go to the segment in its own
    // coordinates and the layer applies the picture's transform.
    multiply(Nm, S, M);
    return true;
}

// Gives callers outside the run callback the same matrix. It answers false unless a note is being
// output, since mode, midpoint and window values belong to that note. The rotation is normalised
// here because the run callback passes one that already is.
bool DSP_note_MarkupTextMatrix(double x, double y, double rotation, int bit10, int fontField, int mode, NoteMatrix M) {
    std::int32_t inCallback = 0;
    DSP_cb_GetInCallback(inCallback);
    if (!inCallback || !NOTEOUT.record) return false;
    return DSP_note_DeviceTextMatrix(x, y, normalised(rotation), bit10, fontField, mode, M);
}

// Draws a run glyph by glyph: glyph points go through scale, slant and rotation into the note's
// frame, then through M into the segment. Count is in characters, so with bit 0 of mode clear the
// text must hold twice that many bytes.
void DSP_note_StrokeRun(PrimitiveRecord& record, const std::uint8_t* text, int count, int mode, double X, double Y,
                        double width, double height, double pitch, double stroke, double cosr, double sinr,
                        double tanSlant, const NoteMatrix M, int fontField) {
    if (!text || count <= 0) return;
    auto& N = NOTEOUT;
    // 1. Glyph units to the run's frame.
    const double r00 = cosr * width * kGlyphFactor, r01 = sinr * width * kGlyphFactor;
    const double r10 = (cosr * tanSlant - sinr) * height * kGlyphFactor;
    const double r11 = (cosr + sinr * tanSlant) * height * kGlyphFactor;
    // 2. The stroke width.
    bool weighted = false;
    LINEWEIGHT.hx = LINEWEIGHT.hy = 0;
    if (stroke != 0 && std::isfinite(stroke)) {
        if (DisplayTarget == 1) {
            std::uint8_t wide = 0;
            if (DSP_services().plotQuery(6, &wide) == 0 && wide) {
                record.widthMode = 0;
                record.weightClass = 100;
                record.width = static_cast<float>(std::fabs(stroke));
                DSP_prim_SetLineWeight(record, 1);
                weighted = LINEWEIGHT.hx > 0;
            }
        } else if (DISPLAYSWITCHES.lineWeights) {
            const PictureFrame T = frameOf(N.picture);
            const double s = textScaled() ? 1.0 : T.scale;
            const double k = (!N.faceMode && fontField) ? 1.0 : N.windowScale;
            const double kk = s > 0 ? k / s : k;
            // The stroke's width in pixels: stroke 0.5 at scale 2 with 0.25 world units to a pixel
            // gives 4. The negated test after it also turns a value that is not a number into 0.
            double w = std::fabs(stroke) * s / DSP_win_WorldPerPixel();
            if (!(w >= kNoteMinStrokePixels)) w = 0;
            if (w > 0 && (DEFAULTS.performance == 0 || w > kNoteWideStrokePixels)) {
                record.widthMode = 0;
                record.weightClass = 100;
                record.width = static_cast<float>(std::fabs(stroke));
                DSP_prim_SetLineWeight(record, kk);
                weighted = LINEWEIGHT.hx > 0;
            }
            // A width left over would set the layer's own line width; the
            // layer draws one width, so such strokes are drawn thin.
        }
    }
    auto out = [&](std::vector<DspPoint>& pts) {
        // A stroke of fewer than two points draws nothing, so a mere pen-up move leaves no mark.
        // The buffer is emptied either way, ready for the next stroke.
        if (pts.size() >= 2) {
            if (weighted) DSP_prim_WidePolyline(record, pts);
            else DSP_prim_ClipPolyline(record, pts);
        }
        pts.clear();
    };
    std::vector<DspPoint>& stroke_ = N.stroke;
    stroke_.clear();
    const bool boxOn = DEFAULTS.box_display != 0;
    for (int j = 0; j < count; ++j) {
        const std::uint16_t code = (mode & 1) ? text[j] : le::u16(text + 2 * j);
        const GlyphPoint* gp = nullptr;
        std::int32_t n = 0;
        GlyphBox box;
        DSP_font_GetGlyph(code, gp, n, box);
        // 4. Character 541: a rectangle over its first five points.
        GlyphPoint* points = GLYPHCACHE.points;
        if (code == kBoxGlyphCode && n >= kBoxGlyphPoints) {
            const std::int16_t top = boxOn ? kBoxTopOn : kBoxTopOff, bottom = boxOn ? kBoxBottomOn : kBoxBottomOff;
            // Points 0, 3 and 4 take the upper height and points 1 and 2 the lower; points 2 and 3
            // take the right edge. Point 4 lies level with point 0 so that the outline can close.
            points[0].y = points[3].y = points[4].y = top;
            points[1].y = points[2].y = bottom;
            points[2].x = points[3].x = kBoxRight;
        }
        // Characters advance by the pitch along the turned baseline, whatever the width of the
        // glyph.
        const double ox = X + j * pitch * cosr, oy = Y + j * pitch * sinr;
        auto map = [&](double gx, double gy) {
            double x = gx * r00 + gy * r10 + ox, y = gx * r01 + gy * r11 + oy, mx = 0, my = 0;
            apply(M, x, y, mx, my);
            return DspPoint{static_cast<float>(mx), static_cast<float>(my), 0};
        };
        // 3. Strokes: a point with the pen up starts a new one.
        for (std::int32_t k = 0; k < n; ++k) {
            if (gp[k].pen == 0) {
                out(stroke_);
            } else if (stroke_.empty()) {
                // A glyph point with the pen down and no stroke begun draws from the glyph's own
                // origin.
                stroke_.push_back(map(0, 0));
            }
            const DspPoint q = map(gp[k].x, gp[k].y);
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) {
                stroke_.clear();
                continue;
            }
            stroke_.push_back(q);
        }
        // The last stroke has no pen-up point after it, so it is put out here; without this it
        // would run on into the next character.
        out(stroke_);
    }
    // The weight is shared with the other drawing routines, so it is cleared again to keep later
    // lines from taking this run's width.
    LINEWEIGHT.hx = LINEWEIGHT.hy = 0;
}
