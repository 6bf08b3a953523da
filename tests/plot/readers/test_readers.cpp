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

#include "tests/plot/readers/decode.h"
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
