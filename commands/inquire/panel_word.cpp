// The per-word interpretation of an element's payload and its inverse.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "commands/inquire/panel.h"

namespace {

// Turns one 32-bit payload word into text an operator can read, and such text back into a word.
// ShapeOf chooses how the word is split from the element's type and subtype, the word's index and,
// for some types, the length or the payload itself; INQ_panel_FormatDword and INQ_panel_ParseDword
// both ask it, so they agree on the layout. In a fill the shapes follow from counts held in the
// payload, so editing a header word can change how later words are read. A type without a shape is
// refused in both directions.
enum class Shape { none, real, number, halves, characters, bytesAndHigh };

// Walks the boundaries of a fill from word 9: the shape of word index.
// Boundary headers and segment headers are halves, items reals; the walk
// ends at a header whose count is 0 (or at the payload's end).
Shape FillWord(int index, const std::uint32_t* payload, int length) {
    // Words 0 to 9 have fixed shapes and need no walk; the first boundary header is word 9.
    if (index == 0 || index == 9) return Shape::halves;
    if (index < 9) return Shape::real;
    int p = 9;
    while (p < length) {
        const auto count = static_cast<std::int16_t>(payload[p] & 0xffffu);
        if (index == p) return Shape::halves;
        if (count <= 0) break;
        // The count includes the header itself: a header at word 9 with count 8 covers words 9 to
        // 16. The payload's length limits a count that claims more.
        const int end = std::min(length, p + count);
        int s = p + 1;
        while (s < end) {
            if (index == s) return Shape::halves;
            const int items = static_cast<int>(payload[s] & 0xffffu);
            const int kind = static_cast<int>(payload[s] >> 16);
            if (items == 0) break;
            // An item takes two reals when kind is 1 and five otherwise. A segment header at word
            // 10 with three items of kind 1 is followed by reals in words 11 to 16, and the next
            // header is word 17.
            const int next = s + 1 + items * (kind == 1 ? 2 : 5);
            if (index > s && index < next) return Shape::real;
            s = next;
        }
        // The walk goes on where the segments stopped and always moves at least one word, so it
        // ends even when a boundary holds no segments.
        p = std::max(s, p + 1);
    }
    // Words that the walk does not reach, such as those behind a closing header, are read as
    // reals.
    return Shape::real;
}

Shape ShapeOf(const std::int16_t* attr, int index, const std::uint32_t* payload, int length) {
    const int type = attr[0], sub = attr[1];
    switch (type) {
    case etype::point: case etype::line: case etype::circle: case etype::polyline: case etype::view:
    case etype::placementMatrix: return Shape::real;
    // The last word of a conic of subtype 2 is a pair of halves, but only from word 4 on, so a
    // payload of four words or fewer is read wholly as reals.
    case etype::conic: return sub == 2 && index == length - 1 && index >= 4 ? Shape::halves : Shape::real;
    case etype::note:
        if (index == 1 || index == 5) return Shape::halves;
        return index < 9 ? Shape::real : Shape::characters;
    case etype::instance: case etype::composite: return index < 5 ? Shape::real : Shape::halves;
    case etype::areaFill: return FillWord(index, payload, length);
    case 3000: case etype::namedContainerList: case etype::containerTable: case etype::container:
    case etype::namedContainer: case etype::noteAnnotation: case etype::dimension3015:
    case etype::dimension3016: case etype::label:
    case etype::dimension3019: case etype::dimension3020: case etype::dimension3021:
    case etype::detailContainer: return Shape::halves;
    case etype::modelRoot: return index < 4 ? Shape::halves : index == 4 ? Shape::real : Shape::characters;
    case etype::containerDirectory: return Shape::bytesAndHigh;
    // The length alone decides here: exactly six words are characters, any other length is reals.
    case etype::valueRecord: return length == 6 ? Shape::characters : Shape::real;
    case etype::colourRecord: return index < 6 ? Shape::number : Shape::characters;
    // The words repeat in groups of eight, three of halves and then five of characters: word 10
    // (10 % 8 = 2) is halves, word 11 characters.
    case etype::displayList: return index % 8 < 3 ? Shape::halves : Shape::characters;
    default: return Shape::none;
    }
}

// The whole text read as exactly n integers.
bool ReadInts(const char* text, int n, long* out) {
    const char* p = text;
    for (int i = 0; i < n; ++i) {
        char* end = nullptr;
        // strtol skips leading blanks, which is what lets them separate the numbers; a comma stops
        // the reading and the text is refused. The base is 10, so "010" is ten here, unlike in the
        // panel's raw column.
        out[i] = std::strtol(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    while (*p == ' ' || *p == '\t') ++p;
    return *p == '\0';
}

bool InRange(long v, long lo, long hi) { return v >= lo && v <= hi; }

}  // namespace

// The caller's buffer must hold kDwordTextBytes. On false the buffer is left as it was.
bool INQ_panel_FormatDword(const std::int16_t* attr, int index, const std::uint32_t* payload, int length,
                           char* text) {
    if (index < 0 || index >= length) return false;
    const std::uint32_t w = payload[index];
    const unsigned low = w & 0xffffu, high = w >> 16;
    // Byte 0 is the lowest one, and each is shown signed: 0x040302ff gives -1, 2, 3 and 4.
    const auto byte = [w](int k) { return static_cast<int>(static_cast<std::int8_t>((w >> (8 * k)) & 0xffu)); };
    switch (ShapeOf(attr, index, payload, length)) {
    case Shape::none: return false;
    case Shape::real: {
        float f = 0;
        // The bits are copied, not converted: the word holds a float's pattern, and memcpy reads
        // it without breaking the aliasing rules.
        std::memcpy(&f, &w, sizeof f);
        // Nine significant digits are enough for a float to come back with the same bits when the
        // text is parsed again.
        std::snprintf(text, kDwordTextBytes, "%.9g", static_cast<double>(f));
        return true;
    }
    case Shape::number: std::snprintf(text, kDwordTextBytes, "%d", static_cast<std::int32_t>(w)); return true;
    case Shape::halves: std::snprintf(text, kDwordTextBytes, "%u %u", low, high); return true;
    case Shape::characters:
        std::snprintf(text, kDwordTextBytes, "%d %d %d %d", byte(0), byte(1), byte(2), byte(3));
        return true;
    case Shape::bytesAndHigh: std::snprintf(text, kDwordTextBytes, "%d %d %u", byte(0), byte(1), high); return true;
    }
    return false;
}

bool INQ_panel_ParseDword(const std::int16_t* attr, int index, std::uint32_t* payload, int length,
                          const char* text) {
    if (index < 0 || index >= length || text == nullptr) return false;
    // The word is put together in w and stored only at the end, so each refusal on the way leaves
    // the payload untouched.
    long v[4] = {};
    std::uint32_t w = 0;
    switch (ShapeOf(attr, index, payload, length)) {
    case Shape::none: return false;
    case Shape::real: {
        char* end = nullptr;
        const double d = std::strtod(text, &end);
        if (end == text) return false;
        while (*end == ' ' || *end == '\t') ++end;
        const auto f = static_cast<float>(d);
        // The float is tested as well as the double, since a number such as 1e39 is finite as a
        // double but too large for a float. Typed "inf" and "nan" are refused too.
        if (*end != '\0' || !std::isfinite(d) || !std::isfinite(f)) return false;
        std::memcpy(&w, &f, sizeof w);
        break;
    }
    case Shape::number:
        // The range test matters where long is wider than 32 bits; without it the cast below would
        // cut a large number silently.
        if (!ReadInts(text, 1, v) || !InRange(v[0], INT32_MIN, INT32_MAX)) return false;
        w = static_cast<std::uint32_t>(static_cast<std::int32_t>(v[0]));
        break;
    case Shape::halves:
        // Either half as an unsigned or a signed 16-bit number.
        if (!ReadInts(text, 2, v) || !InRange(v[0], -32768, 65535) || !InRange(v[1], -32768, 65535)) return false;
        // The low half comes first in the text: "1 2" gives 0x00020001. The mask gives -1 and
        // 65535 the same bits, 0xffff, and keeps a negative low half from running into the high
        // one.
        w = (static_cast<std::uint32_t>(v[0]) & 0xffffu) | ((static_cast<std::uint32_t>(v[1]) & 0xffffu) << 16);
        break;
    case Shape::characters:
        if (!ReadInts(text, 4, v)) return false;
        for (int k = 0; k < 4; ++k) {
            // Either spelling of a byte is taken, so 255 and -1 both store 0xff, though the word
            // is shown again with -1.
            if (!InRange(v[k], -128, 255)) return false;
            w |= (static_cast<std::uint32_t>(v[k]) & 0xffu) << (8 * k);
        }
        break;
    case Shape::bytesAndHigh:
        if (!ReadInts(text, 3, v) || !InRange(v[0], -128, 255) || !InRange(v[1], -128, 255) ||
            !InRange(v[2], -32768, 65535))
            return false;
        // Two bytes and then the high half as one number: "1 2 3" gives 0x00030201.
        w = (static_cast<std::uint32_t>(v[0]) & 0xffu) | ((static_cast<std::uint32_t>(v[1]) & 0xffu) << 8) |
            ((static_cast<std::uint32_t>(v[2]) & 0xffffu) << 16);
        break;
    }
    payload[index] = w;
    return true;
}
