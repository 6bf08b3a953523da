// Every shipped plot device plots a small drawing (tests/data/plot/readers.evs:
// lines, circles, an arc, an ellipse, points and a polyline, none drawn far on
// both sides) as a user runs it, and each output is opened with the outside
// program people read its format with. The picture the reader gives must put
// its ink where the monochrome TIFF of the same plot does (each scaled to the
// same size, at least 90% of either's ink within 3 cells of the other's) on
// white paper. Formats no outside program reads are read here: the clear-text
// metafile record by record against the binary one of the same plot, the
// base-95 and language-1 pen streams drawn from their moves. A missing reader
// fails the test (scripts/deps.sh installs them).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "tests/plot/readers/run.h"
#include "tests/support/temp_dir.h"

using namespace plotrun;

namespace {

const char* const kReaders[] = {"tiffinfo", "convert", "gs", "hp2xx", "wmf2gd", "soffice", "pnmtopng"};

// How an output is read.
enum class Reader {
    tiff,       // tiffinfo takes it; ImageMagick draws it
    image,      // ImageMagick draws it
    planes,     // the plane dump's rows as a portable bitmap, drawn by netpbm
    script,     // Ghostscript
    penPlotter, // hp2xx
    picture,    // wmf2gd and LibreOffice
    metafile,   // LibreOffice
    clearText,  // record by record against the binary metafile of the same plot
    base95,     // drawn here from its moves
    language1,  // drawn here from its moves
};

struct Device {
    const char* file;
    Reader reader;
};
const Device kDevices[] = {
    {"tiff.dev", Reader::tiff},        {"tiffcol.dev", Reader::tiff},      {"ras-tiff.dev", Reader::tiff},
    {"pcx.dev", Reader::image},        {"ras-pcx.dev", Reader::image},     {"gif.dev", Reader::image},
    {"ras-gif.dev", Reader::image},    {"bmp.dev", Reader::image},         {"ras-bmp.dev", Reader::image},
    {"ras-plane.dev", Reader::planes}, {"pl3.dev", Reader::script},        {"copy.dev", Reader::penPlotter},
    {"escst.dev", Reader::penPlotter}, {"pl4.dev", Reader::penPlotter},    {"picture.dev", Reader::picture},
    {"printer.dev", Reader::picture},  {"cgm.dev", Reader::metafile},      {"cgmtext.dev", Reader::clearText},
    {"b95.dev", Reader::base95},       {"pl1.dev", Reader::language1},
};

// The devices the installation lists for plotting (the two built-in default
// devices and the list-plot device are the program's own).
std::set<std::string> shippedDevices() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "data" / "plot"))
        if (e.path().extension() == ".dev") names.insert(e.path().filename().string());
    for (const char* own : {"default0.dev", "default1.dev", "listplot.dev"}) names.erase(own);
    return names;
}

// A plot of the fixture with one shipped device, its output and the job's
// status. Devices not fitted to the paper plot it at 1:125 (7 x 4.8 inches).
struct Plot {
    Result run;
    fs::path dir, output;
};
Plot plot(const fs::path& base, const std::string& device) {
    Plot p;
    p.dir = base / fs::path(device).stem();
    fs::create_directories(p.dir);
    const std::string text = slurp(fs::path(KV_SOURCE_DIR) / "data" / "plot" / device);
    const bool fitted = text.find("SCALE = A") != std::string::npos;
    std::ofstream(p.dir / "list.plt") << "#p" << device << "\n#dReaders test\n"
                                      << (fitted ? "" : "#tps  0.008\n")
                                      << "D PLOT TEST   FIXTURE         A    n\n";
    p.run = plotList(base, p.dir, "list.plt");
    for (const auto& e : fs::directory_iterator(p.dir))
        if (e.path().filename().string().rfind("kvplot", 0) == 0) p.output = e.path();
    if (p.output.empty() && fs::exists(base / "pages"))
        for (const auto& e : fs::directory_iterator(base / "pages")) p.output = e.path();
    return p;
}

// ---- the formats read here ----

// The base-95 stream: records framed by 0x02 and 0x03 (each with one more
// byte), a command letter, pen and fill commands, and relative steps whose
// move code tells the digits that follow; "$" starts drawing, "%" ends it.
std::vector<Polyline> readBase95(const std::string& file) {
    static const std::string codes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopq";
    std::string s;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i] == 2 || file[i] == 3) {
            ++i;  // the frame's second byte
            continue;
        }
        s += file[i];
    }
    std::vector<Polyline> lines;
    long x = 0, y = 0;
    bool drawing = false, moved = false;
    Polyline current;
    auto digits = [&](std::size_t& i, int n) {
        long v = 0;
        for (int k = 0; k < n && i < s.size(); ++k) v = v * 95 + (static_cast<unsigned char>(s[i++]) - 32);
        return v;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '@') {  // the initialisation and the final text
            while (i < s.size() && s[i] != ';') ++i;
            ++i;
        } else if (c == '.') {  // a pen, fill or closing command: three characters after the letter
            i += 5;
        } else if (c == 'P' && !moved) {  // the short pen command, before the first move
            i += 2;
        } else if (c == '#' || c == '"') {
            ++i;
        } else if (c == ',') {  // an arc: not written by the shipped device
            i += 2;
        } else if (c == '$') {
            drawing = true;
            current = {{static_cast<double>(x), static_cast<double>(y)}};
            ++i;
        } else if (c == '%') {
            if (drawing && current.size() > 1) lines.push_back(current);
            drawing = false;
            ++i;
        } else if (const std::size_t code = codes.find(c); code != std::string::npos) {
            ++i;
            const int cx = static_cast<int>(code) / 7, cy = static_cast<int>(code) % 7;
            const long dx = digits(i, std::abs(cx - 3)), dy = digits(i, std::abs(cy - 3));
            x += cx >= 3 ? dx : -dx;
            y += cy >= 3 ? dy : -dy;
            moved = true;
            if (drawing) current.emplace_back(x, y);
        } else {
            ++i;
        }
    }
    return lines;
}

// Text language 1: pieces of a record with a line end after each, commands
// ended by "*": "M" moves, "D" draws, a plain pair goes on as the command
// before it; the header, pens and the end are passed over.
std::vector<Polyline> readLanguage1(const std::string& file) {
    std::string s;
    for (char c : file)
        if (c != '\n') s += c;
    std::vector<Polyline> lines;
    Polyline current;
    char kind = 'M';
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t end = s.find('*', at);
        std::string t = s.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? s.size() : end + 1;
        if (t.rfind("LINE:", 0) == 0) t = t.substr(5);
        if (t.empty()) continue;
        if (t[0] == 'M' || t[0] == 'D') {
            kind = t[0];
            t = t.substr(1);
        } else if (!(std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-')) {
            continue;  // header, pen and end commands
        }
        long px = 0, py = 0;
        if (std::sscanf(t.c_str(), "%ld,%ld", &px, &py) != 2) continue;
        if (kind == 'M') {
            if (current.size() > 1) lines.push_back(current);
            current = {{static_cast<double>(px), static_cast<double>(py)}};
        } else {
            current.emplace_back(px, py);
        }
    }
    if (current.size() > 1) lines.push_back(current);
    return lines;
}

// The metafile's drawing and attribute elements as text: the keyword and
// every integer parameter in order, the same for both encodings.
std::vector<std::string> binaryElements(const std::string& f) {
    std::vector<std::string> out;
    auto u16 = [&](std::size_t i) { return static_cast<unsigned>(static_cast<std::uint8_t>(f[i]) << 8 | static_cast<std::uint8_t>(f[i + 1])); };
    auto s16 = [&](std::size_t i) { return static_cast<int>(static_cast<std::int16_t>(u16(i))); };
    for (std::size_t i = 0; i + 2 <= f.size();) {
        const unsigned head = u16(i);
        i += 2;
        std::size_t n = head & 0x1F;
        if (n == 31) {
            n = u16(i) & 0x7FFF;
            i += 2;
        }
        if (i + n > f.size()) break;
        const int cls = static_cast<int>(head >> 12), id = static_cast<int>((head >> 5) & 0x7F);
        std::ostringstream e;
        auto words = [&](std::size_t from) {
            for (std::size_t k = from; k + 2 <= n; k += 2) e << ' ' << s16(i + k);
        };
        auto octets = [&](std::size_t from) {
            for (std::size_t k = from; k < n; ++k) e << ' ' << static_cast<int>(static_cast<std::uint8_t>(f[i + k]));
        };
        if (cls == 4 && id == 1) e << "LINE", words(0);
        else if (cls == 4 && id == 13) e << "ARC3PT", words(0);
        else if (cls == 4 && id == 8) e << "POLYGONSET", words(0);
        else if (cls == 5 && id == 4) e << "LINECOLR", octets(0);
        else if (cls == 5 && id == 23) e << "FILLCOLR", octets(0);
        else if (cls == 5 && id == 3) e << "LINEWIDTH", words(0);
        else if (cls == 2 && id == 7) e << "BACKCOLR", octets(0);
        else if (cls == 2 && id == 6) e << "VDCEXT", words(0);
        else if (cls == 5 && id == 34) e << "COLRTABLE", octets(0);
        if (!e.str().empty()) out.push_back(e.str());
        i += n + (n & 1);  // a parameter list of odd length ends in a padding octet
    }
    return out;
}

std::vector<std::string> clearTextElements(const std::string& f) {
    static const std::map<std::string, std::string> kinds = {
        {"LINE", "LINE"},         {"ARC3PT", "ARC3PT"},       {"POLYGONSET", "POLYGONSET"}, {"LINECOLR", "LINECOLR"},
        {"FILLCOLR", "FILLCOLR"}, {"LINEWIDTH", "LINEWIDTH"}, {"BACKCOLR", "BACKCOLR"},     {"VDCEXT", "VDCEXT"},
        {"COLRTABLE", "COLRTABLE"}};
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < f.size()) {
        const std::size_t end = f.find(';', at);
        if (end == std::string::npos) break;
        std::string st = f.substr(at, end - at);
        at = end + 1;
        std::size_t b = st.find_first_not_of(" \n");
        if (b == std::string::npos) continue;
        st = st.substr(b);
        const std::string word = st.substr(0, st.find_first_of(" \n("));
        const auto k = kinds.find(word);
        if (k == kinds.end()) continue;
        std::ostringstream e;
        e << k->second;
        for (std::size_t i = word.size(); i < st.size();) {
            if (st.compare(i, 10, "CLOSEINVIS") == 0) e << " 2", i += 10;
            else if (st.compare(i, 5, "INVIS") == 0) e << " 0", i += 5;
            else if (std::isdigit(static_cast<unsigned char>(st[i])) || (st[i] == '-' && i + 1 < st.size() && std::isdigit(static_cast<unsigned char>(st[i + 1])))) {
                std::size_t used = 0;
                e << ' ' << std::stol(st.substr(i), &used);
                i += used;
            } else {
                ++i;
            }
        }
        out.push_back(e.str());
    }
    return out;
}

class PlotReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = std::make_unique<TempDir>("kvreaders");
        stored_ = storeByScript(base_->path(), KV_TEST_DATA "/plot/readers.evs");
    }
    static void TearDownTestSuite() { base_.reset(); }
    static std::unique_ptr<TempDir> base_;
    static bool stored_;
};
std::unique_ptr<TempDir> PlotReaders::base_;
bool PlotReaders::stored_ = false;

TEST_F(PlotReaders, EveryShippedDeviceIsReadRightByItsReader) {
    for (const char* r : kReaders) ASSERT_TRUE(have(r)) << r << " is missing: run scripts/deps.sh";
    ASSERT_TRUE(stored_) << "the fixture drawing could not be stored";
    // Every shipped device has its reader in the table.
    std::set<std::string> listed;
    for (const Device& d : kDevices) listed.insert(d.file);
    EXPECT_EQ(listed, shippedDevices());

    const fs::path base = base_->path();
    std::map<std::string, Plot> plots;
    for (const Device& d : kDevices) {
        fs::remove_all(base / "pages");
        fs::create_directories(base / "pages");
        Plot p = plot(base, d.file);
        SCOPED_TRACE(d.file);
        EXPECT_EQ(p.run.status, 0) << p.run.out;
        ASSERT_FALSE(p.output.empty()) << p.run.out;
        // The printer's page lies outside the plot's directory: kept with it.
        if (p.output.parent_path() != p.dir) {
            const fs::path kept = p.dir / p.output.filename();
            fs::rename(p.output, kept);
            p.output = kept;
        }
        plots[d.file] = p;
    }

    // The reference: the monochrome TIFF's ink.
    const auto reference = toGrey(plots["tiff.dev"].output, base / "reference.pgm");
    ASSERT_TRUE(reference);
    const Ink refInk = inkOf(*reference, 128);
    ASSERT_FALSE(refInk.empty());

    // LibreOffice reads the metafile and the pictures in one run.
    const fs::path office = base / "office";
    fs::create_directories(office);
    std::vector<std::string> officeInputs;
    for (const Device& d : kDevices)
        if (d.reader == Reader::metafile || d.reader == Reader::picture) {
            const fs::path in = office / (fs::path(d.file).stem().string() + plots[d.file].output.extension().string());
            fs::copy_file(plots[d.file].output, in, fs::copy_options::overwrite_existing);
            officeInputs.push_back(quoted(in.string()));
        }
    std::string convert = "timeout 300 soffice -env:UserInstallation=file://" + (office / "profile").string() +
                          " --headless --convert-to png --outdir " + quoted((office / "png").string());
    for (const auto& i : officeInputs) convert += " " + i;
    const Result converted = shell(office.string(), convert);
    ASSERT_EQ(converted.status, 0) << converted.out;

    for (const Device& d : kDevices) {
        SCOPED_TRACE(d.file);
        const Plot& p = plots[d.file];
        const std::string stem = fs::path(d.file).stem().string();
        std::vector<std::pair<std::string, Grey>> pictures;  // reader, picture
        auto take = [&](const std::string& reader, const fs::path& png) {
            const auto g = toGrey(png, base / (stem + "-" + reader + ".pgm"));
            ASSERT_TRUE(g) << reader << " drew nothing readable from " << p.output;
            pictures.emplace_back(reader, *g);
        };
        switch (d.reader) {
        case Reader::tiff: {
            const Result info = shell(p.dir.string(), "tiffinfo " + quoted(p.output.string()));
            EXPECT_EQ(info.status, 0) << info.out;
            EXPECT_EQ(info.out.find("rror"), std::string::npos) << info.out;
            take("imagemagick", p.output);
            break;
        }
        case Reader::image: take("imagemagick", p.output); break;
        case Reader::planes: {
            // Three little-endian words (bytes per row, rows, planes), then the rows.
            const std::string f = slurp(p.output);
            ASSERT_GE(f.size(), 12u);
            auto word = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[i]) | static_cast<std::uint8_t>(f[i + 1]) << 8 | static_cast<std::uint8_t>(f[i + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[i + 3])) << 24); };
            const std::uint32_t bpr = word(0), rows = word(4);
            ASSERT_EQ(word(8), 1u);
            ASSERT_EQ(f.size(), 12u + std::size_t{bpr} * rows);
            const fs::path pbm = p.dir / "planes.pbm";
            std::ofstream(pbm, std::ios::binary) << "P4\n" << 8 * bpr << " " << rows << "\n" << f.substr(12);
            const Result png = shell(p.dir.string(), "pnmtopng " + quoted(pbm.string()) + " > planes.png");
            ASSERT_EQ(png.status, 0) << png.out;
            take("netpbm", p.dir / "planes.png");
            break;
        }
        case Reader::script: {
            const Result gs = shell(p.dir.string(), "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r100 -sOutputFile=gs.png " +
                                                     quoted(p.output.string()));
            ASSERT_EQ(gs.status, 0) << gs.out;
            EXPECT_TRUE(gs.out.empty()) << gs.out;
            take("ghostscript", p.dir / "gs.png");
            break;
        }
        case Reader::penPlotter: {
            const Result hp = shell(p.dir.string(), "hp2xx -q -m png -f hp2xx.png " + quoted(p.output.string()));
            ASSERT_EQ(hp.status, 0) << hp.out;
            take("hp2xx", p.dir / "hp2xx.png");
            break;
        }
        case Reader::picture: {
            const Result gd = shell(p.dir.string(), "wmf2gd -t png -o wmf2gd.png " + quoted(p.output.string()));
            ASSERT_EQ(gd.status, 0) << gd.out;
            take("wmf2gd", p.dir / "wmf2gd.png");
            take("libreoffice", office / "png" / (stem + ".png"));
            break;
        }
        case Reader::metafile: take("libreoffice", office / "png" / (stem + ".png")); break;
        case Reader::clearText: {
            // The clear text says what the binary metafile of the same plot says.
            const auto text = clearTextElements(slurp(p.output));
            const auto binary = binaryElements(slurp(plots["cgm.dev"].output));
            // The header's elements come in each encoding's own order; the
            // picture's in the order drawn.
            auto split = [](std::vector<std::string> e) {
                const auto drawn = std::find_if(e.begin(), e.end(), [](const std::string& t) {
                    return t.rfind("LINE ", 0) == 0 || t.rfind("ARC3PT", 0) == 0 || t.rfind("POLYGONSET", 0) == 0;
                });
                std::vector<std::string> head(e.begin(), drawn), body(drawn, e.end());
                std::sort(head.begin(), head.end());
                return std::make_pair(head, body);
            };
            const auto [textHead, textBody] = split(text);
            const auto [binaryHead, binaryBody] = split(binary);
            EXPECT_EQ(textHead, binaryHead);
            EXPECT_GT(textBody.size(), 5u);
            ASSERT_EQ(textBody.size(), binaryBody.size());
            for (std::size_t i = 0; i < textBody.size(); ++i)
                EXPECT_EQ(textBody[i].substr(0, 300), binaryBody[i].substr(0, 300)) << "drawn element " << i;
            continue;
        }
        case Reader::base95: pictures.emplace_back("base-95 moves", rasterise(readBase95(slurp(p.output)))); break;
        case Reader::language1: pictures.emplace_back("language-1 moves", rasterise(readLanguage1(slurp(p.output)))); break;
        }
        for (const auto& [reader, g] : pictures) {
            SCOPED_TRACE(reader);
            // White paper: most of the picture is light.
            EXPECT_GT(whiteShare(g), 0.8);
            const Match m = compare(refInk, inkOf(g, 200));
            EXPECT_NEAR(m.aspect, 1.0, 0.03);
            EXPECT_GE(m.referenceCovered, 0.9);
            EXPECT_GE(m.pictureCovered, 0.9);
        }
    }
}

}  // namespace
