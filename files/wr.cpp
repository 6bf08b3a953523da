// files/wr.cpp — drawing library writers and the host trailer elements.
#include "files/wr.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/le.h"
#include "defaults/install.h"
#include "files/chk.h"
#include "files/file.h"
#include "files/head.h"
#include "files/lib.h"
#include "files/log.h"
#include "files/text.h"
#include "files/verelem.h"
#include "store/cp.h"

namespace {

// Wraps a finished drawing image in a member header and hands both to the append routines of
// files/chk.h, whose status is logged and narrowed to the three public values. Both writers take
// their header fields from one drawing entry, built from a stored template or from the state block
// of the current drawing. Apart from that, a conversion image under construction gets two extra
// elements: two directory entries are found or added, their records go behind the last data dword,
// and the root record is told their positions.
constexpr std::uint32_t kMemberHeader = 256, kHostMemberHeader = 128, kSubBlockHeader = 256;
// In dwords: six for the record header and leading values, 31 for the 124 bytes copied from
// HOSTSETTINGS, and one more, 38 in all or 152 bytes.
constexpr std::uint32_t kSettingsRecord = 38;

struct Template {
    bool set = false;
    std::uint8_t entry[kDrawingEntryBytes] = {};
};
// One instance, made on first use, is shared by setting, resetting and filling, so a template
// stays in force for later members until it is reset.
Template& memberTemplate() {
    static Template t;
    return t;
}

// A text field of an entry, up to its terminator or width.
std::string textOf(const std::uint8_t* entry, int offset, int width) {
    const int n = dwent::textLength(entry, offset, width);
    return std::string(reinterpret_cast<const char*>(entry + offset), static_cast<std::size_t>(n));
}

// Copies a text into the member header with its terminating zero, in
// code page 0 when convert is set.
void putText(std::uint8_t* head, int at, const std::string& text, bool convert) {
    // The conversion works in place, so it runs on a copy and the caller's text keeps its own code
    // page.
    std::string t = text;
    if (convert && !t.empty()) {
        std::int16_t error = 0;
        DWF_cp_Convert(5, 0, t.data(), static_cast<std::int32_t>(t.size()), error);
    }
    // Nothing is checked against the header's size: the caller must choose a place with room for
    // the text and one zero. Bytes after that zero keep what the header was filled with.
    std::memcpy(head + at, t.data(), t.size());
    head[at + static_cast<int>(t.size())] = 0;
}

// The path is cut to 60 characters so that the reason after it still fits in the 160-byte line.
void logFailure(const char* path, std::int16_t status, int version) {
    char line[160];
    if (status == kWrCannotOpen) std::snprintf(line, sizeof line, "Library %.60s cannot be opened or made.", path);
    else if (status == kStatusLibraryFull) std::snprintf(line, sizeof line, "Library %.60s holds the most members: nothing appended.", path);
    else if (status == 1) std::snprintf(line, sizeof line, "%.60s is no library of version %d: nothing appended.", path, version);
    else std::snprintf(line, sizeof line, "Library %.60s: the member was not written; it is as it was.", path);
    DWF_log_Line(line, 1);
}

// Narrows the inner status: -111 passes through, and every other failure becomes 1. A refused
// buffer, for instance, comes in as -1, is logged as not written and leaves as 1.
std::int16_t result(const char* path, std::int16_t status, int version) {
    if (status == 0) return 0;
    logFailure(path, status, version);
    return status == kWrCannotOpen ? kWrCannotOpen : kWrFailed;
}

}  // namespace

void DWF_wr_SetMemberEntry(const std::uint8_t entry[kDrawingEntryBytes]) {
    Template& t = memberTemplate();
    std::memcpy(t.entry, entry, kDrawingEntryBytes);
    t.set = true;
}

void DWF_wr_ResetMemberEntry() { memberTemplate() = Template{}; }

// The template replaces just the drive, directory and directory-file part. The member word,
// identifier, two marks and state are set afterwards in both cases, so they follow the current
// drawing even under a template.
void DWF_wr_FillHeader(std::uint8_t entry[kDrawingEntryBytes]) {
    const std::uint8_t* h = DWF_head_StateBlock();
    const Template& t = memberTemplate();
    if (t.set) {
        std::memcpy(entry, t.entry, kDrawingEntryBytes);
    } else {
        dwent::clear(entry);
        dwent::setText(entry, kEntryDriveOffset, 1, "C");
        dwent::setText(entry, kEntryDirectoryOffset, kEntryDirectoryChars, kMemberDirectory);
        // The ninth byte stays zero and ends a name that fills all eight. The format then pads or
        // cuts to six characters: drawing1 gives drawin, stored as DRAWIN.
        char name[9] = {};
        std::memcpy(name, h + hdr::kDirFileName, 8);
        DWF_text_CutAtDoubleZero(name);
        char field[16] = {};
        std::snprintf(field, sizeof field, kMemberFieldFormat, name);
        kvdtrdv_cut_at_blank(field);
        for (char& c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        dwent::setText(entry, kEntryDirFileOffset, kEntryDirFileChars, field);
    }
    dwent::setText(entry, kEntryFileNameOffset, kEntryFileNameChars, kMemberWord);
    dwent::setText(entry, kEntryIdentifierOffset, kEntryIdentifierChars, reinterpret_cast<const char*>(h + hdr::kIdentifier));
    // Copies the whole field width byte for byte over the text just set, so bytes behind a zero in
    // the identifier are carried along too.
    std::memcpy(entry + kEntryIdentifierOffset, h + hdr::kIdentifier, kEntryIdentifierChars);
    dwent::setWord(entry, kEntryFrameMarkOffset, h[hdr::kFrameMark] == 'P' ? 1 : 0);
    dwent::setWord(entry, kEntryOMarkOffset, h[hdr::kOMark] == 'O' ? 1 : 0);
    dwent::setWord(entry, kEntryStateOffset, h[hdr::kLevel] == '2' ? 2 : h[hdr::kLevel] == '3' ? 3 : 1);
}

std::int16_t DWF_wr_WriteDrawing(const char* path, const std::vector<std::uint8_t>& buffer, std::uint32_t length,
                                 int subBlocks) {
    if (!path || !*path) return result("", kWrCannotOpen, kVersionLocal);
    // The sub-blocks must lie in the buffer, one after another, and end it.
    std::size_t at = length;
    // The count must fit the 16-bit word at header byte 4, hence the limit of 0xffff.
    if (at > buffer.size() || subBlocks < 0 || subBlocks > 0xffff) return result(path, -1, kVersionLocal);
    for (int k = 0; k < subBlocks; ++k) {
        if (buffer.size() - at < kSubBlockHeader) return result(path, -1, kVersionLocal);
        const std::uint32_t n = le::u32(buffer.data() + at);
        // The length is compared with what remains instead of being added first. With an image of
        // 1000 bytes and one sub-block of 44, at moves to 1000 + 256 + 44 = 1300.
        if (n > buffer.size() - at - kSubBlockHeader) return result(path, -1, kVersionLocal);
        at += kSubBlockHeader + n;
    }
    std::uint8_t entry[kDrawingEntryBytes];
    DWF_wr_FillHeader(entry);
    std::uint8_t head[kMemberHeader];
    std::memset(head, ' ', sizeof head);
    le::store<std::uint32_t>(head, length);
    le::store<std::uint16_t>(head + 4, static_cast<std::uint16_t>(subBlocks));
    // The entry's fields keep their offsets but lie 6 bytes further on, behind the 32-bit image
    // length and the 16-bit sub-block count.
    for (const int w : {kEntryFrameMarkOffset, kEntryStateOffset, kEntryOMarkOffset})
        le::store<std::uint16_t>(head + 6 + w, static_cast<std::uint16_t>(dwent::word(entry, w)));
    putText(head, 6 + kEntryDriveOffset, textOf(entry, kEntryDriveOffset, 1), false);
    putText(head, 6 + kEntryDirectoryOffset, textOf(entry, kEntryDirectoryOffset, kEntryDirectoryChars), true);
    // One byte wider than the field, so a text that fills it still ends in a zero.
    char field[kEntryDirFileChars + 1] = {};
    std::memcpy(field, entry + kEntryDirFileOffset, kEntryDirFileChars);
    DWF_text_CutAtDoubleZero(field);
    putText(head, 6 + kEntryDirFileOffset, std::string(field, strnlen(field, kEntryDirFileChars)), true);
    putText(head, 6 + kEntryIdentifierOffset, std::string(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), kEntryIdentifierChars), true);
    putText(head, 6 + kEntryFileNameOffset, textOf(entry, kEntryFileNameOffset, kEntryFileNameChars), false);
    // The tail ends at the last sub-block checked above; buffer bytes beyond it are not handed on.
    const std::vector<std::uint8_t> tail(buffer.begin() + length, buffer.begin() + static_cast<long>(at));
    return result(path, DWF_chk_AppendMember(path, head, buffer.data(), length, tail), kVersionLocal);
}

std::int16_t DWF_wr_WriteRaw(const char* path, const std::vector<std::uint8_t>& image) {
    if (!path || !*path) return result("", kWrCannotOpen, kVersionHost);
    std::uint8_t entry[kDrawingEntryBytes];
    DWF_wr_FillHeader(entry);
    // Zero-filled, unlike the blank-filled header of WriteDrawing, so directory and file texts
    // shorter than their 4 and 6 characters are followed by zeros.
    std::uint8_t head[kHostMemberHeader] = {};
    le::store<std::uint32_t>(head, static_cast<std::uint32_t>(image.size()));
    std::memcpy(head + 16, kHostMarker102, 14);
    std::memcpy(head + 32, entry + kEntryDirectoryOffset, static_cast<std::size_t>(dwent::textLength(entry, kEntryDirectoryOffset, 4)));
    std::memcpy(head + 40, entry + kEntryDirFileOffset, static_cast<std::size_t>(dwent::textLength(entry, kEntryDirFileOffset, 6)));
    return result(path, DWF_chk_AppendHostMember(path, head, image.data(), image.size()), kVersionHost);
}

// New entries are all zero. The resize may move the directory, so pointers into it do not survive,
// and the caller has to raise entryLimit by 12 for each entry.
void DWF_wr_GrowHostDirectory(std::uint32_t n, ConversionImage& image) {
    image.dir.resize(image.dir.size() + 48u * n, 0);
}

void DWF_wr_AppendHostTrailer(ConversionImage& im) {
    if (im.entryLimit < 1) return;
    // The records go where the conversion writes its target's records.
    ConversionImage* const running = VERCONV.target;
    // DWF_ver_TargetRoom is given no image, so the target is switched for the duration. The former
    // one is put back at the end, and a return added in between would have to do the same.
    VERCONV.target = &im;
    // The next free position stored in an empty entry at p, or the limit.
    auto nextFree = [&](std::uint32_t p) -> std::uint32_t {
        NeutralEntryRecord e;
        DWF_ver_UnpackEntry(kVersionHost, p, im.dir, e);
        return e.record == 0 && e.next != 0 ? e.next : im.entryLimit;
    };
    auto isFree = [&](std::uint32_t p) {
        // Entries start at 1, 13, 25 and so on, and all 48 bytes must lie in the directory before
        // it is unpacked. The limit itself is refused, which is how the end of the free chain
        // shows.
        if (p < 1 || p >= im.entryLimit || (p - 1) % 12 != 0 || 4ull * (p - 1) + 48 > im.dir.size()) return false;
        NeutralEntryRecord e;
        DWF_ver_UnpackEntry(kVersionHost, p, im.dir, e);
        return e.record == 0;
    };
    std::uint32_t p1 = 0, p2 = 0;
    bool grew = false;
    if (!isFree(im.freeHead)) {
        // With a limit of 25 the new entries are 25 and 37 and the limit becomes 49.
        p1 = im.entryLimit;
        p2 = im.entryLimit + 12;
        DWF_wr_GrowHostDirectory(2, im);
        im.entryLimit += 24;
        grew = true;
    } else {
        p1 = im.freeHead;
        p2 = nextFree(p1);
        if (!isFree(p2)) {
            p2 = im.entryLimit;
            DWF_wr_GrowHostDirectory(1, im);
            im.entryLimit += 12;
            grew = true;
        }
    }
    // Read before p2 is packed below, which overwrites its link. After growth the chain is used
    // up, and the head becomes the limit.
    const std::uint32_t head = grew ? im.entryLimit : nextFree(p2);
    const std::vector<std::uint32_t>& moved = VERCONV.moved;
    const auto n = static_cast<std::uint32_t>(moved.size());
    // With a data limit of 101 and two moved members, the list takes 5 dwords from 101, the
    // settings record starts at 106, and the limit ends at 144.
    const std::uint32_t written = im.dataLimit - 1, listLen = n + 3;
    std::uint8_t* t = DWF_ver_TargetRoom(written, listLen + kSettingsRecord);
    le::store<std::uint32_t>(t, listLen);
    le::store<std::uint32_t>(t + 4, p1);
    le::store<std::uint32_t>(t + 8, n);
    for (std::uint32_t i = 0; i < n; ++i) le::store<std::uint32_t>(t + 12 + 4 * i, moved[i]);
    std::uint8_t* r = t + 4u * listLen;
    const std::uint32_t v = le::u32(HOSTSETTINGS);
    le::store<std::uint32_t>(r, kSettingsRecord);
    le::store<std::uint32_t>(r + 4, p2);
    le::store<std::uint32_t>(r + 8, v);
    le::store<std::uint32_t>(r + 12, v != 0 ? 1 : 0);
    vrec::putf64(r + 16, static_cast<double>(le::s32(HOSTSETTINGS + 4)));
    std::memcpy(r + 24, HOSTSETTINGS + 8, 124);
    NeutralEntryRecord e;
    e.changed = e.protect = 1;
    e.type = 3400;
    e.record = written + 1;
    DWF_ver_PackEntry(kVersionHost, p1, im.dir, e);
    e.type = 3300;
    e.record = written + 1 + listLen;
    DWF_ver_PackEntry(kVersionHost, p2, im.dir, e);
    im.dataLimit += listLen + kSettingsRecord;
    im.freeHead = head;
    NeutralEntryRecord root;
    DWF_ver_UnpackEntry(kVersionHost, 1, im.dir, root);
    // The last store below ends at byte 148, so 37 dwords must lie in the data and in the record's
    // own length. Otherwise the elements stay in the image without being named.
    if (root.record >= 1 && 4ull * (root.record - 1) + 148 <= im.data.size() &&
        le::u32(im.data.data() + 4u * (root.record - 1u)) >= 37) {
        std::uint8_t* rr = im.data.data() + 4u * (root.record - 1u);
        le::store<std::uint32_t>(rr + 132, p2);
        le::store<std::uint32_t>(rr + 144, p1);
    }
    VERCONV.target = running;
}
