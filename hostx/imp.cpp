// hostx/imp.cpp — the import of host transfer files, each member read and made
// into a drawing of the drawing store.
#include "hostx/imp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "display/colour.h"
#include "display/dlist.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "files/path.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/file.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/rec.h"
#include "platform/path.h"
#include "platform/uifrm.h"
#include "session/start.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/tol.h"

// Reads the members of a transfer file one after another, builds each accepted one in the current
// model and stores it as a drawing. HX_imp_ReadDrawing drives the run: HX_imp_ReadMember puts a
// member into RECBUF, the header gives its name, release and scale, and readRecord hands the body
// records to their readers in up to three passes. Groups, colours and the drawing head follow the
// passes, because they build on what the passes collected. The readers share IMPSTATE, which is
// valid for one member, while READING holds the place in the file across members.
ImportState IMPSTATE;
ImportOptions IMPOPTIONS;

namespace {

// The run's reading side: the transfer file held in memory, the wanted list
// entry of control-file mode 3.
struct ReadingSide {
    TransferReader file;
    bool first = true;       // the next header is the file's first
    std::size_t wanted = 1;  // mode 3: the list entry waited for
    std::uint8_t header[kHxFileHeaderBytes] = {};
};
// Kept apart from IMPSTATE because HX_imp_ClearMember must not lose the place in the file or the
// list entry waited for.
ReadingSide READING;

// The identifier of the log record while a member is being decided.
constexpr char kUndecided[21] = "(member not read)   ";
// The owner text handed to the store: none.
constexpr char kImportOwner[9] = "        ";

// The nine release tokens of host release records (release text 1, host
// code converted to PC code). Tokens 0 and 1 read the level from release
// text 2, token 2 is release 30, token 3 reads 2000 + the digits of text 2;
// the others, and texts this program writes, leave the level 0.
constexpr const char* kReleaseTokens[9] = {"HR19", "HR20", "HR30", "HR2X", "V02.", "V12.", "V22.", "V03.", "V13."};

// Converts at the level in HostReleaseLevel, so that global has to be set before a member's texts
// are read. The converter updates len, and the clamp keeps the result inside the 128-byte buffer.
std::string pcText(const std::uint8_t* host, int n, int type = 1) {
    std::uint8_t out[128] = {};
    std::int32_t len = n;
    std::int16_t wide = 0;
    HX_code_ConvertField(type, HostReleaseLevel, len, host, out, sizeof out, wide);
    return std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(std::clamp<std::int32_t>(len, 0, 127)));
}

// Unpacks words with the highest byte first. wordBytes(11, 6, out) takes the four bytes of word 11
// and then the upper two of word 12.
void wordBytes(std::int32_t word, int n, std::uint8_t* out) {
    for (int i = 0; i < n; ++i) {
        const std::uint32_t w = HX_rec_GetWord(word + i / 4);
        out[i] = static_cast<std::uint8_t>(w >> (24 - 8 * (i % 4)));
    }
}

// An end marker stands where a member's name would be; the first 8 converted characters decide.
bool endMarker(const std::uint8_t* hostName) {
    const std::string id = pcText(hostName, 20, 3);
    for (const char* m : kHxEndMarkers)
        if (id.compare(0, 8, m) == 0) return true;
    return false;
}

// A character that is no digit counts as 0, so blanks in a release text do no harm to the sum.
int digit(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

void HX_imp_Warn(int k) {
    // The range check protects counters as well as the shift. Warning 11 raises counters[10] and
    // sets bit 0x8000 >> 10 = 0x0020.
    if (k < 1 || k > 16) return;
    ++IMPSTATE.log.counters[k - 1];
    IMPSTATE.log.warnings = static_cast<std::uint16_t>(IMPSTATE.log.warnings | (0x8000u >> (k - 1)));
}

void HX_imp_ClearMember() {
    // The log record outlives the reset: HX_imp_ReadDrawing fills its target before calling here,
    // and a restart goes on with the same record.
    const MemberLogRecord keep = IMPSTATE.log;
    IMPSTATE = ImportState{};
    IMPSTATE.log = keep;
    IMPSTATE.pending.reserve(kPendingProperties);
}

// Assigning a fresh state releases the held file and also sets the mode 3 list back to its first
// entry.
void HX_imp_CloseFile() { READING = ReadingSide{}; }

// Walks over member headers until one is to be taken. Status 0 leaves that member in RECBUF, 9
// means that no further member is wanted or present, and other values are failures. The file is
// loaded only when open is set, so the first call of a run must set it.
void HX_imp_ReadMember(const std::string& native, bool open, std::int16_t& status) {
    if (open) {
        READING = ReadingSide{};
        if (native.empty() || HX_file_Load(native, READING.file) != 0) {
            status = -1;
            return;
        }
        std::int16_t s = 0;
        HX_file_ReadChunked(1, READING.file, kHxFileHeaderBytes, 0, READING.header, s);
        if (s != 0) {
            status = -1;
            return;
        }
        READING.first = true;
        READING.wanted = 1;
    }
    for (;;) {
        std::uint8_t h[kHxMemberHeaderBytes] = {};
        HX_file_ReadMemberHeader(READING.file, h, READING.first, status);
        READING.first = false;
        if (status < 0) return;
        if (endMarker(h)) {
            // List entries are waited for in list order. With the list B, A and a file holding A
            // then B, A is passed over while B is wanted, and the end marker then finds A still
            // open, which is an error.
            if (EXCHCTL.mode == 3 && READING.wanted <= EXCHCTL.list.size()) {
                const HxListEntry& e = EXCHCTL.list[READING.wanted - 1];
                char text[96];
                std::snprintf(text, sizeof text, "The transfer file holds no member %c %.6s %.20s.",
                              e.drive ? e.drive : ' ', e.field, e.id);
                HX_msg_Print(kSevBoth, 1025, text);
                HX_msg_Print(kSevBoth, 15, "-1");
                status = -1;
                return;
            }
            status = 9;
            return;
        }
        // The body length in 32-bit words, hence the factor 4 for bytes. This header word lands at
        // byte 20 + 28 = 48 of the buffer, which is word 13 there.
        const std::uint32_t n = HX_rec_GetField(h + 28, 0, 16);
        // A card file has filler after the body; it must be consumed with a taken body and with
        // one passed over, or the next header would be read from the wrong place.
        const std::int64_t pad = READING.file.card ? HX_file_CardPadding(4 * static_cast<std::int64_t>(n)) : 0;
        bool take = true;
        if (EXCHCTL.mode == 3) {
            // Once the whole list has been met the run ends here, without looking at the rest of
            // the file.
            if (READING.wanted > EXCHCTL.list.size()) {
                status = 9;
                return;
            }
            const HxListEntry& e = EXCHCTL.list[READING.wanted - 1];
            std::string id = pcText(h, 20, 3), field = pcText(h + 20, 6, 3);
            // Both sides of the comparison need the same form: the identifiers are 20 characters
            // with trailing blanks, while the field loses its blanks.
            id.resize(20, ' ');
            while (!field.empty() && field.back() == ' ') field.pop_back();
            char want[21];
            HX_text_CopyPadded(want, e.id, 20);
            // A list entry with an empty field accepts the identifier in whatever field it stands.
            take = id == want && (e.field[0] == 0 || field == e.field);
            if (take) ++READING.wanted;
        }
        if (!take) {
            // The body is read through without being kept, so that the next header read starts at
            // the following member.
            HX_file_ReadChunked(0, READING.file, 4 * static_cast<std::int64_t>(n), pad, nullptr, status);
            if (status != 0) {
                HX_msg_Print(kSevBoth, 15, std::to_string(status).c_str());
                return;
            }
            continue;
        }
        // The buffer: file header, member header, body from word 33 and the
        // spare words the readers may look past the end into.
        if (HX_rec_AllocBuffer(static_cast<std::int32_t>(32 + 2 * n)) != 0) {
            // The request covers 32 header words, n body words and n spare ones: 232 for a body of
            // 100. A failed one gives a positive status, which the caller treats like the negative
            // ones, as only 0 and 9 have a meaning of their own.
            status = 1;
            return;
        }
        // The file header is put in front of each taken member, not just the first, so that word
        // numbers such as 13, 32 and 33 mean the same for all of them.
        std::memcpy(RECBUF.bytes.data(), READING.header, kHxFileHeaderBytes);
        std::memcpy(RECBUF.bytes.data() + 20, h, kHxMemberHeaderBytes);
        HX_file_ReadChunked(1, READING.file, 4 * static_cast<std::int64_t>(n), pad, RECBUF.bytes.data() + 128, status);
        if (status < 0) HX_msg_Print(kSevBoth, 15, std::to_string(status).c_str());
        return;
    }
}

int HX_imp_TestRestartCode(std::int32_t position) {
    const HostRecordHeader h = HX_rec_DecodeHeader(position);
    // The low half of the first payload word carries the code. The length test comes first, so a
    // record of two words or fewer gives 0 whatever follows it.
    return h.length > 2 && (HX_rec_Payload(position, 0) & 0xFFFF) == 203 ? 1 : 0;
}

namespace {

// The release record of the member: level and scale (12.104).
void readReleaseLevel(std::int32_t bodyWords, std::int16_t& level, float& scale, bool& found) {
    level = 0;
    scale = 0.0f;
    found = false;
    // The number of the last body word, as the body starts at word 33. For a body of 100 words
    // this is 132, and the search covers words 132 down to 123.
    const std::int32_t last = 32 + bodyWords;
    std::int32_t at = 0;
    for (std::int32_t w = last; w > last - 10 && w > 33; --w)
        if (HX_rec_GetWord(w) == 8) {
            at = w;
            break;
        }
    // The release record is 8 words long and has the value 8 in its first and its last word. A
    // closing 8 at word 132 needs another at 125; the 8 nearest to the end decides, and no further
    // one is tried.
    if (at == 0 || at - 7 < 33 || HX_rec_GetWord(at - 7) != 8) return;
    const std::int32_t r = at - 7;
    std::uint8_t t[4];
    // With the record at word 125 the token is word 127, the second text word 128 and the scale
    // word 131.
    wordBytes(r + 2, 4, t);
    std::string token = pcText(t, 4, 3);
    token.resize(4, ' ');
    int which = -1;
    for (int i = 0; i < 9 && which < 0; ++i)
        if (token == kReleaseTokens[i]) which = i;
    if (which == 0 || which == 1 || which == 3) {
        wordBytes(r + 3, 4, t);
        std::string t2 = pcText(t, 4, 3);
        t2.resize(4, ' ');
        if (which == 3) {
            // The second character is skipped as a separator: the text "1.3" gives 2013.
            level = static_cast<std::int16_t>(2000 + 10 * digit(t2[0]) + digit(t2[2]));
        } else {
            // Two digits, a separator and one digit: "20.1" gives 100 * 20 + 1 = 2001.
            level = static_cast<std::int16_t>(100 * (10 * digit(t2[0]) + digit(t2[1])) + digit(t2[3]));
            // An older level such as 1903 from "19.3" is handed back, but found stays false, so
            // the caller uses the scale of the options.
            if (level < 2000) return;
        }
    } else if (which == 2) {
        level = 30;
    }
    // Reached for an unknown token as well: the level is then 0, yet the scale of the record still
    // counts.
    scale = HX_real_FromHost(HX_rec_GetWord(r + 6));
    found = true;
}

void setScale(float scale) {
    // Written as a negated comparison so that a NaN is turned away along with zero and negative
    // values; the scale in force then stays.
    if (!(scale > 0.0f)) return;
    // Tolerances and model have to carry the same scale, so this function is the one place here
    // that sets them.
    MS_tol_SetScale(scale);
    MS_model_SetScale(scale);
    std::int16_t applied = 0;
    SES_start_ApplySettings(2, &applied);
}

// The entry of the target drawing: the settings' drive and directory, the
// field (the settings', or the member's when the control file names none).
void buildEntry(const char* target, const char* memberField, std::uint8_t entry[kDrawingEntryBytes]) {
    dwent::clear(entry);
    // The drive is a single character, and the second element ends it as a text for setText.
    const char drive[2] = {EXCHCTL.drive[0], 0};
    dwent::setText(entry, kEntryDriveOffset, 1, drive);
    dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, EXCHCTL.target_directory);
    dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, HX_imp_TargetField(memberField));
    char id[21];
    HX_text_CopyPadded(id, target, 20);
    dwent::setText(entry, kEntryIdentifierOffset, kEntryIdentifierChars, id);
    // A first value only: storeDrawing sets this word again to 1 or 3 just before the store.
    dwent::setWord(entry, kEntryStateOffset, 1);
}

// Turns the entry back into the list form, which is what message 1006 is given.
HxListEntry listEntryOf(const std::uint8_t* entry) {
    HxListEntry e;
    e.drive = static_cast<char>(entry[kEntryDriveOffset]);
    std::memcpy(e.directory, entry + kEntryDirectoryOffset, 4);
    std::memcpy(e.field, entry + kEntryDirFileOffset, 6);
    std::memcpy(e.id, entry + kEntryIdentifierOffset, 20);
    return e;
}

// Fails the member on a fatal status: rollback, the record's position booked.
// The message names the member and the record (its body word).
void failMember(const char* text) {
    // Raises the result to 2 but keeps a higher one already booked.
    IMPSTATE.result = std::max<std::int16_t>(IMPSTATE.result, 2);
    char line[200];
    std::snprintf(line, sizeof line, "Member %.20s, record at body word %d: %s", IMPSTATE.log.target,
                  static_cast<int>(IMPSTATE.position - 33), text);
    HX_msg_Print(kSevBoth, 1025, line);
    MS_cont_CommitOrRollback(0);
    // Callers that fail for another reason than a record set the state again after this call.
    IMPSTATE.log.state = mstate::records;
    IMPSTATE.log.number = IMPSTATE.position;
}

// One record of a pass handed to its reader.
std::int16_t readRecord(int pass, std::int32_t& position, const HostRecordHeader& head, bool restartForm) {
    // Chooses the reader by record kind and pass. Pass 0 gathers what the elements will need, pass
    // 1 makes the elements, and pass 2 returns to the drawing data. A record with nothing to do in
    // this pass gives status 0, and a reader may move position on over a record it took along.
    ImportRequest rq;
    rq.w[2] = head.changed;
    rq.w[3] = head.cls;
    std::int16_t st = 0;
    const std::int32_t len = head.length;
    ImportState& s = IMPSTATE;
    const std::uint16_t markerBefore = HX_rec_MarkedElement(position);
    (void)markerBefore;
    switch (head.kind) {
    case 1:
        if (pass == 1) HX_imp_ReadPointRecord(position, rq, head.view, len, st);
        break;
    case 2:
        if (pass == 1) HX_imp_ReadLine(position, len, rq, st);
        break;
    case 3:
        if (pass == 1) HX_imp_ReadArc(position, rq, st);
        break;
    case 4:
        if (pass == 1) HX_imp_ReadConic(position, rq, st);
        break;
    case 5: {
        float v[5];
        // View records of class 3 are read in pass 0, ahead of the elements of pass 1; class 1 is
        // read in no pass, and the other classes in pass 1.
        if ((pass == 0 && head.cls == 3) || (pass == 1 && head.cls != 1 && head.cls != 3))
            HX_imp_ReadView(position, head.cls, rq, v, st);
        break;
    }
    case 7:
        // Numbered items are made in pass 1, where their records stand, so
        // they keep their place among the elements; they are filled after
        // the passes.
        if (head.cls == 4 && (pass == 0 || pass == 1)) HX_imp_ReadGroupList(pass == 0 ? 0 : 2, position, len, head.view, st);
        break;
    case 8:
        if (pass == 1) HX_imp_ReadAnnotation(position, len, rq, st);
        break;
    case 9:
        // Asks for pass 2, which the caller leaves out when no record of this kind was met.
        if (pass == 0) s.needPass2 = true;
        if (pass == 0 || pass == 2) HX_imp_ReadDrawingData(pass, position, len, rq, st);
        break;
    case 10:
        if (pass == 1) HX_imp_ReadDisplayData(position, len, rq, st);
        break;
    case 11:
        // Limited to one pass so that a record is counted once and not once per pass.
        if (pass == 1) HX_imp_Warn(11);
        break;
    case 12:
        if (pass == 1) HX_imp_ReadCurveRecord(position, rq, st);
        break;
    case 13:
        if (pass == 1) HX_imp_ReadCompactDimension(position, len, rq, st);
        break;
    case 14:
        if (pass == 1) HX_imp_ReadText(position, len, rq, st);
        break;
    case 15:
        // Collected here and stored by the caller before pass 1 starts, so the properties are
        // there when the first element is made.
        if (pass == 0 && head.cls == 5) HX_imp_CollectProperty(position, len, head.view);
        // Attribute records go to the element made from the record before
        // them, once: pass 2 makes no elements.
        else if (pass == 1 && s.lastElement > 0) {
            // The first class 3 record after an element wins, and a second one is passed over. The
            // caller clears lastStyled at the next record of another kind than 15.
            if (head.cls == 3 && s.lastStyled == s.lastElement) break;
            if (head.cls == 3) s.lastStyled = s.lastElement;
            HX_imp_ReadAttributeRecord(position, len, head.cls, head.view, s.lastElement, st);
            MS_cont_CommitOrRollback(1);
        }
        break;
    default: break;
    }
    (void)restartForm;
    return st;
}

}  // namespace

const char* HX_imp_TargetField(const char* memberField) {
    // The member's own field without a field statement, or when the field
    // statement is the field marker alone; the marker before a name is dropped.
    const bool own = EXCHCTL.field_defaulted != 0 || HXIMPRUN.fieldKind == 2;
    // field_defaulted wins over the field kind. The result points to the caller's text or to the
    // run's settings and is no copy, so it lives no longer than they do.
    return own ? memberField : HXIMPRUN.fieldKind == 3 ? HXIMPRUN.field : EXCHCTL.target_field;
}

void HX_imp_CheckTarget(const char* hostId, const char* memberField, char target[21], std::int16_t& status) {
    status = 0;
    // Filled before the search, so the caller has a name for the log even when the member is
    // turned down.
    HX_text_CopyPadded(target, hostId, 20);
    // The directory the member would be stored in.
    DirectoryLocator where;
    where.drive[0] = EXCHCTL.drive[0];
    std::snprintf(where.directory, sizeof where.directory, "%s", EXCHCTL.target_directory);
    std::snprintf(where.dirFile, sizeof where.dirFile, "%s", HX_imp_TargetField(memberField));
    std::uint8_t found[kDrawingEntryBytes] = {};
    // A nonzero result counts as no such drawing, and the import goes ahead.
    if (DWF_dir_FindDrawing(where, target, found) != 0) return;
    // Replacing is allowed only for a drawing in state 1. One in state 3, which storeDrawing can
    // write, is refused even with the replace option.
    if (IMPOPTIONS.replace && dwent::word(found, kEntryStateOffset) == 1) return;
    char text[128];
    std::snprintf(text, sizeof text, "The drawing %c:%s %s %.20s exists%s; the member is not imported.",
                  where.drive[0] ? where.drive[0] : ' ', where.directory, where.dirFile, target,
                  IMPOPTIONS.replace ? " and is reserved" : "");
    HX_msg_Print(kSevBoth, 1013, text);
    status = -1;
}

namespace {

// Stores the model as the drawing of the entry (12.140 HX_imp_StoreDrawing).
std::int16_t storeDrawing(std::uint8_t entry[kDrawingEntryBytes], bool state3) {
    std::uint8_t* hd = DWF_head_StateBlock();
    char owner[8];
    // Exactly 8 characters are copied, without the terminator, since the owner field has no room
    // for one.
    std::memcpy(owner, kImportOwner, 8);
    DWF_head_OwnerField(0, owner);
    // The state has to be in the entry before the drawing head is set from it.
    dwent::setWord(entry, kEntryStateOffset, state3 ? 3 : 1);
    DWF_head_SetFromEntry(entry);
    // The bits add up: a drawing with fills and an element limit of 15000 gets 0x80 + 0x10 + 0x40
    // = 0xD0.
    std::uint8_t flag = 0x80;
    if (IMPSTATE.hasFills) flag |= 0x10;
    if (hd[hdr::kOMark] == 'O') flag |= 0x20;
    if (CURMODEL.header.elementLimit > 14336 || CURMODEL.header.heapTop > 16380) flag |= 0x40;
    hd[hdr::kContent] = flag;
    std::memset(hd + hdr::kContent + 1, 0, 5);
    return DWF_file_OpenStore(1, 0, owner, entry);
}

// The store's failures by group (12.140 step 18).
void reportStore(std::int16_t s) {
    // The full-drive codes 49 and 56 do not come here from HX_imp_ReadDrawing, which handles them
    // itself.
    const char* text = nullptr;
    switch (s) {
    case 3:
    case 4: text = "The drawing cannot be stored: the drawing file cannot be written."; break;
    case 5:
    case 7: text = "The drawing cannot be stored: its directory is not writable."; break;
    case 6: text = "The drawing cannot be stored: the directory file is damaged."; break;
    case 8:
    case 22: text = "The drawing cannot be stored: the drawing is too large."; break;
    case 28: text = "The drawing cannot be stored: it is locked."; break;
    default: text = "The drawing cannot be stored."; break;
    }
    HX_msg_Print(kSevBoth, 1025, text);
}

}  // namespace

void HX_imp_AskVolume(const char* drive, int& answer) {
    // A null or empty drive stands for C. The cast to unsigned char is needed because toupper is
    // undefined for negative values.
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(drive && drive[0] ? drive[0] : 'C')));
    if (PF_drive_Type(letter) != PF_DRIVE_REMOVABLE) {
        // The answer 2 means that another medium cannot help; 1 asks for a new try, and 0 is the
        // operator's cancel.
        answer = 2;
        return;
    }
    char text[96];
    std::snprintf(text, sizeof text, "The drive %c: is full. Insert another medium into drive %c: and retry, or cancel.",
                  letter, letter);
    answer = UI_uiapi_MessageBox(0, "", text, UI_BUTTONS_RETRY_CANCEL) == UI_BUTTON_RETRY ? 1 : 0;
}

// Member results are ordered: 0 good, 1 imported with losses, 2 not stored, 3 ends the run. The
// worst one goes to EXCHCTL.drawing_status, while status becomes 1 only when the store cannot be
// prepared or a full drive cannot be changed.
void HX_imp_ReadDrawing(std::int16_t& status) {
    status = 0;
    const std::string native = HX_file_NativePath(EXCHCTL.transfer_file);
    // After a full drive noFurtherStore stays set for the rest of the run: later members are still
    // read and logged, but not stored.
    bool firstRead = true, opened = false, noFurtherStore = false;
    int memberIndex = 0;
    std::int16_t runResult = 0;
    for (;;) {
        ++memberIndex;
        IMPSTATE.log = MemberLogRecord{};
        // Stands in the log until the member's own name has been worked out.
        std::memcpy(IMPSTATE.log.target, kUndecided, 20);
        bool restartForm = false;
        bool restartDone = false;
    restart:
        // A restart returns to this point and builds the member again from nothing; the log record
        // and the contents of RECBUF are what it keeps.
        HX_imp_ClearMember();
        IMPSTATE.result = 0;
        IMPSTATE.restart = restartForm;
        if (HX_job_PrepareStore(restartForm ? 4 : 2) != 0) {
            HX_msg_Print(kSevBoth, 11, nullptr);
            runResult = 3;
            status = 1;
            break;
        }
        MS_scan_Reset();
        // A restarted member is still in RECBUF. Reading again would fetch the next member
        // instead.
        if (!restartForm) {
            std::int16_t rs = 0;
            HX_imp_ReadMember(native, firstRead, rs);
            firstRead = false;
            if (rs == 0 && memberIndex == 1) opened = true;
            // The normal end of the file: nothing is logged and the run result stays as it is.
            if (rs == 9) break;
            if (rs != 0) {
                HX_msg_Print(kSevBoth, 2, nullptr);
                runResult = 3;
                break;
            }
        }
        // The member header.
        const std::uint32_t w32 = HX_rec_GetWord(32);
        const std::uint32_t bodyWords = HX_rec_GetWord(13) & 0xFFFF;
        IMPSTATE.log.bodyWords = bodyWords;
        // stored and entry stand above the first jump to finished, because C++ does not let a goto
        // pass an initialised variable into its scope. The inner blocks further down exist for the
        // same reason.
        bool stored = false;
        std::uint8_t entry[kDrawingEntryBytes] = {};
        // The low half of word 32 chooses the state of the stored drawing: 1 gives state 1, 2 or
        // more gives state 3. The high half must be 0.
        const bool state3 = (w32 & 0xFFFF) >= 2;
        std::uint8_t host[72];
        wordBytes(6, 20, host);
        // Release level and scale first: the texts are converted at that level.
        std::int16_t level = 0;
        float scale = 0.0f;
        bool found = false;
        readReleaseLevel(static_cast<std::int32_t>(bodyWords), level, scale, found);
        HostReleaseLevel = level;
        HostReleaseMinor = HX_imp_ReleaseMinor(level);
        std::string hostId = pcText(host, 20, 3);
        hostId.resize(20, ' ');
        wordBytes(14, 72, host);
        std::string description = pcText(host, 72, 3);
        // Brought to the full record length because DWF_head_SetDescription is handed a bare
        // pointer without a length.
        description.resize(kDescriptionRecordBytes, ' ');
        wordBytes(11, 6, host);
        std::string field = pcText(host, 6, 3);
        while (!field.empty() && field.back() == ' ') field.pop_back();
        std::snprintf(IMPSTATE.log.field, sizeof IMPSTATE.log.field, "%.6s", field.c_str());
        IMPSTATE.log.fieldLength = static_cast<std::int16_t>(field.size());
        if ((w32 >> 16) != 0) {
            HX_msg_Print(kSevBoth, 1025, "The member header is not of the expected form.");
            IMPSTATE.result = 2;
            IMPSTATE.log.state = mstate::structure;
            goto finished;
        }
        if (found) setScale(scale);
        else setScale(IMPOPTIONS.scale);
        {
            char target[21];
            std::int16_t cs = 0;
            // When nothing will be written to a directory, an existing drawing of the same name is
            // no obstacle, so the check is left out.
            if (noFurtherStore || ExchangeRunMode == 2 || ExchangeRunMode == 3) {
                HX_text_CopyPadded(target, hostId.c_str(), 20);
            } else {
                HX_imp_CheckTarget(hostId.c_str(), field.c_str(), target, cs);
                if (cs != 0) {
                    IMPSTATE.result = 2;
                    IMPSTATE.log.state = mstate::notStored;
                }
            }
            // Log and entry are filled before a refused member leaves, so that its log line
            // carries the name.
            std::memcpy(IMPSTATE.log.target, target, 20);
            buildEntry(target, field.c_str(), entry);
            if (cs != 0) goto finished;
        }
        // Structure.
        HX_imp_ReadBodyHeader();
        if (IMPSTATE.checkCount < -1) HX_imp_Warn(7);
        {
            std::int16_t ss = 0;
            HX_imp_ReadStructure(ss);
            if (ss != 0) {
                // No record is being read yet; 33 makes the message point to the start of the
                // body.
                IMPSTATE.position = 33;
                failMember("the drawing structure (view counts and table) cannot be built.");
                // Must follow failMember, which has just set the state to records.
                IMPSTATE.log.state = mstate::structure;
                goto finished;
            }
        }
        // The message announces a member once; a restart is still the same member.
        if (!restartForm) {
            const HxListEntry le = listEntryOf(entry);
            HX_msg_Print(kSevBoth, 1006, &le);
        } else {
            dwent::setWord(entry, kEntryOMarkOffset, 1);
        }
        IMPSTATE.dimClass = 1;
        // The passes.
        for (int pass = 0; pass <= 2; ++pass) {
            // The request comes from pass 0, which saves most members without such records a third
            // walk over the body.
            if (pass == 2 && !IMPSTATE.needPass2) break;
            IMPSTATE.pass = pass;
            if (pass == 1) {
                std::int16_t ps = 0;
                // Pass 0 is complete at this point, so the pending properties are all collected
                // and no element has been made in pass 1.
                HX_imp_StorePendingProperties(ps);
                if (HX_imp_FailsMember(ps)) {
                    failMember("a property record cannot be stored; the member is not imported.");
                    goto finished;
                }
            }
            HX_imp_SelectView(0);
            // Without this reset an attribute record at the head of the body would go to the last
            // element of the pass before.
            IMPSTATE.lastElement = 0;
            IMPSTATE.lastStyled = 0;
            IMPSTATE.previousKind = 0;
            // Every record, of any kind, lies in the body: one of no length
            // before its end, or one running past it, is damaged.
            if (pass == 0) {
                // The whole body is checked before its first record is read. A record at 120 with
                // length 20 ends at 139 and is refused when the body ends at 138; a length of 0
                // would keep this loop on the spot for ever.
                for (std::int32_t q = RECWALK.first; q <= RECWALK.end;) {
                    const std::int32_t len = HX_rec_DecodeHeader(q).length;
                    if (len <= 0 || q + len - 1 > RECWALK.end) {
                        IMPSTATE.position = q;
                        failMember(len <= 0 ? "a record of no length stands before the end of the body."
                                            : "the record runs past the body; the member is not imported.");
                        goto finished;
                    }
                    q += len;
                }
            }
            for (std::int32_t p = HX_rec_Next(0); p != 0; p = HX_rec_Next(p)) {
                const HostRecordHeader head = HX_rec_DecodeHeader(p);
                IMPSTATE.position = p;
                if (head.kind != 15) {
                    // With N = 2 and P = 3 the views -2 to 2 are accepted. A record of another
                    // view is passed over, and clearing lastElement makes its attribute records
                    // drop out too.
                    if (head.view < -IMPSTATE.N || head.view > IMPSTATE.P - 1) {
                        IMPSTATE.lastElement = 0;
                        IMPSTATE.previousKind = head.kind;
                        continue;
                    }
                    if (head.view != IMPSTATE.currentView) HX_imp_SelectView(head.view);
                    // A new element begins, so it may take a class 3 attribute record of its own.
                    IMPSTATE.lastStyled = 0;
                }
                // Looked for in pass 0 only, before pass 1 makes elements. restartForm stays set
                // for the rest of this member, so it restarts once at most.
                if (pass == 0 && head.kind == 10 && !restartForm && IMPOPTIONS.restartTest &&
                    HX_imp_TestRestartCode(p) == 1 && !restartDone) {
                    restartForm = true;
                    restartDone = true;
                    goto restart;
                }
                // In the restarted form these element kinds are counted and passed over; any skip
                // later raises the member's result to 1.
                if (restartForm && pass == 1 &&
                    (head.kind <= 4 || head.kind == 8 || head.kind == 12 || head.kind == 13 || head.kind == 14)) {
                    ++IMPSTATE.skipped;
                    IMPSTATE.lastElement = 0;
                    IMPSTATE.previousKind = head.kind;
                    continue;
                }
                // A record that runs past the body (its last word is the end
                // position) is damaged.
                if (head.length < 1 || p + head.length - 1 > RECWALK.end) {
                    failMember("the record runs past the body; the member is not imported.");
                    goto finished;
                }
                // A copy, because the reader may move it on, while p must still point to this
                // record when its element is looked up below.
                std::int32_t at = p;
                const std::int16_t st = readRecord(pass, at, head, restartForm);
                if (HX_imp_FailsMember(st)) {
                    failMember(st == kHxDamaged ? "the record is damaged; the member is not imported."
                                                : "the record cannot be stored; the member is not imported.");
                    goto finished;
                }
                // A status that does not fail the member is booked as result 1, and the walk goes
                // on with the next record.
                if (st != 0) IMPSTATE.result = std::max<std::int16_t>(IMPSTATE.result, 1);
                // Attribute records leave lastElement alone, so several in a row go to the same
                // element.
                if (head.kind != 15) {
                    IMPSTATE.lastElement = HX_rec_MarkedElement(p);
                    if (IMPSTATE.lastElement == 0 && (HX_rec_Payload(p, 0) >> 16) == kHxMultiMarker)
                        IMPSTATE.lastElement = 0;
                    IMPSTATE.previousKind = head.kind;
                }
                // A reader that took a following record along moves past it.
                if (at > p) p = at;
            }
            // Gives the used places of the order table consecutive numbers. An entry holds an
            // index plus 1 and 0 marks a free place: 5, 0, 9 gives index 4 the number 1 and index
            // 8 the number 2.
            if (pass == 1 && restartForm)
                for (int n = 0, k = 0; n < 200; ++n)
                    if (IMPSTATE.order[n] != 0) DSP_dlist_StoreField(IMPSTATE.order[n] - 1, 1, static_cast<std::int16_t>(++k));
        }
        HX_imp_SelectView(0);
        if (restartForm && IMPSTATE.skipped > 0) {
            HX_msg_Print(kSevBoth, 1025, "Elements of a display-list member were passed over.");
            IMPSTATE.result = std::max<std::int16_t>(IMPSTATE.result, 1);
        }
        // Done after the passes, when the elements that a group may name have been made.
        if (IMPSTATE.groupsToResolve && IMPSTATE.nameList != 0) {
            std::int16_t gs = 0;
            HX_imp_ResolveGroups(gs);
            if (HX_imp_FailsMember(gs)) {
                failMember(gs == kHxDamaged ? "a group list is damaged; the member is not imported."
                                            : "a group list cannot be resolved; the member is not imported.");
                goto finished;
            }
        }
        // Colours.
        if (IMPSTATE.rolesRead || IMPSTATE.userColoursRead) {
            std::uint8_t items[6][4];
            // Words become bytes with the highest first. The last two bytes of the first item then
            // take the colour count: 300 is stored as 0x01, 0x2C.
            for (int i = 0; i < 6; ++i)
                for (int b = 0; b < 4; ++b) items[i][b] = static_cast<std::uint8_t>(IMPSTATE.colours[i] >> (24 - 8 * b));
            items[0][2] = static_cast<std::uint8_t>(IMPSTATE.colourCount >> 8);
            items[0][3] = static_cast<std::uint8_t>(IMPSTATE.colourCount);
            DSP_colour_SetRoles(6, items);
            for (int c = 0; c < 120; ++c) {
                // User colours follow the six role words. 0x02FF8000 gives level 2 and the
                // components 255, 128 and 0.
                const std::uint32_t w = IMPSTATE.colours[6 + c];
                DSP_colour_SetUserLevel(c, static_cast<int>(w >> 24));
                DSP_colour_SetUser(c, static_cast<int>((w >> 16) & 0xFF), static_cast<int>((w >> 8) & 0xFF),
                                   static_cast<int>(w & 0xFF));
            }
        }
        DSP_colour_SaveDrawingColours();
        if (!IMPSTATE.pendingColours.empty()) {
            const std::uint16_t c = MS_heap_ReadWord(7);
            const ElementHandle ch{static_cast<std::uint16_t>(MS_model_GetCurrentRow()), c};
            std::int16_t at[10] = {}, alen = 0;
            MS_attr_GetAttributes10(ch, at, alen);
            Status is = 0;
            // The collected words go in behind the existing attributes, at offset alen. Without an
            // element in heap word 7 there is nowhere to put them, and they are dropped.
            if (c != 0)
                MS_elem_InsertDataWords(ch, static_cast<int>(IMPSTATE.pendingColours.size()), alen,
                                        IMPSTATE.pendingColours.data(), is);
            IMPSTATE.pendingColours.clear();
        }
        if (IMPSTATE.tableChanged) {
            Status ts = 0;
            MS_model_LoadContainerTable(1, ts);
        }
        MS_cont_CommitOrRollback(1);
        {
            const std::uint16_t w9 = MS_heap_ReadWord(9);
            // Only the low byte is replaced: 0x1234 with class 1 becomes 0x1201.
            MS_heap_WriteWord(9, static_cast<std::uint16_t>((w9 / 256) * 256 + (IMPSTATE.dimClass & 0xFF)));
        }
        // A finished member logs its body length here, where a failed one logs the position of the
        // record.
        IMPSTATE.log.number = static_cast<std::int32_t>(bodyWords);
        // Store.
        IMPSTATE.log.elementLimit = CURMODEL.header.elementLimit;
        IMPSTATE.log.heapTop = static_cast<std::int32_t>(CURMODEL.header.heapTop) - 1;
        DWF_head_SetDescription(description.data());
        DWF_head_StampDate(2);
        HX_imp_SetSheetFrame(entry);
        // This mode ends the run after one member and leaves it in the current model. The break
        // goes past finished, so the result is booked and printed here.
        if (ExchangeRunMode == 2) {
            stored = true;
            EXCHCTL.drawing_status = std::max(EXCHCTL.drawing_status, IMPSTATE.result);
            HX_log_PrintResult(IMPSTATE.result);
            break;
        }
        if (ExchangeRunMode == 3) {
            MS_model_ViewStateSlots(1, static_cast<int>(MS_model_GetWorkRow()));
            // The member counts as stored although no drawing file is written, which keeps the log
            // state from being changed below.
            stored = true;
        } else if (noFurtherStore) {
            IMPSTATE.log.state = mstate::volume;
            IMPSTATE.result = 2;
        } else {
            std::int16_t s = storeDrawing(entry, state3);
            // A full drive: with the Y/N flag set the operator may put in
            // another medium and the store is tried again.
            int answer = 0;
            while (s == 49 || s == 56) {
                HX_msg_Print(kSevBoth, 9, EXCHCTL.drive);
                // Without the option answer stays 0, and the member takes the branch that stops
                // further stores.
                if (!IMPOPTIONS.askVolume) break;
                HX_imp_AskVolume(EXCHCTL.drive, answer);
                if (answer != 1) break;
                s = storeDrawing(entry, state3);
            }
            // Tested before s, which still holds the full-drive code here. Result 3 then ends the
            // run.
            if (answer == 2) {
                IMPSTATE.log.state = mstate::volume;
                IMPSTATE.result = 3;
                status = 1;
            } else if (s == 49 || s == 56) {
                // The run goes on after a cancel or without the question, but no later member is
                // tried on this drive.
                noFurtherStore = true;
                IMPSTATE.log.state = mstate::volume;
                IMPSTATE.result = 2;
            } else if (s != 0) {
                reportStore(s);
                IMPSTATE.log.state = mstate::notStored;
                IMPSTATE.result = 2;
            } else {
                stored = true;
            }
        }
    finished:
        // Corrects a log state that still reads stored on a path that gave up without naming a
        // reason.
        if (!stored && IMPSTATE.log.state == mstate::stored) IMPSTATE.log.state = mstate::notStored;
        runResult = std::max(runResult, IMPSTATE.result);
        HX_log_PrintResult(IMPSTATE.result);
        {
            int err = 0;
            HX_log_CountMember(1, memberIndex, err);
        }
        // A member that failed with result 2 does not stop the ones after it.
        if (IMPSTATE.result >= 3) break;
    }
    // The status is only ever raised here, so a worse value from earlier in the run is kept.
    if (runResult != 0) EXCHCTL.drawing_status = std::max(EXCHCTL.drawing_status, runResult);
    if (opened) HX_imp_CloseFile();
    HX_rec_FreeBuffer();
}
