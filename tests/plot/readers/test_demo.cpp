// The demo's four drawings (tests/data/plot/demo-four: BRACKET, NOTES, DIMS
// and FILLS as the demo stores them) plotted through every device file the
// installation ships, as a user runs `kvdraft -plt -l`, and each output opened
// with the program people read its format with. The reference is the
// monochrome TIFF of the same drawing: every reader's picture puts its ink
// where the reference's is (both scaled to the same size, at least 90% of
// either's ink within 3 cells of the other's) on white paper, so that nothing
// is lost beside the sheet and the notes are there; a solid fill of the
// reference is solid in every picture; the landscape printer device draws a
// landscape page. Formats no outside program reads are read here
// (decode.h): the clear-text metafile by its encoding's syntax and element by
// element against the binary one, the base-95 and language-1 pen streams
// drawn from their moves. A missing reader fails the test (scripts/deps.sh
// installs them).
//
// LibreOffice lays every binary metafile into a landscape box of 28 x 21 cm
// from the top left of its presentation's page and sets no page size (its
// default page, 28 x 15.75 cm, cuts a portrait sheet's lower quarter off):
// the metafiles are read into a presentation whose page is given that box's
// size, and whose default shape style is left unfilled (the presentation
// keeps a closed polyline as a polygon, which would take that style's fill),
// before the page is drawn. A picture-record file it shrinks into the margins
// of its default portrait page, whatever the picture's own size (a landscape
// page comes out at two thirds of its size, its hairlines too faint to see):
// the picture is read into a drawing whose page is given the size the file's
// header gives, the picture placed over the whole page.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <regex>

#include "tests/plot/readers/decode.h"
#include "tests/plot/readers/run.h"
#include "tests/support/temp_dir.h"

using namespace plotrun;

namespace {

// The scale a device not fitted to the paper plots each drawing at (the
// list's #tps), so that it lies on an A4 sheet: the bracket, the notes and
// the fills are some 900 x 700 drawing units of an inch, the dimensions some
// 7,600 x 7,900.
double scaleOf(const std::string& drawing) { return drawing == "DIMS" ? 0.0008 : 0.008; }

struct Output {
    std::string device;  // the file's stem
    fs::path file;
};

class DemoPlots : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* r : {"tiffinfo", "convert", "gs", "hp2xx", "wmf2gd", "soffice", "pnmtopng"})
            ASSERT_TRUE(have(r)) << r << " is missing: run scripts/deps.sh";
        base = dir.path();
        for (const char* d : {"d/demo", "jobs", "log", "pages", "home"}) fs::create_directories(base / d);
        for (const auto& e : fs::directory_iterator(KV_TEST_DATA "/plot/demo-four"))
            if (e.path().extension() != ".md") fs::copy_file(e.path(), base / "d" / "demo" / e.path().filename());
    }

    // Every shipped device's plot of the drawing, kept in a directory of its own.
    std::vector<Output> plotAll(const std::string& drawing) {
        std::vector<std::string> devices;
        for (const auto& e : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "data" / "plot"))
            if (e.path().extension() == ".dev") devices.push_back(e.path().filename().string());
        std::sort(devices.begin(), devices.end());
        EXPECT_EQ(devices.size(), 23u);
        std::vector<Output> outputs;
        for (const std::string& device : devices) {
            SCOPED_TRACE(device);
            const std::string stem = fs::path(device).stem().string();
            const fs::path run = base / stem;
            fs::create_directories(run);
            fs::remove_all(base / "pages");
            fs::create_directories(base / "pages");
            const std::string text = slurp(fs::path(KV_SOURCE_DIR) / "data" / "plot" / device);
            const bool fitted = text.find("SCALE = A") != std::string::npos;
            std::string id = drawing;
            id.resize(16, ' ');
            std::ofstream(run / "list.plt") << "#p" << device << "\n#dThe demo's " << drawing << "\n"
                                            << (fitted ? "" : "#tps  " + std::to_string(scaleOf(drawing)) + "\n")
                                            << "D DEMO PARTS  " << id << "A    n\n";
            const Result r = plotList(base, run, "list.plt");
            EXPECT_EQ(r.status, 0) << r.out;
            Output o{stem, {}};
            for (const fs::path& where : {run, base / "pages"})
                for (const auto& e : fs::directory_iterator(where))
                    if (e.path().filename().string().rfind("kvplot", 0) == 0 || where == base / "pages") o.file = e.path();
            if (o.file.empty()) {
                ADD_FAILURE() << device << " wrote nothing:\n" << r.out;
                continue;
            }
            if (o.file.parent_path() != run) {  // the printer's page: kept with its run
                fs::rename(o.file, run / o.file.filename());
                o.file = run / o.file.filename();
            }
            outputs.push_back(o);
        }
        return outputs;
    }

    // LibreOffice's pictures of the pictures and the binary metafiles, by device.
    std::map<std::string, fs::path> office(const std::vector<Output>& outputs) {
        const fs::path o = base / "office";
        fs::create_directories(o / "png");
        const std::string soffice = "timeout 300 soffice -env:UserInstallation=file://" + (o / "profile").string() +
                                    " --headless --convert-to ";
        std::string pictures, metafiles, documents;
        std::map<std::string, std::pair<double, double>> pictureSize;  // cm, by device
        for (const Output& out : outputs) {
            const std::string ext = out.file.extension().string();
            const std::string f = slurp(out.file);
            const bool binary = ext == ".cgm" && f.rfind("BEGMF", 0) != 0;
            if (ext != ".wmf" && !binary) continue;
            const fs::path in = o / (out.device + ext);
            fs::copy_file(out.file, in, fs::copy_options::overwrite_existing);
            (ext == ".wmf" ? pictures : metafiles) += " " + quoted(in.string());
            if (ext == ".wmf" && f.size() >= 16) {
                // The picture's frame from its placeable header: left, top,
                // right and bottom, then the units per inch.
                const auto u16 = [&](std::size_t i) {
                    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(f[i]) | static_cast<std::uint8_t>(f[i + 1]) << 8);
                };
                const double inch = u16(14);
                pictureSize[out.device] = {(static_cast<std::int16_t>(u16(10)) - static_cast<std::int16_t>(u16(6))) / inch * 2.54,
                                           (static_cast<std::int16_t>(u16(12)) - static_cast<std::int16_t>(u16(8))) / inch * 2.54};
            }
        }
        const auto edit = [](const fs::path& file, const std::vector<std::pair<std::regex, std::string>>& swaps) {
            std::string doc = slurp(file);
            for (const auto& [from, to] : swaps) {
                std::smatch m;
                EXPECT_TRUE(std::regex_search(doc, m, from)) << "in " << file;
                if (!m.empty()) doc.replace(static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.length(0)), to);
            }
            std::ofstream(file, std::ios::binary) << doc;
        };
        if (!pictures.empty()) {
            // A picture is laid on the default portrait page, shrunk into its
            // margins: the page is given the picture's own size, the picture
            // placed over all of it.
            const Result r = shell(o.string(), soffice + "fodg --outdir " + quoted((o / "fodg").string()) + pictures);
            EXPECT_EQ(r.status, 0) << r.out;
            for (const auto& e : fs::directory_iterator(o / "fodg")) {
                const auto size = pictureSize.find(e.path().stem().string());
                if (size == pictureSize.end()) continue;
                const std::string w = std::to_string(size->second.first) + "cm", h = std::to_string(size->second.second) + "cm";
                edit(e.path(), {{std::regex("fo:page-width=\"[^\"]*\" fo:page-height=\"[^\"]*\""),
                                 "fo:page-width=\"" + w + "\" fo:page-height=\"" + h + "\""},
                                {std::regex("svg:width=\"[^\"]*\" svg:height=\"[^\"]*\" svg:x=\"[^\"]*\" svg:y=\"[^\"]*\""),
                                 "svg:width=\"" + w + "\" svg:height=\"" + h + "\" svg:x=\"0cm\" svg:y=\"0cm\""}});
                documents += " " + quoted(e.path().string());
            }
        }
        if (!metafiles.empty()) {
            const Result r = shell(o.string(), soffice + "fodp --outdir " + quoted((o / "fodp").string()) + metafiles);
            EXPECT_EQ(r.status, 0) << r.out;
            for (const auto& e : fs::directory_iterator(o / "fodp")) {
                edit(e.path(), {{std::regex("fo:page-width=\"28cm\" fo:page-height=\"15.75cm\""),
                                 "fo:page-width=\"28cm\" fo:page-height=\"21cm\""},
                                {std::regex("draw:fill=\"solid\" draw:fill-color=\"#729fcf\""), "draw:fill=\"none\""}});
                documents += " " + quoted(e.path().string());
            }
        }
        std::map<std::string, fs::path> png;
        if (documents.empty()) return png;
        const Result drawn = shell(o.string(), soffice + "png --outdir " + quoted((o / "png").string()) + documents);
        EXPECT_EQ(drawn.status, 0) << drawn.out;
        for (const auto& e : fs::directory_iterator(o / "png")) png[e.path().stem().string()] = e.path();
        return png;
    }

    // The reference of a device's plot: the same drawing as a monochrome TIFF
    // on the device's paper, laid as the device lays it (its paper, its
    // orientation, fitted to the paper or at the list's scale), so that what
    // reaches past the frame is cut where the device cuts it. One per kind
    // of sheet.
    struct Reference {
        Ink ink;
        std::vector<std::size_t> solidCells;  // of a grid of kGrid x kGrid over the ink's box
    };
    static constexpr int kGrid = 60;
    const Reference& referenceFor(const std::string& device, const std::string& drawing) {
        const std::string text = slurp(fs::path(KV_SOURCE_DIR) / "data" / "plot" / (device + ".dev"));
        const auto statement = [&](const std::string& key) {
            const std::size_t at = text.find("::" + key + " = ");
            return at == std::string::npos ? std::string() : text.substr(at, text.find(';', at) - at + 1);
        };
        const bool fitted = text.find("SCALE = A") != std::string::npos;
        std::string paper = statement("PAPER").empty() ? "::PAPER = A4;" : statement("PAPER");
        // A device whose A4 paper lies across draws on a page laid across:
        // the reference's paper is that page.
        if (statement("ORIENTATION") == "::ORIENTATION = L;") paper = "::PAPER = 11.6929, 8.2677;";
        const std::string key = paper + (fitted ? "fitted" : "");
        auto it = references.find(key);
        if (it != references.end()) return it->second;
        const fs::path run = base / ("reference" + std::to_string(references.size()));
        fs::create_directories(run);
        std::ofstream(run / "ref.dev") << "The reference of a plot.\n::BEGIN;\n::DEVICE_TITLE = \"Reference\";\n"
                                          "::DEVICE_TYPE = RASTIF;\n" << paper
                                       << "\n::STEPS = 100;\n::DEPTH = 1;\n::TIFF = TIFFG4;\n::INVERTROWS = Y;\n"
                                          "::COLOURCOUNT = 2, D;\n::OWNFILLING = Y;\n"
                                       << (fitted ? "::SCALE = A;\n" : "") << "::END;\n";
        std::string id = drawing;
        id.resize(16, ' ');
        std::ofstream(run / "list.plt") << "#p" << (run / "ref.dev").string() << "\n"
                                        << (fitted ? "" : "#tps  " + std::to_string(scaleOf(drawing)) + "\n")
                                        << "D DEMO PARTS  " << id << "A    n\n";
        const Result r = plotList(base, run, "list.plt");
        EXPECT_EQ(r.status, 0) << r.out;
        Reference ref;
        if (const auto g = toDarkest(run / "kvplot0.tif", run / "ref.pgm")) ref.ink = inkOf(*g, 128);
        EXPECT_FALSE(ref.ink.empty()) << "the reference for " << device;
        const std::vector<double> cells = cellInk(ref.ink, kGrid, kGrid);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (cells[i] > 0.97) ref.solidCells.push_back(i);
        return references.emplace(key, ref).first->second;
    }

    // Plots the drawing with every device and holds each reader's picture
    // against the TIFF's; solid says whether the drawing has a solid fill.
    void check(const std::string& drawing, bool solid) {
        const std::vector<Output> outputs = plotAll(drawing);
        std::map<std::string, fs::path> byDevice;
        for (const Output& o : outputs) byDevice[o.device] = o.file;
        ASSERT_TRUE(byDevice.count("tiff") && byDevice.count("cgm"));
        const std::map<std::string, fs::path> png = office(outputs);

        for (const Output& o : outputs) {
            SCOPED_TRACE(o.device);
            const Reference& reference = referenceFor(o.device, drawing);
            const Ink& ref = reference.ink;
            const std::vector<std::size_t>& solidCells = reference.solidCells;
            if (solid) {
                EXPECT_GT(solidCells.size(), 20u) << "the reference's solid fill";
            }
            const std::string ext = o.file.extension().string();
            std::vector<std::pair<std::string, Grey>> pictures;
            auto take = [&](const std::string& reader, const fs::path& picture) {
                const auto g = toDarkest(picture, base / (o.device + "-" + reader + ".pgm"));
                ASSERT_TRUE(g) << reader << " drew nothing readable from " << o.file;
                pictures.emplace_back(reader, *g);
            };
            const std::string dirOf = o.file.parent_path().string();
            if (ext == ".tif") {
                const Result info = shell(dirOf, "tiffinfo " + quoted(o.file.string()));
                EXPECT_EQ(info.status, 0) << info.out;
                EXPECT_EQ(info.out.find("rror"), std::string::npos) << info.out;
                take("imagemagick", o.file);
            } else if (ext == ".pcx" || ext == ".gif" || ext == ".bmp") {
                take("imagemagick", o.file);
            } else if (ext == ".pln") {
                // Three little-endian words (bytes per row, rows, planes), then the rows.
                const std::string f = slurp(o.file);
                ASSERT_GE(f.size(), 12u);
                const auto word = [&](std::size_t i) {
                    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[i]) | static_cast<std::uint8_t>(f[i + 1]) << 8 |
                                                      static_cast<std::uint8_t>(f[i + 2]) << 16 |
                                                      static_cast<std::uint32_t>(static_cast<std::uint8_t>(f[i + 3])) << 24);
                };
                ASSERT_EQ(word(8), 1u);
                ASSERT_EQ(f.size(), 12u + std::size_t{word(0)} * word(4));
                std::ofstream(o.file.parent_path() / "planes.pbm", std::ios::binary)
                    << "P4\n" << 8 * word(0) << " " << word(4) << "\n" << f.substr(12);
                const Result r = shell(dirOf, "pnmtopng planes.pbm > planes.png");
                ASSERT_EQ(r.status, 0) << r.out;
                take("netpbm", o.file.parent_path() / "planes.png");
            } else if (ext == ".ps") {
                const Result gs = shell(dirOf, "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r75 -sOutputFile=gs.png " +
                                                   quoted(o.file.string()));
                ASSERT_EQ(gs.status, 0) << gs.out;
                EXPECT_TRUE(gs.out.empty()) << gs.out;
                take("ghostscript", o.file.parent_path() / "gs.png");
            } else if (ext == ".hgl" || ext == ".prn" || ext == ".pl4") {
                const Result hp = shell(dirOf, "hp2xx -q -m png -f hp2xx.png " + quoted(o.file.string()));
                ASSERT_EQ(hp.status, 0) << hp.out;
                take("hp2xx", o.file.parent_path() / "hp2xx.png");
            } else if (ext == ".wmf") {
                const Result gd = shell(dirOf, "wmf2gd -t png -o wmf2gd.png " + quoted(o.file.string()) + " >/dev/null");
                ASSERT_EQ(gd.status, 0) << gd.out;
                take("wmf2gd", o.file.parent_path() / "wmf2gd.png");
                ASSERT_TRUE(png.count(o.device)) << "LibreOffice did not read " << o.file;
                take("libreoffice", png.at(o.device));
                // The page: across for the landscape device, upright for the others.
                const Grey& page = pictures.front().second;
                if (o.device == "default1") {
                    EXPECT_GT(page.w, page.h) << "the landscape device's page";
                } else {
                    EXPECT_LT(page.w, page.h);
                }
            } else if (ext == ".cgm" && slurp(o.file).rfind("BEGMF", 0) == 0) {
                // Clear text: the encoding's syntax, and what the binary metafile says.
                const std::string text = slurp(o.file);
                EXPECT_EQ(clearTextProblems(text), std::vector<std::string>{});
                const auto t = clearTextElements(text), b = binaryElements(slurp(byDevice["cgm"]));
                // The binary encoding writes a long polyline in pieces of
                // 1024 points, each piece from the last point of the one
                // before: a line that goes on from where the one before it
                // ended is taken as that line's continuation, in both.
                const auto drawn = [](const std::vector<std::string>& e) {
                    std::vector<std::string> d;
                    std::string lastEnd;
                    for (const std::string& x : e) {
                        if (x.rfind("LINE ", 0) == 0) {
                            std::istringstream in(x.substr(5));
                            std::vector<std::string> v{std::istream_iterator<std::string>(in), {}};
                            if (v.size() < 4) continue;
                            const std::string first = v[0] + " " + v[1], last = v[v.size() - 2] + " " + v.back();
                            if (!d.empty() && d.back().rfind("LINE ", 0) == 0 && first == lastEnd)
                                d.back() += x.substr(5 + first.size());
                            else
                                d.push_back(x);
                            lastEnd = last;
                        } else if (x.rfind("ARC3PT", 0) == 0 || x.rfind("POLYGONSET", 0) == 0) {
                            d.push_back(x);
                            lastEnd.clear();
                        }
                    }
                    return d;
                };
                EXPECT_GT(drawn(t).size(), 5u);
                EXPECT_EQ(drawn(t), drawn(b));
                continue;
            } else if (ext == ".cgm") {
                ASSERT_TRUE(png.count(o.device)) << "LibreOffice did not read " << o.file;
                take("libreoffice", png.at(o.device));
            } else if (ext == ".plt") {
                pictures.emplace_back("base-95 moves", rasterise(readBase95(slurp(o.file))));
            } else if (ext == ".pl1") {
                pictures.emplace_back("language-1 moves", rasterise(readLanguage1(slurp(o.file))));
            } else {
                ADD_FAILURE() << "no reader for " << o.file;
                continue;
            }
            for (const auto& [reader, g] : pictures) {
                SCOPED_TRACE(reader);
                // White paper; hp2xx and the moves draw the drawn box only, no page.
                const bool page = reader != "hp2xx" && reader.find("moves") == std::string::npos;
                EXPECT_GT(whiteShare(g), page ? 0.7 : 0.5) << "white paper";
                const Ink ink = inkOf(g, 200);
                const Match m = compare(ref, ink);
                EXPECT_NEAR(m.aspect, 1.0, 0.04);
                EXPECT_GE(m.referenceCovered, 0.9) << "the reference's ink is there";
                EXPECT_GE(m.pictureCovered, 0.9) << "and nothing else";
                if (!solid || reader.find("moves") != std::string::npos) continue;
                // The solid fill is solid: the reference's solid cells are inked here too.
                const std::vector<double> cells = cellInk(ink, kGrid, kGrid);
                std::size_t filled = 0;
                for (std::size_t c : solidCells) filled += cells[c] > 0.85;
                EXPECT_GE(filled, solidCells.size() * 9 / 10) << "of " << solidCells.size() << " solid cells";
            }
        }
    }

    TempDir dir{"kvdemoplots"};
    fs::path base;
    std::map<std::string, Reference> references;
};

TEST_F(DemoPlots, TheBracketIsReadRightFromEveryDevice) { check("BRACKET", false); }
TEST_F(DemoPlots, TheNoteSamplerIsReadRightFromEveryDevice) { check("NOTES", false); }
TEST_F(DemoPlots, TheDimensionsAreReadRightFromEveryDevice) { check("DIMS", false); }
TEST_F(DemoPlots, TheFillSamplerIsReadRightFromEveryDevice) { check("FILLS", true); }

}  // namespace
