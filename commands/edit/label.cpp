// The label options of command 12 (commands/edit/label.h, commands/edit/cmd.h):
// options 2 (text labels), 7 (balloons), 8 (tags) and 10 (angled labels).
// Every label is built by the store's label routine from points the options
// read; texts come typed or from a picked note or label, at most the note
// limit of characters, and their kind (single or double byte) becomes the
// note's subtype.
#include "commands/edit/label.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/cmd.h"
#include "commands/edit/comp.h"
#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "commands/edit/preview.h"
#include "common/event.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/text.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/heap.h"
#include "store/input.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/text.h"
#include "store/tol.h"
#include "toolkit/text.h"
#include "toolkit/view.h"

namespace pl = ms::payload;
using namespace edtcurve;
using namespace edtcomp;

// Remembered between calls and replaced by any radius typed in option 7. It is held as typed, so
// ModelLength must convert it before it is used as geometry. Zero means that nothing was
// remembered yet; EDT_cmd_F12Option7 then seeds it on entry.
float BALLOONRADIUS = 0;

namespace {

// Field messages of the label options.
constexpr std::int16_t kMsgLeaderStart = 20, kMsgSecond = 21, kMsgLeaderEnd = 22, kMsgFoot = 23;
constexpr std::int16_t kMsgChangeText = 25, kMsgText = 26, kMsgSide = 30;
constexpr std::int16_t kMsgRadius = 46, kMsgRadiusShown = 47, kMsgBalloonCentre = 49, kMsgNearEnd = 50;
constexpr std::int16_t kMsgTextOrLeader = 51, kMsgTagPoint = 52;
constexpr std::int16_t kMsgStartFlat = 71, kMsgStartAngled = 72, kMsgAngledEnd = 73, kMsgPositionKnown = 74;
constexpr std::int16_t kMsgAngledText = 75, kMsgPickAngled = 76, kMsgChangeAngled = 77, kMsgPosition = 82;
constexpr std::int16_t kMsgAngleShown = 83, kMsgLengthShown = 84;
constexpr std::int16_t kMsgTextLabels = 89, kMsgBalloons = 94, kMsgTags = 95, kMsgAngledLabels = 97;
constexpr std::int16_t kMsgNotText = 100;
// Line messages: option 10's rows and preview key, the preview key of the
// other options, and the take-back lines of options 2 and 8 (common).
constexpr std::int16_t kMenuAngled = 11, kMenuAngledPreview = 14, kMenuPreview = 15;
// Each number serves twice: it is the line to show, and it is the key group that KeyGroup reports
// when that line is chosen.
constexpr std::int16_t kLineTakeBackLabel = 333, kLineTakeBackTag = 334;
// Room a label needs: directory entries and dwords.
constexpr int kLabelEntries = 4;
constexpr int kLabelDwords = 19;
// Label subtypes.
constexpr std::int16_t kTextLabel = 1, kBalloon = 2, kTag = 3, kAngled = 4;
// The shelf's line subtype and its attribute byte.
constexpr std::int16_t kShelfSubtype = 11;
constexpr std::int16_t kDoubleByteKind = kNoteWideSubtypeA;
// Pick, key, command; locator, pick, key, command (with no data).
constexpr std::uint16_t kMask1_2_5_6 = 0x6600, kMask1_2_4_5_6 = 0x6E00;
// Text, key, command (a second typed coordinate).
constexpr std::uint16_t kMaskSecond = 0x1600;

// A label text: characters (2 bytes each for the double-byte kind).
struct LabelText {
    std::uint8_t bytes[kTypedTextBytes + 4] = {};
    // Counts characters, not bytes: a double-byte text with n = 3 fills 6 bytes. Anything copying
    // the text must multiply by the width first.
    std::int16_t n = 0;
    std::int16_t kind = 0;  // 0 single byte, 12 double byte
};

// The typed text of the current event; a lone "$" is no text.
void ReadTyped(LabelText& t) {
    t = LabelText{};
    SES_text_GetTyped(t.n, t.bytes);
    // The count is forced into range before anyone copies by it, so a negative count becomes an
    // empty text and a long one is cut at the note limit.
    t.n = std::clamp<std::int16_t>(t.n, 0, kNoteMaxChars);
    t.kind = TEXTSTATE.doubleByte != 0 ? kDoubleByteKind : 0;
    const bool wide = t.kind != 0;
    // In the double-byte kind the "$" is the byte pair '$', 0, hence the two tests. The resulting
    // n = 0 is still a valid answer: EDT_label_AddText then stores a single blank for a text label
    // and no note at all for a balloon or tag.
    if (t.n == 1 && (wide ? t.bytes[0] == '$' && t.bytes[1] == 0 : t.bytes[0] == '$')) t.n = 0;
}

// The text of a picked note or label; false when it has none that can be read.
bool ElementText(const ElementHandle& h, LabelText& t) {
    t = LabelText{};
    std::int16_t wide = 0;
    SES_text_GetElementText(h, t.n, wide, t.bytes);
    t.n = std::clamp<std::int16_t>(t.n, 0, kNoteMaxChars);
    t.kind = wide != 0 ? kDoubleByteKind : 0;
    return t.n > 0;
}

bool IsTextElement(const Located& l) { return l.type == etype::note || l.type == kLabelType; }
// Elements that a leader may touch anywhere along their length. LeaderStart and LeaderTarget send
// these to FootOn for a second pick, while a point element gives its position directly.
bool IsLinear(const Located& l) {
    return l.type == etype::line || l.type == etype::circle || l.type == etype::conic;
}

// A point from a pick or typed coordinates (the second one asked for when
// only one was typed), or from a located point element. 0 a point; 1 none
// (ask again); 2 the input ended with event.
int EventPoint(std::int16_t& event, float p[2]) {
    if (event == EV_LOCATOR) {
        const Located l = Locate();
        MS_msg_ShowElementType(l.h);
        // A located element other than a readable point gives 1, so the caller asks again and does
        // not end its option.
        return l.type == etype::point && pl::readFinite(l.h, 0, 2, p) ? 0 : 1;
    }
    if (event != EV_PICK && event != EV_TEXT) return 2;
    float world[2] = {0, 0}, local[2] = {0, 0};
    std::int16_t k = event, rs = 0, err = 0;
    MS_input_ReadPoint(0, k, world, local, rs, err);
    if (err != 0) return 1;
    // A zero reason means that the point is complete. The world coordinates are taken, not the
    // local ones, because labels are stored in model positions.
    if (rs == 0) {
        if (!pl::finite(world, 2)) return 1;
        p[0] = world[0];
        p[1] = world[1];
        return 0;
    }
    // The request for the second coordinate was answered with a key, command or no data. That
    // class replaces the caller's event, so the caller dispatches it as if it had been the first
    // answer.
    if (rs == EV_FKEY || rs == EV_COMMAND || rs == EV_NODATA) {
        event = rs;
        return 2;
    }
    return 1;
}

// The foot on a line, arc or curve of a pick near it: the element is marked
// while the pick is asked for. 0 the foot; 1 none (message 85); 2 another
// event (in event).
int FootOn(const Located& l, float foot[2], std::int16_t& event) {
    Show(kMsgFoot);
    MS_memb_FlagMembers(2, l.h);
    event = Wait(kMask2_5_6);
    // Unmarked before the event is looked at, so that the return for a key or command cannot leave
    // the element highlighted.
    MS_memb_FlagMembers(1, l.h);
    if (event != EV_PICK) return 2;
    float q[2] = {0, 0};
    MS_grid_SnapLocatorPoint(q);
    ElementHandle aux;
    // The intersection routine works on two stored elements, so the picked position becomes a
    // temporary point element for the length of the call.
    if (StoreTemporary(etype::point, 0, 0, 2, q, true, aux) != 0) {
        Show(kMsgInvalid);
        return 1;
    }
    // Starts as a failure, so a foot counts only if the routine reports success. The temporary
    // point is deleted before the result is tested, which covers both the success and the failure
    // return.
    Status st = 1;
    MS_geom_IntersectElements(aux, l.h, q, q, foot, st);
    Status del = 0;
    MS_elem_DeleteElement(aux, del);
    if (st != 0 || !pl::finite(foot, 2)) {
        Show(kMsgInvalid);
        return 1;
    }
    return 0;
}

// Stores a label of the subtype through the store's label routine with the
// current note style (mode 1) or adds parts to label h (mode 10).
Status StoreLabel(int mode, std::int16_t subtype, const float points[6], const LabelText* text, ElementHandle& h) {
    // Status 5 stands for unusable coordinates and is kept apart from 100, no room. The leader
    // step of option 2 and the end of option 10 ask again after 5 but leave through NoRoom after
    // other failures.
    if (!pl::finite(points, 6)) return 5;
    Status room = 0;
    MS_heap_ReserveSpace(kLabelEntries, kLabelDwords, room);
    if (room != 0) return 100;
    // The note's kind travels in this global and not as an argument, so it has to be set before
    // each store. Without a text it is cleared, so the kind of an earlier text does not linger.
    NoteSubtypeWord = text ? text->kind : 0;
    std::int16_t typesub[2] = {kLabelType, subtype};
    std::uint32_t style[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_StoreLabel(mode, typesub, points, style, text ? text->n : 0, text ? text->bytes : nullptr, h, err);
    return err;
}

// The note of a label stored without text.
Status AddNote(const ElementHandle& label, std::int16_t subtype, const float points[4], LabelText& t) {
    Status room = 0;
    MS_heap_ReserveSpace(kLabelEntries, kLabelDwords, room);
    if (room != 0) return 100;
    NoteSubtypeWord = t.kind;
    const std::int16_t spec[2] = {kLabelType, subtype};
    // These zeros are placeholders: mode 1 makes EDT_label_AddText take the style from the saved
    // note workspace and ignore the parameters.
    const float params[14] = {};
    Status st = 0;
    // t.n is passed by reference and comes back as the number of characters really stored, for
    // example 1 after an empty text on a text label.
    EDT_label_AddText(1, label, spec, points, params, t.n, t.bytes, st);
    return st;
}

// Takes the pending label (and what else is pending with it, such as a
// balloon's or tag's leaders) back: erased, then the pending elements of
// the container deleted.
void TakeBack(ElementHandle& h, ElementHandle& leaders) {
    // With nothing pending the rollback is skipped, so a repeated take-back has no effect.
    if (h.number == 0 && leaders.number == 0) return;
    // Both are erased from the display first, while their elements still exist; after the rollback
    // there would be nothing left to erase from.
    if (h.number != 0) Erase(h);
    if (leaders.number != 0) Erase(leaders);
    // Argument 0 rolls back everything stored since the last commit, not just these two handles.
    // The options therefore commit with argument 1 before starting a new label, which limits what
    // a take-back can reach.
    MS_cont_CommitOrRollback(0);
    h = leaders = ElementHandle{};
}

bool isWide(std::int16_t subtype) { return subtype == kNoteWideSubtypeA || subtype == kNoteWideSubtypeB; }

// A store failure: message 86 and a wait for a key or command (its class).
std::int16_t NoRoom() {
    Show(kMsgNoRoomHere);
    // Callers assign this class to their event and end the option, so the key or command that
    // answers the message is also handed on to the command's caller.
    return Wait(kMask5_6);
}

// The preview key: a drawing shown in the overview window, section 12 again.
void Preview(bool& previewed) {
    EDT_preview_ShowDrawing();
    // Remembered so that EndLabelOption hides the overview only if one was shown. Option 10 passes
    // true there whatever happened.
    previewed = true;
    std::int16_t old = 0;
    SES_msg_SelectSection(edtcomp::kSection, old);
}

// The end of a label option: no text kind, the overview hidden after a preview.
void EndLabelOption(bool previewed) {
    // Both globals steer later text input and note stores: ReadTyped takes the kind from
    // doubleByte, and EDT_label_AddText takes the byte width from NoteSubtypeWord. Clearing them
    // keeps a double-byte text of this option from affecting what follows.
    NoteSubtypeWord = 0;
    TEXTSTATE.doubleByte = 0;
    if (previewed) UIT_view_HideOverview();
    SES_msg_Erase(kMenuPreview);
}

// The scan state pushed for an option and put back at its end.
struct ScanScope {
    ScanScope() { MS_scan_PushPop(1); }
    ~ScanScope() { MS_scan_PushPop(2); }
    // A copy would pop the scan state a second time when destroyed, so copying is ruled out.
    ScanScope(const ScanScope&) = delete;
    ScanScope& operator=(const ScanScope&) = delete;
};

// The group of the function key just read.
std::int16_t KeyGroup(std::int16_t* number = nullptr) {
    std::int16_t g = 0, n = 0;
    LastKey(g, n);
    if (number) *number = n;
    return g;
}

// A label's text information: its type and subtype, its points.
bool LabelInfo(const ElementHandle& h, std::int16_t typesub[2], float rec[6]) {
    // What rec holds depends on the subtype. A text label has the leader's start, the leader's end
    // and the shelf's end; a balloon has its centre and then its radius in rec[2]; an angled label
    // has its two ends and the text position. The text is not requested here, ElementText reads
    // it.
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t n = 0;
    Status st = 1;
    MS_note_GetTextInfo(1, h, typesub, rec, style, n, nullptr, st);
    return st == 0 && pl::finite(rec, 6);
}

// Direction from a to b with length 1: from (0, 0) to (3, 4) it is (0.6, 0.8). Coinciding points
// give (0, 0) instead of a division by zero, and callers must test for that.
void Unit(const float a[2], const float b[2], double u[2]) {
    const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1], len = std::hypot(dx, dy);
    u[0] = len > 0 ? dx / len : 0;
    u[1] = len > 0 ? dy / len : 0;
}

}  // namespace

// points[0] and points[1] are the shelf's start and must be filled by the caller; the end goes
// into points[2] and points[3]. When something other than a pick arrives, cancel is 1, the points
// stay as they were and event tells the caller what to dispatch.
void EDT_label_GetShelfEnd(std::int16_t& event, float points[4], std::int16_t& cancel) {
    Show(kMsgFoot);
    event = Wait(kMask2_5_6);
    if (event != EV_PICK) {
        cancel = 1;
        return;
    }
    float q[2] = {0, 0};
    MS_grid_SnapLocatorPoint(q);
    points[2] = q[0];
    // The height comes from the start, so the shelf is horizontal whatever the pick's own height:
    // a start of (5, 8) and a pick at (12, 3) give the end (12, 8).
    points[3] = points[1];
    cancel = 0;
}

// Gives a stored label its note, and a text label also its shelf line. The caller must have set
// NoteSubtypeWord to the text's kind. Status 3 means that the label cannot be read, 1 that spec
// does not match it, 100 that storing or attaching a part failed, and 0 success, including an
// empty balloon or tag text that stores nothing. length is rewritten only when a note was stored.
void EDT_label_AddText(std::int16_t mode, const ElementHandle& label, const std::int16_t spec[2],
                       const float points[4], const float params[14], std::int16_t& length,
                       const std::uint8_t* text, Status& status) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    if (!LabelInfo(label, typesub, rec)) {
        status = 3;
        return;
    }
    if (spec[0] != kLabelType || typesub[0] != kLabelType || spec[1] != typesub[1]) {
        status = 1;
        return;
    }
    std::uint32_t style[kNoteStyleValues] = {};
    if (mode == 0) {
        // The style array mixes reals and integers in 32-bit words. Entries up to kLabelStyleSize
        // keep the bit pattern of the float, the later ones are converted to an integer value;
        // swapping the two would give meaningless sizes or alignments.
        for (int i = 0; i < kNoteStyleValues; ++i)
            style[i] = i <= kLabelStyleSize ? std::bit_cast<std::uint32_t>(params[i])
                                            : static_cast<std::uint32_t>(static_cast<std::int32_t>(params[i]));
    } else {
        MS_note_SaveWorkspace(2, style);
    }
    auto real = [&style](int i) { return std::bit_cast<float>(style[i]); };
    auto setReal = [&style](int i, double v) { style[i] = std::bit_cast<std::uint32_t>(static_cast<float>(v)); };
    const double unit = DrawingScale > 0 && std::isfinite(DrawingScale) ? DrawingScale : 1.0;
    // Tags are left out because their case below sets the sizes anyway. Written as a negated
    // comparison, the test also catches a size that is not a number.
    if (typesub[1] != kTag && !(real(kLabelStyleSize) > 0)) {
        // A style without a height: the labels' own text size.
        const double h = unit * kLabelHeightFactor;
        setReal(kLabelStyleHeight, h);
        setReal(kLabelStyleWidth, h * kTagWidthFactor);
        // The gap is what the width leaves of the height, so width and gap together add up to h.
        setReal(kLabelStyleGap, h - h * kTagWidthFactor);
        setReal(kLabelStyleSpacing, h * kTagSpacingFactor);
        setReal(kLabelStyleSize, h);
    }
    // The default, which stands for text labels; the balloon and tag cases below replace it with
    // 2.
    style[kLabelStyleAlign] = 3;
    std::uint8_t blank[4] = {' ', 0, 0, 0};
    const std::uint8_t* chars = text;
    int n = std::clamp<int>(length, 0, kNoteMaxChars);
    // For balloons and tags the note is placed at the label's first point, its centre or tag
    // point, and the points argument is not used. Only the text label case moves it.
    float at[2] = {rec[0], rec[1]};
    ElementHandle shelf{};
    status = 0;
    switch (typesub[1]) {
    case kTextLabel: {
        // An empty text still becomes one blank character, so a text label gets its shelf and a
        // note. The other subtypes keep n at 0 and leave before the note is stored.
        if (n == 0) {
            chars = blank;
            n = 1;
        }
        // For a text label the caller passes the shelf: its start, where the leader ends, and the
        // picked end near which the text is placed.
        const float elbow[2] = {points[0], points[1]};
        at[0] = points[2];
        at[1] = points[3];
        float begins[2] = {0, 0};
        Status ps = 1;
        MS_note_PlaceText(elbow, at, style, n, chars, begins, ps);
        float line[5];
        Status ls = 1;
        if (ps == 0) MS_geom_LineFromPoints(elbow, begins, line, ls);
        // ls keeps its initial failure value if the text could not be placed. Without a usable
        // line, the shelf is skipped and the note is stored all the same.
        if (ls == 0 && pl::finite(line, 5)) {
            std::uint32_t d[5];
            std::memcpy(d, line, sizeof d);
            std::int16_t lspec[8] = {etype::line, kShelfSubtype, 1, 1, 0, 0, 0, 0};
            std::uint16_t serial = 0;
            Status st = 0;
            MS_elem_StoreElement(lspec, 5, d, serial, shelf, st);
            if (st != 0) {
                status = 100;
                return;
            }
            // The member list ends with an empty handle; the same form is used for the note below.
            const ElementHandle one[2] = {shelf, ElementHandle{}};
            MS_memb_SetMembers(label, 1, 1, one, st);
            if (st != 0) {
                // A shelf that could not be attached would remain as a loose line, so it is
                // deleted. The delete overwrites st, which is why status is set separately.
                MS_elem_DeleteElement(shelf, st);
                status = 100;
                return;
            }
        }
        break;
    }
    case kBalloon:
        style[kLabelStyleAlignA] = 1;
        style[kLabelStyleAlignB] = 2;
        style[kLabelStyleAlign] = 2;
        break;
    case kTag: {
        const double h = unit * kTagHeightFactor;
        setReal(kLabelStyleHeight, h);
        setReal(kLabelStyleWidth, kTagWidthFactor * h);
        setReal(kLabelStyleGap, h - kTagWidthFactor * h);
        setReal(kLabelStyleSpacing, h * kTagSpacingFactor);
        setReal(kLabelStyleSize, h);
        style[kLabelStyleAlignB] = 2;
        style[kLabelStyleAlign] = 2;
        // Cut here as well as in TextAndLeaders, so that callers coming straight to this routine
        // also keep to the tag limit.
        n = std::min(n, kTagChars);
        break;
    }
    default: break;
    }
    if (n <= 0) return;
    // The note store writes a 16-bit blank behind a double-byte text.
    std::uint8_t copy[kTypedTextBytes + 4] = {};
    // The width follows the global subtype word, not the text itself. If it were left over from
    // another text, half of a double-byte text or twice the length of a single-byte one would be
    // copied.
    const int bytes = isWide(NoteSubtypeWord) ? 2 : 1;
    std::memcpy(copy, chars, static_cast<std::size_t>(n * bytes));
    ElementHandle note;
    Status st = 0;
    MS_note_StoreNote(1, at, style, n, copy, note, st);
    if (st != 0) {
        status = 100;
        return;
    }
    const ElementHandle one[2] = {note, ElementHandle{}};
    MS_memb_SetMembers(label, 1, 2, one, st);
    if (st != 0) {
        MS_elem_DeleteElement(note, st);
        status = 100;
        return;
    }
    // Reports what was stored and not what was asked for: 1 for the substituted blank, at most
    // kTagChars for a tag.
    length = static_cast<std::int16_t>(n);
}

namespace {

// What a step of an option ends in.
enum class Step { Next, Again, Restart, End };

// Option 2's change of a picked label's text (or, by a pick, its text end):
// the label's text is typed for editing, the label rewritten. Step::End
// with the event when a key or command ends it.
Step ChangeLabelText(const ElementHandle& label, std::int16_t& event, bool& previewed) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    LabelText old;
    if (!LabelInfo(label, typesub, rec) || !ElementText(label, old)) {
        Show(kMsgInvalid);
        return Step::Again;
    }
    // Loads the old text into the typing line, so that the user edits it and need not type it
    // again.
    UIT_text_TypeMode(old.n, old.bytes, old.kind != 0 ? 1 : 0);
    for (;;) {
        Show(kMsgChangeText);
        MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 0);
        SES_msg_ShowOnLine(kMenuPreview, 0);
        SES_msg_ShowOnLine(edtcomp::kMenuOptions, 2);
        event = Wait(kMask1_2_3_5_6);
        LabelText t;
        float points[6] = {rec[0], rec[1], rec[2], rec[3], rec[4], rec[5]};
        // Mode 4 goes with a new text, typed or taken from a note, and then asks for a shelf end
        // too. Mode 1 goes with a pick, which moves the text end only, so t stays empty.
        int mode = 4;
        if (event == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            if (l.type != etype::note || !ElementText(l.h, t)) continue;
        } else if (event == EV_TEXT) {
            ReadTyped(t);
        } else if (event == EV_PICK) {
            float q[2] = {0, 0};
            MS_grid_SnapLocatorPoint(q);
            points[4] = q[0];
            // The height of the leader's end is reused, so the moved shelf stays horizontal.
            points[5] = rec[3];
            mode = 1;
        } else if (event == EV_FKEY && KeyGroup() == kMenuPreview) {
            Preview(previewed);
            continue;
        } else {
            return Step::End;
        }
        if (mode == 4) {
            // The shelf starts at the leader's end, rec[2] and rec[3]. Nothing has been changed so
            // far, so cancelling here leaves the label as it was.
            float shelf[4] = {rec[2], rec[3], rec[4], rec[5]};
            std::int16_t cancel = 0;
            EDT_label_GetShelfEnd(event, shelf, cancel);
            if (cancel != 0) return event == EV_FKEY || event == EV_COMMAND ? Step::End : Step::Again;
            points[4] = shelf[2];
            points[5] = shelf[3];
        }
        MS_memb_ApplyToComposite(label, 7);
        // The label is erased while it still has its old shape and drawn again after the update.
        // The drawing also runs when the update failed, because the label would otherwise vanish
        // from the display.
        Erase(label);
        std::uint32_t style[kNoteStyleValues] = {};
        NoteSubtypeWord = t.kind;
        Status err = 0;
        MS_note_UpdateLabel(mode, label, typesub, points, style, t.n, t.bytes, err);
        if (err != 0) Show(kMsgInvalid);
        else Show(kMsgChanged);
        Draw(label);
        MS_memb_ApplyToComposite(label, 6);
        // Committed at once, so that a later take-back in option 2 cannot undo a change to an
        // existing label.
        MS_cont_CommitOrRollback(1);
        return Step::Again;
    }
}

// The start of a leader from an event: a point, the foot on a line, arc or
// curve, or a text label to change (change set).
Step LeaderStart(std::int16_t& event, float start[2], ElementHandle& change) {
    change = ElementHandle{};
    if (event == EV_LOCATOR) {
        const Located l = Locate();
        MS_msg_ShowElementType(l.h);
        if (IsLinear(l)) {
            for (;;) {
                const int r = FootOn(l, start, event);
                if (r == 0) return Step::Next;
                // On Again the caller shows its leader prompt anew; a key or command is left in
                // event for the option's end. Result 1 stays in this loop and asks for the foot on
                // the same element again.
                if (r == 2) return event == EV_FKEY || event == EV_COMMAND ? Step::End : Step::Again;
            }
        }
        if (l.type == etype::point) return pl::readFinite(l.h, 0, 2, start) ? Step::Next : Step::Again;
        if (l.type == kLabelType && l.subtype == kTextLabel && MS_model_IsWriteProtected(l.h.model) == 0) {
            change = l.h;
            return Step::Next;
        }
        return Step::Again;
    }
    const int r = EventPoint(event, start);
    if (r == 0) return Step::Next;
    return r == 1 ? Step::Again : Step::End;
}

}  // namespace

void EDT_cmd_F12Option2(std::int16_t& event, std::int16_t mode) {
    ScanScope scan;
    const int inherit = mode == 1 ? 1 : 0;
    bool previewed = false;
    // What other options left pending is kept: no data takes back only what
    // this option stored.
    MS_cont_CommitOrRollback(1);
    Show(kMsgTextLabels);
    // last is the label just finished, kept uncommitted so that the next prompt can offer to take
    // it back. none is a permanently empty partner for TakeBack, since text labels have no
    // separate leader element.
    ElementHandle last{}, none{};
    // Set when the text step receives an input that really starts the next leader. The loop then
    // uses that event without waiting for a new one.
    bool haveEvent = false;
    auto finish = [&] {
        // Commits what is still pending, such as a label whose text step was left early. In other
        // modes it is left uncommitted for the caller.
        if (mode == 1) MS_cont_CommitOrRollback(1);
        SES_msg_Erase(kLineTakeBackLabel);
        EndLabelOption(previewed);
    };
    for (;;) {
        if (!haveEvent) {
            SES_msg_Erase(kMenuPreview);
            MS_scan_SetClasses(1, 2, 5, 3, 4, 0, 0, 0, inherit);
            // No-data input is accepted only while a finished label can still be taken back;
            // otherwise the narrower mask leaves it out.
            if (last.number != 0) {
                SES_msg_ShowOnLine(kLineTakeBackLabel, 0);
                Show(kMsgLeaderStart);
                event = Wait(kMaskAll);
            } else {
                Show(kMsgLeaderStart);
                event = Wait(kMask1_2_3_5_6);
            }
            SES_msg_Erase(kLineTakeBackLabel);
            const bool takeBackKey = event == EV_FKEY && KeyGroup() == kLineTakeBackLabel;
            if (event == EV_NODATA || takeBackKey) {
                TakeBack(last, none);
                continue;
            }
            SES_msg_ClearLine(3);
            Show(kMsgTextLabels);
            // Any other input accepts the previous label: its handle is dropped and it is
            // committed, after which take-back can no longer reach it.
            last = ElementHandle{};
            MS_cont_CommitOrRollback(1);
        }
        haveEvent = false;
        if (event == EV_FKEY && KeyGroup() == kMenuPreview) {
            Preview(previewed);
            continue;
        }

        // The leader's start, or a text label to change.
        float points[6] = {};
        ElementHandle change;
        Step s = LeaderStart(event, points, change);
        if (s == Step::End) return finish();
        if (s == Step::Again) continue;
        if (change.number != 0) {
            if (ChangeLabelText(change, event, previewed) == Step::End) {
                if (event == EV_FKEY && KeyGroup() == kMenuPreview) continue;
                return finish();
            }
            continue;
        }

        // The leader's end; the label is stored with its leader only.
        ElementHandle label{};
        for (;;) {
            MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, inherit);
            Show(kMsgLeaderEnd);
            event = Wait(kMask1_2_3_5_6);
            const int r = EventPoint(event, points + 2);
            if (r == 2) return finish();
            if (r == 1) continue;
            // A leader of no length has no direction, so an end equal to the start is asked for
            // again.
            if (points[2] == points[0] && points[3] == points[1]) continue;
            // The third point repeats the leader's end: the label has no shelf until a text is
            // placed.
            points[4] = points[2];
            points[5] = points[3];
            const Status st = StoreLabel(1, kTextLabel, points, nullptr, label);
            if (st == 5) {
                Show(kMsgInvalid);
                continue;
            }
            if (st != 0) {
                event = NoRoom();
                return finish();
            }
            Draw(label);
            break;
        }

        // The text and its shelf.
        bool restart = false;
        while (!restart) {
            Show(kMsgText);
            MS_scan_SetClasses(5, 1, 2, 3, 4, 0, 0, 0, inherit);
            SES_msg_ShowOnLine(kMenuPreview, 0);
            SES_msg_ShowOnLine(edtcomp::kMenuOptions, 2);
            event = Wait(kMaskAll);
            LabelText t;
            if (event == EV_LOCATOR) {
                const Located l = Locate();
                // An element without text is read as the start of the next leader, and so is a
                // pick below. The label drawn so far then keeps its leader and has no text.
                if (!IsTextElement(l)) {
                    haveEvent = restart = true;
                    break;
                }
                MS_msg_ShowElementType(l.h);
                std::int16_t form = 0;
                SES_text_Edit(l.h, form, t.n, t.bytes);
                t.n = std::clamp<std::int16_t>(t.n, 0, kNoteMaxChars);
                t.kind = form != 0 ? kDoubleByteKind : 0;
            } else if (event == EV_PICK) {
                haveEvent = restart = true;
                break;
            } else if (event == EV_TEXT) {
                ReadTyped(t);
            } else if (event == EV_NODATA) {
                // Only the leader has been stored at this point, so no data removes it and returns
                // to the first prompt.
                TakeBack(label, none);
                restart = true;
                break;
            } else if (event == EV_FKEY && KeyGroup() == kMenuPreview) {
                Preview(previewed);
                continue;
            } else {
                return finish();
            }
            float shelf[4] = {points[2], points[3], points[2], points[3]};
            std::int16_t cancel = 0;
            EDT_label_GetShelfEnd(event, shelf, cancel);
            if (cancel != 0) {
                // After a preview the loop starts over at the text prompt, so the text given
                // before the shelf has to be given again.
                if (event == EV_FKEY && KeyGroup() == kMenuPreview) {
                    Preview(previewed);
                    continue;
                }
                return finish();
            }
            const Status st = AddNote(label, kTextLabel, shelf, t);
            if (st == 100) {
                event = NoRoom();
                return finish();
            }
            if (st != 0) Show(kMsgInvalid);
            // The label is already on display with its leader alone; drawing it afresh brings in
            // the shelf and the note.
            Erase(label);
            Draw(label);
            MS_memb_ApplyToComposite(label, 6);
            // Not committed yet: the next leader prompt offers to take this label back and commits
            // it on any other input.
            last = label;
            restart = true;
        }
    }
}

namespace {

// The model length of a radius or length typed in drawing units; false
// (message 85) when the placement scale is 0 or not finite.
bool ModelLength(double typed, double& stored) {
    double scale = 1;
    if (!PlacementScale(scale)) {
        Show(kMsgInvalid);
        return false;
    }
    // With a placement scale of 2, a typed 5 becomes 10 in the model. A product that overflows is
    // refused through the finite check, this time without a message.
    stored = typed * scale;
    return std::isfinite(stored);
}

// A balloon's radius: message 46 with the remembered one; a typed value
// (not 0) becomes it, no data keeps it. Step::Next with R in model units.
Step AskRadius(std::int16_t& event, double& R) {
    for (;;) {
        ShowLength(kMsgRadius, BALLOONRADIUS);
        event = Wait(kMask3_4_5_6);
        if (event == EV_TEXT) {
            double v = 0;
            if (!ReadReal(v)) continue;
            // Zero gives no circle. Restart sends option 7 back to its centre prompt, whereas
            // input that cannot be read as a number repeats this one.
            if (v == 0) {
                Show(kMsgInvalid);
                return Step::Restart;
            }
            // The sign is dropped, so -4 is taken as 4. The value is remembered before it is
            // converted, so it stays as the next default even if ModelLength then refuses it.
            BALLOONRADIUS = static_cast<float>(std::fabs(v));
            ShowLength(kMsgRadiusShown, BALLOONRADIUS);
        } else if (event != EV_NODATA) {
            return Step::End;
        }
        return ModelLength(BALLOONRADIUS, R) ? Step::Next : Step::Restart;
    }
}

// A leader target: a pick, a point element, or the foot on a line, arc or
// curve. Step::Next with t; Step::Again to ask again.
Step LeaderTarget(std::int16_t& event, const Located* l, float t[2]) {
    // A null element means that the event was a pick, whose snapped position is the target itself.
    // With an element, FootOn may replace event while asking for the foot.
    if (l != nullptr) {
        if (IsLinear(*l)) {
            const int r = FootOn(*l, t, event);
            if (r == 0) return Step::Next;
            return r == 1 ? Step::Again : Step::End;
        }
        return l->type == etype::point && pl::readFinite(l->h, 0, 2, t) ? Step::Next : Step::Again;
    }
    MS_grid_SnapLocatorPoint(t);
    return pl::finite(t, 2) ? Step::Next : Step::Again;
}

// Stores a leader from a to t: the first as a text label without text,
// further ones added to it.
Status AddLeader(const float a[2], const float t[2], ElementHandle& leaders) {
    // The end is given twice because a leader has no shelf.
    const float points[6] = {a[0], a[1], t[0], t[1], t[0], t[1]};
    ElementHandle h = leaders;
    // Mode 1 creates the element on the first call and mode 10 extends the same element
    // afterwards, so one handle covers all leaders and TakeBack can erase them together. The
    // handle is handed back only on success, so a failed leader does not disturb the earlier ones.
    const Status st = StoreLabel(leaders.number != 0 ? 10 : 1, kTextLabel, points, nullptr, h);
    if (st == 0) {
        leaders = h;
        Draw(h);
    }
    return st;
}

// The text-and-leaders step of balloons and tags: a typed or picked text
// becomes the label's note (Step::Next), a target adds a leader from
// startFor(t), no data takes the label and its leaders back
// (Step::Restart). Keys other than the preview key, and commands, end it.
template <class StartFor>
Step TextAndLeaders(std::int16_t subtype, ElementHandle& label, ElementHandle& leaders, std::int16_t& event,
                    bool& previewed, StartFor startFor) {
    for (;;) {
        SES_msg_ClearLine(2);
        Show(kMsgTextOrLeader);
        SES_msg_ShowOnLine(kMenuPreview, 0);
        event = Wait(kMaskAll);
        LabelText text;
        bool haveText = false;
        float t[2] = {0, 0};
        Step s = Step::Again;
        if (event == EV_TEXT) {
            ReadTyped(text);
            haveText = true;
        } else if (event == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            if (IsTextElement(l)) {
                if (!ElementText(l.h, text)) continue;
                haveText = true;
            } else {
                s = LeaderTarget(event, &l, t);
            }
        } else if (event == EV_PICK) {
            s = LeaderTarget(event, nullptr, t);
        } else if (event == EV_NODATA) {
            TakeBack(label, leaders);
            return Step::Restart;
        } else if (event == EV_FKEY && KeyGroup() == kMenuPreview) {
            Preview(previewed);
            continue;
        } else {
            return Step::End;
        }
        if (haveText) {
            if (subtype == kTag) text.n = std::min<std::int16_t>(text.n, kTagChars);
            // Zeros suffice: for balloons and tags EDT_label_AddText places the note at the
            // label's own first point.
            const float at[4] = {0, 0, 0, 0};
            const Status st = AddNote(label, subtype, at, text);
            if (st == 100) {
                event = NoRoom();
                return Step::End;
            }
            if (st != 0) Show(kMsgInvalid);
            Erase(label);
            Draw(label);
            // A text finishes the label, even an empty one that stored no note. Adding a leader
            // stays in the loop, so any number of leaders can come before the text.
            return Step::Next;
        }
        if (s == Step::End) return Step::End;
        if (s != Step::Next) continue;
        float a[2];
        // The start depends on the target: the caller's function yields the balloon's nearest rim
        // point or the tag's offset corner, and false when there is none.
        if (!startFor(t, a)) {
            Show(kMsgInvalid);
            continue;
        }
        const Status st = AddLeader(a, t, leaders);
        if (st == 100) {
            event = NoRoom();
            return Step::End;
        }
        if (st != 0) Show(kMsgInvalid);
    }
}

// A picked circle or line that is a part of a balloon or text label stands
// for that label (the pick finds the label's parts, not the label).
Located OwningLabel(const Located& l) {
    if (l.type != etype::circle && l.type != etype::line) return l;
    ElementHandle refs[4];
    // Looks at up to four elements that refer to the picked one; unused entries have number 0.
    MS_ref_ReadBackReferences(l.h, 4, 0, refs);
    for (const ElementHandle& r : refs) {
        if (r.number == 0) continue;
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(r, type, sub, flag, len);
        // A circle is matched to a balloon only, a line to a balloon or a text label. So the
        // leader line of a text label gives that label, while a line that belongs to no label is
        // returned unchanged.
        if (type == kLabelType && (sub == kBalloon || (sub == kTextLabel && l.type == etype::line))) {
            // Starts as a copy of the pick, so the remaining data of the pick is kept and only the
            // element's identity changes.
            Located owner = l;
            owner.h = r;
            owner.type = type;
            owner.subtype = sub;
            return owner;
        }
    }
    return l;
}

}  // namespace

void EDT_cmd_F12Option7(std::int16_t& event) {
    bool previewed = false;
    const double unit = DrawingScale > 0 && std::isfinite(DrawingScale) ? DrawingScale : 1.0;
    if (!(BALLOONRADIUS > 0)) BALLOONRADIUS = static_cast<float>(unit * kBalloonRadiusFactor);
    MS_scan_SetClasses(1, 5, 2, 3, 4, 6, 7, 0, 0);
    for (;;) {
        // Runs at the start of every pass, so a finished balloon is committed before the next one
        // and no data in TextAndLeaders takes back the current balloon alone.
        MS_cont_CommitOrRollback(1);
        SES_msg_ClearLine(2);
        Show(kMsgBalloons);
        Show(kMsgBalloonCentre);
        SES_msg_Erase(kMenuPreview);
        event = Wait(kMask1_2_3_5_6);
        SES_msg_ClearLine(2);
        double c[2] = {0, 0}, R = 0;
        Step s = Step::Next;
        // Stays false for a plain centre, which then asks for the radius after the branches. The
        // attached and stacked cases need R earlier, since their centre depends on it.
        bool radiusGiven = false;
        if (event == EV_LOCATOR) {
            const Located l = OwningLabel(Locate());
            MS_msg_ShowElementType(l.h);
            float e[2] = {0, 0}, other[2] = {0, 0};
            bool attach = false;
            std::int16_t typesub[2] = {};
            float rec[6] = {};
            if (l.type == etype::line) {
                float t1[2], t2[2];
                Status gerr = 1;
                MS_geom_GetEndGeometry(l.h, e, other, t1, t2, gerr);
                if (gerr != 0 || !pl::finite(e, 2) || !pl::finite(other, 2)) {
                    Show(kMsgInvalid);
                    continue;
                }
                Show(kMsgNearEnd);
                event = Wait(kMask2_5_6);
                if (event != EV_PICK) break;
                float q[2] = {0, 0};
                MS_grid_SnapLocatorPoint(q);
                // Makes e the end nearest the pick. For a line from (0, 0) to (10, 0) and a pick
                // at (9, 1), e becomes (10, 0) and other (0, 0).
                if (std::hypot(q[0] - other[0], q[1] - other[1]) < std::hypot(q[0] - e[0], q[1] - e[1]))
                    std::swap(e, other);
                attach = true;
            } else if (l.type == kLabelType && l.subtype == kTextLabel && LabelInfo(l.h, typesub, rec)) {
                // The leader's start takes the place of the far end and its end that of the near
                // one, so the balloon continues in the leader's direction.
                other[0] = rec[0], other[1] = rec[1], e[0] = rec[2], e[1] = rec[3];
                attach = true;
            } else if (l.type == kLabelType && l.subtype == kBalloon && LabelInfo(l.h, typesub, rec)) {
                Show(kMsgSide);
                event = Wait(kMask2_5_6);
                if (event != EV_PICK) break;
                float q[2] = {0, 0};
                MS_grid_SnapLocatorPoint(q);
                s = AskRadius(event, R);
                if (s == Step::End) break;
                if (s != Step::Next) continue;
                // Stacked: tangent to the picked balloon, above or below it
                // towards the pick.
                const double up = q[1] >= rec[1] ? 1.0 : -1.0;
                c[0] = rec[0];
                // The centres lie the sum of both radii apart. A balloon at height 20 with radius
                // 5 and a new radius of 3 gives height 28 for a pick above it and 12 for one
                // below. A pick level with the centre counts as above.
                c[1] = rec[1] + up * (std::fabs(double{rec[2]}) + R);
                radiusGiven = true;
            } else if (l.type == etype::point && pl::readFinite(l.h, 0, 2, e)) {
                c[0] = e[0], c[1] = e[1];
            } else {
                continue;
            }
            if (attach) {
                s = AskRadius(event, R);
                if (s == Step::End) break;
                if (s != Step::Next) continue;
                double u[2];
                Unit(other, e, u);
                // Coinciding ends give no direction in which to set the balloon off.
                if (u[0] == 0 && u[1] == 0) {
                    Show(kMsgInvalid);
                    continue;
                }
                // The centre lies one radius beyond e, so the circle just touches the end. With
                // other (0, 0), e (10, 0) and R = 4 the centre is (14, 0).
                c[0] = e[0] + u[0] * R;
                c[1] = e[1] + u[1] * R;
                radiusGiven = true;
            }
        } else if (event == EV_PICK) {
            float q[2] = {0, 0};
            MS_grid_SnapLocatorPoint(q);
            c[0] = q[0], c[1] = q[1];
        } else if (event == EV_TEXT) {
            float v[3] = {0, 0, 0};
            std::int16_t count = 0, end = 0;
            SES_num_ReadReals(3, count, v, end);
            // One value is an x whose y is asked for next, two are x and y, three add the radius.
            if (end != 0 || count < 1) continue;
            if (count == 1) {
                Show(kMsgSecond);
                event = Wait(kMaskSecond);
                if (event != EV_TEXT) break;
                float y = 0;
                std::int16_t n2 = 0, e2 = 0;
                SES_num_ReadReals(1, n2, &y, e2);
                if (e2 != 0 || n2 < 1) continue;
                v[1] = y;
            }
            float placement[5];
            ReadPlacement(placement);
            float world[2];
            // Typed coordinates refer to the current placement and are transformed to the model.
            // The radius is not part of that transformation and goes through ModelLength.
            MS_geom_TransformPoint(1, placement, v, world);
            c[0] = world[0], c[1] = world[1];
            if (count == 3) {
                if (v[2] == 0) {
                    Show(kMsgInvalid);
                    continue;
                }
                BALLOONRADIUS = std::fabs(v[2]);
                if (!ModelLength(BALLOONRADIUS, R)) continue;
                radiusGiven = true;
            }
        } else {
            break;
        }
        if (!radiusGiven) {
            s = AskRadius(event, R);
            if (s == Step::End) break;
            if (s != Step::Next) continue;
        }

        // A balloon's six values are its centre, its radius and three zeros; LabelInfo returns
        // them in the same order when the balloon is picked for stacking.
        const float points[6] = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(R), 0, 0, 0};
        ElementHandle balloon{}, leaders{};
        const Status st = StoreLabel(1, kBalloon, points, nullptr, balloon);
        if (st != 0) {
            event = NoRoom();
            break;
        }
        Draw(balloon);
        // Centre, radius, start and end angle of a full circle, for finding rim points without
        // reading the stored element.
        const float circle[5] = {points[0], points[1], points[2], 0, static_cast<float>(2 * std::numbers::pi)};
        auto startFor = [&circle](const float t[2], float a[2]) {
            float far[2];
            Status cs = 1;
            // The target is given as both reference points, and the first result is used as the
            // leader's start on the rim.
            CON_geom_CircleNearPoints(t, circle, t, a, far, cs);
            return cs == 0 && pl::finite(a, 2);
        };
        if (TextAndLeaders(kBalloon, balloon, leaders, event, previewed, startFor) == Step::End) break;
    }
    MS_cont_CommitOrRollback(1);
    EndLabelOption(previewed);
}

void EDT_cmd_F12Option8(std::int16_t& event) {
    bool previewed = false;
    MS_cont_CommitOrRollback(1);
    TEXTSTATE.doubleByte = 0;
    MS_scan_SetClasses(1, 5, 2, 3, 4, 0, 0, 0, 0);
    const double unit = DrawingScale > 0 && std::isfinite(DrawingScale) ? DrawingScale : 1.0;
    // Declared outside the loop so that a finished tag with its leaders is still known at the next
    // point prompt, where it can be taken back as a whole.
    ElementHandle tag{}, leaders{};
    for (;;) {
        Show(kMsgTags);
        SES_msg_Erase(kMenuPreview);
        if (tag.number != 0) {
            SES_msg_ShowOnLine(kLineTakeBackTag, 0);
            Show(kMsgTagPoint);
            event = Wait(kMaskAll);
        } else {
            Show(kMsgTagPoint);
            event = Wait(kMask1_2_3_5_6);
        }
        SES_msg_Erase(kLineTakeBackTag);
        if (event == EV_NODATA || (event == EV_FKEY && KeyGroup() == kLineTakeBackTag)) {
            TakeBack(tag, leaders);
            continue;
        }
        if (event == EV_FKEY) {
            std::int16_t row = 0;
            const std::int16_t group = KeyGroup(&row);
            if (group == kMenuPreview) {
                Preview(previewed);
                continue;
            }
            if (group == edtcomp::kMenuOptions) {
                SES_msg_SetHighlight(edtcomp::kMenuOptions, row);
                // Row 8 is this option itself, so choosing it again just continues. Another row
                // ends the option with the key still in event.
                if (row == 8) continue;
            }
            break;
        }
        float p[2] = {0, 0};
        const int r = EventPoint(event, p);
        if (r == 2) break;
        if (r == 1) continue;
        // A new point accepts the previous tag, which is committed before the handles are reused.
        MS_cont_CommitOrRollback(1);
        tag = leaders = ElementHandle{};
        const float points[6] = {p[0], p[1], 0, 0, 0, 0};
        if (StoreLabel(1, kTag, points, nullptr, tag) != 0) {
            event = NoRoom();
            break;
        }
        Draw(tag);
        auto startFor = [&p, unit](const float t[2], float a[2]) {
            // The leader leaves from the corner of the tag on the target's side. For a tag at (10,
            // 10) and a target at (30, 5) the start is shifted by kTagLeaderDx to the right and
            // kTagLeaderDy down, both times unit. A target level with the tag counts as right or
            // above.
            a[0] = static_cast<float>(p[0] + (t[0] >= p[0] ? 1 : -1) * kTagLeaderDx * unit);
            a[1] = static_cast<float>(p[1] + (t[1] >= p[1] ? 1 : -1) * kTagLeaderDy * unit);
            return true;
        };
        const Step s = TextAndLeaders(kTag, tag, leaders, event, previewed, startFor);
        if (s == Step::End) {
            if (event == EV_FKEY) {
                std::int16_t row = 0;
                if (KeyGroup(&row) == edtcomp::kMenuOptions) {
                    SES_msg_SetHighlight(edtcomp::kMenuOptions, row);
                    // Choosing row 8 inside the text step goes back to the point prompt. The tag
                    // keeps its handle there and can still be taken back.
                    if (row == 8) continue;
                }
            }
            break;
        }
    }
    MS_cont_CommitOrRollback(1);
    EndLabelOption(previewed);
}

namespace {

// The line through p in direction d as a LinePayload.
void LineThrough(const float p[2], const double d[2], float line[5]) {
    // The line is kept as a normal and an offset: its points satisfy line[0] * x + line[1] * y =
    // line[2]. For p (2, 3) and d (1, 0) this gives 0, 1 and 3, the line y = 3. d must have length
    // 1 for the normal to be a unit vector.
    line[0] = static_cast<float>(-d[1]);
    line[1] = static_cast<float>(d[0]);
    line[2] = static_cast<float>(-d[1] * p[0] + d[0] * p[1]);
    line[3] = -1e6f;
    line[4] = 1e6f;
}

// The crossing of the line through p in direction d with line element h.
bool MeetLine(const float p[2], const double d[2], const ElementHandle& h, float out[2]) {
    float a[5], b[5];
    if (!pl::readFinite(h, 0, 5, b)) return false;
    LineThrough(p, d, a);
    Status st = 1;
    MS_geom_IntersectLines(a, b, out, st);
    // False stands for an element that could not be read as well as for lines without a usable
    // crossing; callers show message 85 and start over or ask again.
    return st == 0 && pl::finite(out, 2);
}

// The foot of q on the line from a to b.
void Project(const float a[2], const float b[2], const float q[2], float out[2]) {
    const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1], l2 = dx * dx + dy * dy;
    // t is the share of the way from a to b and is not limited to 0 to 1, so the foot may lie
    // beyond either end. For a (0, 0), b (10, 0) and q (4, 3), t is 0.4 and the foot (4, 0). If a
    // and b coincide, the result is a.
    const double t = l2 > 0 ? ((double{q[0]} - a[0]) * dx + (double{q[1]} - a[1]) * dy) / l2 : 0;
    out[0] = static_cast<float>(a[0] + t * dx);
    out[1] = static_cast<float>(a[1] + t * dy);
}

void ShowAngle() {
    CompState& c = COMPSTATE;
    SplitDegrees(c.labelAngle, c.angleDMS);
    ShowWords(kMsgAngleShown, 3, c.angleDMS);
}

// Option 10's keys: 0 go on with row (group 11), 1 previewed (ask again),
// 2 the option ends (event 0, or a key of the option menu for the top).
int AngledKey(std::int16_t& row, std::int16_t& event, bool& previewed) {
    std::int16_t number = 0;
    const std::int16_t group = KeyGroup(&number);
    if (group == kMenuAngled && (number == 1 || number == 2)) {
        row = number;
        SES_msg_SetHighlight(kMenuAngled, row);
        return 0;
    }
    if (group == kMenuAngledPreview) {
        Preview(previewed);
        return 1;
    }
    // A key of the option menu goes to the command's top, which takes its row.
    if (group != edtcomp::kMenuOptions) {
        SES_msg_Erase(0);
        event = 0;
    }
    return 2;
}

// Row 2: a picked angled label's text or position changed.
Step ChangeAngled(std::int16_t& row, std::int16_t& event, bool& previewed) {
    for (;;) {
        Show(kMsgPickAngled);
        MS_scan_SetClasses(2, 5, 0, 0, 0, 0, 0, 0, 0);
        event = Wait(kMask1_5_6);
        if (event == EV_FKEY) {
            const int k = AngledKey(row, event, previewed);
            if (k == 2) return Step::End;
            // The key may have switched to row 1. Restart returns to the main loop, which then
            // draws new labels; after a preview or a repeated row 2 the prompt comes again.
            if (row != 2) return Step::Restart;
            continue;
        }
        if (event != EV_LOCATOR) return Step::End;
        const Located l = Locate();
        MS_msg_ShowElementType(l.h);
        std::int16_t typesub[2] = {};
        float rec[6] = {};
        LabelText text;
        // Both the points and the text are read before anything is marked or changed. The text is
        // kept for the update, so moving the label hands on its present text.
        if (l.type != kLabelType || l.subtype != kAngled || MS_model_IsWriteProtected(l.h.model) != 0 ||
            !LabelInfo(l.h, typesub, rec) || !ElementText(l.h, text))
            continue;
        MS_memb_FlagMembers(2, l.h);
        Show(kMsgChangeAngled);
        MS_scan_SetClasses(1, 5, 0, 0, 0, 0, 0, 0, 0);
        event = Wait(kMaskAll);
        float points[6] = {rec[0], rec[1], rec[2], rec[3], rec[4], rec[5]};
        int mode = 1;
        if (event == EV_LOCATOR) {
            const Located m = Locate();
            float q[2];
            if (IsTextElement(m) && ElementText(m.h, text)) {
                mode = 4;
            } else if (m.type == etype::point && pl::readFinite(m.h, 0, 2, q)) {
                // rec holds the line's two ends, so the position is projected onto the label's own
                // line and the text cannot leave its direction.
                Project(rec, rec + 2, q, points + 4);
            } else {
                MS_memb_FlagMembers(1, l.h);
                continue;
            }
        } else if (event == EV_PICK) {
            float q[2] = {0, 0};
            MS_grid_SnapLocatorPoint(q);
            Project(rec, rec + 2, q, points + 4);
        } else if (event == EV_NODATA) {
            // No data puts the text halfway between the two ends.
            points[4] = (rec[0] + rec[2]) / 2;
            points[5] = (rec[1] + rec[3]) / 2;
        } else if (event == EV_TEXT) {
            ReadTyped(text);
            mode = 4;
        } else {
            MS_memb_FlagMembers(1, l.h);
            return Step::End;
        }
        Erase(l.h);
        std::uint32_t style[kNoteStyleValues] = {};
        NoteSubtypeWord = text.kind;
        Status err = 0;
        MS_note_UpdateLabel(mode, l.h, typesub, points, style, text.n, text.bytes, err);
        if (err != 0) {
            Show(kMsgInvalid);
            // The failed update is followed by one with the points as first read, so that the
            // label drawn next is back at its old position.
            std::int16_t n = 0;
            MS_note_UpdateLabel(1, l.h, typesub, rec, style, n, nullptr, err);
        }
        MS_memb_FlagMembers(4, l.h);
        Draw(l.h);
        MS_cont_CommitOrRollback(1);
    }
}

}  // namespace

void EDT_cmd_F12Option10(std::int16_t& event) {
    ScanScope scan;
    CompState& c = COMPSTATE;
    bool previewed = false;
    Show(kMsgAngledLabels);
    std::int16_t row = 1;
    SES_msg_ShowOnLine(kMenuAngled, row);
    SES_msg_ShowOnLine(kMenuAngledPreview, 0);
    SES_msg_ShowOnLine(kMenuLeave, 0);
    const double unit = DrawingScale > 0 && std::isfinite(DrawingScale) ? DrawingScale : 1.0;
    // Seeds the remembered length on first use, or when it is unusable; the negated comparison
    // also catches a value that is not a number.
    if (!(c.labelLength > 0) || !std::isfinite(c.labelLength)) c.labelLength = static_cast<float>(unit);
    // lineA is a line chosen for the start, lineB one for the end. Both stay highlighted until
    // unmark, which runs at the top of each pass and at every end, so the many early continues
    // need no clean-up of their own.
    ElementHandle lineA{}, lineB{};
    auto unmark = [&] {
        if (lineA.number != 0) MS_memb_FlagMembers(1, lineA);
        if (lineB.number != 0) MS_memb_FlagMembers(1, lineB);
        lineA = lineB = ElementHandle{};
    };
    auto finish = [&] {
        unmark();
        SES_msg_Erase(kMenuAngled);
        SES_msg_Erase(kMenuAngledPreview);
        // Option 10 hides the overview at every end.
        EndLabelOption(true);
    };
    for (;;) {
        unmark();
        if (row == 2) {
            const Step s = ChangeAngled(row, event, previewed);
            if (s == Step::End) return finish();
            continue;
        }
        if (!std::isfinite(c.labelAngle)) c.labelAngle = 0;
        // d is the unit direction of the label: an angle of 90 gives (0, 1) up to rounding. It
        // fixes the end by length and the crossings with chosen lines.
        const double a = c.labelAngle * std::numbers::pi / 180.0;
        const double d[2] = {std::cos(a), std::sin(a)};
        Show(c.labelAngle == 0 ? kMsgStartFlat : kMsgStartAngled);
        ShowAngle();
        MS_scan_SetClasses(1, 2, 0, 0, 0, 0, 0, 0, 0);
        event = Wait(kMaskAll);
        float start[2] = {0, 0}, end[2] = {0, 0};
        bool pointStart = false, haveEnd = false;
        if (event == EV_TEXT) {
            float angle = 0, degrees = 0;
            std::int16_t parts[3] = {}, e = 0;
            SES_num_ReadAngle(angle, degrees, parts, e);
            if (e == 0 && std::isfinite(degrees)) c.labelAngle = degrees;
            continue;
        }
        if (event == EV_NODATA) {
            // No data switches between horizontal and vertical: 0 becomes 90, and any other angle,
            // such as 30, goes back to 0.
            c.labelAngle = c.labelAngle == 0 ? 90.0f : 0.0f;
            continue;
        }
        if (event == EV_FKEY) {
            if (AngledKey(row, event, previewed) == 2) return finish();
            continue;
        }
        if (event == EV_LOCATOR) {
            const Located l = Locate();
            MS_msg_ShowElementType(l.h);
            if (l.type == etype::line) {
                // A line does not give a start yet, only the line on which it lies. The start is
                // worked out once a second point is known, so pointStart stays false.
                lineA = l.h;
                MS_memb_FlagMembers(2, lineA);
            } else if (l.type == etype::point && pl::readFinite(l.h, 0, 2, start)) {
                pointStart = true;
            } else {
                continue;
            }
        } else if (event == EV_PICK) {
            MS_grid_SnapLocatorPoint(start);
            pointStart = true;
        } else {
            return finish();
        }

        // The end (or, from a line start, the second point that fixes it).
        Show(kMsgAngledEnd);
        ShowLength(kMsgLengthShown, c.labelLength);
        event = Wait(kMaskAll);
        // Uses start as it is at the time of the call, so start must be settled first. A start of
        // (0, 3), angle 0 and length 10 give the end (10, 3).
        auto alongFromStart = [&] {
            end[0] = static_cast<float>(start[0] + c.labelLength * d[0]);
            end[1] = static_cast<float>(start[1] + c.labelLength * d[1]);
            haveEnd = true;
        };
        if (event == EV_LOCATOR || event == EV_PICK) {
            float p1[2] = {0, 0};
            bool isPoint = event == EV_PICK;
            if (event == EV_PICK) {
                MS_grid_SnapLocatorPoint(p1);
            } else {
                const Located l = Locate();
                MS_msg_ShowElementType(l.h);
                if (l.type == etype::point && pl::readFinite(l.h, 0, 2, p1)) {
                    isPoint = true;
                } else if (l.type == etype::line) {
                    lineB = l.h;
                    MS_memb_FlagMembers(2, lineB);
                    if (pointStart) {
                        if (!MeetLine(start, d, lineB, end)) {
                            Show(kMsgInvalid);
                            continue;
                        }
                        haveEnd = true;
                    }
                } else {
                    continue;
                }
            }
            if (isPoint) {
                // With a line start, the label runs through p1 in direction d and starts where it
                // crosses lineA. With a point start the given point becomes the end as it is, and
                // the label follows the two points whatever the remembered angle.
                if (!pointStart && !MeetLine(p1, d, lineA, start)) {
                    Show(kMsgInvalid);
                    continue;
                }
                end[0] = p1[0], end[1] = p1[1];
                haveEnd = true;
                pointStart = true;
            }
        } else if (event == EV_TEXT) {
            double v = 0;
            if (!ReadReal(v) || !(v > DistanceTolerance)) {
                Show(kMsgInvalid);
                continue;
            }
            // Remembered for the next labels. If the start is only a line, nothing more is fixed
            // here, and the end follows from the text position.
            c.labelLength = static_cast<float>(v);
            if (pointStart) alongFromStart();
        } else if (event == EV_NODATA) {
            if (pointStart) alongFromStart();
        } else if (event == EV_FKEY) {
            if (AngledKey(row, event, previewed) == 2) return finish();
            continue;
        } else {
            return finish();
        }
        // Tested only if both ends are known. An end within the tolerance of the start would leave
        // the label without a direction.
        if (haveEnd && !(std::hypot(double{end[0]} - start[0], double{end[1]} - start[1]) > DistanceTolerance)) {
            Show(kMsgInvalid);
            continue;
        }

        // The text's position on the label's line.
        float q[2] = {0, 0};
        for (;;) {
            MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
            Show(haveEnd ? kMsgPositionKnown : kMsgPosition);
            // No data means the midpoint and is therefore accepted only if both ends are known.
            event = Wait(haveEnd ? kMask1_2_4_5_6 : kMask1_2_5_6);
            if (event == EV_NODATA && haveEnd) {
                q[0] = (start[0] + end[0]) / 2;
                q[1] = (start[1] + end[1]) / 2;
                break;
            }
            float p[2] = {0, 0};
            if (event == EV_PICK) {
                MS_grid_SnapLocatorPoint(p);
            } else if (event == EV_LOCATOR) {
                const Located l = Locate();
                if (l.type != etype::point || !pl::readFinite(l.h, 0, 2, p)) continue;
            } else {
                break;
            }
            if (!haveEnd) {
                // The position also fixes the open ends. With lineA along x = 0, angle 0, length
                // 10 and a pick at (4, 3), the start is (0, 3), the end (10, 3) and the text sits
                // at (4, 3). With lineB the end is its crossing and not the length.
                if (!MeetLine(p, d, lineA, start)) {
                    Show(kMsgInvalid);
                    continue;
                }
                if (lineB.number != 0) {
                    if (!MeetLine(start, d, lineB, end)) {
                        Show(kMsgInvalid);
                        // haveEnd is still false here, so the next position works out the start
                        // afresh.
                        continue;
                    }
                } else {
                    alongFromStart();
                }
                haveEnd = true;
            }
            Project(start, end, p, q);
            break;
        }
        if (event == EV_FKEY) {
            if (AngledKey(row, event, previewed) == 2) return finish();
            continue;
        }
        if (event == EV_COMMAND) return finish();
        if (!haveEnd) continue;

        // The text; a horizontal label drawn right to left is stored left to right.
        LabelText text;
        bool haveText = false;
        while (!haveText) {
            Show(kMsgAngledText);
            MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 0);
            event = Wait(kMask1_3_5_6);
            if (event == EV_TEXT) {
                ReadTyped(text);
                haveText = true;
            } else if (event == EV_LOCATOR) {
                const Located l = Locate();
                if (IsTextElement(l) && ElementText(l.h, text)) haveText = true;
                else Show(kMsgNotText);
            } else {
                break;
            }
        }
        if (!haveText) {
            // A row or preview key gives up the points chosen so far and goes back to the first
            // prompt; other keys and commands end the option.
            if (event == EV_FKEY && AngledKey(row, event, previewed) != 2) continue;
            return finish();
        }
        // Only exactly level ends are swapped. The text position q lies on the same line and is
        // valid in either direction.
        if (start[1] == end[1] && end[0] < start[0]) std::swap(start, end);
        const float points[6] = {start[0], start[1], end[0], end[1], q[0], q[1]};
        ElementHandle label{};
        const Status st = StoreLabel(1, kAngled, points, &text, label);
        if (st == 5) {
            Show(kMsgInvalid);
            continue;
        }
        if (st != 0) {
            event = NoRoom();
            return finish();
        }
        Draw(label);
        // Committed straight away: this option has no take-back, and no data at its next prompt
        // changes the angle instead.
        MS_cont_CommitOrRollback(1);
    }
}
