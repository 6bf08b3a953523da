// Options 2, 4, 5 and 6 of command 17 and the sub-mode routines of option 3
// (commands/edit/note.h): labels attached to points and instances, leaders
// of text labels, note styles, the display-list mode of option 1, and the
// held note of option 3 moved, turned and sized. Every change is committed
// at once; a step that finds no room says so (message 43) and keeps what
// was committed before.
#include "commands/edit/note.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/edit/curveio.h"
#include "commands/edit/noteio.h"
#include "common/event.h"
#include "display/dlist.h"
#include "session/msg.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/grid.h"
#include "store/model.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/text.h"

namespace pl = ms::payload;

namespace {

using edtcurve::Show;
using edtcurve::Wait;
using edtnote::kNoRoom;
using edtnote::kUnchanged;

// Menu numbers as LastKey reports them. The rows of a menu count from 1, so the six options are
// rows 1 to 6.
constexpr std::int16_t kMenuOptions = 1, kMenuStyle = 3;
constexpr std::int16_t kOptions = 6;
// Kinds of input a step accepts, ORed into the mask for Wait, which answers the class of the event
// that came.
constexpr std::uint16_t kLocator = 0x4000, kKeyed = 0x2000, kText = 0x1000, kNoData = 0x0800, kKey = 0x0400,
                        kCommand = 0x0200;

// Field messages of section 17.
namespace msg {
constexpr std::int16_t kBadHeight = 6, kChooseSub = 14, kLabelsOnly = 19, kPicked = 20, kMoveTo = 21, kTurnTo = 22,
                       kSizeTo = 23, kBadAngle = 24, kPickFirst = 25, kMoved = 26, kTurned = 27, kSized = 28,
                       kLabelWhat = 29, kLabelWhere = 30, kLabelText = 31, kLabelNotHere = 32, kLabelPlaced = 33,
                       kLeaderWhich = 34, kLeaderTo = 35, kLeaderMoved = 36, kLeaderPair = 37, kStyleWhat = 38,
                       kBadStyle = 39, kStyleGiven = 40, kStyleSet = 41, kNoList = 42, kNoRoom = 43,
                       kRefused = 244;
}  // namespace msg

// Style values of a note: the heights (0 and 4), the character width, gap
// and line spacing (1-3), the angle in tenths of a degree (5).
constexpr int kHeight = 0, kHeight2 = 4, kAngle = 5;
// 360 degrees in tenths. Turned angles are reduced by it, so those stored here lie in 0 to 3599.
constexpr double kTenthsPerTurn = 3600.0;

// Style values 0 to 4 are floats kept as their bits in 32-bit words. The angle (value 5) is a
// plain integer and must not go through these two.
float Real(const std::uint32_t* v, int i) { return std::bit_cast<float>(v[i]); }
void SetReal(std::uint32_t* v, int i, double x) { v[i] = std::bit_cast<std::uint32_t>(static_cast<float>(x)); }

// The row of the option menu a key chose: true when another option was
// chosen (NOTEEDIT.option set to it). The style menu sets the workspace.
bool OptionKey(std::int16_t self) {
    std::int16_t menu = 0, row = 0;
    edtcurve::LastKey(menu, row);
    // A row is the option number itself. The key of the option already running answers false, so
    // its loop asks again instead of ending.
    if (menu == kMenuOptions && row >= 1 && row <= kOptions) {
        SES_msg_SetHighlight(kMenuOptions, row);
        NOTEEDIT.option = row;
        return row != self;
    }
    if (menu == kMenuStyle && row >= 1 && row <= kNoteStyleItems) {
        // The row is read back after the selection, so the highlight shows the style in force.
        // StyleItem counts from 0, the menu rows from 1.
        EDT_note_SelectStyle(row, 0);
        NOTEEDIT.styleRow = static_cast<std::int16_t>(EDT_note_StyleItem() + 1);
        SES_msg_SetHighlight(kMenuStyle, NOTEEDIT.styleRow);
    }
    return false;
}

// A routine's status after a change: committed, its message, or message 43.
void Settle(std::int16_t status, std::int16_t done) {
    if (status == kNoRoom) {
        Show(msg::kNoRoom);
        MS_cont_CommitOrRollback(0);
        return;
    }
    // Status 1 changed nothing: there is nothing to commit, and the done message would be untrue.
    if (status != 0) return;
    MS_cont_CommitOrRollback(1);
    Show(done);
}

// A position from a locator (a picked point or instance gives its own
// position), a keyed position (snapped to the grid) or a typed x,y.
bool InputPosition(std::int16_t cls, float p[2]) {
    if (cls == EV_LOCATOR) {
        const edtcurve::Located l = edtcurve::Locate();
        // The position of a point or instance under the locator wins. Otherwise the located
        // coordinates are taken as they are; the grid snap here is for keyed positions.
        if (edtnote::LocatedPosition(l.h, l.type, p)) return true;
        p[0] = l.at[0];
        p[1] = l.at[1];
        return pl::finite(p, 2);
    }
    if (cls == EV_PICK) {
        MS_grid_SnapLocatorPoint(p);
        return pl::finite(p, 2);
    }
    double x = 0, y = 0;
    // Any other class, a command for example, is refused here, so callers may pass on whatever
    // event they got.
    if (cls != EV_TEXT || !edtnote::ReadPair(x, y)) return false;
    p[0] = static_cast<float>(x);
    p[1] = static_cast<float>(y);
    return true;
}

// A note or label at the locator that may be changed: its handle; {0, 0}
// with message 244 for one in a write-protected drawing.
ElementHandle EditableText(const edtcurve::Located& l) {
    // Nothing hit, or an element of another type, gives the empty handle without a message.
    // Callers test the number for 0.
    if (l.h.number == 0 || (l.type != etype::note && l.type != kLabelType)) return ElementHandle{};
    if (MS_model_IsWriteProtected(l.h.model) != 0) {
        Show(msg::kRefused);
        return ElementHandle{};
    }
    return l.h;
}

void Hold(const ElementHandle& h) {
    // The old target must lose its mark before its handle is overwritten. The release also clears
    // NOTEEDIT.target, so h must not be a reference to it.
    EDT_note_ReleaseTarget();
    std::int16_t type = 0, sub = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, sub, flag, len);
    NOTEEDIT.target = h;
    NOTEEDIT.targetType[0] = type;
    NOTEEDIT.targetType[1] = sub;
    MS_elem_SetMarkFlag(2, h);
}

// The typed text: the characters and their count (2 bytes each while the
// typed text is 16-bit).
int TypedText(std::uint8_t bytes[kTypedTextBytes + 4]) {
    std::int16_t n = 0;
    SES_text_GetTyped(n, bytes);
    n = static_cast<std::int16_t>(std::clamp<int>(n, 0, kNoteMaxChars));
    // In 16-bit text character n-1 starts at byte 2(n-1), low byte first, and a blank is 20 00. "A
    // " arrives as 41 00 20 00 with n = 2 and leaves with n = 1; the bytes stay, only the count
    // shrinks.
    const int wide = TEXTSTATE.doubleByte != 0 ? 2 : 1;
    // Trailing blanks are no text.
    while (n > 0 && bytes[(n - 1) * wide] == ' ' && (wide == 1 || bytes[(n - 1) * wide + 1] == 0)) --n;
    return n;
}

}  // namespace

// --- Option 3's sub-modes -------------------------------------------------------------

void EDT_note_ReleaseTarget() {
    // May be called with nothing held: number 0 skips the unmarking. The mark comes off first
    // because that needs the handle cleared below.
    if (NOTEEDIT.target.number != 0) MS_elem_SetMarkFlag(1, NOTEEDIT.target);
    NOTEEDIT.target = ElementHandle{};
    NOTEEDIT.targetType[0] = NOTEEDIT.targetType[1] = 0;
}

// Holds the picked note and moves on to the step that asks for the change: kMove leads to kMoveTo,
// kTurn to kTurnTo, anything else to kPicked. An element of another type leaves both target and
// sub-mode as they were.
void EDT_note_PickTarget(std::int16_t& sub, const ElementHandle& h, std::int16_t type, std::int16_t) {
    if (type != etype::note && type != kLabelType) return;
    Hold(h);
    sub = sub == notesub::kMove ? notesub::kMoveTo : sub == notesub::kTurn ? notesub::kTurnTo : notesub::kPicked;
}

void EDT_note_SubStart(std::int16_t& sub) {
    SES_msg_ClearLine(3);
    Show(msg::kChooseSub);
    // Only a function key is acted on here; a command is just left in NOTEEDIT.event.
    NOTEEDIT.event = Wait(kKey | kCommand);
    SES_msg_ClearLine(2);
    if (NOTEEDIT.event == EV_FKEY) EDT_note_SubModeKey(sub);
}

void EDT_note_SubPicked(std::int16_t& sub) {
    Show(msg::kPicked);
    std::int16_t cls = 0;
    edtcurve::Located l;
    {
        // The guard limits the scan classes to this block. Locate is called inside it so that the
        // hit is found under the classes set for this pick, not under the earlier ones.
        ScanStateGuard scan;
        MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 0);
        cls = NOTEEDIT.event = Wait(kLocator | kKey | kCommand);
        if (cls == EV_LOCATOR) l = edtcurve::Locate();
    }
    SES_msg_ClearLine(2);
    // Picking another editable note swaps the held one. A miss keeps the present target, because
    // Hold is not reached.
    if (cls == EV_FKEY) EDT_note_SubModeKey(sub);
    else if (cls == EV_LOCATOR)
        if (const ElementHandle h = EditableText(l); h.number != 0) Hold(h);
}

namespace {

// The opening of a move or turn of the held note: its prompt shown and the
// answer awaited. A key changes the sub-mode; no data lets the note go and
// goes back to picking one for the same change. Answers the event class, or 0
// when one of those ended the step.
std::int16_t HeldNoteStep(std::int16_t prompt, std::int16_t back, std::int16_t& sub) {
    Show(prompt);
    const std::int16_t cls = NOTEEDIT.event = Wait(kLocator | kKeyed | kText | kNoData | kKey | kCommand);
    SES_msg_ClearLine(2);
    if (cls == EV_FKEY) {
        EDT_note_SubModeKey(sub);
        return 0;
    }
    // The caller names the picking sub-mode to go back to, kMove or kTurn, so the user can pick
    // another note for the same change.
    if (cls == EV_NODATA) {
        EDT_note_ReleaseTarget();
        sub = back;
        return 0;
    }
    // A command also comes back as a class. InputPosition refuses it, so the move and turn steps
    // return with the note still held.
    return cls;
}

}  // namespace

void EDT_note_SubMoveTo(std::int16_t& sub) {
    const std::int16_t cls = HeldNoteStep(msg::kMoveTo, notesub::kMove, sub);
    if (cls == 0) return;
    float p[2] = {0, 0};
    // An unusable answer leaves the sub-mode and the target alone, so the same question can be put
    // again. Only typed text earns a message.
    if (!InputPosition(cls, p)) {
        if (cls == EV_TEXT) Show(msg::kLeaderPair);
        return;
    }
    // The target is needed until the rewrite is settled, so it is released afterwards. That
    // happens whatever the status, and the next step picks a new note.
    Settle(edtnote::MoveText(NOTEEDIT.target, p), msg::kMoved);
    EDT_note_ReleaseTarget();
    sub = notesub::kMove;
}

void EDT_note_SubTurnTo(std::int16_t& sub) {
    const std::int16_t cls = HeldNoteStep(msg::kTurnTo, notesub::kTurn, sub);
    if (cls == 0) return;
    double degrees = 0;
    if (cls == EV_TEXT) {
        if (!edtcurve::ReadReal(degrees)) {
            Show(msg::kBadAngle);
            return;
        }
    } else {
        // The text turns to point at the position given.
        std::int16_t typesub[2] = {0, 0};
        float rec[6] = {}, p[2] = {0, 0};
        if (!InputPosition(cls, p) || !edtnote::TargetPoints(NOTEEDIT.target, typesub, rec)) return;
        const int at = edtnote::TextAt(typesub);
        // The direction runs from the text position, which is the third point of a text label
        // (index 4) and the first of a note (index 0). Text at (10, 10) and a given point (10, 20)
        // make dx 0, dy 10 and so 90 degrees.
        const double dx = p[0] - rec[at], dy = p[1] - rec[at + 1];
        // The text position itself gives no direction to turn to.
        if (dx == 0 && dy == 0) return;
        degrees = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
    }
    std::uint32_t style[kNoteStyleValues] = {};
    // Restyle takes the whole set of values, so the present ones are read and only the angle is
    // replaced.
    if (!edtnote::ReadStyle(NOTEEDIT.target, style)) return;
    // Rounding comes before the reduction, so 359.96 becomes 3600 and then 0, never a stored 3600.
    // A typed -45 gives -450, and adding a turn makes it 3150; a negative value must not reach the
    // unsigned cast.
    double tenths = std::fmod(std::round(degrees * 10.0), kTenthsPerTurn);
    if (tenths < 0) tenths += kTenthsPerTurn;
    style[kAngle] = static_cast<std::uint32_t>(tenths);
    Settle(edtnote::Restyle(NOTEEDIT.target, style), msg::kTurned);
    EDT_note_ReleaseTarget();
    sub = notesub::kTurn;
}

void EDT_note_SubSize(std::int16_t& sub, std::int16_t) {
    // Unlike the move and turn steps this one checks for a target itself, and sends the user to
    // pick one first.
    if (NOTEEDIT.target.number == 0) {
        Show(msg::kPickFirst);
        sub = notesub::kPick;
        return;
    }
    Show(msg::kSizeTo);
    const std::int16_t cls = NOTEEDIT.event = Wait(kText | kNoData | kKey | kCommand);
    SES_msg_ClearLine(2);
    if (cls == EV_FKEY) {
        EDT_note_SubModeKey(sub);
        return;
    }
    if (cls == EV_NODATA) {
        sub = notesub::kPicked;
        return;
    }
    if (cls != EV_TEXT) return;
    double h = 0;
    std::uint32_t style[kNoteStyleValues] = {};
    // Written as !(h > 0) so that NaN is refused as well as zero and negatives. The cast refuses a
    // height such as 1e39, which fits a double but not the float it is stored in.
    if (!edtcurve::ReadReal(h) || !(h > 0) || !std::isfinite(static_cast<float>(h))) {
        Show(msg::kBadHeight);
        return;
    }
    if (!edtnote::ReadStyle(NOTEEDIT.target, style)) return;
    // Width, gap and spacing keep their proportion to the height.
    const double old = Real(style, kHeight) > 0 ? Real(style, kHeight) : Real(style, kHeight2);
    // A factor of 0 stands for no usable old height. From height 2 to 3 it is 1.5, so width 1.6,
    // gap 0.4 and spacing 3 become 2.4, 0.6 and 4.5. Without an old height they are set to 0.8,
    // 0.2 and 1.5 times the new one.
    const double k = old > 0 && std::isfinite(old) ? h / old : 0;
    for (int i = 1; i <= 3; ++i) SetReal(style, i, k > 0 ? Real(style, i) * k : (i == 1 ? 0.8 : i == 2 ? 0.2 : 1.5) * h);
    SetReal(style, kHeight, h);
    SetReal(style, kHeight2, h);
    Settle(edtnote::Restyle(NOTEEDIT.target, style), msg::kSized);
    // The note stays held after sizing, ready for another change.
    sub = notesub::kPicked;
}

// --- Option 2: labels ---------------------------------------------------------------------

void EDT_cmd_F17Option2() {
    // The marker shows the labelled position while the text position and text are asked for. It is
    // removed when that position is given up, before the label is stored, and on leaving.
    ElementHandle marker{};
    float anchor[2] = {0, 0}, where[2] = {0, 0};
    int step = 0;  // 0 the element to label, 1 the text position, 2 the text
    const auto dropMarker = [&marker] { edtcurve::Remove(marker); };
    for (;;) {
        const std::int16_t prompt = step == 0 ? msg::kLabelWhat : step == 1 ? msg::kLabelWhere : msg::kLabelText;
        Show(prompt);
        // The first step takes no "no data" answer, as there is no earlier step to go back to.
        const std::uint16_t mask = step == 0   ? (kLocator | kKey | kCommand)
                                   : step == 1 ? (kLocator | kKeyed | kNoData | kKey | kCommand)
                                               : (kText | kNoData | kKey | kCommand);
        std::int16_t cls = 0;
        edtcurve::Located l;
        {
            // Points and instances are what labels attach to.
            ScanStateGuard scan;
            MS_scan_SetClasses(1, 6, 0, 0, 0, 0, 0, 0, 0);
            cls = NOTEEDIT.event = Wait(mask);
            if (cls == EV_LOCATOR) l = edtcurve::Locate();
        }
        SES_msg_ClearLine(2);
        if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) break;
        if (cls == EV_FKEY) {
            if (OptionKey(2)) break;
            continue;
        }
        if (cls == EV_NODATA) {
            // Going back from the text position gives up the anchor, so its marker goes. Going
            // back from the text to the text position keeps both.
            if (step == 1) dropMarker();
            step = std::max(0, step - 1);
            continue;
        }
        if (step == 0) {
            if (!edtnote::LocatedPosition(l.h, l.type, anchor)) {
                Show(msg::kLabelNotHere);
                continue;
            }
            const double at[2] = {anchor[0], anchor[1]};
            // The marker is only an aid: when it cannot be stored the handle is emptied and the
            // labelling goes on.
            if (edtcurve::StoreMarker(at, marker) != 0) marker = ElementHandle{};
            step = 1;
        } else if (step == 1) {
            if (cls == EV_LOCATOR) {
                // Uses the hit found inside the scan block. InputPosition would call Locate again
                // after the guard has ended.
                if (!edtnote::LocatedPosition(l.h, l.type, where)) {
                    where[0] = l.at[0];
                    where[1] = l.at[1];
                }
                if (!pl::finite(where, 2)) continue;
            } else if (!InputPosition(cls, where)) {
                continue;
            }
            // A text position on the anchor would leave the leader without length.
            if (where[0] == anchor[0] && where[1] == anchor[1]) {
                Show(msg::kLabelNotHere);
                continue;
            }
            step = 2;
        } else {
            std::uint8_t bytes[kTypedTextBytes + 4] = {};
            const int n = TypedText(bytes);
            // Blank text places nothing and asks for the text again, with anchor, position and
            // marker kept.
            if (n == 0) continue;
            dropMarker();
            std::uint32_t ws[kNoteWorkspaceDwords] = {};
            // Operation 2 copies the current note workspace out; operation 0, used by option 5,
            // writes one back.
            MS_note_SaveWorkspace(2, ws);
            std::int16_t typesub[2] = {kLabelType, edtnote::kTextLabelSubtype};
            // Leader start, elbow, text position. The elbow lies on the text position, so the
            // leader is one straight line: anchor (0, 0) and text (5, 3) give {0, 0, 5, 3, 5, 3}.
            const float points[6] = {anchor[0], anchor[1], where[0], where[1], where[0], where[1]};
            ElementHandle label;
            Status err = 0;
            MS_note_StoreLabel(0, typesub, points, ws, n, bytes, label, err);
            if (err == 0) {
                MS_cont_CommitOrRollback(1);
                edtcurve::Draw(label);
                Show(msg::kLabelPlaced);
            } else {
                MS_cont_CommitOrRollback(0);
                // Status 5 is reported as a place that takes no label, any other failure as lack
                // of room.
                Show(err == 5 ? msg::kLabelNotHere : msg::kNoRoom);
            }
            step = 0;
        }
    }
    dropMarker();
}

// --- Option 4: leaders -------------------------------------------------------------------

void EDT_cmd_F17Option4() {
    for (;;) {
        // The held target is the only state of this loop: without one a round picks the label,
        // with one it takes the leader's new start.
        const bool held = NOTEEDIT.target.number != 0;
        Show(held ? msg::kLeaderTo : msg::kLeaderWhich);
        const std::uint16_t mask = held ? (kLocator | kKeyed | kText | kNoData | kKey | kCommand)
                                        : (kLocator | kKey | kCommand);
        std::int16_t cls = 0;
        edtcurve::Located l;
        {
            // Labels and notes are picked, then points and instances.
            ScanStateGuard scan;
            if (held) MS_scan_SetClasses(1, 6, 0, 0, 0, 0, 0, 0, 0);
            else MS_scan_SetClasses(7, 5, 0, 0, 0, 0, 0, 0, 0);
            cls = NOTEEDIT.event = Wait(mask);
            if (cls == EV_LOCATOR) l = edtcurve::Locate();
        }
        SES_msg_ClearLine(2);
        if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) break;
        if (cls == EV_FKEY) {
            if (OptionKey(4)) break;
            continue;
        }
        if (cls == EV_NODATA) {
            EDT_note_ReleaseTarget();
            continue;
        }
        if (!held) {
            const ElementHandle h = EditableText(l);
            if (h.number == 0) continue;
            std::int16_t type = 0, sub = 0, flag = 0, len = 0;
            MS_elem_GetType(h, type, sub, flag, len);
            // EditableText also lets notes and other labels through, but only a text label has a
            // leader to move.
            if (type != kLabelType || sub != edtnote::kTextLabelSubtype) {
                Show(msg::kLabelsOnly);
                continue;
            }
            Hold(h);
            continue;
        }
        float p[2] = {0, 0};
        // When no point or instance was hit, the comma expression fills p with the located
        // coordinates and has the finite test as its value.
        const bool at = cls == EV_LOCATOR ? (edtnote::LocatedPosition(l.h, l.type, p) ||
                                             (p[0] = l.at[0], p[1] = l.at[1], pl::finite(p, 2)))
                                          : InputPosition(cls, p);
        if (!at) {
            if (cls == EV_TEXT) Show(msg::kLeaderPair);
            continue;
        }
        const std::int16_t st = edtnote::MoveLeader(NOTEEDIT.target, p);
        Settle(st, msg::kLeaderMoved);
        // The new start is remembered only once it is committed, in whole units: 12.6 is kept as
        // 13.
        if (st == 0) {
            NOTEEDIT.leader[0] = static_cast<std::int32_t>(std::lround(p[0]));
            NOTEEDIT.leader[1] = static_cast<std::int32_t>(std::lround(p[1]));
        }
        EDT_note_ReleaseTarget();
    }
    // Leaving by a command or for another option must not leave a label marked.
    EDT_note_ReleaseTarget();
}

// --- Option 5: styles --------------------------------------------------------------------

void EDT_cmd_F17Option5() {
    for (;;) {
        Show(msg::kStyleWhat);
        std::int16_t cls = 0;
        edtcurve::Located l;
        {
            ScanStateGuard scan;
            MS_scan_SetClasses(5, 7, 0, 0, 0, 0, 0, 0, 0);
            cls = NOTEEDIT.event = Wait(kLocator | kText | kKey | kCommand);
            if (cls == EV_LOCATOR) l = edtcurve::Locate();
        }
        SES_msg_ClearLine(2);
        if (cls == EV_COMMAND || cls == SES_EVENT_ENDED) break;
        if (cls == EV_FKEY) {
            if (OptionKey(5)) break;
            continue;
        }
        std::uint32_t ws[kNoteWorkspaceDwords] = {};
        // Copied afresh each round, so a style chosen from the menu since the last prompt counts.
        MS_note_SaveWorkspace(2, ws);
        if (cls == EV_LOCATOR) {
            const ElementHandle h = EditableText(l);
            std::uint32_t own[kNoteStyleValues] = {};
            if (h.number == 0 || !edtnote::ReadStyle(h, own)) continue;
            std::uint32_t style[kNoteStyleValues] = {};
            std::copy(ws, ws + kNoteStyleValues, style);
            // The element takes over the workspace style but keeps its own angle, so restyling
            // does not turn it.
            style[kAngle] = own[kAngle];
            Settle(edtnote::Restyle(h, style), msg::kStyleGiven);
            continue;
        }
        // height[,width,gap,spacing]: what is not typed keeps its proportion.
        std::uint8_t bytes[kTypedTextBytes + 4] = {};
        const int n = TypedText(bytes);
        double v[4] = {0, 0, 0, 0};
        char rest = 0;
        const std::string t(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(n));
        const int got = TEXTSTATE.doubleByte != 0
                            ? 0
                            : std::sscanf(t.c_str(), " %lf , %lf , %lf , %lf %c", &v[0], &v[1], &v[2], &v[3], &rest);
        // More than four items means something followed the fourth number: "3,2,1,1x" scans as 5
        // and is refused. Empty text scans as a negative count, which also fails and skips the
        // loop below.
        bool good = got >= 1 && got <= 4;
        for (int i = 0; i < std::min(got, 4); ++i)
            good = good && v[i] > 0 && std::isfinite(static_cast<float>(v[i]));
        if (!good) {
            Show(msg::kBadStyle);
            continue;
        }
        const double h = v[0];
        const double old = Real(ws, kHeight2) > 0 ? Real(ws, kHeight2) : Real(ws, kHeight);
        const double k = old > 0 && std::isfinite(old) ? h / old : 0;
        for (int i = 1; i <= 3; ++i) {
            const double kept = k > 0 && std::isfinite(Real(ws, i)) ? Real(ws, i) * k : (i == 1 ? 0.8 : i == 2 ? 0.2 : 1.5) * h;
            // Typed numbers and style values share their index. With height 2, width 1.6, gap 0.4
            // and spacing 3 in the workspace, typing "4,3" gives got = 2 and k = 2: the width
            // becomes the typed 3, gap and spacing scale to 0.8 and 6.
            SetReal(ws, i, i < got ? v[i] : kept);
        }
        SetReal(ws, kHeight, h);
        SetReal(ws, kHeight2, h);
        // Only the workspace changes here, no element, so there is nothing to commit.
        MS_note_SaveWorkspace(0, ws);
        Show(msg::kStyleSet);
    }
}

// --- Option 6: lists ---------------------------------------------------------------------

void EDT_cmd_F17Option6() {
    // The message does not end the option: the worker still runs.
    if (DISPLIST.mode == 0) Show(msg::kNoList);
    for (;;) {
        EDT_cmd_F17Worker(1);
        // Runs the worker again only after a key that leaves option 6 chosen; any other event or
        // option returns.
        if (NOTEEDIT.event != EV_FKEY || NOTEEDIT.option != 6) return;
    }
}
