// tests/hostx/roundtrip.h — a drawing exported to a transfer file, read back
// into a fresh store and exported again; the member bodies split into
// records to compare them.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/colour.h"
#include "files/head.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/exp_elem.h"
#include "hostx/exp.h"
#include "hostx/file.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/rec.h"
#include "store/attr.h"
#include "store/hatch.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/hostx/reset.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

namespace rt {

inline std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// One record of a member body: its header word and payload words.
struct Record {
    std::size_t at = 0;  // body word of its header
    std::vector<std::uint32_t> words;
    int kind() const { return static_cast<int>((words[0] >> 24) & 15); }
    int cls() const { return static_cast<int>((words[0] >> 28) & 7); }
};

// The member bodies of a transfer file, as words.
inline std::vector<std::vector<std::uint32_t>> bodies(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::vector<std::uint32_t>> out;
    std::size_t at = 20;
    while (at + 108 <= b.size()) {
        const std::uint8_t* h = &b[at];
        if (std::memcmp(h, "\xC5\xD5\xC4\xD6\xC6", 5) == 0) break;  // "ENDOF" in host code
        const std::size_t n = (std::size_t{h[30]} << 8) | h[31];
        at += 108;
        std::vector<std::uint32_t> w;
        for (std::size_t i = 0; i < n && at + 4 <= b.size(); ++i, at += 4)
            w.push_back(std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
                        b[at + 3]);
        out.push_back(std::move(w));
    }
    return out;
}

// The records of a body: from body word P + N + 6 to the two zero words.
inline std::vector<Record> records(const std::vector<std::uint32_t>& body) {
    std::vector<Record> out;
    if (body.size() < 6) return out;
    const int P = static_cast<int>(HX_real_FromHost(body[2]));
    const int N = static_cast<int>(-HX_real_FromHost(body[3])) - 1;
    std::size_t at = static_cast<std::size_t>(P + N + 6);
    while (at + 2 < body.size()) {
        const std::size_t len = body[at] & 0xFFFF;
        if (len == 0) break;
        Record r;
        r.at = at;
        r.words.assign(body.begin() + static_cast<std::ptrdiff_t>(at),
                       body.begin() + static_cast<std::ptrdiff_t>(std::min(at + len, body.size())));
        out.push_back(std::move(r));
        at += len;
    }
    return out;
}

// The records of a body, one line each (for a failing comparison).
inline std::string dump(const std::vector<Record>& rs) {
    std::string s;
    char line[64];
    for (const auto& r : rs) {
        std::snprintf(line, sizeof line, "@%zu k%d c%d len %zu:", r.at, r.kind(), r.cls(), r.words.size());
        s += line;
        for (std::size_t i = 0; i < r.words.size() && i < 12; ++i) {
            std::snprintf(line, sizeof line, " %08X", r.words[i]);
            s += line;
        }
        s += "\n";
    }
    return s;
}

class RoundTrip : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        defaults_ = DEFAULTS;   // an import applies the session's settings to them
        resetDrawingState();
        resetExchangeState();
        MS_hatch_Reset();   // the fill settings (angle, scales) and no fill being built
        DSP_colour_Reset(0);
        loadCodeTables();
        ExchangeRunMode = 2;
        EXCHCTL.card_image = -1;
        EXCHCTL.note_form = 1;
        std::snprintf(EXCHCTL.record_limit, sizeof EXCHCTL.record_limit, "32000");
        std::snprintf(EXCHCTL.drive, sizeof EXCHCTL.drive, "C");
        std::snprintf(EXCHCTL.target_directory, sizeof EXCHCTL.target_directory, "DEMO");
        EXCHCTL.import_option_a = 1;  // texts take the sizes their records carry
        EXCHCTL.import_option_b = 0;
    }
    void TearDown() override {
        ExchangeRunMode = 0;
        resetExchangeState();
        resetDrawingState();
        MS_hatch_Reset();
        DEFAULTS = defaults_;
        StoreTest::TearDown();
    }
    DefaultsRecord defaults_{};
    // Both shipped code tables (a batch run frees them at its end).
    static void loadCodeTables() {
        const std::string dir = std::string(KV_SOURCE_DIR) + "/data/hostx/";
        HX_code_ReadTableFile(dir + kPcToHostFile, CODETABLES.toHost.one, &CODETABLES.toHost.two);
        HX_code_ReadTableFile(dir + kHostToPcFile, CODETABLES.toPc.one, &CODETABLES.toPc.two);
        CODETABLES.toHost.loaded = CODETABLES.toPc.loaded = true;
    }
    // The exchange's own blocks: the job's, the export's element state (the
    // level its records are written at), the run, the import's member and
    // options, the record buffer and its walk.
    static void resetExchangeState() {
        HX_job_Reset();
        StyleTable.clear();
        HX_exp_ResetElementState();
        HXRUN = ExportRun{};
        HX_imp_ClearMember();
        IMPSTATE.log = {};
        IMPOPTIONS = ImportOptions{};
        HX_rec_FreeBuffer();
        RECWALK = {};
        HxTwoByteConversion = true;
    }
    // Stores an element with exact attributes (colour 0 unless given).
    ElementHandle store(std::int16_t type, std::int16_t subtype, std::int16_t style, std::vector<float> payload,
                        std::int16_t colour = 0) {
        std::vector<std::uint32_t> d;
        for (float f : payload) d.push_back(bits(f));
        std::int16_t spec[8] = {type, subtype, 1, style, 0, colour, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        EXPECT_EQ(st, 0) << type;
        std::int16_t rec[kAttributeWords];
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        rec[3] = style;
        rec[4] = 0;
        rec[5] = colour;
        rec[6] = rec[7] = 0;
        MS_attr_PackDirectoryEntry(h, rec);
        return h;
    }
    // Exports the current drawing into name at the release; the status.
    std::int16_t exportTo(const std::string& name, int release) {
        HostReleaseLevel = static_cast<std::int16_t>(release);
        StyleTable.clear();
        std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file(name).c_str());
        int error = 0;
        HX_exp_Prepare(error);
        EXPECT_EQ(error, 0);
        HxListEntry e;
        std::strcpy(e.id, "PLAN");
        std::strcpy(e.field, "SHEETS");
        int first = 1;
        std::int16_t status = 0;
        HX_exp_WriteDrawing(first, 1, e, error, status);
        return status;
    }
    // Reads the first member of name into a fresh drawing (kept in the store).
    std::int16_t importFrom(const std::string& name) {
        std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", dir_.file(name).c_str());
        EXCHCTL.mode = 1;
        EXCHCTL.drawing_status = 0;
        HX_imp_TakeOptions();
        std::int16_t status = 0;
        HX_imp_ReadDrawing(status);
        EXCHCTL.mode = 0;
        EXPECT_EQ(status, 0);
        return EXCHCTL.drawing_status;
    }
    // A fresh work model for the next drawing.
    void freshModel() {
        MS_model_ResetTable();
        DSP_colour_Reset(0);
        workRow = addFreshModel(kWorkModelNumber);
        ASSERT_NE(workRow, 0);
    }
    std::vector<std::uint32_t> body(const std::string& name) {
        auto b = bodies(dir_.file(name));
        return b.empty() ? std::vector<std::uint32_t>{} : b[0];
    }
    TempDir dir_;
};

// Compares two bodies record by record: headers and words exact, reals (the
// words a record holds as host reals, by the caller's predicate) within a
// relative tolerance. Records the predicate marks as rebuilt are compared
// by their header only.
inline float hostValue(std::uint32_t w) { return HX_real_FromHost(w); }
inline bool closeReals(std::uint32_t a, std::uint32_t b, double tolerance) {
    if (a == b) return true;
    const double x = hostValue(a), y = hostValue(b);
    return std::fabs(x - y) <= tolerance * std::max({1.0, std::fabs(x), std::fabs(y)});
}

}  // namespace rt
