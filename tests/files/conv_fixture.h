// tests/files/conv_fixture.h — drawings made by the store's own writers and
// packed as version -100 images, for the version conversion's tests: the
// work model's header, counts, directory and data areas as a drawing file
// holds them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/le.h"
#include "files/head.h"
#include "files/ver.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/files/fixture.h"

namespace conv {

inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The work model as a -100 image.
inline std::vector<std::uint8_t> PackWorkModel() {
    // Element number 0 and data position 0 are not stored, so the image holds n - 1 entries and m
    // - 1 dwords after 280 fixed bytes: 280 + 32 * (n - 1) + 4 * (m - 1) = 244 + 32 * n + 4 * m.
    // For n = 3 and m = 5 both give 360.
    const std::uint32_t n = CURMODEL.header.elementLimit, m = CURMODEL.header.heapTop;
    std::vector<std::uint8_t> image(244 + 32 * n + 4 * m, 0);
    std::memcpy(image.data(), "ver ", 4);
    le::store<std::uint32_t>(image.data() + 4, DWF_ver_StampLevels());
    // Written into the shared state block itself, before the copy, so the block keeps this length
    // word after the call.
    le::store<std::uint16_t>(DWF_head_StateBlock(), 256);
    std::memcpy(image.data() + 8, DWF_head_StateBlock(), 256);
    // Parse and Compacted read the counts back by this order: limit at 264, heap top at 268, free
    // head at 272, serial at 276.
    const std::uint32_t counts[4] = {n, m, CURMODEL.header.nextFree, CURMODEL.serial};
    for (int i = 0; i < 4; ++i) le::store<std::uint32_t>(image.data() + 264 + 4 * i, counts[i]);
    std::memcpy(image.data() + 280, CURMODEL.dirBase, 32u * (n - 1));
    std::memcpy(image.data() + 280 + 32u * (n - 1), CURMODEL.heapBase, 4u * (m - 1));
    return image;
}

// Stores an element of the type and subtype with the payload dwords; its number.
inline std::uint16_t Store(std::int16_t type, std::int16_t subtype, const std::vector<std::uint32_t>& payload,
                           std::int16_t attr = 0) {
    std::int16_t spec[8] = {type, subtype, 1, attr, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h{};
    Status st = 0;
    // The payload count is passed as a signed 16-bit number, so a payload must stay below 32768
    // dwords. A failed store gives 0, which is no element's number, as elements count from 1.
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, h, st);
    return st == 0 ? h.number : 0;
}

inline std::vector<std::uint32_t> Reals(std::initializer_list<float> v) {
    std::vector<std::uint32_t> out;
    for (const float f : v) out.push_back(bits(f));
    return out;
}

}  // namespace conv

namespace conv {

// One element of a -100 image: its entry (record positions and serial
// cleared; the root keeps the numbers it holds in its list words) and its
// records.
struct Element {
    // Each record is kept whole, with its length word; an empty vector stands for a record that is
    // absent or can't be read.
    std::vector<std::uint8_t> entry, main, secondary, back, link;
    bool operator==(const Element&) const = default;
};

// A -100 image taken apart element by element.
struct Drawing {
    std::vector<std::uint8_t> header;
    // Limit, heap top and free head as the image holds them; all stay 0, with no elements, when
    // the image is too short to parse.
    std::uint32_t n = 0, m = 0, k = 0;
    std::vector<Element> elements;  // by element number, 0 unused
    std::vector<std::uint8_t>& entry(std::uint32_t e) { return elements.at(e).entry; }
    std::vector<std::uint8_t>& main(std::uint32_t e) { return elements.at(e).main; }
};

// Copies the record at a data position, which counts dwords from 1. Its first 16-bit word is its
// length in dwords, that word included. With n = 3, position 2 lies at byte 280 + 64 + 4 = 348,
// and a length of 3 gives 12 bytes. Position 0, one at or past m, a zero length or a record
// running past the image gives an empty result.
inline std::vector<std::uint8_t> RecordAt(const std::vector<std::uint8_t>& image, std::uint32_t n, std::uint32_t m,
                                          std::uint32_t pos) {
    if (pos < 1 || pos >= m) return {};
    const std::size_t at = 280 + 32u * (n - 1) + 4u * (pos - 1);
    if (at + 4 > image.size()) return {};
    const std::size_t len = le::u16(image.data() + at);
    if (len == 0 || at + 4 * len > image.size()) return {};
    return {image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + 4 * len)};
}

inline Drawing Parse(const std::vector<std::uint8_t>& image) {
    Drawing d;
    if (image.size() < 280) return d;
    d.header.assign(image.begin() + 8, image.begin() + 264);
    d.n = le::u32(image.data() + 264);
    d.m = le::u32(image.data() + 268);
    d.k = le::u32(image.data() + 272);
    d.elements.resize(d.n);
    for (std::uint32_t e = 1; e < d.n; ++e) {
        const std::uint8_t* p = image.data() + 280 + 32u * (e - 1);
        Element& x = d.elements[e];
        x.entry.assign(p, p + 32);
        const std::uint32_t record = le::u32(p + 12);
        // An entry without a record keeps all its bytes, serial and list words included, so free
        // entries are compared exactly as stored.
        if (record == 0) continue;
        x.main = RecordAt(image, d.n, d.m, record);
        x.secondary = RecordAt(image, d.n, d.m, le::u32(p + 16));
        // In the root's entry the words at 24 and 28 are not data positions, so they are neither
        // followed nor cleared and take part in the comparison.
        if (e != 1) {
            x.back = RecordAt(image, d.n, d.m, le::u32(p + 24));
            x.link = RecordAt(image, d.n, d.m, le::u32(p + 28));
            std::memset(x.entry.data() + 24, 0, 8);
        }
        // Ten bytes from offset 10: the serial (2), the record position (4) and the secondary
        // position (4). Two images that place the same records differently then compare equal,
        // while the previous and next numbers at 20 and 22 still count. The positions were read
        // from the image, so clearing the copy loses nothing.
        std::memset(x.entry.data() + 10, 0, 10);  // serial, record, secondary
    }
    return d;
}

// The element parts that differ, one line each.
inline std::string Differences(const Drawing& want, const Drawing& got) {
    // An empty result means that the limits, free heads and compared elements agree. The header
    // and the heap top are not looked at.
    std::string out;
    if (want.n != got.n) out += "limit " + std::to_string(want.n) + " != " + std::to_string(got.n) + "\n";
    if (want.k != got.k) out += "free head " + std::to_string(want.k) + " != " + std::to_string(got.k) + "\n";
    auto hex = [](const std::vector<std::uint8_t>& v) {
        std::string s;
        char b[4];
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::snprintf(b, sizeof b, "%02x", v[i]);
            s += b;
            if (i % 4 == 3) s += ' ';
        }
        return s;
    };
    // Only numbers present in both drawings are compared; extra elements on one side show up just
    // in the limit line.
    for (std::uint32_t e = 1; e < std::min(want.n, got.n); ++e) {
        const Element &a = want.elements[e], &b = got.elements[e];
        const std::pair<const char*, std::pair<const std::vector<std::uint8_t>*, const std::vector<std::uint8_t>*>> parts[] = {
            {"entry", {&a.entry, &b.entry}}, {"main", {&a.main, &b.main}}, {"secondary", {&a.secondary, &b.secondary}},
            {"back", {&a.back, &b.back}}, {"link", {&a.link, &b.link}}};
        for (const auto& [name, v] : parts)
            if (*v.first != *v.second)
                out += "element " + std::to_string(e) + " " + name + ":\n  want " + hex(*v.first) + "\n  got  " + hex(*v.second) + "\n";
    }
    return out;
}

}  // namespace conv

#include "files/pack.h"

namespace conv {

// The image with its element numbers compacted as the store compacts a
// model's (no free number left below the limit).
inline std::vector<std::uint8_t> Compacted(const std::vector<std::uint8_t>& image) {
    const std::uint32_t n = le::u32(image.data() + 264), m = le::u32(image.data() + 268), k = le::u32(image.data() + 272);
    std::vector<std::uint8_t> dir(image.begin() + 280, image.begin() + 280 + 32 * (n - 1));
    std::vector<std::uint8_t> data(4u * m, 0);
    std::memcpy(data.data(), image.data() + 280 + 32 * (n - 1), 4u * (m - 1));
    // The renumbering works on the global current model, so that model is pointed at local copies
    // of the image's areas and put back afterwards. It must be restored before this function
    // returns, or it would keep pointers into freed vectors.
    const CurrentModel saved = CURMODEL;
    CURMODEL.dirBase = dir.data();
    // The size is in dwords, 8 for each 32-byte entry: n = 3 gives 16.
    CURMODEL.dirSize = static_cast<std::int32_t>(8 * (n - 1));
    CURMODEL.heapBase = data.data();
    CURMODEL.heapSize = static_cast<std::int32_t>(m);
    CURMODEL.header.elementLimit = static_cast<std::uint16_t>(n);
    CURMODEL.header.nextFree = static_cast<std::uint16_t>(k);
    CURMODEL.header.heapTop = m;
    // These belong to the model that was current before, and their element numbers would mean
    // nothing in the image.
    CURMODEL.header.container = CURMODEL.header.subContainer = CURMODEL.header.view = 0;
    EDT_pack_RenumberElements();
    // Read before the restore below, which overwrites the header with the saved one.
    const std::uint32_t n2 = CURMODEL.header.elementLimit, k2 = CURMODEL.header.nextFree;
    CURMODEL = saved;
    std::vector<std::uint8_t> out(image.begin(), image.begin() + 280);
    le::store<std::uint32_t>(out.data() + 264, n2);
    le::store<std::uint32_t>(out.data() + 272, k2);
    // The directory shrinks to the new limit and the data moves up behind it: going from n = 5 to
    // 4 leaves 96 bytes of entries instead of 128. The data keeps its m - 1 dwords, so the heap
    // top copied from the image still holds.
    out.insert(out.end(), dir.begin(), dir.begin() + 32 * (n2 - 1));
    out.insert(out.end(), data.begin(), data.begin() + 4 * (m - 1));
    return out;
}

}  // namespace conv
