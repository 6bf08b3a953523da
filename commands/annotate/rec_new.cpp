// commands/annotate/rec_new.cpp — creating item records: from the elements
// drawn after bookmarks were stored at the end of every chain (sub-option
// 2, which may span other commands), and from the selection (sub-option 3).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "commands/annotate/rec.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/text.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/input.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/ref.h"
#include "store/scan.h"
#include "store/sel.h"

namespace {

// Entry k-1 belongs to chain class k: ANN_rec_NextNew sets scan class k and starts from
// bookmarks[k - 1], so the order here must follow the class numbers.
constexpr std::int16_t kBookmarkTypes[7] = {991, 992, 993, 999, 1999, 2999, 3999};
// The payload of a bookmark.
constexpr std::uint32_t kBookmarkTemplate = 0x4B4D4B42u;  // "BKMK"
// kMenuCreate is also compared with the group of a pressed function key, in
// ANN_rec_CreateFromSelection.
constexpr std::int16_t kMenuExit = 6, kMenuSubOptions = 10, kMenuCreate = 11;
// Members handed over in one MS_memb_SetMembers call; the array passed is one longer, for the
// empty handle that closes it.
constexpr int kMemberBatch = 20;

std::int16_t wait(std::uint16_t mask) {
    std::int16_t ev = 0;
    SES_input_Wait(mask, ev);
    // Input that has ended answers a command selection: no loop waits again.
    return ev == SES_EVENT_ENDED ? EV_COMMAND : ev;
}

// The reported length is clamped to the buffer, so a negative one gives an empty string and an
// overlong one never reads past text.
std::string typedText() {
    std::int16_t length = 0;
    std::uint8_t text[kTypedTextBytes] = {};
    SES_text_GetTyped(length, text);
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(std::clamp<int>(length, 0, kTypedTextBytes - 1)));
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Cuts or blank-fills to exactly n characters: "PART" with n = 8 becomes "PART    ". Kind words
// and record names are compared in this fixed-width form.
std::string padded(const std::string& s, std::size_t n) {
    std::string out = s.substr(0, std::min(s.size(), n));
    out.resize(n, ' ');
    return out;
}

// The kind field has no terminating zero, hence the explicit length.
std::string kindWord() { return std::string(ITEMRECORDS.kind, kRecordKindChars); }

void showKind() { MS_msg_ShowMessageText(9, kindWord().c_str()); }

// 1 the first kind, 2 the second, 0 neither.
int kindOf(const std::string& word) {
    // Both creations share the one stored kind, so either spelling has to be known: "ASSEMBLY"
    // from new elements and "ASSEM   " from the selection both give 2. The short forms "P" and "A"
    // are not matched, because ANN_rec_CreateFromNew stores the long text in their place.
    if (word == kNewKindTexts[0] || word == padded(kSelectionKindFirst, kRecordKindChars)) return 1;
    if (word == kNewKindTexts[2] || word == padded(kSelectionKindSecond, kRecordKindChars)) return 2;
    return 0;
}

// A kind that is neither of the two also gets subtype 1, but protects() is false for it.
std::int16_t recordSubtype() { return kindOf(kindWord()) == 1 ? 0 : 1; }
bool protects() { return kindOf(kindWord()) == 2; }

// Copies exactly eight characters without a terminator; the padded temporary lives until memcpy
// has returned.
void setKind(const std::string& word) { std::memcpy(ITEMRECORDS.kind, padded(word, kRecordKindChars).data(), kRecordKindChars); }

// Reads the whole attribute record, changes two words and packs it back, so the other words keep
// their values. A zero first word means there is nothing to change.
void setAuxiliary(const ElementHandle& h) {
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] == 0) return;
    rec[2] = 0;   // not shown
    rec[11] = 1;  // auxiliary
    MS_attr_PackDirectoryEntry(h, rec);
}

bool sameContainer(const ElementHandle& a, const ElementHandle& b) { return a.model == b.model && a.number == b.number; }

// A name for a record: 0 accepted; 8 holds the forbidden character; 98 in use.
std::int16_t checkName(const std::string& name) {
    // The results double as message numbers: callers pass them straight to SES_msg_Show. The
    // forbidden character is tested first, so a name holding '*' never reaches the lookup.
    if (name.find(kForbiddenNameChar) != std::string::npos) return 8;
    ElementHandle other;
    // Looked up in the same 20-character padded form in which storeRecord sets the name; an
    // unpadded name could miss its twin.
    MS_item_FindByName(padded(name, kRecordNameChars).c_str(), other);
    return other.number != 0 ? 98 : 0;
}

// A new record of the current kind with the name, committed: 0, or 100.
std::int16_t storeRecord(std::int16_t words, const std::string& name, ElementHandle& record) {
    std::uint16_t serial = 0;
    Status err = 0;
    MS_elem_StoreEmptyElement(etype::numberedItem, recordSubtype(), words, serial, record, err);
    if (err != 0) return 100;
    Status named = 0;
    MS_item_SetName(record, padded(name, kRecordNameChars).c_str(), named);
    if (named != 0) return 100;
    if (protects()) ANN_item_SetProtect(record, true);
    ElementHandle top;
    std::int16_t highest = 0;
    Status e3 = 0;
    MS_item_NumberOp(kItemHighest, top, highest, e3);
    // The next number is one above the highest in use: 41 gives 42. When the query fails or finds
    // none, numbering starts at 1.
    MS_item_SetNumber(record, (e3 == 0 && highest > 0 ? highest : 0) + 1);
    MS_cont_CommitOrRollback(1);
    return 0;
}

// Two tests: nothing may own the element as a dimension, and the classification must come out as
// 0. kind starts at 1, so an element that MS_ref_ClassifyType leaves unclassified is refused.
bool eligible(const ElementHandle& e) {
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    MS_ref_GetFirstDimension(e, owner, ownerType);
    if (ownerType[0] != 0) return false;
    std::int16_t typesub[2] = {};
    std::int16_t kind = 1;
    MS_ref_ClassifyType(0, e, typesub, owner, kind);
    return kind == 0;
}

// Takes the complete list before the caller touches anything, so a record stored while the list is
// worked through cannot turn up in it. The size limit ends the walk even if the chain never does.
std::vector<ElementHandle> newElements() {
    std::vector<ElementHandle> out;
    ElementHandle at, next;
    // An empty handle starts at the first bookmark; after that each element found is the starting
    // point for the next. at and next stay separate variables because ANN_rec_NextNew empties its
    // output before it reads its input.
    for (ANN_rec_NextNew({}, next); next.number != 0 && out.size() < 100000; ANN_rec_NextNew(at, next)) {
        at = next;
        out.push_back(at);
    }
    return out;
}

// Refreshes the name and counts in ITEMRECORDS from the current record, so current must be set
// before the call.
void showCounts() {
    char name[kRecordNameChars];
    std::int16_t st = 0;
    ANN_rec_Counts(ITEMRECORDS.current, name, ITEMRECORDS.owners, ITEMRECORDS.plain, ITEMRECORDS.records, st);
    std::memcpy(ITEMRECORDS.name, name, kRecordNameChars);
    ANN_item_ShowNameMessage(84, ITEMRECORDS.current, ITEMRECORDS.name);
    const std::int32_t counts[3] = {ITEMRECORDS.plain, ITEMRECORDS.records, ITEMRECORDS.owners};
    MS_msg_ShowMessageValues(85, 3, counts);
}

// A failed query reads as 0 and therefore never looks like an exhausted number range.
std::int16_t highestSequence() {
    ElementHandle top;
    std::int16_t highest = 0;
    Status err = 0;
    MS_item_NumberOp(kItemHighest, top, highest, err);
    return err == 0 ? highest : 0;
}

}  // namespace

void ANN_rec_SetBookmarks(std::int16_t, Status& status) {
    status = 0;
    // Old handles are dropped first, so a failure halfway cannot leave a mix of old and new
    // bookmarks. The elements behind them are not removed here; that is the work of
    // ANN_rec_ClearBookmarks.
    for (ElementHandle& b : ITEMRECORDS.bookmarks) b = ElementHandle{};
    for (int k = 0; k < 7; ++k) {
        std::int16_t spec[8] = {kBookmarkTypes[k], 0, 0, 0, 0, 0, 0, 0};
        const std::uint32_t data[1] = {kBookmarkTemplate};
        std::uint16_t serial = 0;
        ElementHandle h;
        MS_elem_StoreElement(spec, 1, data, serial, h, status);
        // All seven or none: the rollback takes back the bookmarks stored so far, and their
        // handles are emptied to match.
        if (status != 0) {
            MS_cont_CommitOrRollback(0);
            for (ElementHandle& b : ITEMRECORDS.bookmarks) b = ElementHandle{};
            return;
        }
        setAuxiliary(h);
        ITEMRECORDS.bookmarks[k] = h;
    }
    MS_cont_CommitOrRollback(1);
}

void ANN_rec_ClearBookmarks() {
    for (ElementHandle& b : ITEMRECORDS.bookmarks) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(b, type, subtype, flag, len);
        // A pending creation can span other commands, so the handle may no longer lead to a
        // bookmark. The element is removed only if its type is still one of the bookmark types.
        if (b.number != 0 && std::find(std::begin(kBookmarkTypes), std::end(kBookmarkTypes), type) !=
                                 std::end(kBookmarkTypes)) {
            Status st = 0;
            MS_elem_RemoveElement(b, st);
        }
        b = ElementHandle{};
    }
    // Also ends the pending state, since without bookmarks the new elements can no longer be told
    // from the old.
    ITEMRECORDS.pending = 0;
}

void ANN_rec_NextNew(const ElementHandle& element, ElementHandle& next) {
    // Emptied before element is read: a caller passing the same variable for both would restart
    // the walk at the first bookmark.
    next = ElementHandle{};
    const ScanStateGuard keep;
    int k = 1;
    ElementHandle from = ITEMRECORDS.bookmarks[0];
    // Resumes in the chain of the given element, right after it, instead of at the bookmark of
    // class 1.
    if (element.number != 0) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(element, type, subtype, flag, len);
        k = MS_elem_ChainClass(type);
        from = element;
    }
    // Goes through the chains in class order. When class 2 has no further element, k becomes 3 and
    // the search goes on behind bookmarks[2]. A chain without a bookmark is skipped, and a class
    // outside 1..7 ends the walk with an empty result.
    while (k >= 1 && k <= 7) {
        if (from.number != 0) {
            MS_scan_SetClasses(k, 0, 0, 0, 0, 0, 0, 0, 0);
            MS_cont_NextElement(from, next);
            if (next.number != 0) return;
        }
        ++k;
        if (k <= 7) from = ITEMRECORDS.bookmarks[k - 1];
    }
    next = ElementHandle{};
}

// Odd modes set mark flag 3 on the eligible new elements, even modes flag 4. Modes 1 and 2 make an
// extra draw call for each element before its flag changes; modes 3 and 4 make one draw call with
// an empty handle before the walk. The walk starts from the bookmarks, so they must still be
// there.
void ANN_rec_ShowNew(std::int16_t mode) {
    std::int16_t drawn = 0;
    if (mode == 3) DSP_draw_Element(1, 1, {}, drawn);
    if (mode == 4) DSP_draw_Element(1, 0, {}, drawn);
    for (const ElementHandle& e : newElements()) {
        if (!eligible(e)) continue;
        if (mode == 1 || mode == 2) DSP_draw_Element(5, 1, e, drawn);
        MS_elem_SetMarkFlag(mode == 1 || mode == 3 ? 3 : 4, e);
        DSP_draw_Element(5, 0, e, drawn);
    }
}

void ANN_rec_CreateFromNew(std::int16_t& status) {
    std::int16_t isSub = 0;
    ElementHandle container;
    MS_cont_GetCurrent(isSub, container);
    bool naming = false;
    // An earlier call may have left its bookmarks in place so that elements could be drawn in
    // between. In the same container, work resumes at the name prompt and the kind is not asked
    // again.
    if (ITEMRECORDS.pending != 0) {
        if (sameContainer(ITEMRECORDS.remembered, container) && ITEMRECORDS.rememberedIsSub == isSub) {
            ANN_rec_ShowNew(2);
            naming = true;
        } else {
            // The creation started elsewhere: its bookmarks go.
            if (ITEMRECORDS.rememberedIsSub != 0) MS_cont_SetOpenSub(1, ITEMRECORDS.remembered);
            else MS_cont_SetCurrent(ITEMRECORDS.remembered);
            // Done with the remembered container current; the container the command was called in
            // is set again afterwards. This also resets pending, so the kind prompt follows.
            ANN_rec_ClearBookmarks();
            if (isSub != 0) MS_cont_SetOpenSub(1, container);
            else {
                MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
                MS_cont_SetCurrent(container);
            }
        }
    }
    // The elements are redrawn before the bookmarks go, because ANN_rec_ShowNew finds them through
    // the bookmarks. status becomes the event that answers the message.
    auto fail = [&] {
        ANN_rec_ShowNew(1);
        ANN_rec_ClearBookmarks();
        SES_msg_Show(90);
        status = wait(0x0200);
    };
    for (;;) {
        if (!naming) {
            // The kind.
            MS_msg_ShowMessageText(82, kindWord().c_str());
            SES_msg_ShowOnLine(kMenuSubOptions, 2);
            SES_msg_ShowOnLine(kMenuExit, 0);
            status = wait(0x1e00);
            SES_msg_ClearLine(2);
            if (status == EV_TEXT) {
                // Padding makes the typed text comparable with the fixed-width kind texts: "p"
                // becomes "P       ".
                const std::string word = upper(padded(typedText(), kRecordKindChars));
                const auto at = std::find(std::begin(kNewKindTexts), std::end(kNewKindTexts), word);
                if (at == std::end(kNewKindTexts)) {
                    SES_msg_Show(65);
                    continue;
                }
                // Both forms of a kind are stored as its long text: index 1 ("P") gives entry 0,
                // "PART", and index 3 ("A") gives entry 2, "ASSEMBLY".
                setKind(kNewKindTexts[at - std::begin(kNewKindTexts) < 2 ? 0 : 2]);
            } else if (status != EV_NODATA) {
                return;
            }
            // Set before the bookmarks are stored; if that fails, fail() resets it through
            // ANN_rec_ClearBookmarks.
            ITEMRECORDS.pending = 1;
            Status st = 0;
            ANN_rec_SetBookmarks(0, st);
            if (st != 0) {
                fail();
                return;
            }
            // Recorded so that a later call can tell whether it runs in the container that holds
            // the bookmarks.
            MS_cont_GetCurrent(ITEMRECORDS.rememberedIsSub, ITEMRECORDS.remembered);
            SES_msg_Show(88);
            showKind();
            naming = true;
        }
        // The name.
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuCreate, 0);
        SES_msg_Show(94);
        // blank notes that an unnamed record was asked for. It does not create by itself: the next
        // function key does, unless that key leads to a confirmed discard.
        bool blank = false, create = false, restart = false;
        std::string name;
        while (!create && !restart) {
            showKind();
            status = wait(0x1e00);
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            if (status == EV_TEXT) {
                name = typedText().substr(0, kRecordNameChars);
                // A refused name shows its message and keeps the prompt open; nothing has been
                // stored at this point.
                if (const std::int16_t refused = checkName(name)) {
                    SES_msg_Show(refused);
                    name.clear();
                    continue;
                }
                create = true;
            } else if (status == EV_NODATA) {
                name.clear();
                blank = true;
                SES_msg_Show(97);
            } else if (status == EV_FKEY) {
                std::int16_t group = 0, item = 0;
                SES_input_GetLastKey(group, item);
                SES_msg_SetHighlight(group, item);
                if (item == 1) {
                    ANN_rec_ShowNew(3);
                } else if (item == 2) {
                    ANN_rec_ShowNew(4);
                } else {
                    SES_msg_Show(1);
                    // Function keys other than 1 and 2 ask for confirmation. The no-data event
                    // confirms: the bookmarks go, the drawn elements stay, and the kind is asked
                    // again. After another answer the prompt carries on.
                    if (wait(0x0e00) == EV_NODATA) {
                        ITEMRECORDS.pending = 0;
                        ANN_rec_ShowNew(1);
                        ANN_rec_ClearBookmarks();
                        naming = false;
                        restart = true;
                        continue;
                    }
                }
                if (blank) create = true;
            } else if (status == EV_COMMAND) {
                // Leaves with pending and the bookmarks intact, so elements can be drawn by other
                // commands and the next call picks them up.
                ANN_rec_ShowNew(1);
                return;
            }
        }
        if (restart) continue;
        // Create the record of the new elements.
        ElementHandle record;
        int position = 0;
        for (const ElementHandle& e : newElements()) {
            if (!eligible(e)) {
                MS_elem_SetMarkFlag(1, e);
                continue;
            }
            // The record is stored only when the first eligible element turns up, so a run without
            // one leaves no empty record behind.
            if (record.number == 0) {
                if (storeRecord(8, name, record) != 0) {
                    fail();
                    return;
                }
                ITEMRECORDS.current = record;
            }
            const ElementHandle one[2] = {e, {}};
            Status st = 0;
            // Appends one member at a time. position counts accepted elements only, so the members
            // are numbered 0, 1, 2 without gaps where ineligible elements were passed over.
            MS_memb_SetMembers(record, 1, position, one, st);
            if (st != 0) {
                fail();
                return;
            }
            ++position;
            MS_elem_SetMarkFlag(1, e);
            if (protects()) ANN_item_SetProtect(e, true);
        }
        // Nothing eligible was drawn: naming and the bookmarks are untouched, so the name prompt
        // returns and drawing can still go on.
        if (record.number == 0) {
            SES_msg_Show(29);
            continue;
        }
        // The bookmarks are no longer needed once the members are set. The next round asks for a
        // kind and stores new ones.
        ANN_rec_ClearBookmarks();
        ITEMRECORDS.pending = 0;
        showCounts();
        naming = false;
    }
}

void ANN_rec_CreateFromSelection(std::int16_t& status) {
    auto endNoNumbers = [&] {
        MS_sel_HighlightSelection(1);
        SES_msg_Erase(0);
        SES_msg_ShowOnLine(kMenuSubOptions, 3);
        SES_msg_ShowOnLine(kMenuExit, 0);
        SES_msg_Show(7);
        status = wait(0x0600);
        SES_msg_ClearLine(2);
    };
    // storeRecord hands out the highest number plus one, so at kHighestSequence there is none left
    // to give.
    if (highestSequence() >= kHighestSequence) {
        endNoNumbers();
        return;
    }
    // The kind.
    for (bool chosen = false; !chosen;) {
        MS_msg_ShowMessageText(82, kindWord().c_str());
        status = wait(0x1e00);
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        if (status == EV_TEXT) {
            // Trailing blanks are dropped because the words compared here are unpadded. Unlike the
            // creation from new elements, this one takes no one-letter forms.
            std::string word = upper(typedText());
            while (!word.empty() && word.back() == ' ') word.pop_back();
            if (word != kSelectionKindFirst && word != kSelectionKindSecond) {
                SES_msg_Show(65);
                continue;
            }
            // setKind pads the word again, so "ASSEM" is stored as "ASSEM   ", which kindOf
            // recognises.
            setKind(word);
        } else if (status != EV_NODATA) {
            return;
        }
        MS_sel_HighlightSelection(2);
        showKind();
        chosen = true;
    }
    for (;;) {
        // Step 3: the elements and the name.
        SES_msg_Erase(0);
        std::int16_t count = 0;
        {
            ElementHandle restart, s;
            // Each selected element found is handed back as the point to go on from; an empty
            // handle starts the walk and an empty result ends it.
            for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
                restart = s;
                ++count;
            }
        }
        // Remembers that the selection was made before this prompt, which decides what the first
        // pick does.
        bool preexisting = count > 0;
        std::int16_t prompt = 95;
        std::uint16_t mask = 0x4600;
        if (preexisting) {
            SES_msg_ShowOnLine(kMenuCreate, 0);
            prompt = 69;
            mask = 0x5e00;
        } else {
            SES_msg_ShowOnLine(kMenuSubOptions, 3);
            SES_msg_ShowOnLine(kMenuExit, 0);
        }
        bool blank = false, create = false, again = false;
        std::string name;
        SES_msg_Show(prompt);
        while (!create && !again) {
            showKind();
            status = wait(mask);
            SES_msg_ClearLine(2);
            if (status == EV_LOCATOR) {
                // The first pick replaces a selection brought along from before; later picks add
                // to or take from the one built here.
                if (preexisting) {
                    MS_sel_HighlightSelection(1);
                    MS_sel_ClearSelection();
                    preexisting = false;
                }
                ElementHandle h, picked;
                std::int16_t type[2] = {}, pickedType[2] = {};
                float p[2] = {};
                MS_input_ResolveLocator(h, type, picked, pickedType, p);
                // The picked handle takes precedence over h where the locator delivers one.
                const ElementHandle e = picked.number != 0 ? picked : h;
                std::int16_t typesub[2] = {}, kind = 1;
                ElementHandle owner;
                MS_ref_ClassifyType(0, e, typesub, owner, kind);
                if (kind == 0) {
                    // Picking toggles: an element already selected is taken out again, with its
                    // members flagged accordingly.
                    std::int16_t selected = 0;
                    MS_sel_IsSelected(e, selected);
                    if (selected != 0) {
                        MS_sel_RemoveElement(e);
                        MS_memb_FlagMembers(1, e);
                    } else {
                        MS_sel_AddElement(e);
                        MS_memb_FlagMembers(2, e);
                    }
                }
                // A pick cancels an earlier request for a blank name, so a function key no longer
                // creates until the request is repeated. Prompt and mask become those for a
                // selection that exists.
                blank = false;
                prompt = 96;
                mask = 0x5e00;
                SES_msg_Show(prompt);
            } else if (status == EV_TEXT) {
                name = typedText().substr(0, kRecordNameChars);
                if (const std::int16_t refused = checkName(name)) {
                    SES_msg_Show(97);
                    SES_msg_Show(refused);
                    if (refused == 98) mask = 0x1e00;
                    name.clear();
                    continue;
                }
                create = true;
            } else if (status == EV_NODATA) {
                MS_sel_HighlightSelection(1);
                name.clear();
                blank = true;
                SES_msg_Show(97);
                mask = 0x1e00;
            } else if (status == EV_FKEY) {
                std::int16_t group = 0, item = 0;
                SES_input_GetLastKey(group, item);
                SES_msg_SetHighlight(group, item);
                // A key from another menu leaves the option at once; the selection is not cleared.
                if (group != kMenuCreate) return;
                // Keys other than 1 and 2 need an answer. No data discards the selection and
                // starts over, a command leaves, and otherwise the last key is read again and
                // handled below as if pressed at the prompt.
                for (bool confirm = item != 1 && item != 2; confirm;) {
                    SES_msg_Show(1);
                    showKind();
                    const std::int16_t ev = wait(0x0e00);
                    if (ev == EV_NODATA) {
                        MS_sel_HighlightSelection(1);
                        MS_sel_ClearSelection();
                        again = true;
                        break;
                    }
                    if (ev == EV_COMMAND) {
                        status = ev;
                        return;
                    }
                    SES_input_GetLastKey(group, item);
                    confirm = false;
                }
                // This break leaves the prompt loop; the test after it restarts the outer loop
                // with nothing selected.
                if (again) break;
                std::int16_t drawn = 0;
                if (item == 1) {
                    DSP_draw_Element(1, 1, {}, drawn);
                    DSP_draw_SelectionInAllModels();
                } else if (item == 2) {
                    DSP_draw_Element(1, 1, {}, drawn);
                    DSP_draw_Element(1, 0, {}, drawn);
                }
                if (blank) create = true;
            } else if (status == EV_COMMAND) {
                MS_sel_HighlightSelection(1);
                MS_sel_ClearSelection();
                return;
            }
        }
        if (again) continue;
        // Step 4: the record of the selected elements of the work model.
        MS_model_SelectWork();
        // Copied out of the selection before it is cleared; the steps below work from this list.
        std::vector<ElementHandle> members;
        {
            ElementHandle restart, s;
            for (MS_sel_NextSelected(restart, s); s.number != 0; MS_sel_NextSelected(restart, s)) {
                restart = s;
                if (s.model == CURMODEL.currentRow) members.push_back(s);
            }
        }
        MS_sel_HighlightSelection(1);
        if (members.empty()) {
            SES_msg_Show(29);
            MS_sel_ClearSelection();
            continue;
        }
        auto storeFull = [&] {
            MS_sel_ClearSelection();
            MS_cont_CommitOrRollback(0);
            SES_msg_Show(90);
            status = wait(0x0200);
        };
        ElementHandle record;
        // The size is held to 30000 so that it fits the 16-bit parameter: 45 members pass 45,
        // 40000 pass 30000.
        if (storeRecord(static_cast<std::int16_t>(std::min<std::size_t>(members.size(), 30000)), name, record) != 0) {
            storeFull();
            return;
        }
        ITEMRECORDS.current = record;
        // With 45 members the batches are 20 at position 0, 20 at position 20 and 5 at position
        // 40.
        for (std::size_t at = 0; at < members.size(); at += kMemberBatch) {
            const std::size_t n = std::min<std::size_t>(kMemberBatch, members.size() - at);
            std::vector<ElementHandle> batch(members.begin() + static_cast<std::ptrdiff_t>(at),
                                             members.begin() + static_cast<std::ptrdiff_t>(at + n));
            // The empty handle closes the list; n does not count it, and the loop over the batch
            // below stops short of it.
            batch.push_back({});
            Status st = 0;
            MS_memb_SetMembers(record, static_cast<int>(n), static_cast<int>(at), batch.data(), st);
            if (st != 0) {
                storeFull();
                return;
            }
            for (std::size_t i = 0; i < n; ++i) {
                MS_memb_FlagMembers(4, batch[i]);
                if (protects()) ANN_item_SetProtect(batch[i], true);
            }
        }
        MS_sel_ClearSelection();
        showCounts();
        // storeRecord committed the record while it was still empty; this commits its members.
        MS_cont_CommitOrRollback(1);
        if (highestSequence() >= kHighestSequence - 1) {
            endNoNumbers();
            return;
        }
    }
}
