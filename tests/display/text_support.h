// tests/display/text_support.h — a note payload written from its layout (the
// header dwords, then the characters blank-padded) and a run callback that
// records what the layout engine hands it.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "display/text.h"

// Turns a note described field by field into the payload the layout engine reads, and keeps what
// the engine hands back. layoutRuns ties the steps together: it empties the shared list, packs the
// note with notePayload and passes recordRun to DSP_text_Layout, which adds an entry per call. The
// callback takes no context argument, so the list is one static vector for the whole program, and
// each layout replaces the runs of the one before.
struct TestNote {
    float height = 10, width = 8, spacing = 2, lineSpacing = 4, x = 0, y = 0, stroke = 0;
    std::int16_t rotation = 0, slant = 0;  // tenths of a degree
    int fontField = 0, bit10 = 0, alignment = 0, hAnchor = 0, vAnchor = 0, cells = 0;
    std::string text;      // 8-bit characters
    bool wide = false;     // the text as 16-bit codes
};

inline std::vector<std::uint32_t> notePayload(const TestNote& n) {
    const std::size_t bytes = n.text.size() * (n.wide ? 2 : 1);
    // Empty text still gets one dword of blanks, so a payload has at least ten dwords.
    std::vector<std::uint32_t> p(9 + std::max<std::size_t>((bytes + 3) / 4, 1), 0x20202020u);
    // Each field is masked to its width so that an oversized value cannot spill into its
    // neighbour. Alignment 1, hAnchor 2 and vAnchor 3 give 0x123.
    const std::uint32_t high = static_cast<std::uint32_t>((n.fontField & 31) << 11 | (n.bit10 & 1) << 10 |
                                                          (n.alignment & 3) << 8 | (n.hAnchor & 15) << 4 |
                                                          (n.vAnchor & 15));
    p[0] = std::bit_cast<std::uint32_t>(n.height);
    // The cast to 16 bits keeps a negative rotation from sign-extending over the packed fields in
    // the upper half.
    p[1] = static_cast<std::uint16_t>(n.rotation) | high << 16;
    p[2] = std::bit_cast<std::uint32_t>(n.x);
    p[3] = std::bit_cast<std::uint32_t>(n.y);
    p[4] = std::bit_cast<std::uint32_t>(n.width);
    p[5] = static_cast<std::uint16_t>(n.slant) | static_cast<std::uint32_t>(n.cells & 0xFF) << 24;
    p[6] = std::bit_cast<std::uint32_t>(n.spacing);
    p[7] = std::bit_cast<std::uint32_t>(n.lineSpacing);
    p[8] = std::bit_cast<std::uint32_t>(n.stroke);
    // Bytes fill each dword from its low end: the 8-bit text "ABC" becomes 0x20434241, its last
    // byte still blank.
    auto put = [&](std::size_t at, std::uint8_t b) {
        std::uint32_t& d = p[9 + at / 4];
        d = (d & ~(0xFFu << (8 * (at % 4)))) | static_cast<std::uint32_t>(b) << (8 * (at % 4));
    };
    for (std::size_t i = 0; i < n.text.size(); ++i) {
        const auto c = static_cast<std::uint8_t>(n.text[i]);
        if (n.wide) {
            put(2 * i, c);
            put(2 * i + 1, 0);
        } else {
            put(i, c);
        }
    }
    return p;
}

struct RecordedRun {
    int pass;
    double height, width, pitch, rotation, slant, penX, penY, originX, originY, stroke;
    std::vector<std::uint32_t> codes;
    int mode, bit10, fontField;
};

inline std::vector<RecordedRun>& recordedRuns() {
    static std::vector<RecordedRun> runs;
    return runs;
}

inline void recordRun(int pass, double height, double width, double pitch, double, double rotation, double slant,
                      double penX, double penY, double originX, double originY, double stroke,
                      const std::uint8_t* text, int mode, int count, int bit10, int fontField) {
    RecordedRun r{pass, height, width, pitch, rotation, slant, penX, penY, originX, originY, stroke, {}, mode,
                  bit10, fontField};
    // The characters are decoded during the call, so the record holds no pointer into the engine's
    // text.
    for (int i = 0; i < count; ++i) r.codes.push_back(DSP_text_CharAt(text, i));
    recordedRuns().push_back(r);
}

// The runs of one layout of the note (mode 5: 8-bit, 4: 16-bit).
inline std::vector<RecordedRun> layoutRuns(const TestNote& n, int pass = 1) {
    recordedRuns().clear();
    const std::vector<std::uint32_t> p = notePayload(n);
    const auto len = static_cast<std::int16_t>(p.size());
    const std::int32_t mode = n.wide ? 4 : 5;
    DSP_text_Layout(recordRun, pass, p.data(), &len, &mode, nullptr);
    // Returned as a copy, so a test can keep these runs while it lays out another note.
    return recordedRuns();
}

inline std::string textOf(const RecordedRun& r) {
    std::string s;
    // Keeps the low eight bits of each code, which is enough for the 8-bit characters a TestNote
    // holds.
    for (std::uint32_t c : r.codes) s += static_cast<char>(c);
    return s;
}
