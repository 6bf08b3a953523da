// files/verconv.cpp — whole drawing images between -100 and -102.
#include "files/verconv.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "files/pack.h"
#include "common/le.h"
#include "defaults/status.h"
#include "files/blk.h"
#include "files/head.h"
#include "files/chk_repair.h"
#include "files/ver.h"
#include "files/verelem.h"
#include "files/verhead.h"
#include "files/verswap.h"
#include "files/wr.h"
#include "platform/decomp.h"
#include "store/model.h"

std::uint8_t HOSTHEADER[kHostHeaderBytes] = {};
std::uint8_t HOSTSETTINGS[kHostSettingsBytes] = {};
VersionConversion VERCONV;

namespace {

constexpr std::uint32_t kMarkerBytes = 8, kCountsOffset = 264, kDirOffset100 = 280;
constexpr std::uint32_t kOldCountsOffset = 256, kDirOffset101 = 264;
constexpr std::uint32_t kHostHeader = 424, kHostDescriptive = 20, kHostFreeHead = 420;
// Element numbers of a work-station image are 16-bit: its directory holds at
// most this many entries.
constexpr std::uint32_t kMostEntries = 65534;
// A host image of a full drawing holds two more: its settings and
// moved-member elements, which a work-station image does not carry.
constexpr std::uint32_t kMostHostEntries = kMostEntries + 2;
constexpr std::uint8_t kDropped = 0x10;

std::unique_ptr<CurrentModel> g_savedModel;

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
void putBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The current-model globals pointed at an image's areas.
void pointModelAt(ConversionImage& im, std::uint32_t entries, std::uint32_t freeHead) {
    CURMODEL.dirBase = im.dir.data();
    CURMODEL.dirSize = static_cast<std::int32_t>(8 * (entries - 1));
    if (im.data.size() < 4u * im.dataLimit) im.data.resize(4u * im.dataLimit);
    CURMODEL.heapBase = im.data.data();
    CURMODEL.heapSize = static_cast<std::int32_t>(im.dataLimit);
    ModelHeader& h = CURMODEL.header;
    h.elementLimit = static_cast<std::uint16_t>(entries);
    h.nextFree = static_cast<std::uint16_t>(freeHead);
    h.heapTop = im.dataLimit;
    h.container = h.subContainer = h.view = 0;
}

// Renumbers a work-station image so that no free number is left below its
// limit (the store's compaction of element numbers).
void compact(ConversionImage& im) {
    pointModelAt(im, im.entryLimit, im.freeHead);
    EDT_pack_RenumberElements();
    im.entryLimit = CURMODEL.header.elementLimit;
    im.freeHead = CURMODEL.header.nextFree;
}

std::uint32_t entriesOf(int version, const ConversionImage& im) {
    return version == kVersionHost ? (im.entryLimit >= 1 ? (im.entryLimit - 1) / 12 : 0) : (im.entryLimit >= 1 ? im.entryLimit - 1 : 0);
}
std::uint32_t indexOf(int version, std::uint32_t k) { return version == kVersionHost ? 12 * k - 11 : k; }

bool otherSystem(const std::uint8_t* header) {
    const std::uint8_t* o = header + hdr::kOrigin;
    return o[0] == 'C' || std::memcmp(o, "KVX", 3) == 0 || std::memcmp(o, "DIFU", 4) == 0;
}

// A -102 source names its settings and moved-member elements in its root
// record; a host that wrote their type in the first half of the entry's
// first dword has it put into the second half.
void fixTrailerTypes(ConversionImage& s) {
    if (s.data.size() < 148 || be32(s.data.data()) < 37) return;
    for (const std::uint32_t at : {132u, 144u}) {
        const std::uint32_t p = be32(s.data.data() + at);
        if (p < 1 || (p - 1) % 12 != 0 || 4ull * (p - 1) + 48 > s.dir.size()) continue;
        std::uint8_t* e = s.dir.data() + 4u * (p - 1u);
        const bool typed = (e[0] == 0x0C && e[1] == 0xE4) || (e[0] == 0x0D && e[1] == 0x48);
        if (typed && e[2] == 0 && e[3] == 0) {
            e[2] = e[0];
            e[3] = e[1];
            e[0] = e[1] = 0;
        }
    }
}

void turnHost(ConversionImage& im, int direction, int mode, const void* description) {
    if (mode == 3) PF_decomp_EnterByteOrder(description);
    HostImage h{im.dir.data(), static_cast<std::uint32_t>(im.dir.size() / 4), im.data.data(),
                static_cast<std::uint32_t>(im.data.size() / 4)};
    DWF_ver_SwapImage(h, direction, im.entryLimit, im.dataLimit);
    // The settings block outlives the run in machine order: the settings
    // record of a host source fills it after this turn and the host trailer
    // of a target has read it before; turned here it would reach the next
    // run reversed.
    std::uint8_t settings[kHostSettingsBytes];
    std::memcpy(settings, HOSTSETTINGS, sizeof settings);
    DWF_ver_SwapHeaderFields();
    std::memcpy(HOSTSETTINGS, settings, sizeof settings);
    if (mode == 3) PF_decomp_LeaveByteOrder(description);
}

void directoryPass(const ConversionImage& s, ConversionImage& t) {
    const int from = VERCONV.from, to = VERCONV.to;
    const std::uint32_t step = from == kVersionHost ? 12 : 1;
    for (std::uint32_t e = 1; e < s.entryLimit; e += step) {
        NeutralEntryRecord r;
        DWF_ver_UnpackEntry(from, e, s.dir, r);
        if (r.record == 0) {
            r.next = DWF_ver_MapElementNumber(from, r.next);
        } else {
            const std::uint16_t type = r.type & 0x3fff;
            if (type == 1000 && (r.subtype == 12 || r.subtype == 13) && VERCONV.sourceSystem != 1) VERCONV.sourceSystem = 2;
            r.owner = DWF_ver_MapElementNumber(from, r.owner);
            r.previous = DWF_ver_MapElementNumber(from, r.previous);
            r.next = DWF_ver_MapElementNumber(from, r.next);
            // The creation serial is not carried.
            r.serial = 0;
        }
        DWF_ver_PackEntry(to, DWF_ver_MapElementNumber(from, e), t.dir, r);
    }
}

void dataPass(const ConversionImage& s, ConversionImage& t) {
    const int from = VERCONV.from, to = VERCONV.to;
    const std::uint32_t head = from == kVersionHost ? 2 : 1;
    const std::uint32_t limit = std::min<std::uint32_t>(s.dataLimit, static_cast<std::uint32_t>(s.data.size() / 4) + 1);
    const std::uint32_t root = DWF_ver_MapElementNumber(from, from == kVersionHost ? 1 : 1);
    std::uint32_t written = 0;
    for (std::uint32_t i = 1; i < limit;) {
        if (head == 2 && i + 1 >= limit) break;
        std::uint32_t length = 0, element = 0;
        DWF_ver_ReadRecordHeader(from, s.data.data() + 4u * (i - 1u), length, element);
        if (length < head) {
            ++i;
            continue;
        }
        // A record past the data area ends the walk.
        if (length > limit - i) break;
        if (element == 0) {
            i += length;
            continue;
        }
        const std::uint32_t te = DWF_ver_MapElementNumber(from, element);
        NeutralEntryRecord e;
        const std::uint16_t type = DWF_ver_UnpackEntry(to, te, t.dir, e);
        if (type == 0) {
            // A record of a free entry, or of an entry without a type.
            if (e.record != 0) DWF_ver_LoseElement(te, 0);
            i += length;
            continue;
        }
        const SourceRecord r{s.data.data() + 4u * (i - 1u), length, te, i, element};
        const std::uint8_t bits = DWF_ver_DoneBits(te);
        const bool isRoot = te == root;
        if (!isRoot && !(bits & kDoneBack) && e.backList == i) DWF_ver_ConvertList(from, to, written, r, true);
        else if (!isRoot && !(bits & kDoneLink) && e.linkList == i) DWF_ver_ConvertList(from, to, written, r, false);
        else if (!(bits & kDoneMain) && e.record == i) DWF_ver_ConvertElement(from, to, written, r);
        else if (!(bits & kDoneSecondary) && e.secondary == i) DWF_ver_ConvertSecondary(from, to, written, r);
        i += length;
    }
    t.dataLimit = written + 1;
    if (t.data.size() < 4u * t.dataLimit) t.data.resize(4u * t.dataLimit);
}

// Elements whose own record was not carried are dropped; positions of
// records that were not carried are cleared.
void settleEntries(ConversionImage& t) {
    const int to = VERCONV.to;
    const std::uint32_t n = entriesOf(to, t);
    for (std::uint32_t k = 1; k <= n; ++k) {
        const std::uint32_t index = indexOf(to, k);
        NeutralEntryRecord e;
        const std::uint16_t type = DWF_ver_UnpackEntry(to, index, t.dir, e);
        if (e.record == 0) continue;
        const std::uint8_t bits = DWF_ver_DoneBits(index);
        if (bits & kDropped) continue;
        if (!(bits & kDoneMain)) {
            DWF_ver_LoseElement(index, type & 0x3fff);
            continue;
        }
        bool changed = false;
        auto clear = [&](std::uint32_t& slot, std::uint8_t bit) {
            if (slot != 0 && !(bits & bit)) {
                slot = 0;
                changed = true;
            }
        };
        clear(e.secondary, kDoneSecondary);
        // The root's list words hold element numbers in the work-station form.
        if (k != 1) {
            clear(e.backList, kDoneBack);
            clear(e.linkList, kDoneLink);
        }
        if (changed) DWF_ver_PackEntry(to, index, t.dir, e);
    }
}

// The chain slot words of a container record: its first 24 payload values.
std::uint32_t slotWord(const ConversionImage& t, std::uint32_t record, int k) {
    if (VERCONV.to == kVersionHost) {
        const std::size_t at = 4u * (record - 1u) + 8 + 4u * static_cast<unsigned>(k);
        return at + 4 <= t.data.size() ? le::u32(t.data.data() + at) : 0;
    }
    const std::size_t at = 4u * (record - 1u) + 4 + 2u * static_cast<unsigned>(k);
    return at + 2 <= t.data.size() ? le::u16(t.data.data() + at) : 0;
}
void setSlotWord(ConversionImage& t, std::uint32_t record, int k, std::uint32_t v) {
    if (VERCONV.to == kVersionHost) {
        const std::size_t at = 4u * (record - 1u) + 8 + 4u * static_cast<unsigned>(k);
        if (at + 4 <= t.data.size()) le::store<std::uint32_t>(t.data.data() + at, v);
        return;
    }
    const std::size_t at = 4u * (record - 1u) + 4 + 2u * static_cast<unsigned>(k);
    if (at + 2 <= t.data.size()) le::store<std::uint16_t>(t.data.data() + at, static_cast<std::uint16_t>(v));
}

void dropPass(ConversionImage& t) {
    const int to = VERCONV.to;
    for (const std::uint32_t d : VERCONV.dropList) {
        NeutralEntryRecord e;
        DWF_ver_UnpackEntry(to, d, t.dir, e);
        if (e.record == 0) continue;
        NeutralEntryRecord owner;
        DWF_ver_UnpackEntry(to, e.owner, t.dir, owner);
        const bool ownerRecord = owner.record != 0 && (DWF_ver_DoneBits(e.owner) & kDoneMain) && owner.record < t.dataLimit;
        if (e.previous != 0) {
            if (e.previous != e.owner) {
                NeutralEntryRecord p;
                DWF_ver_UnpackEntry(to, e.previous, t.dir, p);
                if (p.record != 0) {
                    p.next = e.next;
                    DWF_ver_PackEntry(to, e.previous, t.dir, p);
                }
            } else if (ownerRecord) {
                for (int k = 0; k < 8; ++k)
                    if (slotWord(t, owner.record, 3 * k) == d) {
                        setSlotWord(t, owner.record, 3 * k, e.next);
                        break;
                    }
            }
        }
        if (e.next != 0) {
            if (e.next != e.owner) {
                NeutralEntryRecord n;
                DWF_ver_UnpackEntry(to, e.next, t.dir, n);
                if (n.record != 0) {
                    n.previous = e.previous;
                    DWF_ver_PackEntry(to, e.next, t.dir, n);
                }
            } else if (ownerRecord) {
                for (int k = 0; k < 8; ++k)
                    if (slotWord(t, owner.record, 3 * k + 1) == d) {
                        setSlotWord(t, owner.record, 3 * k + 1, e.previous);
                        // The committed tail follows the tail it stood on.
                        if (slotWord(t, owner.record, 3 * k + 2) == d) setSlotWord(t, owner.record, 3 * k + 2, e.previous);
                        break;
                    }
            }
        }
        NeutralEntryRecord freed;
        freed.next = t.freeHead;
        DWF_ver_PackEntry(to, d, t.dir, freed);
        t.freeHead = d;
    }
}

// A work-station target whose entries pass the most a drawing holds (a
// full drawing's host trailer took the last two numbers) ends at its last
// used entry, with its free entries chained anew in ascending order: false
// when the used entries alone pass the most.
bool fitEntries(ConversionImage& t) {
    NeutralEntryRecord e;
    if (t.entryLimit > kMostEntries + 1) {
        while (t.entryLimit > 1) {
            DWF_ver_UnpackEntry(kVersionLocal, t.entryLimit - 1, t.dir, e);
            if (e.record != 0) break;
            --t.entryLimit;
        }
        if (t.entryLimit > kMostEntries + 1) {
            kvdtrdv_status_printf("The host drawing holds %u entries; a drawing holds at most %u: not converted.",
                                  t.entryLimit - 1, kMostEntries);
            return false;
        }
        t.dir.resize(32u * (t.entryLimit - 1u));
    }
    // Every empty entry goes on the free chain, lowest first: entries of
    // dropped elements and host entries that carried nothing are empty but
    // on no chain, and the compaction that follows counts only what the
    // chain holds (with some left off it would move elements up into the
    // chained numbers and leave the empty ones below the new limit).
    std::uint32_t next = t.entryLimit;
    for (std::uint32_t k = t.entryLimit - 1; k >= 1; --k) {
        DWF_ver_UnpackEntry(kVersionLocal, k, t.dir, e);
        if (e.record != 0) continue;
        NeutralEntryRecord freed;
        freed.next = next;
        DWF_ver_PackEntry(kVersionLocal, k, t.dir, freed);
        next = k;
    }
    t.freeHead = next;
    return true;
}

void reportLosses() {
    if (VERCONV.losses.empty() && VERCONV.cutLoops == 0 && VERCONV.cutTexts == 0) return;
    std::string line = "Version conversion " + std::to_string(VERCONV.from) + " to " + std::to_string(VERCONV.to) + ":";
    if (!VERCONV.losses.empty()) {
        line += " not carried";
        bool first = true;
        for (const auto& [type, count] : VERCONV.losses) {
            line += (first ? " " : ", ") + std::to_string(count) + " of type " + std::to_string(type);
            first = false;
        }
        line += ";";
    }
    if (VERCONV.cutLoops) line += " " + std::to_string(VERCONV.cutLoops) + " fill loop(s) cut;";
    if (VERCONV.cutTexts) line += " " + std::to_string(VERCONV.cutTexts) + " note text(s) cut at 256 characters;";
    line.pop_back();
    kvdtrdv_status_printf("%s", line.c_str());
}

// Whether the root, container directory, named-container list, container
// table and first container stand as elements 1 to 5 (types 3001 to 3005)
// with their records; only 1 to `last` for a work-station source, whose
// first container may stand elsewhere (the conversion moves it to 5).
bool holdsStructure(int version, const ConversionImage& im, std::uint32_t last = 5) {
    for (std::uint32_t k = 1; k <= last; ++k) {
        NeutralEntryRecord e;
        const std::uint16_t type = DWF_ver_UnpackEntry(version, indexOf(version, k), im.dir, e) & 0x3fff;
        if (e.record == 0 || type != 3000 + k) return false;
    }
    return true;
}

std::int16_t run(int mode, int from, const std::vector<std::uint8_t>& image, int to, std::vector<std::uint8_t>& out,
                 std::int32_t& length, ConversionExtra* extra) {
    ConversionImage source, target;
    VersionConversion& v = VERCONV;
    v.dropList.clear();
    v.moved.clear();
    v.extra = ConversionExtra{};
    v.colourSource = nullptr;
    v.colourLength = 0;
    v.losses.clear();
    v.cutLoops = v.cutTexts = 0;
    v.firstContainer = 0;
    v.modelScale = 1.0f;
    v.hostSettingsSlot = v.movedListSlot = 0;
    v.from = from;
    v.to = to;
    v.source = &source;
    v.target = &target;

    // A -100 source is checked and repaired first, in a copy of its own.
    std::vector<std::uint8_t> checked;
    const std::vector<std::uint8_t>* img = &image;
    if (from == kVersionLocal) {
        checked = image;
        if (DWF_chk_RunCheck(checked) != 0) return kConvFailed;
        img = &checked;
    }
    const std::int16_t opened = DWF_ver_OpenSource(from, *img, source);
    if (opened != 0) return opened;
    if (source.entryLimit == 0 || source.dataLimit == 0) return 0;
    if (from == kVersionLocal && extra) v.extra = *extra;
    if (from == kVersionHost) {
        fixTrailerTypes(source);
        turnHost(source, 1, mode, &source);
        if (source.data.size() >= 148 && le::u32(source.data.data()) >= 37) {
            v.hostSettingsSlot = le::u32(source.data.data() + 132);
            v.movedListSlot = le::u32(source.data.data() + 144);
        }
    } else {
        // The check takes away structure elements it finds damaged and
        // still reports success: such an image is no drawing any more (the
        // compaction below would move other elements into their places).
        if (!holdsStructure(from, source, 4)) return kConvRefused;
        compact(source);
        DWF_ver_FixFirstContainer(source);
        // Nor is one without a first container, at 5 or named by the
        // container directory.
        NeutralEntryRecord five;
        if (VERCONV.firstContainer == 0 &&
            (source.entryLimit <= 5 || (DWF_ver_UnpackEntry(kVersionLocal, 5, source.dir, five) & 0x3fff) != 3005))
            return kConvRefused;
    }
    DWF_ver_StartTarget(from, source, to, target);
    v.done.assign(entriesOf(to, target) + 2, 0);
    directoryPass(source, target);
    dataPass(source, target);
    settleEntries(target);
    // Without its root, container directory, named-container list,
    // container table or first container a drawing cannot be used.
    for (std::uint32_t k = 1; k <= 5; ++k)
        if (k <= entriesOf(to, target) && (DWF_ver_DoneBits(indexOf(to, k)) & kDropped)) return kConvFailed;
    dropPass(target);
    // A source that never held them is refused: a drawing image whose
    // structure elements are empty entries passes for a drawing of none,
    // but its elements' owner numbers point at whatever the store's
    // compaction later puts in those places.
    if (!holdsStructure(to, target)) return kConvRefused;
    if (to == kVersionLocal) {
        if (!fitEntries(target)) return kConvRefused;
        compact(target);
        DWF_ver_ConvertHeader(2);
    } else {
        DWF_ver_ConvertHeader(1);
        DWF_wr_AppendHostTrailer(target);
        turnHost(target, 2, mode, HOSTHEADER);
    }
    DWF_ver_FinishImage(to, target, out, length);
    if (to == kVersionLocal) {
        if (DWF_chk_RunCheck(out) != 0) return kConvFailed;
        // Nor is an image that loses them in its final check.
        ConversionImage checkedOut;
        if (DWF_ver_OpenSource(kVersionLocal, out, checkedOut) != 0 || !holdsStructure(kVersionLocal, checkedOut))
            return kConvRefused;
        length = static_cast<std::int32_t>(out.size());
        if (v.extra.count > 0) out.insert(out.end(), v.extra.block.begin(), v.extra.block.end());
        if (extra) {
            extra->count = v.extra.count;
            extra->block.clear();
        }
    }
    reportLosses();
    return 0;
}

}  // namespace

void DWF_ver_ResetBlocks() {
    std::memset(HOSTHEADER, 0, sizeof HOSTHEADER);
    std::memset(HOSTSETTINGS, 0, sizeof HOSTSETTINGS);
    VERCONV = VersionConversion{};
}

std::uint32_t DWF_ver_MapElementNumber(int from, std::int64_t number) {
    if (number == 0) return 0;
    if (number < 0) number = -number;
    if (from == kVersionLocal) {
        std::int64_t e = number;
        if (VERCONV.firstContainer != 0) {
            if (e == VERCONV.firstContainer) e = 5;
            else if (e == 5) e = VERCONV.firstContainer;
        }
        return static_cast<std::uint32_t>(std::min<std::int64_t>(12 * e - 11, 0xffffffffll));
    }
    if (from == kVersionHost) {
        const std::int64_t e = (number - 1) / 12 + 1;
        // No work-station element has a larger number; the two past the
        // most a drawing holds can only be a host trailer's, never carried.
        return e <= kMostHostEntries ? static_cast<std::uint32_t>(e) : 0;
    }
    return static_cast<std::uint32_t>(number);
}

void DWF_ver_DropElement(std::uint32_t element) {
    std::uint8_t& bits = DWF_ver_DoneBits(element);
    if (bits & kDropped) return;
    bits |= kDropped;
    VERCONV.dropList.push_back(element);
}

void DWF_ver_SaveModelTable() {
    if (!g_savedModel) g_savedModel = std::make_unique<CurrentModel>();
    *g_savedModel = CURMODEL;
}

void DWF_ver_RestoreModelTable() {
    if (!g_savedModel) return;
    CURMODEL = *g_savedModel;
    g_savedModel.reset();
}

std::int16_t DWF_ver_OpenSource(int version, const std::vector<std::uint8_t>& image, ConversionImage& s) {
    VERCONV.sourceSystem = 0;
    VERCONV.moved.clear();
    VERCONV.widened = false;
    s = ConversionImage{};
    const std::size_t size = image.size();
    if (version == kVersionLocal) {
        std::uint8_t* header = DWF_head_StateBlock();
        if (size >= 1 && image[0] == 'v') {
            if (size < kDirOffset100) return kConvRefused;
            const std::uint32_t n = le::u32(&image[kCountsOffset]), m = le::u32(&image[kCountsOffset + 4]);
            const std::uint32_t k = le::u32(&image[kCountsOffset + 8]);
            if (n < 1 || m < 1 || n - 1 > kMostEntries || k > n) return kConvRefused;
            const std::uint64_t dirBytes = 32ull * (n - 1), dataBytes = 4ull * (m - 1);
            if (kDirOffset100 + dirBytes + dataBytes > size) return kConvRefused;
            std::memcpy(header, &image[kMarkerBytes], kHeaderBytes);
            s.entryLimit = n;
            s.dataLimit = m;
            s.freeHead = k;
            s.dir.assign(image.begin() + kDirOffset100, image.begin() + static_cast<long>(kDirOffset100 + dirBytes));
            s.data.assign(4u * static_cast<std::size_t>(m), 0);
            std::memcpy(s.data.data(), &image[kDirOffset100 + dirBytes], dataBytes);
        } else {
            // An image of the older layout: no marker, 16-bit counts, compact
            // entries with positions; widened here in a copy of its own.
            if (size < kDirOffset101) return kConvRefused;
            if (image[hdr::kFlags] & 0x80) return kConvRefused;
            std::uint32_t L = le::u16(&image[kOldCountsOffset]), H = le::u16(&image[kOldCountsOffset + 2]);
            const std::uint32_t F = le::u16(&image[kOldCountsOffset + 4]);
            if (L == 0x7fff && le::u16(&image[hdr::kLimit16]) != 0) L = le::u16(&image[hdr::kLimit16]);
            if (H == 0x7fff && le::u16(&image[hdr::kHeap16]) != 0) H = le::u16(&image[hdr::kHeap16]);
            if (L < 1 || H < 1) return kConvRefused;
            const std::uint64_t dirBytes = 4ull * (L - 1), dataBytes = 4ull * (H - 1);
            if (kDirOffset101 + dirBytes + dataBytes > size) return kConvRefused;
            std::memcpy(header, image.data(), kHeaderBytes);
            const std::uint32_t n = (L - 1) / 6 + 1;
            s.dir.assign(32u * static_cast<std::size_t>(n - 1), 0);
            std::memcpy(s.dir.data(), &image[kDirOffset101], std::min<std::size_t>(dirBytes, s.dir.size()));
            s.data.assign(4u * static_cast<std::size_t>(H), 0);
            std::memcpy(s.data.data(), &image[kDirOffset101 + dirBytes], dataBytes);
            s.entryLimit = n;
            s.dataLimit = H;
            pointModelAt(s, n, F);
            DWF_file_ConvertDirectory(L, H);
            s.entryLimit = CURMODEL.header.elementLimit;
            s.freeHead = CURMODEL.header.nextFree;
            VERCONV.widened = true;
        }
        s.header = header;
        if (otherSystem(header)) VERCONV.sourceSystem = 1;
        return 0;
    }
    if (version != kVersionHost) return 0;
    if (size < kHostHeader) return kConvRefused;
    const std::uint32_t n = be32(&image[8]), m = be32(&image[12]), k = be32(&image[kHostFreeHead]);
    if (n >= 1 && (n - 1) / 12 > kMostHostEntries) {
        kvdtrdv_status_printf("The host drawing holds %u entries; a drawing holds at most %u: not converted.", (n - 1) / 12,
                              kMostEntries);
        return kConvRefused;
    }
    if (n < 1 || m < 1 || k > n) return kConvRefused;
    const std::uint64_t dirBytes = 4ull * (n - 1), dataBytes = 4ull * (m - 1);
    if (kHostHeader + dirBytes + dataBytes > size) return kConvRefused;
    std::memcpy(HOSTHEADER, &image[kHostDescriptive], kHostHeaderBytes);
    s.entryLimit = n;
    s.dataLimit = m;
    s.freeHead = k;
    s.header = HOSTHEADER;
    s.dir.assign(image.begin() + kHostHeader, image.begin() + static_cast<long>(kHostHeader + dirBytes));
    s.data.assign(4u * static_cast<std::size_t>(m), 0);
    std::memcpy(s.data.data(), &image[kHostHeader + dirBytes], dataBytes);
    return 0;
}

void DWF_ver_StartTarget(int from, const ConversionImage& s, int to, ConversionImage& t) {
    t = ConversionImage{};
    if (from == kVersionLocal && to == kVersionHost) {
        t.entryLimit = 12 * s.entryLimit - 11;
        t.freeHead = DWF_ver_MapElementNumber(from, s.freeHead);
        t.dataLimit = 2 * s.dataLimit;
        std::memset(HOSTHEADER, 0, sizeof HOSTHEADER);
        t.header = HOSTHEADER;
        t.dir.assign(4u * static_cast<std::size_t>(t.entryLimit - 1), 0);
        t.data.reserve(4u * (2u * static_cast<std::size_t>(s.dataLimit) + 64u) + VERCONV.extra.block.size());
    } else if (from == kVersionHost && to == kVersionLocal) {
        t.entryLimit = (s.entryLimit - 1) / 12 + 1;
        t.freeHead = DWF_ver_MapElementNumber(from, s.freeHead);
        t.dataLimit = s.dataLimit;
        std::uint8_t* header = DWF_head_StateBlock();
        std::memset(header, 0, kHeaderBytes);
        t.header = header;
        t.dir.assign(32u * static_cast<std::size_t>(t.entryLimit - 1), 0);
        t.data.reserve(4u * static_cast<std::size_t>(s.dataLimit) + 64u);
    }
    VERCONV.capacity = static_cast<std::uint32_t>(t.data.capacity() / 4);
    VERCONV.room = VERCONV.capacity;
}

void DWF_ver_FinishImage(int to, ConversionImage& t, std::vector<std::uint8_t>& out, std::int32_t& size) {
    out.clear();
    size = 0;
    const std::size_t dirBytes = to == kVersionHost ? 4u * (t.entryLimit - 1u) : 32u * (t.entryLimit - 1u);
    const std::size_t dataBytes = 4u * (t.dataLimit - 1u);
    if (t.dir.size() < dirBytes) t.dir.resize(dirBytes);
    if (t.data.size() < dataBytes) t.data.resize(dataBytes);
    if (to == kVersionLocal) {
        out.assign(kDirOffset100, 0);
        std::memcpy(out.data(), "ver ", 4);
        le::store<std::uint32_t>(out.data() + 4, DWF_ver_StampLevels());
        std::uint8_t* header = DWF_head_StateBlock();
        le::store<std::uint16_t>(header, kHeaderBytes);
        std::memcpy(out.data() + kMarkerBytes, header, kHeaderBytes);
        const std::uint32_t counts[4] = {t.entryLimit, t.dataLimit, t.freeHead, t.entryLimit};
        for (int i = 0; i < 4; ++i) le::store<std::uint32_t>(out.data() + kCountsOffset + 4 * i, counts[i]);
    } else if (to == kVersionHost) {
        out.assign(kHostHeader, 0);
        std::memcpy(out.data() + kHostDescriptive, HOSTHEADER, kHostHeaderBytes);
        putBe32(out.data(), static_cast<std::uint32_t>(kHostHeader + dirBytes + dataBytes));
        putBe32(out.data() + 4, kHostHeaderBytes);
        putBe32(out.data() + 8, t.entryLimit);
        putBe32(out.data() + 12, t.dataLimit);
        putBe32(out.data() + 16, 0);
        putBe32(out.data() + kHostFreeHead, t.freeHead);
    } else {
        return;
    }
    out.insert(out.end(), t.dir.begin(), t.dir.begin() + static_cast<long>(dirBytes));
    out.insert(out.end(), t.data.begin(), t.data.begin() + static_cast<long>(dataBytes));
    size = static_cast<std::int32_t>(out.size());
}

void DWF_ver_FixFirstContainer(ConversionImage& s) {
    VERCONV.firstContainer = 0;
    if (s.entryLimit <= 5) return;
    NeutralEntryRecord five, root, directory;
    if ((DWF_ver_UnpackEntry(kVersionLocal, 5, s.dir, five) & 0x3fff) == 3005) return;
    DWF_ver_UnpackEntry(kVersionLocal, 1, s.dir, root);
    auto word = [&](std::uint32_t record, std::uint32_t byte) -> std::uint32_t {
        const std::size_t at = 4u * (record - 1u) + byte;
        return record >= 1 && record < s.dataLimit && at + 2 <= s.data.size() ? le::u16(s.data.data() + at) : 0;
    };
    const std::uint32_t cd = root.record ? word(root.record, 4) : 0;
    if (cd == 0 || DWF_ver_UnpackEntry(kVersionLocal, cd, s.dir, directory) == 0) return;
    const std::uint32_t first = word(directory.record, 6);
    NeutralEntryRecord fc;
    if (first == 0 || first == 5 || first >= s.entryLimit || (DWF_ver_UnpackEntry(kVersionLocal, first, s.dir, fc) & 0x3fff) != 3005)
        return;
    // The first container takes number 5 (and 5 its number) through the
    // mapping of every element number, its entry included.
    VERCONV.firstContainer = first;
}

std::int16_t DWF_ver_Convert(int mode, int from, const std::vector<std::uint8_t>& image, int to,
                             std::vector<std::uint8_t>& out, std::int32_t& length, ConversionExtra* extra) {
    out.clear();
    length = 0;
    const int source = from == kVersionOld ? kVersionLocal : from;
    if (!((source == kVersionLocal && to == kVersionHost) || (source == kVersionHost && to == kVersionLocal))) {
        if (extra) extra->count = 0;
        return kConvRefused;
    }
    DWF_ver_SaveModelTable();
    std::uint8_t header[kHeaderBytes];
    std::memcpy(header, DWF_head_StateBlock(), kHeaderBytes);
    std::int16_t status = 0;
    try {
        status = run(mode, source, image, to, out, length, extra);
    } catch (const std::bad_alloc&) {
        status = kConvFailed;
    }
    if (status != 0 || length == 0) {
        out.clear();
        out.shrink_to_fit();
        length = 0;
        if (extra) extra->count = 0;
    }
    std::memcpy(DWF_head_StateBlock(), header, kHeaderBytes);
    DWF_ver_RestoreModelTable();
    VERCONV.dropList.clear();
    VERCONV.moved.clear();
    VERCONV.extra = ConversionExtra{};
    VERCONV.done.clear();
    VERCONV.source = VERCONV.target = nullptr;
    VERCONV.colourSource = nullptr;
    return status;
}
