// commands/annotate/prop.cpp — command 11: attaching, changing, detaching
// and showing property records.
#include "commands/annotate/prop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/item.h"
#include "commands/annotate/rec.h"
#include "common/event.h"
#include "display/dlist.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/text.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/item.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/note.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"
#include "store/text.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"
#include "toolkit/text.h"

// Runs the operator dialogue on property records, each a key with an optional text that elements
// share through their link lists. ANN_cmd_F11Records3008 chooses between attach, change, detach
// and show; each is a loop over a state number that prompts, waits for one event and picks the
// next state. A step that ends on a function key or command hands the event back as its status,
// and the dispatcher rereads the key from the input. PROPKEY keeps the last key between rounds.
// Store changes are made with the owning model selected, and the work model is put back
// afterwards.
std::int16_t PROPKEY = 1;

void ANN_prop_ResetState() { PROPKEY = 1; }

namespace {

constexpr std::int16_t kSection = CMD_PROPERTIES;
// These numbers serve twice: as the message lines that show the menus and as the key groups that
// lastKey returns, so the two uses must stay equal.
constexpr std::int16_t kMenuItems = 1, kMenuNext = 3, kMenuExit = 4, kMenuChange = 5;
constexpr std::int16_t kPropertyType = etype::propertyRecord;

std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    // Input that has ended answers a command selection: no loop waits again.
    return ev == SES_EVENT_ENDED ? EV_COMMAND : ev;
}

void lastKey(std::int16_t& group, std::int16_t& item) { SES_input_GetLastKey(group, item); }

// A key of the item menu (group 1) or of the exit menu (group 4) ends the running step. The step
// returns EV_FKEY, and the dispatcher then reads the same key again to tell a change of item from
// an exit.
bool ends(std::int16_t group) { return group == 1 || group == kMenuExit; }

std::string typedText() {
    std::int16_t length = 0;
    std::uint8_t text[kTypedTextBytes] = {};
    SES_text_GetTyped(length, text);
    // The length is clamped to one less than the buffer, so a negative count gives an empty string
    // and a large one cannot read past the array.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes - 1)));
}

// A typed key: 0 read (key), 1 nothing read, 2 out of range.
int typedKey(std::int16_t& key) {
    const std::string t = typedText();
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // strtod leaves end at the start when no number could be read, as for empty input or letters,
    // and that differs from a typed 0.
    if (end == t.c_str()) return 1;
    // The range is tested on the magnitude and before the fraction is cut, so a minus sign is
    // accepted.
    if (std::fabs(v) < kLowestPropertyKey || std::fabs(v) > kHighestPropertyKey) return 2;
    // Truncation goes toward zero: 12.9 gives 12 and -12.9 gives -12.
    key = static_cast<std::int16_t>(std::trunc(v));
    return 0;
}

// Display list mode 2 lifts the rule that a picked element must lie in the work model, and it
// makes the scans below cover the listed models.
bool multiModel() { return DSP_dlist_GetMode() == 2; }

// Calls visit in the work model, or in multi-model mode with every model of
// the display list made the work model in turn; the work model comes back.
template <typename Visit>
void forEachModel(Visit visit) {
    if (!multiModel()) {
        visit();
        return;
    }
    const int work = CURMODEL.currentRow;
    const ModelTableRow* w = MS_model_Row(work);
    // The number is taken before the loop changes the work model, because MS_model_SetRole wants a
    // model number and not a table row. A row without an entry falls back to kWorkModelNumber.
    const std::uint16_t workNumber = w ? w->number : kWorkModelNumber;
    for (int i = 0; i < DISPLIST.used && i < kDisplayListRows; ++i) {
        const std::uint8_t* e = DISPLIST.entries[i];
        // Number and row are stored low byte first: bytes 0x34 0x12 give 0x1234, that is 4660. The
        // cast to a signed type turns 0xff 0xff into -1, which the next test skips.
        const auto number = static_cast<std::int16_t>(e[dlrow::number] | (e[dlrow::number + 1] << 8));
        const auto row = static_cast<std::int16_t>(e[dlrow::row] | (e[dlrow::row + 1] << 8));
        if (number < 0 || row <= 0) continue;
        MS_model_SetRole(static_cast<std::uint16_t>(number), 1, 0);
        visit();
    }
    // Callers go on using the work model after the visit, so it must be set back here even when
    // every row was skipped.
    MS_model_SetRole(workNumber, 1, 0);
}

// The property records of the current container (chain class 7).
std::vector<ElementHandle> propertyRecords() {
    std::vector<ElementHandle> out;
    // The guard keeps the scan classes of the caller, since this function sets its own and may be
    // called while another step relies on them.
    const ScanStateGuard keep;
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    // The step limit ends the walk if the chain leads back into itself; otherwise the loop stops
    // at the first handle with number 0.
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    MS_cont_NextElement({}, next);
    for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
        at = next;
        std::int16_t t = 0, s = 0, f = 0, l = 0;
        MS_elem_GetType(at, t, s, f, l);
        if (t == kPropertyType) out.push_back(at);
        // The walk continues from the element just handled, so at must hold the last handle
        // reached and not the one wanted next.
        MS_cont_NextElement(at, next);
    }
    return out;
}

bool anyProperty() {
    bool any = false;
    // Once one model has a record, the short circuit skips the scan of the remaining models,
    // though each is still made the work model in turn.
    forEachModel([&] { any = any || !propertyRecords().empty(); });
    return any;
}

std::int16_t keyOf(const ElementHandle& record) {
    std::int16_t key = 0, subkey = 0, len = 0, links = 0;
    // The text is read into a buffer that is then dropped, because MS_prop_ReadProperty returns
    // key and text together. The key stays 0 if the call sets none.
    char text[kPropertyTextChars] = {};
    MS_prop_ReadProperty(record, key, subkey, text, len, links);
    return key;
}

void showKey(std::int16_t key) {
    const std::int32_t v[1] = {key};
    MS_msg_ShowMessageValues(19, 1, v);
}

void mark(const ElementHandle& h, int op) {
    // Op 2 is used here when an element becomes the one worked on and op 1 when it is let go. An
    // empty handle is passed over, so callers may release a mark they do not hold.
    if (h.number != 0) MS_elem_SetMarkFlag(op, h);
}

ElementHandle locatedElement() {
    ElementHandle h, picked;
    std::int16_t type[2] = {}, pickedType[2] = {};
    float p[2] = {};
    MS_input_ResolveLocator(h, type, picked, pickedType, p);
    // The picked element wins over the first handle; that one is the answer when nothing was
    // picked and may itself be empty, so callers test the number.
    return picked.number != 0 ? picked : h;
}

std::int16_t typeOf(const ElementHandle& h) {
    std::int16_t t = 0, s = 0, f = 0, l = 0;
    MS_elem_GetType(h, t, s, f, l);
    return t;
}

// The numbered item a typed marked number or name names: 0 found.
int findTypedItem(ElementHandle& item) {
    // The handle is overwritten even when the result is 1, which is why callers search into a
    // local and copy it to their own item after success.
    item = ANN_input_FindMarked();
    return item.number != 0 && typeOf(item) == etype::numberedItem ? 0 : 1;
}

void showItem(std::int16_t message, const ElementHandle& item) {
    char name[kRecordNameChars];
    Status err = 0;
    MS_item_GetName(item, name, err);
    ANN_item_ShowNameMessage(message, item, name);
}

// The property at index (1-based) of e's link list: its record, key, flag and text.
ElementHandle propertyAt(const ElementHandle& e, int index, std::int16_t& key, std::int16_t& flag, std::string& text) {
    ElementHandle r[1];
    // The list read takes an offset from 0, so index 1 reads at offset 0 and index 3 at offset 2.
    MS_ref_ReadLinkList(e, 1, index - 1, r);
    std::int16_t subkey = 0, len = 0, links = 0;
    char buf[kPropertyTextChars] = {};
    key = 0;
    MS_prop_ReadProperty(r[0], key, subkey, buf, len, links);
    flag = subkey;
    // The length comes from the record and is clamped to the buffer. The text is built from that
    // length and not from a terminator, since a full text leaves no room for one.
    text.assign(buf, static_cast<std::size_t>(std::clamp<int>(len, 0, kPropertyTextChars)));
    return r[0];
}

// The record of this key and text in the current container, made when
// there is none: 0, or the store's status.
Status recordFor(std::int16_t key, std::int16_t flag, const std::string& text, ElementHandle& record) {
    // An existing record is reused, so elements with the same key and text share one record and
    // differ just in their links.
    MS_prop_FindProperty(key, flag, text.c_str(), static_cast<std::int16_t>(text.size()), record);
    if (record.number != 0) return 0;
    std::uint16_t serial = 0;
    Status err = 0;
    // The new record has no users yet. The caller adds the links and commits, so a failure between
    // the two steps can be rolled back as one change.
    MS_elem_StoreTextElement(kPropertyType, key, text.c_str(), static_cast<std::int16_t>(text.size()), 1, serial,
                             record, err);
    return err;
}

// Takes record r off element e: 0, or 1.
Status detach(const ElementHandle& r, const ElementHandle& e) {
    // The change and detach steps select the model of the element or record before coming here and
    // restore the work model after. The status is returned, though those callers go on without
    // looking at it.
    Status err = 0;
    MS_ref_RemoveLink(r, e, err);
    return err;
}

void typeIntoInput(const std::string& text) {
    // Empty text is not sent, so a property without text adds nothing to the input.
    if (!text.empty()) UIT_text_Type(static_cast<std::int32_t>(text.size()), text.c_str());
}

}  // namespace

void ANN_prop_ReadUsers(const ElementHandle& p, int n, int start, ElementHandle out[]) {
    // The output is blanked before the checks, so a caller gets n empty handles when the element
    // is no property record or the range is bad. It must provide room for n handles.
    for (int i = 0; i < n; ++i) out[i] = ElementHandle{};
    if (n < 1 || start < 0 || typeOf(p) != kPropertyType) return;
    // A record's link list holds its users.
    std::vector<ElementHandle> all(static_cast<std::size_t>(n));
    // The list is read into a temporary array; slots that the call leaves alone stay empty handles
    // and reach the caller as such.
    MS_ref_ReadLinkList(p, n, start, all.data());
    for (int i = 0; i < n; ++i) out[i] = all[static_cast<std::size_t>(i)];
}

// Compares the element's properties one by one with key, flag, length and text, and stops at the
// first that agrees in all four. On no match found is 0 and record is empty. Attach and change use
// it to refuse a property that the element already carries.
void ANN_prop_HasProperty(const ElementHandle& element, std::int16_t key, std::int16_t flag, std::int16_t length,
                          const char* text, ElementHandle& record, std::int16_t& found) {
    found = 0;
    record = ElementHandle{};
    const int n = MS_ref_CountLinkList(element);
    for (int i = 1; i <= n; ++i) {
        std::int16_t k = 0, f = 0;
        std::string t;
        const ElementHandle r = propertyAt(element, i, k, f, t);
        if (k != key || f != flag || static_cast<int>(t.size()) != length) continue;
        // The length was compared before, so the characters are compared over one common length.
        // For length 0 the comparison is left out and key and flag decide alone, which lets a
        // caller pass any pointer as text.
        if (length > 0 && MS_text_SameChars(t.c_str(), 1, text, 1, length) == 0) continue;
        record = r;
        found = 1;
        return;
    }
}

// Mode 0 finds the first numbered item of the container that has links, mode 1 tests the item
// given, and other modes ask just that it be a numbered item. On success name and number are
// filled. Otherwise notFound stays 1, the name is blank and the number is 0; mode 0 then also
// leaves item empty.
void ANN_item_FindWithProperties(std::int16_t mode, ElementHandle& item, std::int16_t& number, char name[20],
                                 std::int16_t& notFound) {
    notFound = 1;
    number = 0;
    // The name is a fixed field of 20 blanks without a terminator, so it must not be handled as a
    // C string.
    std::memset(name, ' ', 20);
    auto counts = [](const ElementHandle& h) {
        return typeOf(h) == etype::numberedItem && (MS_ref_CountLinkList(h) > 0);
    };
    if (mode == 0) {
        item = ElementHandle{};
        {
            const ScanStateGuard keep;
            MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
            const std::int64_t limit = MS_cont_WalkStepLimit();
            ElementHandle at, next;
            MS_cont_NextElement({}, next);
            for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
                at = next;
                if (counts(at)) {
                    item = at;
                    break;
                }
                MS_cont_NextElement(at, next);
            }
        }
        MS_scan_Reset();
        if (item.number == 0) return;
    } else if (mode == 1) {
        if (!counts(item)) return;
    } else if (typeOf(item) != etype::numberedItem) {
        return;
    }
    notFound = 0;
    Status err = 0;
    MS_item_GetName(item, name, err);
    // The number call takes the handle as a variable, so it is given a copy and the caller's item
    // stays as found.
    ElementHandle h = item;
    MS_item_NumberOp(kItemNumberOf, h, number, err);
}

// Gives one property to all the elements, a model at a time, with a commit for each model. Returns
// 0, or 100 at the first model that fails. That model is rolled back, models handled before it
// keep their links, and later ones are not tried. The caller removes elements that carry the
// property already.
std::int16_t ANN_prop_AttachTo(const ElementHandle* elements, int n, std::int16_t key, const char* text,
                               std::int16_t length) {
    const std::string t(text ? text : "", static_cast<std::size_t>(std::max<std::int16_t>(length, 0)));
    // The flag tells a property with text (1) from one with a key alone (0). Attach, change and
    // the duplicate search follow the same rule, so a different choice here would make equal
    // properties look different.
    const std::int16_t flag = t.empty() ? 0 : 1;
    // The elements by model row, in selection order: each model's record is
    // found or made once and takes all of them in one link.
    std::vector<std::vector<ElementHandle>> byRow(static_cast<std::size_t>(kModelTableSize) + 1);
    // Rows are kept in the order they first appear: elements of models 3, 1, 3 give the order 3,
    // 1, with two elements under row 3.
    std::vector<int> order;
    for (int i = 0; i < n; ++i) {
        const ElementHandle& e = elements[i];
        // The model number indexes byRow, which has kModelTableSize + 1 slots with slot 0 unused.
        // Handles that are empty or outside that range are dropped without an error.
        if (e.number == 0 || e.model == 0 || e.model > kModelTableSize) continue;
        if (byRow[e.model].empty()) order.push_back(e.model);
        byRow[e.model].push_back(e);
    }
    const int work = CURMODEL.currentRow;
    for (const int row : order) {
        std::vector<ElementHandle>& users = byRow[static_cast<std::size_t>(row)];
        // The record must be found or made in the model of its users, so the row is selected
        // before recordFor looks.
        MS_model_Select(row);
        ElementHandle record;
        Status err = recordFor(key, flag, t, record);
        if (err == 0) {
            // The link call gets a list closed by an empty handle. It is added for the call and
            // removed after it, so the loops below see real elements alone.
            users.push_back({});
            MS_ref_AddLinks(record, static_cast<int>(users.size()) - 1, kPropertyLinkPosition, users.data(), err);
            users.pop_back();
            // One the store refuses (another container, a property record)
            // makes the others go one by one, passing over the refused.
            if (err == 1) {
                err = 0;
                for (std::size_t i = 0; i < users.size() && err == 0; ++i) {
                    const ElementHandle one[2] = {users[i], {}};
                    MS_ref_AddLinks(record, 1, kPropertyLinkPosition, one, err);
                    // A refusal of one element is forgiven and the loop goes on, while any other
                    // status stops it and leads to the rollback. The result is 0 even if every
                    // element was refused.
                    if (err == 1) err = 0;
                }
            }
        }
        if (err != 0) {
            MS_cont_CommitOrRollback(0);
            MS_model_Select(work);
            return 100;
        }
        MS_cont_CommitOrRollback(1);
        // The marks are released after the commit, so the elements of a model that failed keep
        // theirs.
        for (const ElementHandle& e : users) mark(e, 1);
    }
    MS_model_Select(work);
    return 0;
}

namespace {

// The states of the attach step: the key, the text, then the elements that
// take the property and the confirmation.
namespace attachstep {
constexpr int start = 0;
constexpr int key = 10;       // type the key
constexpr int text = 200;     // type the text, or point at a note
constexpr int targets = 300;  // the kept selection, or the current item
constexpr int item = 350;     // choose an item by number or name, or point at an element
constexpr int element = 400;  // the element pointed at
constexpr int check = 500;    // does the target carry the property already
constexpr int confirm = 600;  // more elements, or no data to attach
}  // namespace attachstep

// The states of the change step: an element or item and its properties one
// by one, each kept, given a new key or a new text.
namespace changestep {
constexpr int item = 100;       // choose an item or an element
constexpr int element = 200;    // the element pointed at
constexpr int count = 300;      // count its properties
// The states from show to newText must stay 100 apart, because the menu keys compute the next
// state from show and the key number.
constexpr int show = 500;       // show property number index
constexpr int next = 600;
constexpr int newKey = 700;
constexpr int newText = 800;
constexpr int apply = 900;      // store the changed property
}  // namespace changestep

}  // namespace

// Collects a key, a text and a set of elements, then attaches the property to the whole set and
// starts again with the next key. The selection holds the targets between the states. The loop is
// left through finish, whose status is the event that ended it.
void ANN_prop_Attach(std::int16_t& status) {
    ElementHandle item;
    std::int16_t keep = 0;
    // A selection made beforehand can serve as the targets, but in multi-model mode it is not
    // asked for: keep stays 0 and the selection is cleared.
    if (!multiModel()) MS_sel_CheckFirstInContainer(keep);
    if (keep != 1) MS_sel_ClearSelection();
    // The kept selection is used up by the first pass through the targets state; later rounds in
    // the same call start with choosing an item.
    bool kept = keep == 1;
    SES_msg_ShowOnLine(kMenuExit, 0);
    // The last key is offered as the default, so a value below 1, which a typed negative key can
    // leave, is set back to 1 when the step begins.
    if (PROPKEY < 1) PROPKEY = 1;
    std::vector<char> done(static_cast<std::size_t>(kModelTableSize) + 1, 0);
    std::string text;
    int state = attachstep::start, back = attachstep::targets;
    ElementHandle target;
    auto finish = [&](std::int16_t ev) {
        status = ev;
        MS_scan_Reset();
        MS_sel_HighlightSelection(1);
        SES_msg_ErasePiece(4);
        MS_sel_ClearSelection();
    };
    // PROPKEY and text are read at the moment of the call, so the same test follows the key and
    // text of the current round.
    auto carries = [&](const ElementHandle& e) {
        ElementHandle r;
        std::int16_t found = 0;
        ANN_prop_HasProperty(e, PROPKEY, text.empty() ? 0 : 1, static_cast<std::int16_t>(text.size()), text.c_str(), r,
                             found);
        return found != 0;
    };
    // The selection is counted by walking it from an empty handle, each element found being the
    // point to go on from.
    auto count = [] {
        int n = 0;
        ElementHandle restart, s;
        for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
            restart = s;
            ++n;
        }
        return n;
    };
    for (;;) {
        MS_scan_Reset();
        if (state == attachstep::start) state = attachstep::key;
        if (state == attachstep::key) {
            const std::int32_t v[1] = {PROPKEY};
            MS_msg_ShowMessageValues(1, 1, v);
            const std::int16_t ev = wait(0x1e00);
            if (ev == EV_TEXT) {
                std::int16_t key = 0;
                const int r = typedKey(key);
                // With no number in the text the state is unchanged, so the loop repeats the
                // prompt with the same default.
                if (r == 1) continue;
                if (r == 2) {
                    SES_msg_Show(21);
                    continue;
                }
                PROPKEY = key;
                state = attachstep::text;
            } else if (ev == EV_NODATA) {
                state = attachstep::text;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return finish(ev);
                if (g == 2) SES_msg_Show(17);
            } else if (ev == EV_COMMAND) {
                return finish(ev);
            }
        } else if (state == attachstep::text) {
            showKey(PROPKEY);
            SES_msg_Show(2);
            const std::int16_t ev = wait(0x5600);
            bool got = false;
            // Pointing at a note takes its text for the property. Another element, or a note of
            // one of the two wide subtypes, leaves got false and the prompt comes again.
            if (ev == EV_LOCATOR) {
                const ElementHandle e = locatedElement();
                std::int16_t typesub[2] = {}, n = 0;
                float rec[6] = {};
                std::uint32_t style[kNoteStyleValues] = {};
                std::uint8_t buf[2 * kNoteMaxChars] = {};
                Status err = 0;
                MS_note_GetTextInfo(3, e, typesub, rec, style, n, buf, err);
                if (err == 0 && NoteSubtypeWord != kNoteWideSubtypeA && NoteSubtypeWord != kNoteWideSubtypeB) {
                    // The count is used as a number of bytes, so each character is taken as one
                    // byte; a negative count gives an empty text.
                    text.assign(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(std::max<std::int16_t>(n, 0)));
                    got = true;
                }
            } else if (ev == EV_TEXT) {
                text = typedText();
                got = true;
            } else if (ev == EV_PICK) {
                SES_msg_Show(17);
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return finish(ev);
            } else if (ev == EV_COMMAND) {
                return finish(ev);
            }
            if (got) {
                if (text.size() > static_cast<std::size_t>(kPropertyTextChars)) {
                    // The text is cut to the length a property record can hold and the operator is
                    // told, rather than being refused.
                    text.resize(kPropertyTextChars);
                    SES_msg_Show(28);
                }
                // A text of blanks alone becomes empty, so it is attached as a key without text
                // and matches other such properties.
                if (text.find_first_not_of(' ') == std::string::npos) text.clear();
                state = attachstep::targets;
            }
        } else if (state == attachstep::targets) {
            back = attachstep::targets;
            if (kept) {
                kept = false;
                // Elements that carry the property are gathered first and removed in a second
                // loop, so the selection does not change while it is being walked.
                std::vector<ElementHandle> drop;
                ElementHandle restart, s;
                for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
                    restart = s;
                    if (carries(s)) {
                        done[s.model] = 1;
                        drop.push_back(s);
                    }
                }
                for (const ElementHandle& d : drop) MS_sel_RemoveElement(d);
                // The walk starts again from an empty handle, because the old restart element may
                // just have been removed.
                for (MS_sel_NextSelected(restart = {}, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
                    restart = s;
                    mark(s, 2);
                }
                // If any kept elements remain they go straight to the confirmation. If all carried
                // the property, an item is looked for as though nothing had been selected.
                if (count() > 0) {
                    item = ElementHandle{};
                    state = attachstep::confirm;
                    continue;
                }
            }
            item = ElementHandle{};
            // The current item is offered first. When there is none, or it carries the property
            // already, the scan below offers the first item that could still take it.
            const ElementHandle cur = ITEMRECORDS.current;
            if (cur.number != 0 && typeOf(cur) == etype::numberedItem) {
                if (carries(cur)) done[cur.model] = 1;
                else item = cur;
            }
            if (item.number == 0) {
                const ScanStateGuard guard;
                MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
                const std::int64_t limit = MS_cont_WalkStepLimit();
                ElementHandle at, next;
                MS_cont_NextElement({}, next);
                for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
                    at = next;
                    // Table items are not offered by the scan, but one that is the current item or
                    // that the operator names is still accepted.
                    if (typeOf(at) == etype::numberedItem && ANN_item_KindOf(at) != kItemTable && !carries(at)) {
                        std::int16_t t = 0, sub = 0, f = 0, l = 0;
                        MS_elem_GetType(at, t, sub, f, l);
                        item = at;
                        break;
                    }
                    MS_cont_NextElement(at, next);
                }
            }
            state = attachstep::item;
        } else if (state == attachstep::item) {
            std::int16_t ev = 0;
            // The prompt and the wait mask depend on whether there is an item to offer. Without
            // one, no data has nothing to accept and leaves the state as it is.
            if (item.number != 0) {
                showItem(4, item);
                ev = wait(0x5e00);
            } else {
                SES_msg_Show(3);
                ev = wait(0x4600);
            }
            if (ev == EV_LOCATOR) {
                state = attachstep::element;
            } else if (ev == EV_TEXT) {
                ElementHandle found;
                if (findTypedItem(found) != 0) {
                    SES_msg_Show(18);
                    continue;
                }
                item = found;
                showItem(20, item);
                target = item;
                state = attachstep::check;
            } else if (ev == EV_NODATA && item.number != 0) {
                showItem(20, item);
                target = item;
                state = attachstep::check;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return finish(ev);
            } else if (ev == EV_COMMAND) {
                return finish(ev);
            }
        } else if (state == attachstep::element) {
            const ElementHandle e = locatedElement();
            if (e.number == 0 || typeOf(e) == etype::view) {
                // A pick of nothing or of a view returns to the state that asked: targets while no
                // element is chosen, confirm once there are some.
                state = back;
                continue;
            }
            // Outside multi-model mode the targets must lie in the work model, so a pick in
            // another model is dropped and the item prompt returns.
            if (!multiModel() && e.model != CURMODEL.currentRow) {
                state = attachstep::item;
                continue;
            }
            std::int16_t sel = 0;
            MS_sel_IsSelected(e, sel);
            // Pointing at an element that is already a target takes it out again. When the last
            // one goes, the dialogue returns to choosing targets, since there is nothing left to
            // confirm.
            if (sel != 0) {
                mark(e, 1);
                MS_sel_RemoveElement(e);
                state = count() > 0 ? attachstep::confirm : attachstep::targets;
            } else {
                target = e;
                state = attachstep::check;
            }
        } else if (state == attachstep::check) {
            // The check comes before the element joins the selection, because AttachTo does not
            // look for duplicates. Going back to targets makes the scan offer another item.
            if (carries(target)) {
                SES_msg_Show(22);
                done[target.model] = 1;
                state = back;
                continue;
            }
            MS_sel_AddElement(target);
            // An offered or named item was announced by its name message; a different element gets
            // a mark so the operator can see it.
            if (!(target == item)) mark(target, 2);
            state = attachstep::confirm;
        } else if (state == attachstep::confirm) {
            back = attachstep::confirm;
            showKey(PROPKEY);
            SES_msg_Show(5);
            const std::int16_t ev = wait(0x4e00);
            if (ev == EV_LOCATOR) {
                state = attachstep::element;
            } else if (ev == EV_NODATA) {
                std::vector<ElementHandle> targets;
                ElementHandle restart, s;
                for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
                    restart = s;
                    targets.push_back(s);
                }
                if (ANN_prop_AttachTo(targets.data(), static_cast<int>(targets.size()), PROPKEY, text.c_str(),
                                      static_cast<std::int16_t>(text.size())) != 0) {
                    SES_msg_Show(26);
                    // The failure message stays until this wait returns, and the event it returns
                    // becomes the status of the whole step.
                    return finish(wait(0x0200));
                }
                // The selection is emptied before the next round, otherwise the elements just
                // handled would also receive the next property.
                MS_sel_ClearSelection();
                state = attachstep::start;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return finish(ev);
            } else if (ev == EV_COMMAND) {
                return finish(ev);
            }
        }
    }
}

namespace {

// The item for items 2 to 4: the current record when it has properties,
// else the first item of the container with properties.
ElementHandle itemWithProperties(bool& look) {
    ElementHandle item = ITEMRECORDS.current;
    std::int16_t number = 0, notFound = 1;
    char name[20];
    if (look) {
        ANN_item_FindWithProperties(1, item, number, name, notFound);
        // The current item is tested first, and the scan of the container runs just when that item
        // has no properties.
        if (notFound != 0) ANN_item_FindWithProperties(0, item, number, name, notFound);
        if (notFound != 0) {
            look = false;
            item = ElementHandle{};
        }
    } else {
        item = ElementHandle{};
    }
    return item;
}

// Asks for the element to work on: with an item that has properties it is
// shown (itemMessage) and a pick, a typed name or no data may answer; else
// noItemMessage and noItemMask. The item into item, the event class back.
std::int16_t askForElement(bool& look, ElementHandle& item, std::int16_t itemMessage, std::int16_t noItemMessage,
                           std::uint16_t noItemMask) {
    item = itemWithProperties(look);
    if (item.number != 0) {
        showItem(itemMessage, item);
        return wait(0x5e00);
    }
    SES_msg_Show(noItemMessage);
    return wait(noItemMask);
}

}  // namespace

// Walks the properties of one element by index and lets each be kept, given a new key or given a
// new text. A change links the element to another record and unlinks the old one; the shared
// record itself is not edited, so its other users keep their property.
void ANN_prop_Change(std::int16_t& status) {
    SES_msg_ShowOnLine(kMenuChange, 0);
    SES_msg_ShowOnLine(kMenuExit, 0);
    bool look = true;
    ElementHandle element, marked, item;
    int state = changestep::item, index = 1, count = 0, asking = changestep::show;
    std::int16_t key = 0, flag = 0, newKey = 0, newFlag = 0;
    std::string text, newText;
    ElementHandle old;
    // Each way out passes here so that the mark and both menu lines are removed; the mark call
    // does nothing when no element is marked.
    auto end = [&](std::int16_t ev) {
        status = ev;
        mark(marked, 1);
        SES_msg_Erase(kMenuChange);
        SES_msg_Erase(kMenuExit);
    };
    auto menuKeys = [&](std::int16_t g, std::int16_t k) -> bool {
        if (g == kMenuChange && k >= 1 && k <= 3) {
            // For instance, key 2 gives 500 + 200 = 700, the newKey state. The limit of 3 matters,
            // because 4 would give 900 and start storing without a new value.
            state = changestep::show + k * 100;  // 1 next, 2 a new key, 3 a new text
            return true;
        }
        return false;
    };
    for (;;) {
        MS_scan_Reset();
        if (state == changestep::item) {
            SES_msg_SetHighlight(kMenuChange, 0);
            const std::int16_t ev = askForElement(look, item, 4, 3, 0x4600);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            mark(marked, 1);
            marked = ElementHandle{};
            if (ev == EV_LOCATOR) {
                element = locatedElement();
                // The state is still item, so a pick of nothing or of a view simply brings the
                // prompt back.
                if (element.number == 0 || typeOf(element) == etype::view) continue;
                state = changestep::element;
            } else if (ev == EV_TEXT || ev == EV_NODATA) {
                if (ev == EV_TEXT) {
                    ElementHandle found;
                    if (findTypedItem(found) != 0) {
                        SES_msg_Show(18);
                        continue;
                    }
                    item = found;
                }
                if (item.number == 0) continue;
                // The chosen item becomes the current one, so later prompts offer it first as long
                // as it has properties.
                ITEMRECORDS.current = item;
                showItem(20, item);
                element = item;
                state = changestep::count;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == changestep::element) {
            if (!multiModel() && element.model != CURMODEL.currentRow) {
                state = changestep::item;
                continue;
            }
            MS_msg_ShowElementType(element);
            state = changestep::count;
        } else if (state == changestep::count) {
            // The count is read once per element and bounds the index in the next state, so it
            // must be taken again whenever links change.
            count = MS_ref_CountLinkList(element);
            if (count >= 1) {
                mark(element, 2);
                marked = element;
                index = 1;
                state = changestep::show;
            } else {
                SES_msg_Show(24);
                state = changestep::item;
            }
        } else if (state == changestep::show) {
            // The property is read from the store at each pass, so after a change the new values
            // appear. old keeps the record that apply has to unlink.
            old = propertyAt(element, index, key, flag, text);
            showKey(key);
            typeIntoInput(text);
            SES_msg_Show(7);
            const std::int16_t ev = wait(0x6600);
            if (ev == EV_LOCATOR) {
                mark(marked, 1);
                marked = ElementHandle{};
                element = locatedElement();
                state = changestep::element;
            } else if (ev == EV_PICK) {
                SES_msg_Show(17);
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (menuKeys(g, k)) continue;
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == changestep::next) {
            // The index runs from 1 to count. Past the last property the mark is released and
            // another element is asked for.
            if (++index <= count) {
                state = changestep::show;
            } else {
                mark(marked, 1);
                marked = ElementHandle{};
                SES_msg_ClearLine(3);
                state = changestep::item;
            }
        } else if (state == changestep::newKey || state == changestep::newText) {
            const bool keyState = state == changestep::newKey;
            SES_msg_SetHighlight(kMenuChange, keyState ? 2 : 3);
            showKey(key);
            if (keyState) {
                char k5[8];
                // The current key is placed in the input as five characters, right aligned: key 12
                // gives three blanks and 12. Wider numbers do not fit the five characters taken
                // here.
                std::snprintf(k5, sizeof k5, "%5d", key);
                typeIntoInput(std::string(k5, 5));
                SES_msg_Show(9);
            } else {
                typeIntoInput(text);
                SES_msg_Show(10);
            }
            const std::int16_t ev = wait(0x1600);
            if (ev == EV_TEXT) {
                if (keyState) {
                    std::int16_t k = 0;
                    const int r = typedKey(k);
                    if (r == 1) continue;
                    if (r == 2) {
                        SES_msg_Show(21);
                        continue;
                    }
                    newKey = k;
                    newText = text;
                    newFlag = flag;
                    // The same key is no change, so the property is shown again without touching
                    // the store. The check in apply would otherwise report it as a duplicate.
                    if (newKey == key) {
                        state = changestep::show;
                        continue;
                    }
                } else {
                    newText = typedText();
                    if (newText.size() > static_cast<std::size_t>(kPropertyTextChars)) newText.resize(kPropertyTextChars);
                    if (newText.find_first_not_of(' ') == std::string::npos) newText.clear();
                    // The flag has to be worked out again from the new text, since a change may
                    // add a text to a property that had none or remove it.
                    newFlag = newText.empty() ? 0 : 1;
                    newKey = key;
                }
                // asking remembers whether key or text was being entered, so that a duplicate
                // found in apply returns to the right prompt.
                asking = state;
                state = changestep::apply;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (menuKeys(g, k)) continue;
                if (g == 2 && keyState) SES_msg_Show(17);
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == changestep::apply) {
            ElementHandle have;
            std::int16_t found = 0;
            // The search covers the element's whole list, including the property being changed, so
            // retyping the present text is also answered with message 22.
            ANN_prop_HasProperty(element, newKey, newFlag, static_cast<std::int16_t>(newText.size()), newText.c_str(),
                                 have, found);
            if (found != 0) {
                SES_msg_Show(22);
                state = asking;
                continue;
            }
            const int work = CURMODEL.currentRow;
            MS_model_Select(element.model);
            ElementHandle record;
            Status err = recordFor(newKey, newFlag, newText, record);
            if (err == 0) {
                const ElementHandle one[2] = {element, {}};
                // The new link is added and committed before the old one is removed, so a failure
                // here leaves the element with its old property.
                MS_ref_AddLinks(record, 1, kPropertyLinkPosition, one, err);
            }
            if (err != 0) {
                MS_cont_CommitOrRollback(0);
                MS_model_Select(work);
                mark(marked, 1);
                SES_msg_Show(26);
                return end(wait(0x0200));
            }
            MS_cont_CommitOrRollback(1);
            detach(old, element);
            MS_model_Select(work);
            // The list has changed, so it is counted again and the index kept within it. The lower
            // bound of 1 keeps the index valid even for an empty list: index 3 with count 0
            // becomes 1.
            count = MS_ref_CountLinkList(element);
            index = std::min(index, std::max(count, 1));
            state = changestep::show;
        } else {
            state = changestep::item;
        }
    }
}

namespace {

// The users of every record with this key in the current container (every
// model of the display list in multi-model mode).
std::vector<std::pair<ElementHandle, ElementHandle>> usersOfKey(std::int16_t key) {
    // The pairs are collected completely before the caller acts on them. Detaching alters the link
    // lists, so unlinking during the walk would disturb the positions still to be read.
    std::vector<std::pair<ElementHandle, ElementHandle>> out;
    forEachModel([&] {
        for (const ElementHandle& r : propertyRecords()) {
            if (keyOf(r) != key) continue;
            std::int16_t k = 0, sub = 0, len = 0, links = 0;
            char buf[kPropertyTextChars] = {};
            MS_prop_ReadProperty(r, k, sub, buf, len, links);
            std::vector<ElementHandle> users(static_cast<std::size_t>(std::max<std::int16_t>(links, 0)));
            // The link count of the record gives the size of the array, and reading starts at
            // offset 0 so all users are fetched at once.
            if (links > 0) ANN_prop_ReadUsers(r, links, 0, users.data());
            for (const ElementHandle& u : users)
                if (u.number != 0) out.emplace_back(r, u);
            // A record without users gives one pair with an empty user, so an empty result means
            // that the key does not exist at all. Callers skip such pairs when they work on
            // elements.
            if (links == 0) out.emplace_back(r, ElementHandle{});
        }
    });
    return out;
}

}  // namespace

// Removes properties either one at a time from a chosen element or item, or by a typed key from
// all its users after a confirmation. State 100 asks, 200 to 400 walk the properties of one
// element, 500 confirms a key and 600 settles which item is meant. Status 0 means that no
// properties were left to work on.
void ANN_prop_Detach(std::int16_t& status) {
    SES_msg_ShowOnLine(kMenuNext, 0);
    SES_msg_ShowOnLine(kMenuExit, 0);
    bool look = true, viaItem = false;
    ElementHandle element, marked, item;
    int state = 100, back = 100, index = 1, count = 0;
    std::int16_t key = 0;
    auto end = [&](std::int16_t ev) {
        status = ev;
        mark(marked, 1);
        SES_msg_Erase(kMenuNext);
        SES_msg_Erase(kMenuExit);
    };
    for (;;) {
        MS_scan_Reset();
        if (state == 100) {
            back = 100;
            viaItem = false;
            const std::int16_t ev = askForElement(look, item, 11, 12, 0x5600);
            mark(marked, 1);
            marked = ElementHandle{};
            if (ev == EV_LOCATOR) {
                element = locatedElement();
                state = 200;
            } else if (ev == EV_NODATA) {
                state = 600;
            } else if (ev == EV_TEXT) {
                std::int16_t k = 0;
                // Text that is no number and a key out of range get the same answer here, as does
                // a key that no record has.
                if (typedKey(k) != 0) {
                    SES_msg_Show(23);
                    continue;
                }
                if (usersOfKey(k).empty()) {
                    SES_msg_Show(23);
                    continue;
                }
                key = k;
                showKey(key);
                state = 500;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (g == 2) SES_msg_Show(17);
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == 200) {
            if (element.number == 0 || (!multiModel() && element.model != CURMODEL.currentRow)) {
                state = 100;
                continue;
            }
            MS_msg_ShowElementType(element);
            state = 300;
        } else if (state == 300) {
            count = MS_ref_CountLinkList(element);
            if (count >= 1) {
                mark(element, 2);
                marked = element;
                index = 1;
                state = 400;
            } else {
                SES_msg_Show(24);
                if (viaItem) ITEMRECORDS.current = element;
                state = back;
            }
        } else if (state == 400) {
            std::int16_t k = 0, f = 0;
            std::string t;
            const ElementHandle r = propertyAt(element, index, k, f, t);
            showKey(k);
            typeIntoInput(t);
            SES_msg_Show(13);
            const std::int16_t ev = wait(0x4e00);
            if (ev == EV_LOCATOR) {
                mark(marked, 1);
                marked = ElementHandle{};
                element = locatedElement();
                state = 200;
            } else if (ev == EV_NODATA) {
                const int work = CURMODEL.currentRow;
                // The element's model is selected for the unlinking, since in multi-model mode it
                // need not be the work model.
                MS_model_Select(element.model);
                detach(r, element);
                MS_model_Select(work);
                SES_msg_Show(25);
                // The following property moves into the freed position, so the index stays and the
                // count drops: with 3 properties at index 1, the next pass shows the former second
                // as number 1 of 2.
                if (index < count) {
                    --count;
                } else {
                    // The last position was reached, so this element is finished even if earlier
                    // properties were kept.
                    SES_msg_ClearLine(3);
                    mark(marked, 1);
                    marked = ElementHandle{};
                    if (!anyProperty()) return end(0);
                    state = 100;
                }
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, kk = 0;
                lastKey(g, kk);
                if (g == kMenuNext) {
                    // When properties remain the state stays 400 and the next pass shows the new
                    // index; otherwise the element is released.
                    if (++index > count) {
                        mark(marked, 1);
                        marked = ElementHandle{};
                        state = 100;
                    }
                    continue;
                }
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == 500) {
            SES_msg_Show(14);
            const std::int16_t ev = wait(0x0e00);
            if (ev == EV_NODATA) {
                const int work = CURMODEL.currentRow;
                // The list is fetched afresh at the confirmation, and the loop works on that
                // finished copy while the links are removed.
                for (const auto& [r, u] : usersOfKey(key)) {
                    if (u.number == 0) continue;
                    MS_model_Select(r.model);
                    detach(r, u);
                }
                MS_model_Select(work);
                SES_msg_Show(25);
                if (propertyRecords().empty()) return end(0);
                state = 100;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == 600) {
            // The item the prompt offered (found with its properties), else
            // the records' current item.
            const ElementHandle cur = item.number != 0 ? item : ITEMRECORDS.current;
            if (cur.number != 0) showItem(8, cur);
            const std::int16_t ev = wait(0x1e00);
            SES_msg_ClearLine(3);
            ElementHandle found;
            if (ev == EV_TEXT) {
                if (findTypedItem(found) != 0) {
                    SES_msg_Show(18);
                    continue;
                }
            } else if (ev == EV_NODATA) {
                found = cur;
                if (found.number == 0) {
                    state = 100;
                    continue;
                }
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return end(ev);
                continue;
            } else if (ev == EV_COMMAND) {
                return end(ev);
            } else {
                continue;
            }
            element = found;
            ITEMRECORDS.current = found;
            showItem(20, found);
            viaItem = true;
            back = 100;
            state = 300;
        } else {
            state = 100;
        }
    }
}

// Shows properties without changing them: those of an element or item in turn, or the elements
// that carry a typed key as a highlighted selection. State 400 displays one property and 600 waits
// for the answer, 150 handles a key and 500 an item. keyShown records that a selection is on
// display and has to be cleared.
void ANN_prop_Show(std::int16_t& status) {
    SES_msg_ShowOnLine(kMenuNext, 0);
    SES_msg_ShowOnLine(kMenuExit, 0);
    bool look = true, keyShown = false;
    ElementHandle element, marked, item;
    int state = 100, index = 1, count = 0;
    auto end = [&](std::int16_t ev) {
        status = ev;
        mark(marked, 1);
        // The highlight is taken down here too, in case the step ends while a key's elements are
        // still shown.
        if (keyShown) MS_sel_HighlightSelection(1);
        SES_msg_Erase(kMenuNext);
        SES_msg_Erase(kMenuExit);
    };
    std::int16_t key = 0;
    for (;;) {
        MS_scan_Reset();
        if (state == 100) {
            if (keyShown) {
                MS_sel_HighlightSelection(1);
                MS_sel_ClearSelection();
                keyShown = false;
            }
            const std::int16_t ev = askForElement(look, item, 11, 12, 0x5600);
            mark(marked, 1);
            marked = ElementHandle{};
            if (ev == EV_LOCATOR) {
                element = locatedElement();
                state = 200;
            } else if (ev == EV_NODATA) {
                state = 500;
            } else if (ev == EV_TEXT) {
                if (typedKey(key) != 0) {
                    SES_msg_Show(23);
                    continue;
                }
                state = 150;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (g == 2) SES_msg_Show(17);
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else if (state == 150) {
            mark(marked, 1);
            marked = ElementHandle{};
            MS_sel_ClearSelection();
            int added = 0;
            for (const auto& [r, u] : usersOfKey(key)) {
                if (u.number == 0) continue;
                // Users whose third type value is below 1 are not shown. They do not count as
                // added, so a key carried by such elements alone is reported like an unknown key.
                std::int16_t t = 0, s = 0, f = 0, l = 0;
                MS_elem_GetType(u, t, s, f, l);
                if (f < 1) continue;
                MS_sel_AddElement(u);
                mark(u, 2);
                ++added;
            }
            if (added == 0) {
                SES_msg_Show(23);
            } else {
                showKey(key);
                MS_sel_HighlightSelection(2);
                keyShown = true;
            }
            state = 100;
            // The key selection stays shown until the next choice.
            if (keyShown) {
                std::int16_t ev = 0;
                SES_msg_Show(12);
                ev = wait(0x5600);
                // The highlight and the selection go away whatever the answer was, before the
                // event is looked at, so each path below starts clean.
                MS_sel_HighlightSelection(1);
                MS_sel_ClearSelection();
                keyShown = false;
                if (ev == EV_COMMAND) return end(ev);
                if (ev == EV_FKEY) {
                    std::int16_t g = 0, k = 0;
                    lastKey(g, k);
                    if (ends(g)) return end(ev);
                }
                // A pick made while the key is shown is used at once as the next element, so the
                // operator need not point twice.
                if (ev == EV_LOCATOR) {
                    element = locatedElement();
                    state = 200;
                }
            }
        } else if (state == 200) {
            if (element.number == 0 || (!multiModel() && element.model != CURMODEL.currentRow)) {
                state = 100;
                continue;
            }
            MS_msg_ShowElementType(element);
            state = 300;
        } else if (state == 300) {
            count = MS_ref_CountLinkList(element);
            if (count >= 1) {
                mark(element, 2);
                marked = element;
                index = 1;
                state = 400;
            } else {
                SES_msg_Show(24);
                state = 100;
            }
        } else if (state == 400) {
            std::int16_t k = 0, f = 0;
            std::string t;
            propertyAt(element, index, k, f, t);
            showKey(k);
            typeIntoInput(t);
            // Display and waiting are separate states, so a next key can come back to 400 for the
            // new index.
            state = 600;
        } else if (state == 500) {
            const ElementHandle cur = item.number != 0 ? item : ITEMRECORDS.current;
            if (cur.number != 0) showItem(8, cur);
            const std::int16_t ev = wait(0x1e00);
            SES_msg_ClearLine(3);
            ElementHandle found;
            if (ev == EV_TEXT) {
                if (findTypedItem(found) != 0) {
                    SES_msg_Show(18);
                    state = 100;
                    continue;
                }
            } else if (ev == EV_NODATA) {
                found = cur;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (ends(g)) return end(ev);
                continue;
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
            // No item was settled: either no data was given with none on offer, or the event was
            // another kind. The first prompt returns.
            if (found.number == 0) {
                state = 100;
                continue;
            }
            element = found;
            ITEMRECORDS.current = found;
            showItem(20, found);
            state = 300;
        } else if (state == 600) {
            std::int16_t ev = 0;
            // The prompt that also accepts no data is used when there is an item to go to; no data
            // then leads to state 500 for that item.
            if (item.number == 0) {
                SES_msg_Show(16);
                ev = wait(0x4600);
            } else {
                SES_msg_Show(15);
                ev = wait(0x4e00);
            }
            if (ev == EV_LOCATOR) {
                mark(marked, 1);
                marked = ElementHandle{};
                element = locatedElement();
                state = 200;
            } else if (ev == EV_NODATA) {
                mark(marked, 1);
                marked = ElementHandle{};
                state = 500;
            } else if (ev == EV_FKEY) {
                std::int16_t g = 0, k = 0;
                lastKey(g, k);
                if (g == kMenuNext) {
                    if (++index <= count) {
                        state = 400;
                    } else {
                        SES_msg_ClearLine(3);
                        mark(marked, 1);
                        marked = ElementHandle{};
                        state = 100;
                    }
                    continue;
                }
                if (ends(g)) return end(ev);
            } else if (ev == EV_COMMAND) {
                return end(ev);
            }
        } else {
            state = 100;
        }
    }
}

// Runs the four menu items until a command or the exit menu ends them. It starts with show (4),
// but goes to attach when there are no properties, as the other items would have nothing to work
// on. The result is EV_COMMAND for a command and EV_FKEY for the exit.
void ANN_cmd_F11Records3008(std::int16_t& status) {
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
    SES_msg_Erase(0);
    SES_msg_ShowOnLine(kMenuItems, 0);
    std::int16_t group = 0, item = 4;
    bool first = true;
    for (;;) {
        if (!anyProperty()) {
            item = 1;
            // The notice is held back on the first pass, where starting with attach is not a
            // refusal of something the operator chose.
            if (!first) SES_msg_Show(27);
        }
        MS_scan_Reset();
        first = false;
        bool again = false;
        while (!again) {
            // group keeps the last key group from earlier passes; 4 is the exit menu and leaves
            // this loop, and the same test after it leaves the outer one.
            if (group == 4) break;
            SES_msg_SetHighlight(kMenuItems, item);
            std::int16_t st = 0;
            switch (item) {
            case 2: ANN_prop_Change(st); break;
            case 3: ANN_prop_Detach(st); break;
            case 4: ANN_prop_Show(st); break;
            // Item 1 and any number without a case of its own run attach.
            default: ANN_prop_Attach(st); break;
            }
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            if (st == EV_COMMAND) {
                status = st;
                SES_msg_Erase(0);
                return;
            }
            if (st == EV_FKEY) {
                std::int16_t k = 0;
                // The step returned on a function key without passing on which one, so the key is
                // read again here; no other wait may come between.
                lastKey(group, k);
                if (group == kMenuItems && k != 1) {
                    item = k;
                    // Leaving the inner loop makes the outer one look for properties again before
                    // the new item starts, so choosing 2 to 4 without any leads to attach.
                    again = true;
                    continue;
                }
                // Attach needs no existing properties, so it restarts in the inner loop without
                // that check.
                if (group == kMenuItems) item = 1;
            }
            // Status 0 comes from detach when nothing is left to detach, and attach follows.
            if (st == 0) item = 1;
        }
        if (group == 4) break;
    }
    status = EV_FKEY;
    SES_msg_Erase(0);
}

void ANN_cmd_RunF11(std::int16_t& status, std::int32_t) {
    // Both listeners are added before the dispatcher makes its first wait. The second parameter is
    // not used.
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    ANN_cmd_F11Records3008(status);
}
