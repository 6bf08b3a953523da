// Option 2 of command 16: plane regions and strips measured from picked
// boundaries, added or subtracted into one composite section; the results
// as pages of messages, as a table of notes placed in the drawing, and in
// the drawing's placeholder notes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/inquire/area.h"
#include "commands/inquire/bnd.h"
#include "commands/inquire/cmd16.h"
#include "commands/inquire/text.h"
#include "commands/inquire/wait.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "session/start.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"

namespace pl = ms::payload;

// Runs a dialogue that collects closed boundaries, or strips of a typed width, gives each a
// positive or negative factor and has the area routines work them into REGION.
// INQ_fn16_RegionProperties is the outer loop: it gathers a figure, computes it and hands over to
// INQ_fn16_ShowRegionResults, which pages the values or calls INQ_res_PlaceTable to store them as
// notes. Codes travel back through the status arguments: 1 starts a new composite, 4 asks for the
// next figure, 5 for the totals. RESULTTABLE holds the notes, their origin and the decimals.
// Pages, table and placeholders read REGION.result, so a computation must come first.
ResultTable RESULTTABLE;

namespace {

// Result i is shown by message kMsgFirstResult + i, so messages 78..90 must keep the order of
// REGION.result; result 11, for example, is message 89. The outline lies outside that run and has
// its own message, 71.
enum : std::int16_t {
    kMsgNewFigure = 62,
    kMsgProfileElement = 63,
    kMsgFactor = 65,
    kMsgAdded = 67,
    kMsgResults = 68,
    kMsgTableOne = 69,
    kMsgTotals = 70,
    kMsgOutline = 71,
    kMsgBoundary = 72,
    kMsgDecimals = 73,
    kMsgTableThree = 75,
    kMsgFirstResult = 78,  // 78..90: results 1..13
    kMsgWidth = 91,
    kMsgFactorShown = 92,
    kMsgFailed = 47,
};
enum : std::int16_t { kMenuRegion = 3 };

// Typed widths and factors at or below this are not taken.
constexpr float kWidthThreshold = 1e-6f;

// The labels, the placeholder names and REGION.result share one index, so a change of order in one
// must be made in all three. Each label is padded to five characters, which puts the separators at
// the same character position in every row.
constexpr const char* kLabels[kSectionResults] = {"Area ", "Xc   ", "Yc   ", "Jx   ", "Jxy  ", "Jy   ", "Rx   ",
                                                   "Ry   ", "Angle", "I1   ", "I2   ", "R1   ", "R2   ", "Outl."};
constexpr const char* kSeparator = " = ";
// A placeholder note reads "**", one of these and fill characters.
constexpr const char* kPlaceholders[kSectionResults] = {"AREA__", "XC____", "YC____", "JX____", "JXY___",
                                                        "JY____", "RX____", "RY____", "ANGLE_", "I1____",
                                                        "I2____", "R1____", "R2____", "OUTL__"};
constexpr char kPlaceholderFill = '*';

// The last key counts only when it belongs to menu 3. A key of another menu gives -1, which is why
// callers test key < 0 before passing a key on.
std::int16_t RegionKey() {
    std::int16_t group = 0, item = 0;
    SES_input_GetLastKey(group, item);
    return group == kMenuRegion ? item : static_cast<std::int16_t>(-1);
}


// Shared by NoteStyle, which fills it, and StoreNote, which reads it, so NoteStyle has to run
// before the first note of a table is stored.
std::uint32_t g_noteStyle[kNoteStyleValues] = {};

void NoteStyle() { INQ_res_NoteStyle(g_noteStyle); }

// Depends on the decimals at the time of the call: changing them later does not alter notes
// already stored.
std::string TableText(int i) {
    const int d = RESULTTABLE.decimals;
    std::string value = INQ_text_FormatValue(REGION.result[i], d + 3);
    // A blank in the sign position becomes a plus, so positive and negative values both show a
    // sign.
    if (!value.empty() && value[0] == ' ') value[0] = '+';
    return std::string(kLabels[i]) + kSeparator + value;
}

void StoreNote(const std::string& text, const float pos[2], ElementHandle& h, Status& err) {
    NoteSubtypeWord = 0;
    MS_note_StoreNote(1, pos, g_noteStyle, static_cast<int>(text.size()),
                      reinterpret_cast<const std::uint8_t*>(text.data()), h, err);
}

// Callers pass op 1 before they move, rewrite or delete a note and op 0 after its data is stored.
// The order matters because the first call needs the element as it was drawn.
void Draw(const ElementHandle& h, int op) {
    std::int16_t drawn = 0;
    DSP_draw_Element(5, op, h, drawn);
}

// Every note of the table moved by (dx, dy).
void MoveNotes(double dx, double dy) {
    for (int i = 0; i < RESULTTABLE.count; ++i) {
        const ElementHandle h = RESULTTABLE.notes[i];
        float p[2];
        // A note whose position cannot be read as finite numbers stays where it is, while the rest
        // still move.
        if (!pl::readFinite(h, 2, 2, p)) continue;
        Draw(h, 1);
        // The shift is added to each note's own position, so the layout survives the move whether
        // it is one column or rows of three.
        const float q[2] = {static_cast<float>(p[0] + dx), static_cast<float>(p[1] + dy)};
        MS_elem_WriteData(h, 2, 2, q);
        Draw(h, 0);
    }
}

// The table's notes laid out in rows of three columns from the first note.
void ThreeColumns() {
    // One character cell is width plus gap, and a column is decimals + 14 cells wide. With width
    // 2, gap 0.4 and 3 decimals that is 2.4 * 17 = 40.8.
    const float column = (INQ_res_NoteWidth() + INQ_res_NoteGap()) *
                         static_cast<float>(RESULTTABLE.decimals + 14);
    const float step = INQ_res_NoteHeight() * kResultRowFactor;
    for (int i = 0; i < RESULTTABLE.count; ++i) {
        const ElementHandle h = RESULTTABLE.notes[i];
        Draw(h, 1);
        // Positions are computed afresh from the origin, not from where the notes stand, so the
        // origin must be kept up to date by whoever moves the table. Note 7 goes to column 1, row
        // 2.
        const float q[2] = {RESULTTABLE.origin[0] + column * static_cast<float>(i % 3),
                            RESULTTABLE.origin[1] - step * static_cast<float>(i / 3)};
        MS_elem_WriteData(h, 2, 2, q);
        Draw(h, 0);
    }
}

void ShowPage(int page) {
    SES_msg_ClearLine(3);
    // The five pages cover results 0..12 without a gap: 0-2, 3-5, 6-8, 9-10 and 11-12. The last
    // page has room for the outline, which is added separately. The page must be within 0..4, as
    // no check is made here.
    static constexpr int kFirst[5] = {0, 3, 6, 9, 11};
    static constexpr int kCount[5] = {3, 3, 3, 2, 2};
    for (int k = 0; k < kCount[page]; ++k) {
        const int i = kFirst[page] + k;
        MS_msg_ShowMessageDwords(static_cast<std::int16_t>(kMsgFirstResult + i), 1, &REGION.result[i]);
    }
    if (page == 4) MS_msg_ShowMessageDwords(kMsgOutline, 1, &REGION.result[kResOutline]);
}

void Placement(float placement[5]) {
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, placement);
}

}  // namespace

// Walks the notes of the current container and replaces each one whose whole text is a pattern
// built from a label. The labels and values are parallel arrays of count entries, so other result
// sets can use the same routine.
void INQ_res_FillNamedPlaceholders(const char* const* labels, const float* values, int count) {
    MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 0);
    ElementHandle h;
    // Bounds the walk, so it ends after 65536 steps even if the element chain never delivers
    // number 0.
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        h = next;
        const pl::Info e = pl::info(h);
        if (e.type != etype::note || e.subtype != 0) continue;
        float pos[2];
        std::uint32_t style[kNoteStyleValues];
        std::int16_t len = 0;
        std::uint8_t buf[2 * kNoteMaxChars];
        Status err = 1;
        MS_note_FormatText(pos, style, len, buf, h, err);
        // Eight characters are the two leading asterisks and a six-character name; up to four fill
        // characters may follow. Other lengths cannot be one of this command's patterns and are
        // passed over before any string is built.
        if (err != 0 || len < 8 || len > 12) continue;
        const std::string text(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(len));
        for (int i = 0; i < count; ++i) {
            std::string pattern = std::string("**") + labels[i];
            // The pattern is stretched to the note's own length: for AREA__ and a length of 10 it
            // becomes **AREA__**. The comparison is exact, so a note with other text around the
            // name is left alone.
            pattern.resize(static_cast<std::size_t>(len), kPlaceholderFill);
            if (text != pattern) continue;
            // The note's length goes in as the format argument, so the number of fill characters
            // lets the drawing's author choose the room for the value.
            const std::string value = INQ_text_FormatValue(values[i], len);
            Draw(h, 1);
            // Mode 2 is given the existing handle, along with the position and style just read
            // from it, so only the text is meant to change. Mode 1 in StoreNote creates a note
            // instead.
            MS_note_StoreNote(2, pos, style, static_cast<int>(value.size()),
                              reinterpret_cast<const std::uint8_t*>(value.data()), h, err);
            Draw(h, 0);
            break;
        }
    }
    // Drops the class filter set at the start, which would otherwise still apply to later scans.
    MS_scan_Reset();
}

void INQ_res_FillPlaceholders() { INQ_res_FillNamedPlaceholders(kPlaceholders, REGION.result, kSectionResults); }

// Only the notes move; RESULTTABLE.origin is left to the caller. INQ_res_PlaceTable therefore
// updates it after the call, since it passes the origin itself as the starting point.
void INQ_res_MoveTable(const float* from, const float* to) {
    MoveNotes(double{to[0]} - from[0], double{to[1]} - from[1]);
}

// Stores one note per result downwards from the point, then lets the operator shift, rearrange or
// hide the table until a key or command ends the dialogue. The status becomes the key 1, 5, 6, 7
// or 8, or EV_COMMAND.
void INQ_res_PlaceTable(std::int16_t& status, const float* point) {
    ResultTable& t = RESULTTABLE;
    NoteStyle();
    // Counting starts again from zero, so notes of an earlier table stay in the drawing but are no
    // longer moved with this one.
    t.count = 0;
    t.origin[0] = point[0];
    t.origin[1] = point[1];
    float at[2] = {point[0], point[1]};
    for (int i = 0; i < kSectionResults; ++i) {
        Status err = 0;
        ElementHandle h;
        StoreNote(TableText(i), at, h, err);
        // A failed store ends the table early. The notes stored so far are kept, and count covers
        // just those, so later moves and deletions touch only valid handles.
        if (err != 0) break;
        Draw(h, 0);
        t.notes[t.count++] = h;
        at[1] -= INQ_res_NoteHeight() * kResultRowFactor;
    }
    // These two flags steer the confirmation without data: the first one sets three columns, and
    // each later one switches between hidden and shown.
    bool three = false, hidden = false;
    for (;;) {
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        SES_msg_Show(three ? kMsgTableThree : kMsgTableOne);
        const std::int16_t cls = INQ_wait_Class(0x7e00);
        float to[2];
        if (cls == EV_LOCATOR || cls == EV_PICK || cls == EV_TEXT) {
            if (cls == EV_LOCATOR) {
                ElementHandle h, picked;
                std::int16_t type[2] = {}, pickedType[2] = {};
                MS_input_ResolveLocator(h, type, picked, pickedType, to);
                // When the locator resolved to a point element, its own coordinates replace the
                // located position, so the table starts exactly on the point.
                if (type[0] == etype::point) pl::readFinite(h, 0, 2, to);
            } else if (cls == EV_PICK) {
                MS_grid_SnapLocatorPoint(to);
            } else {
                std::int16_t n = 0, end = 0;
                float v[2] = {};
                SES_num_ReadReals(2, n, v, end);
                // Both coordinates are needed and must be finite; otherwise the input is dropped
                // and the prompt comes again with the table unmoved.
                if (n < 2 || !std::isfinite(v[0]) || !std::isfinite(v[1])) continue;
                float placement[5];
                Placement(placement);
                // Typed coordinates are in the container's axes and go through its placement,
                // since the notes and the origin are held in the same coordinates as located
                // points.
                MS_geom_TransformPoint(1, placement, v, to);
            }
            // A new position brings a hidden drawing back first. Clearing the flag also saves the
            // table from being discarded at the end.
            if (hidden) {
                DSP_draw_ShowHide(11, ElementHandle{});
                hidden = false;
            }
            INQ_res_MoveTable(t.origin, to);
            t.origin[0] = to[0];
            t.origin[1] = to[1];
            continue;
        }
        if (cls == EV_NODATA) {
            if (!three) {
                ThreeColumns();
                three = true;
            } else {
                hidden = !hidden;
                DSP_draw_ShowHide(hidden ? 2 : 1, ElementHandle{});
            }
            continue;
        }
        if (cls == EV_FKEY) {
            const std::int16_t key = RegionKey();
            if (key == 5) {
                // Asking for the totals marks the table as hidden even when it is visible, so the
                // code after the loop deletes its notes.
                hidden = true;
                status = 5;
                break;
            }
            if (key == 7) {
                INQ_res_FillPlaceholders();
                status = 7;
                break;
            }
            if (key == 1 || key == 6 || key == 8) {
                status = key;
                break;
            }
            continue;
        }
        status = EV_COMMAND;
        break;
    }
    // A table left while the drawing is hidden is discarded.
    if (hidden) {
        for (int i = 0; i < t.count; ++i) {
            Draw(t.notes[i], 1);
            Status st = 0;
            MS_elem_DeleteElement(t.notes[i], st);
        }
        t.count = 0;
    }
    MS_cont_CommitOrRollback(1);
}

// Takes the event that led here as cls and handles it in the first round without waiting, so a
// point given at the previous prompt already places the table. The status tells
// INQ_fn16_RegionProperties how to go on.
void INQ_fn16_ShowRegionResults(std::int16_t& status, std::int16_t cls) {
    INQ_bnd_ShowOrClear(1);
    // Totals get no marker; only the result of a single figure does.
    if (REGION.resultState != kStateTotals) {
        // A marker at the centroid, in model coordinates.
        float placement[5], c[2];
        Placement(placement);
        const float local[2] = {REGION.result[kResXc], REGION.result[kResYc]};
        MS_geom_TransformPoint(1, placement, local, c);
        std::int16_t spec[8] = {etype::point, 0, 1, 0, 0, 0, 0, 0};
        std::uint32_t data[2];
        // The element store takes 32-bit words, so the two floats are copied bit for bit, not
        // converted.
        std::memcpy(data, c, sizeof data);
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElement(spec, 2, data, serial, RESULTTABLE.marker, st);
        // The marker's handle is kept only if the store succeeded; after a failure it is emptied
        // so that it does not refer to an element that was not made.
        if (st == 0) MS_cont_CommitOrRollback(1);
        else RESULTTABLE.marker = {};
    }
    MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Show(kMsgResults);
    int page = 0;
    for (bool first = true;; first = false) {
        if (!first) cls = INQ_wait_Class(0x7e00);
        if (cls == EV_LOCATOR || cls == EV_PICK) {
            float p[2];
            if (cls == EV_LOCATOR) {
                ElementHandle h, picked;
                std::int16_t type[2] = {}, pickedType[2] = {};
                MS_input_ResolveLocator(h, type, picked, pickedType, p);
                if (h.number != 0) pl::readFinite(h, 0, 2, p);
            } else {
                MS_grid_SnapLocatorPoint(p);
            }
            std::int16_t st = 0;
            INQ_res_PlaceTable(st, p);
            // Key 7 has already filled the placeholders, so it is turned into 1 and the caller
            // starts a new composite section. Other codes pass unchanged.
            status = st == EV_COMMAND ? EV_COMMAND : st == 7 ? 1 : st;
            return;
        }
        if (cls == EV_TEXT) {
            std::int16_t n = 0, end = 0, v = 0;
            SES_num_ReadIntegers(1, n, &v, end);
            // Typed numbers are held within 0..7, so 9 becomes 7 and -2 becomes 0. Input without a
            // number leaves the setting alone, and the message then shows the current one.
            if (n >= 1) RESULTTABLE.decimals = static_cast<std::int16_t>(std::clamp<int>(v, 0, 7));
            MS_msg_ShowMessageWords(kMsgDecimals, 1, &RESULTTABLE.decimals);
            continue;
        }
        if (cls == EV_NODATA) {
            ShowPage(page);
            // After the fifth page the first one follows again.
            page = (page + 1) % 5;
            continue;
        }
        if (cls == EV_FKEY) {
            const std::int16_t key = RegionKey();
            switch (key) {
            case 1:
            case 8: status = key; return;
            case 3:
            case 4: SES_msg_SetHighlight(kMenuRegion, key); status = 4; return;
            case 5: SES_msg_SetHighlight(kMenuRegion, 5); status = 5; return;
            // Leaving the results by this key gives 4, the same code as keys 3 and 4, and the
            // caller asks for the next figure of the same composite.
            case 6: status = 4; return;
            case 7: INQ_res_FillPlaceholders(); continue;
            default:
                if (key < 0) {
                    status = EV_FKEY;
                    return;
                }
                continue;
            }
        }
        status = EV_COMMAND;
        return;
    }
}

// Each pass of the loop either gathers a new figure or, with compute set, goes straight to the
// totals. All inner dialogues leave their outcome in st, which the code at the end label turns
// into another pass or a return.
void INQ_fn16_RegionProperties(std::int16_t& status) {
    RegionRecord& g = REGION;
    SES_msg_ShowOnLine(kMenuRegion, 1);
    status = 0;
    g.accumulated = 0;
    g.compArea = g.compXc = g.compYc = g.compJx = g.compJxy = g.compJy = g.compOutline = 0;
    std::int16_t selector = kSignAdd;
    bool compute = false;  // straight to the computation (a key asked for the totals)
    for (;;) {
        std::int16_t st = 0;
        if (!compute) {
            // A new figure.
            g.resultState = kStateNone;
            if (status != 10 && g.count > 0) INQ_bnd_ShowOrClear(1);
            INQ_area_ClearAccumulator();
            SES_msg_ClearLine(2);
            if (status != 10) SES_msg_ClearLine(3);
            SES_msg_Show(kMsgNewFigure);
            MS_scan_SetClasses(1, 2, 3, 4, 0, 0, 0, 0, 0);
            // Kept across the calls of INQ_bnd_CollectRegion for one figure and set to zero again
            // for the next, so it must stay outside the event loop.
            std::int16_t firstCall = 0;
            float width = 0;
            // The value -1 means the figure is still open; the loop runs until the collector or an
            // event sets another code.
            for (st = -1; st == -1;) {
                const std::int16_t cls = INQ_wait_Class(0x5600);
                if (cls == EV_LOCATOR) {
                    // A plain region has width 0. A strip gets its typed width below, just before
                    // collecting, so an abandoned width never reaches the record.
                    g.width = 0;
                    INQ_bnd_CollectRegion(1, firstCall, st);
                } else if (cls == EV_TEXT) {
                    std::int16_t n = 0, end = 0;
                    float v = 0;
                    SES_num_ReadReals(1, n, &v, end);
                    width = std::fabs(v);
                    // The sign of a typed width is ignored. Missing, non-finite or tiny values are
                    // dropped, and st is still -1, so the figure prompt stays active.
                    if (n < 1 || !std::isfinite(width) || width <= kWidthThreshold) continue;
                    SES_msg_Show(kMsgProfileElement);
                    MS_msg_ShowMessageDwords(kMsgWidth, 1, &width);
                    for (;;) {
                        const std::int16_t c2 = INQ_wait_Class(0x4600);
                        if (c2 == EV_LOCATOR) {
                            g.width = width;
                            INQ_bnd_CollectRegion(2, firstCall, st);
                            break;
                        }
                        if (c2 == EV_FKEY) {
                            const std::int16_t key = RegionKey();
                            if (key == 1 || key == 8 || key < 0) {
                                st = key < 0 ? EV_FKEY : key;
                                break;
                            }
                            continue;
                        }
                        st = EV_COMMAND;
                        break;
                    }
                } else if (cls == EV_FKEY) {
                    const std::int16_t key = RegionKey();
                    if (key == 1 || key == 8 || key < 0) st = key < 0 ? EV_FKEY : key;
                } else {
                    st = EV_COMMAND;
                }
            }
            // The factor of a closed figure.
            if (st == 3 || st == 4) {
                // The key that closed the figure, 3 or 4, becomes its sign: add or subtract. It
                // can still be changed while the factor is asked for.
                selector = st;
                SES_msg_SetHighlight(kMenuRegion, st);
                for (bool asking = true; asking;) {
                    SES_msg_ClearLine(2);
                    SES_msg_ClearLine(3);
                    SES_msg_Show(kMsgFactor);
                    const std::int16_t cls = INQ_wait_Class(0x1e00);
                    // The value used when the operator confirms without typing, so the figure then
                    // counts once.
                    float f = 1.0f;
                    if (cls == EV_TEXT) {
                        std::int16_t n = 0, end = 0;
                        SES_num_ReadReals(1, n, &f, end);
                        f = std::fabs(f);
                        if (n < 1 || !std::isfinite(f) || f <= kWidthThreshold) continue;
                    }
                    if (cls == EV_TEXT || cls == EV_NODATA) {
                        MS_msg_ShowMessageDwords(kMsgFactorShown, 1, &f);
                        // The sign comes from the selector alone. Typing -2.5 gives 2.5 when
                        // adding and -2.5 when subtracting.
                        g.factor = selector == kSignSubtract ? -f : f;
                        asking = false;
                    } else if (cls == EV_FKEY) {
                        const std::int16_t key = RegionKey();
                        if (key == 3 || key == 4) {
                            selector = key;
                            SES_msg_SetHighlight(kMenuRegion, key);
                        } else if (key == 5) {
                            // The totals are computed instead of the figure just closed: with this
                            // selector INQ_area_WalkBoundary is not called for it.
                            selector = kSignTotals;
                            asking = false;
                        } else if (key == 1 || key == 8 || key < 0) {
                            st = key < 0 ? EV_FKEY : key;
                            asking = false;
                            // Marks the factor as given up. The check after the loop then jumps to
                            // the end with st already set, and nothing is computed.
                            selector = -1;
                        }
                    } else {
                        st = EV_COMMAND;
                        asking = false;
                        selector = -1;
                    }
                }
                if (selector < 0) goto end;
            } else if (st == 5) {
                selector = kSignTotals;
            } else {
                goto end;
            }
        }
        // The request for totals is used up here, so the following pass asks for a figure again
        // unless something sets it anew.
        compute = false;
        {
            g.sign = selector;
            float placement[5];
            std::int16_t isSub = 0;
            MS_cont_GetPlacement(isSub, placement);
            bool ok = false;
            if (selector == kSignTotals) {
                // The count is set before the call because INQ_area_CombineSections reports
                // failure by leaving -1 in it.
                g.n = kFigureResults;
                INQ_area_CombineSections();
                ok = g.n != -1;
            } else {
                ok = INQ_area_WalkBoundary(placement);
            }
            if (!ok) {
                if (status != 10) SES_msg_ClearLine(3);
                SES_msg_Show(kMsgBoundary);
                SES_msg_Show(kMsgFailed);
                const std::int16_t cls = INQ_wait_Class(0x0e00);
                if (cls == EV_COMMAND) {
                    st = EV_COMMAND;
                    goto end;
                }
                if (cls == EV_FKEY) {
                    const std::int16_t key = RegionKey();
                    if (key == 1 || key == 8 || key < 0) {
                        st = key < 0 ? EV_FKEY : key;
                        goto end;
                    }
                    if (key == 5) {
                        selector = kSignTotals;
                        SES_msg_SetHighlight(kMenuRegion, 5);
                        // Skips the figure input on the next pass. The selector must be set along
                        // with it, because that pass computes with whatever it holds.
                        compute = true;
                        continue;
                    }
                }
                SES_msg_SetHighlight(kMenuRegion, 0);
                // Other answers to the failure message lead back to a new figure, and the zero
                // status lets that pass clear the old boundary and message line.
                status = 0;
                continue;
            }
        }
        // A result: the operator places it, looks at it or goes on.
        for (;;) {
            SES_msg_ClearLine(2);
            SES_msg_SetHighlight(kMenuRegion, 0);
            SES_msg_Show(g.resultState == kStateTotals ? kMsgTotals : kMsgAdded);
            const std::int16_t cls = INQ_wait_Class(0x7e00);
            if (cls == EV_LOCATOR || cls == EV_PICK || cls == EV_TEXT) {
                INQ_fn16_ShowRegionResults(st, cls);
                break;
            }
            if (cls == EV_NODATA) {
                st = 0;
                if (g.resultState != kStateTotals) {
                    SES_msg_ClearLine(3);
                    SES_msg_Show(kMsgBoundary);
                    INQ_bnd_ShowOrClear(0);
                    INQ_wait_Class(0x0e00);
                }
                // Confirming without data accepts the figure and goes on to the next one in the
                // same composite.
                st = 4;
                break;
            }
            if (cls == EV_FKEY) {
                const std::int16_t key = RegionKey();
                if (key == 1 || key == 8 || key < 0) {
                    st = key < 0 ? EV_FKEY : key;
                    break;
                }
                // Totals already shown are not computed a second time; the key is then ignored and
                // the prompt returns.
                if (key == 5 && g.resultState != kStateTotals) {
                    st = 5;
                    break;
                }
                if (key == 6) {
                    SES_msg_SetHighlight(kMenuRegion, 6);
                    // Passing EV_NODATA makes the results open with their first page at once,
                    // without another confirmation.
                    INQ_fn16_ShowRegionResults(st, EV_NODATA);
                    break;
                }
                continue;
            }
            st = EV_COMMAND;
            break;
        }
    end:
        if (g.count > 0) INQ_bnd_ShowOrClear(1);
        status = st;
        if (st == 1) {
            // A new composite section.
            g.accumulated = 0;
            SES_msg_SetHighlight(kMenuRegion, 1);
            status = 0;
            continue;
        }
        if (st == 4 || st == 10) continue;
        if (st == 5) {
            selector = kSignTotals;
            SES_msg_SetHighlight(kMenuRegion, 5);
            // The totals are taken in the next pass without asking for a figure, using the
            // selector set just above.
            compute = true;
            continue;
        }
        status = st == EV_COMMAND ? EV_COMMAND : EV_FKEY;
        return;
    }
}

// The three sizes fall back on the drawing scale when the drafting setting is zero or negative. At
// scale 1 the height is 3, the width 2 and the gap a fifth of the width, 0.4.
float INQ_res_NoteHeight() { return DRAFTSET.noteHeight > 0 ? DRAFTSET.noteHeight : 3.0f * DrawingScale; }
float INQ_res_NoteWidth() { return DRAFTSET.noteWidth > 0 ? DRAFTSET.noteWidth : 2.0f * DrawingScale; }
float INQ_res_NoteGap() { return DRAFTSET.noteHorizontalGap > 0 ? DRAFTSET.noteHorizontalGap : 0.2f * INQ_res_NoteWidth(); }

// Words 1..4 take the bit patterns of width, gap, row distance and height, in that order, and word
// 0 is the integer 1. The remaining words are zero, so the fill has to come before the copy.
void INQ_res_NoteStyle(std::uint32_t style[kNoteStyleValues]) {
    const float h = INQ_res_NoteHeight();
    const float reals[4] = {INQ_res_NoteWidth(), INQ_res_NoteGap(), h * kResultRowFactor, h};
    std::fill(style, style + kNoteStyleValues, 0u);
    std::memcpy(&style[1], reals, sizeof reals);
    style[0] = 1;
}
