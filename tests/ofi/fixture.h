// tests/ofi/fixture.h — a fresh plot file writer for each test: every shared
// block and stand-in reset, a directory of the test's own, no plot program on
// the search path (so the header takes its notice form), a fixed host name,
// and the control file in the test's directory. Helpers read annotated hex
// images and walk the records of a plot file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/le.h"
#include "ofi/ofi.h"
#include "platform/kv410drm.h"
#include "platform/kv410f02.h"
#include "platform/kv410msg.h"
#include "platform/kv410sys.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

using Bytes = std::vector<std::uint8_t>;

// Named byte images: "[name]" starts one; hex pairs follow; '#' comments.
inline std::map<std::string, Bytes> readImages(const std::string& file) {
    std::map<std::string, Bytes> out;
    std::ifstream in(file);
    std::string line, name;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string w;
        while (words >> w) {
            if (w.front() == '[') {
                name = w.substr(1, w.size() - 2);
                out[name];
            } else {
                out[name].push_back(static_cast<std::uint8_t>(std::stoul(w, nullptr, 16)));
            }
        }
    }
    return out;
}

inline Bytes images(const std::string& name) {
    static const auto all = readImages(std::string(KV_TEST_DATA) + "/ofi/records.hex");
    auto it = all.find(name);
    EXPECT_NE(it, all.end()) << name;
    return it == all.end() ? Bytes{} : it->second;
}

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool exists(const std::string& path) { return std::ifstream(path).good(); }

// One record of a plot file as its framing gives it.
struct Record {
    char cls, code;
    std::size_t at, payloadAt, payloadBytes;
};

// Walks the records by their framing; false when a record is misframed (no
// ESC, a payload past the end). The short two-point polyline has length 0 and
// 8 bytes.
inline bool walk(const Bytes& b, std::vector<Record>& out) {
    std::size_t at = 0;
    while (at < b.size()) {
        if (b.size() - at < 4 || b[at] != 0x1B) return false;
        Record r{static_cast<char>(b[at + 1]), static_cast<char>(b[at + 2]), at, at + 4, 2u * b[at + 3]};
        if (b[at + 3] == 255) {
            if (b.size() - at < 8) return false;
            r.payloadAt = at + 8;
            r.payloadBytes = 2u * le::u32(&b[at + 4]);
        } else if (b[at + 3] == 0 && r.cls == '$' && r.code == 'D') {
            r.payloadBytes = 8;
        }
        if (r.payloadAt + r.payloadBytes > b.size()) return false;
        out.push_back(r);
        at = r.payloadAt + r.payloadBytes;
    }
    return true;
}

class OfiTest : public ::testing::Test {
protected:
    void SetUp() override {
        KV_u01_Reset();
        KV_u01_SetRecording(false);
        KV_u02_Reset();
        KV_sys_Reset();
        KV_f02_Reset();
        KV_drm_Reset();
        KV_msg_Reset();
        OFI_ofi_Reset();
        OFI_rec_Stop();
        env.set("KV410C03_PATH", dir.path().c_str());
        env.set("KV410C03_HOST", "TESTHOST");
        env.set("KV410C03_DATE", "2001-03-03 14:05");
        env.set("KV410F02_BLOCKDIR", nullptr);
        env.set("KV410F02_CTLFILE", dir.file("plot.ctl").c_str());
    }
    void TearDown() override { OFI_ofi_Reset(); }

    std::string path(const std::string& name) const { return dir.file(name); }
    static std::int32_t error() { return KV_u02_Blocks().MDFIL.error; }

    // Opens a plot file, takes what the writers append, closes it.
    template <typename F>
    Bytes written(F&& body) {
        const std::string f = path("rec.ofi");
        EXPECT_EQ(OFI_ofi_InitialOfiFile(f.c_str()), 0);
        body();
        EXPECT_EQ(OFI_ofi_CloseOfiFile(), 0);
        Bytes b = readFile(f);
        // Without the 90-byte header.
        return b.size() >= 90 ? Bytes(b.begin() + 90, b.end()) : Bytes{};
    }

    TempDir dir{"kvofi"};
    ScopedEnv env;
};
