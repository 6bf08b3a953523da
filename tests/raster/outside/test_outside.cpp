// The outside corpus: image files written by other programs (ImageMagick,
// netpbm, tiffcp, cjpeg), made at test time by make_corpus.sh from pictures
// it draws. Each file is dropped on the drawing and the stored element is
// compared with the picture, or its refusal with the reason the table gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/le.h"
#include "defaults/status.h"
#include "raster/drop.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/packrow.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture as red, green, blue bytes, rows top first.
struct Picture {
    // Both sizes stay 0 until a reader fills them. Pixel (x, y) starts at byte 3 * (y * width +
    // x): in a picture 4 wide, pixel (1, 2) starts at byte 27.
    int width = 0, height = 0;
    Bytes rgb;
};

// Reads a PNM file (P1 to P6, at most 255 levels; a set PBM bit is black).
bool readPnm(const std::string& path, Picture& p, std::string& why) {
    // A file that does not open leaves the data empty; the first token is then empty too, and the
    // magic test below refuses it.
    std::ifstream in(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::size_t at = 0;
    // Skips white space and comments, then takes the run up to the next white space and leaves
    // `at` on that character. A # counts as a comment where a token would begin, not inside one.
    // At the end of the data the token is empty, which atoi turns into 0, so a header cut short
    // fails the range check.
    auto token = [&]() {
        for (;;) {
            while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at]))) ++at;
            if (at < data.size() && data[at] == '#') {
                while (at < data.size() && data[at] != '\n') ++at;
                continue;
            }
            break;
        }
        const std::size_t start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at]))) ++at;
        return data.substr(start, at - start);
    };
    const std::string magic = token();
    if (magic.size() != 2 || magic[0] != 'P' || magic[1] < '1' || magic[1] > '6') {
        why = "not a PNM file";
        return false;
    }
    const int kind = magic[1] - '0';
    p.width = std::atoi(token().c_str());
    p.height = std::atoi(token().c_str());
    // A bitmap header has no maximum value, so asking for one would swallow the first pixels. With
    // 1 in its place, scale() maps 0 and 1 to 0 and 255.
    const int maxval = kind == 1 || kind == 4 ? 1 : std::atoi(token().c_str());
    if (p.width <= 0 || p.height <= 0 || maxval <= 0 || maxval > 255) {
        why = "a PNM header this test does not read";
        return false;
    }
    ++at;  // the single white space before binary data
    const std::size_t n = static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height);
    p.rgb.assign(n * 3, 0);
    // The division drops the fraction: with 31 levels above black, a sample of 10 becomes 2550 /
    // 31 = 82.
    auto scale = [&](int v) { return static_cast<std::uint8_t>(v * 255 / maxval); };
    if (kind == 4) {
        // Packed bitmap rows are filled up to whole bytes, so a row of 9 pixels takes 2 bytes and
        // the next row starts on a byte of its own.
        const std::size_t stride = (static_cast<std::size_t>(p.width) + 7) / 8;
        for (std::size_t y = 0; y < static_cast<std::size_t>(p.height); ++y)
            for (std::size_t x = 0; x < static_cast<std::size_t>(p.width); ++x) {
                const std::size_t byte = at + y * stride + x / 8;
                // The comma sets the reason and returns false in one statement. The picture has
                // its size by then but may be filled in part, so a caller must not use it after a
                // failure.
                if (byte >= data.size()) return why = "a short PBM file", false;
                // The leftmost pixel is the highest bit: x = 9 is bit 6 of the row's second byte.
                const bool black = (static_cast<unsigned char>(data[byte]) >> (7 - x % 8)) & 1;
                std::fill_n(p.rgb.begin() + static_cast<std::ptrdiff_t>(3 * (y * static_cast<std::size_t>(p.width) + x)), 3, black ? 0 : 255);
            }
        return true;
    }
    // Grey maps and plain bitmaps carry one sample a pixel, which is copied to red, green and blue
    // below, so that every kind compares as colour.
    const int components = kind == 3 || kind == 6 ? 3 : 1;
    for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < components; ++c) {
            int v = 0;
            if (kind <= 3) {
                const std::string t = token();
                if (t.empty()) return why = "a short PNM file", false;
                v = std::atoi(t.c_str());
                if (kind == 1) v = v ? 0 : 1;  // 1 is black
            } else {
                if (at >= data.size()) return why = "a short PNM file", false;
                v = static_cast<unsigned char>(data[at++]);
            }
            const std::uint8_t s = scale(v);
            if (components == 3) p.rgb[3 * i + static_cast<std::size_t>(c)] = s;
            else std::fill_n(p.rgb.begin() + static_cast<std::ptrdiff_t>(3 * i), 3, s);
        }
    return true;
}

// The picture a placed raster element shows: 8-bit pixels through its colour
// map, 1-bit pixels black or white by the element's sense.
bool elementPicture(const ElementHandle& h, Picture& p, std::string& why) {
    // The payload is read as 32-bit words and copied to bytes, because its fields are picked out
    // by byte offset below.
    std::uint32_t words[rasterpayload::dwords] = {};
    MS_elem_ReadData(h, rasterpayload::dwords, 0, words);
    std::uint8_t pay[rasterpayload::bytes];
    std::memcpy(pay, words, sizeof pay);
    namespace rp = rasterpayload;
    p.height = le::s32(pay + rp::rows);
    p.width = le::s32(pay + rp::width);
    const int bits = le::s16(pay + rp::bitsPerPixel);
    const std::int16_t block = le::s16(pay + rp::imageBlock);
    const std::int32_t end = le::s32(pay + rp::dataLength);
    const bool negative = pay[rp::negative] != 0;
    if (p.width <= 0 || p.height <= 0 || (bits != 1 && bits != 8) || block < 0) return why = "a payload without an image", false;
    const std::int32_t rowBytes = bits == 8 ? p.width : (p.width + 7) / 8;
    // Holds 256 reds, then 256 greens, then 256 blues. A 1-bit element has no map to read, and
    // this one stays unused.
    Bytes map(768, 0);
    if (bits == 8 && MS_blk_ReadBytesLong(block, 0, map.data(), 768) != 0) return why = "no colour map", false;
    p.rgb.assign(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 3, 0);
    // Declared outside the loop because the place reached in the packed data carries over from row
    // to row; the rows have to be fetched in order from the first.
    std::int32_t pos = 0;
    // A run-coded row can be longer than its pixels, so the fetch buffer has twice the row and 16
    // bytes: 216 for a row of 100. Its size goes along with the call.
    Bytes fetched(static_cast<std::size_t>(rowBytes) * 2 + 16), row(static_cast<std::size_t>(rowBytes));
    for (std::int32_t r = 0; r < p.height; ++r) {
        std::int32_t len = 0, decoded = rowBytes;
        Status st = 0;
        // The rows of an 8-bit image start after the 768 bytes of its colour map in the same
        // block; those of a 1-bit image start at 0.
        MS_pack_ReadBitRow(2, kRowByteRuns, block, bits == 8 ? 768 : 0, end, pos, 0, rowBytes, fetched.data(),
                           static_cast<std::int32_t>(fetched.size()), len, st);
        if (st != 0) return why = "row " + std::to_string(r) + " cannot be fetched", false;
        MS_pack_WriteBitRow(1, kRowByteRuns, fetched.data(), len, row.data(), decoded, st);
        // `row` is used again for the next row, so a row that decoded short would show pixels of
        // the row before it. The length is therefore checked before any pixel is taken.
        if (st != 0 || decoded != rowBytes) return why = "row " + std::to_string(r) + " does not decode to its length", false;
        for (std::int32_t x = 0; x < p.width; ++x) {
            std::uint8_t* out = p.rgb.data() + 3 * (static_cast<std::size_t>(r) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x));
            if (bits == 8) {
                // Index 3 takes its red from byte 3, its green from 259 and its blue from 515.
                const std::uint8_t i = row[static_cast<std::size_t>(x)];
                out[0] = map[i];
                out[1] = map[256 + i];
                out[2] = map[512 + i];
            } else {
                const bool set = (row[static_cast<std::size_t>(x / 8)] >> (7 - x % 8)) & 1;
                // Sense 0: a clear bit is white; sense 1: a clear bit is black.
                const bool white = negative ? set : !set;
                std::fill_n(out, 3, white ? 255 : 0);
            }
        }
    }
    return true;
}

// One line of table.txt. run() fills the members by position from the tab-separated fields, so
// their order is the order of the columns.
struct Entry {
    std::string file, truth, expectation, what;
};

// The values index the counters in run(), and its summary prints those in this order; a change
// here has to be made there too.
enum class Outcome { exact, close, wrong, refused };

// The outcome starts as wrong, so a measure nobody completed does not pass. The numbers are filled
// by compare(), and by it only when the sizes agree.
struct Measure {
    Outcome outcome = Outcome::wrong;
    std::string note;  // the reason of a refusal, or what is wrong
    int maxError = 0;
    double meanError = 0, farPercent = 0;
};

// How far the element is from the truth. Close: not exact, but a mean error
// per component of at most 8 and at most 5 per cent of the pixels far off.
constexpr int kFarOff = 48;
void compare(const Picture& shown, const Picture& truth, Measure& m) {
    if (shown.width != truth.width || shown.height != truth.height) {
        m.outcome = Outcome::wrong;
        m.note = "placed " + std::to_string(shown.width) + " x " + std::to_string(shown.height) + ", the picture is " +
                 std::to_string(truth.width) + " x " + std::to_string(truth.height);
        return;
    }
    long long sum = 0, far = 0;
    const std::size_t n = truth.rgb.size() / 3;
    for (std::size_t i = 0; i < n; ++i) {
        // A pixel is judged by its worst component: differences of 50, 0 and 0 add 50 to the sum
        // and count as one pixel far off. A difference of exactly 48 is not far.
        int worst = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(shown.rgb[3 * i + static_cast<std::size_t>(c)] - truth.rgb[3 * i + static_cast<std::size_t>(c)]);
            sum += d;
            worst = std::max(worst, d);
        }
        m.maxError = std::max(m.maxError, worst);
        if (worst > kFarOff) ++far;
    }
    // The mean is taken over components, the share over pixels. If 4 pixels of 100 are off by 60
    // in one component, the mean is 240 / 300 = 0.8 and the share 4 per cent, which is close.
    m.meanError = static_cast<double>(sum) / static_cast<double>(3 * n);
    m.farPercent = 100.0 * static_cast<double>(far) / static_cast<double>(n);
    // Exact is asked first, since a picture without any difference would meet the limits for close
    // as well.
    if (m.maxError == 0) m.outcome = Outcome::exact;
    else if (m.meanError <= 8 && m.farPercent <= 5) m.outcome = Outcome::close;
    else m.outcome = Outcome::wrong;
    char text[128];
    std::snprintf(text, sizeof text, "largest error %d, mean %.2f, %.2f%% far off", m.maxError, m.meanError, m.farPercent);
    m.note = text;
}

class OutsideCorpus : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        RAS_drop_Reset();
        kvdtrdv_status_reset();
    }
    // The drop state is cleared while the store of the base fixture still stands, in the reverse
    // order of SetUp().
    void TearDown() override {
        RAS_drop_Reset();
        StoreTest::TearDown();
    }

    // Makes the group's files, places each and checks it against its table line.
    void run(const std::string& group) {
        const std::string out = dir.file(group);
        const std::string script = std::string(KV_SOURCE_DIR) + "/tests/raster/outside/make_corpus.sh";
        // popen reads standard output alone, so the script's error stream is joined to it; the log
        // can then explain a failed run.
        const std::string command = "bash '" + script + "' " + group + " '" + out + "' 2>&1";
        std::string log;
        // Stays -1 if the shell cannot be started, which fails the check below. pclose gives 0
        // only when the script ended with status 0.
        int rc = -1;
        if (std::FILE* p = ::popen(command.c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, p)) log += buf;
            rc = ::pclose(p);
        }
        ASSERT_EQ(rc, 0) << "the corpus generator failed:\n" << log;
        std::ifstream table(out + "/table.txt");
        std::vector<Entry> entries;
        for (std::string line; std::getline(table, line);) {
            std::vector<std::string> f;
            std::stringstream s(line);
            for (std::string field; std::getline(s, field, '\t');) f.push_back(field);
            // An empty last field is not delivered by getline, so the fourth column must have
            // text. A missing table gives no lines at all and is caught by the check for empty
            // entries.
            ASSERT_EQ(f.size(), 4u) << line;
            entries.push_back({f[0], f[1], f[2], f[3]});
        }
        ASSERT_FALSE(entries.empty());

        int counts[4] = {0, 0, 0, 0};
        std::map<std::string, int> reasons;
        for (const Entry& e : entries) {
            SCOPED_TRACE(e.file + " (" + e.what + ")");
            const Measure m = place(out, e);
            counts[static_cast<int>(m.outcome)]++;
            if (m.outcome == Outcome::refused) reasons[m.note]++;
            // A fatal failure inside check() leaves that function alone; the loop goes on to the
            // next file, and the summary still counts them all.
            check(e, m);
        }
        std::printf("%s: %zu files: %d placed exactly, %d close, %d wrong, %d refused\n", group.c_str(), entries.size(),
                    counts[0], counts[1], counts[2], counts[3]);
        for (const auto& [why, n] : reasons) std::printf("  refused %d: %s\n", n, why.c_str());
    }

    Measure place(const std::string& out, const Entry& e) {
        Measure m;
        // Every file goes into a fresh drawing.
        MS_model_ResetTable();
        workRow = addFreshModel(kWorkModelNumber);
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        const float point[2] = {0, 0};
        ElementHandle h;
        std::int16_t status = 99;
        RAS_drop_PlaceFile(2, point, (out + "/" + e.file).c_str(), h, status);
        if (status != RAS_DROP_PLACED) {
            m.outcome = Outcome::refused;
            m.note = PLACEMENT.failure;
            if (h.number != 0) m.note += " (an element was left behind)";
            return m;
        }
        Picture shown, truth;
        std::string why;
        // Trouble with either picture counts as wrong, with its reason as the note, so an
        // unreadable truth file fails the test rather than being passed over.
        if (!elementPicture(h, shown, why) || !readPnm(out + "/" + e.truth, truth, why)) {
            m.outcome = Outcome::wrong;
            m.note = why;
            return m;
        }
        compare(shown, truth, m);
        return m;
    }

    static void check(const Entry& e, const Measure& m) {
        std::stringstream ex(e.expectation);
        std::string kind;
        ex >> kind;
        if (kind == "refused") {
            std::string text;
            std::getline(ex, text);
            // getline keeps the blank after the word "refused"; it is removed here. With no text
            // after the word, any reason is accepted.
            text.erase(0, text.find_first_not_of(' '));
            ASSERT_EQ(m.outcome, Outcome::refused) << m.note;
            // The table may give just the beginning of the reason: "bad depth" would match "bad
            // depth 12".
            EXPECT_EQ(m.note.compare(0, text.size(), text), 0) << "the reason: " << m.note;
            return;
        }
        ASSERT_NE(m.outcome, Outcome::refused) << "refused: " << m.note;
        if (kind == "exact") {
            EXPECT_EQ(m.outcome, Outcome::exact) << m.note;
        } else if (kind == "close") {
            // "close 3" allows a largest error of 3. Without a number the limit stays 0, which
            // asks for no difference at all.
            int most = 0;
            ex >> most;
            EXPECT_NE(m.outcome, Outcome::wrong) << m.note;
            EXPECT_LE(m.maxError, most) << m.note;
        } else if (kind == "jpeg") {
            // "jpeg 4 2.5" allows a mean error of 4 and 2.5 per cent of far pixels. The general
            // limits of compare() hold as well, so larger numbers in the table do not loosen them.
            double mean = 0, far = 0;
            ex >> mean >> far;
            EXPECT_NE(m.outcome, Outcome::wrong) << m.note;
            EXPECT_LE(m.meanError, mean) << m.note;
            EXPECT_LE(m.farPercent, far) << m.note;
        } else {
            ADD_FAILURE() << "unknown expectation " << e.expectation;
        }
    }

    TempDir dir;
};

// The word handed to run() is the script's argument, the name of the output directory and the
// heading of the summary.
TEST_F(OutsideCorpus, Bmp) { run("bmp"); }
TEST_F(OutsideCorpus, Tiff) { run("tiff"); }
TEST_F(OutsideCorpus, Pcx) { run("pcx"); }
TEST_F(OutsideCorpus, XWindowDump) { run("xwd"); }
TEST_F(OutsideCorpus, SunRaster) { run("sun"); }
TEST_F(OutsideCorpus, Gif) { run("gif"); }
TEST_F(OutsideCorpus, Jpeg) { run("jpeg"); }

}  // namespace
