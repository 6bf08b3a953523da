// A plot that fails is reported as failed, as a user runs it: the exit status
// of `kvdraft -plt`, the job file's status, the plot log, and no file left
// under the output's name. One table of the ways a plot fails (and the runs
// around them that must still plot).
#include <gtest/gtest.h>

#include <memory>

#include "tests/plot/readers/run.h"
#include "tests/support/temp_dir.h"

using namespace plotrun;

namespace {

// A device file: a device of the type (a binary metafile, else a 1-bit TIFF)
// fitted to A4, with extra statements.
void device(const fs::path& file, const std::string& type, const std::string& statements) {
    std::ofstream(file) << "Failure table device.\n::BEGIN;\n::DEVICE_TITLE = \"Failure table\";\n::DEVICE_TYPE = " << type
                        << ";\n::PAPER = A4;\n::STEPS = " << (type == "CGM" ? "1000" : "100")
                        << ";\n::COLOURCOUNT = " << (type == "CGM" ? "16" : "2")
                        << ", D;\n::SCALE = A;\n" << (type == "CGM" ? "" : "::DEPTH = 1;\n::TIFF = TIFFG4;\n")
                        << statements << "::END;\n";
}

// The status field of each job file (bytes 67 on of its first line).
std::vector<std::string> jobStatuses(const fs::path& jobs) {
    std::vector<std::string> out;
    if (!fs::exists(jobs)) return out;
    for (const auto& e : fs::directory_iterator(jobs)) {
        const std::string first = slurp(e.path()).substr(0, slurp(e.path()).find('\n'));
        std::string status = first.size() > 67 ? first.substr(67, 10) : "";
        while (!status.empty() && status.back() == ' ') status.pop_back();
        out.push_back(status);
    }
    return out;
}

// Every file whose name starts with prefix in dir (temporary files included).
std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class PlotFailures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = std::make_unique<TempDir>("kvfailures");
        stored_ = storeByScript(base_->path(), KV_TEST_DATA "/plot/readers.evs");
    }
    static void TearDownTestSuite() { base_.reset(); }
    static std::unique_ptr<TempDir> base_;
    static bool stored_;
};
std::unique_ptr<TempDir> PlotFailures::base_;
bool PlotFailures::stored_ = false;

TEST_F(PlotFailures, EachFailureFailsTheRunAndLeavesNoFile) {
    ASSERT_TRUE(stored_) << "the fixture drawing could not be stored";
    const fs::path base = base_->path();
    const std::string drawing = "D PLOT TEST   FIXTURE         A    n\n";
    const std::string missing = "D PLOT TEST   NOSUCHDRAWING   A    n\n";
    struct Case {
        const char* name;
        std::string statements;  // of the run's device
        std::string list;        // the list's lines after "#p<device>"
        std::string option;      // -l or -lr
        std::string before;      // shell words before the program
        int status;              // exit status
        const char* jobStatus;   // the job file's status, "" when no job runs
        std::string logged;      // a text the plot log or output holds
        std::vector<std::string> left;  // the files left in the run's directory
        std::string device = "";         // the list's device, "" the table's own
        std::string run = "";            // what follows -plt, "" the option and the list
        std::string type = "CGM";        // the table's device's type
    };
    const Case cases[] = {
        {"plots", "", drawing, "-l", "", 0, "Plotted", "End of plot", {"kvplot0.cgm", "list.plt"}},
        {"plots and the list goes", "", drawing, "-lr", "", 0, "Plotted", "End of plot", {"kvplot0.cgm"}},
        {"a missing drawing keeps the list aside", "", missing, "-lr", "", 1, "", "not in the drawing catalogue",
         {"list.plt.failed"}},
        {"the output cannot be opened", "::OUTPUT = \"" + (base / "nowhere" / "x.cgm").string() + "\";\n", drawing,
         "-l", "", 1, "Failed", "The plot output file cannot be opened.\n" + (base / "nowhere" / "x.cgm").string(),
         {"list.plt"}},
        // The raster driver writes its file at the end: the error, naming the
        // file, still comes before the end line.
        {"the raster output cannot be opened", "::OUTPUT = \"" + (base / "nowhere" / "x.tif").string() + "\";\n",
         drawing, "-l", "", 1, "Failed",
         "The raster output file cannot be opened:\n" + (base / "nowhere" / "x.tif").string() + "\nEnd of plot",
         {"list.plt"}, "", "", "RASTIF"},
        {"a write fails half-way", "", drawing, "-l", "trap '' XFSZ; ulimit -f 4; ", 1, "Failed", "not fully written",
         {"list.plt"}},
        {"the post-processing command fails", "::POSTCMD = \"false\";\n", drawing, "-l", "", 1, "Failed",
         "post-processing command false failed", {"kvplot0.cgm", "list.plt"}},
        {"steps no plot can address", "::STEPS = 1e308;\n", drawing, "-l", "", 1, "Fdevice", "cannot be created",
         {"list.plt"}},
        {"copies beyond the device's", "::MAXCOPIES = 2;\n", "#c 5000\n" + drawing, "-l", "", 0, "Plotted",
         "at most 2", {"kvplot0.cgm", "kvplot1.cgm", "list.plt"}},
        // A directory of five letters runs into the column after it: the line
        // is no drawing line, and the run says so; one of four that is not
        // there is not in the catalogue.
        {"a directory of five letters", "", "D PLOTX TEST  FIXTURE         A    n\n", "-l", "", 1, "",
         "line 2 plots nothing: column 7 must be blank", {"list.plt"}},
        {"a directory of four letters not there", "", "D PLOX TEST   FIXTURE         A    n\n", "-l", "", 1, "",
         "not in the drawing catalogue", {"list.plt"}},
        // A frame far from the drawing puts nothing on the paper: no output is kept.
        {"nothing on the sheet", "", "#tpx  -5000\n#tpw  100\n#tph  100\n" + drawing, "-l", "", 1, "Failed",
         "Nothing of the drawing lies on the sheet: D:plot test FIXTURE A", {"list.plt"}},
        {"an unknown device", "", drawing, "-l", "", 1, "Fdevice",
         "The plot device cannot be created from its definition file:\nnosuch.dev", {"list.plt"}, "nosuch.dev"},
        {"a list file that is not there", "", drawing, "-l", "", 1, "",
         "The plot list file nosuch.plt cannot be read: No such file or directory", {"list.plt"}, "", "-l nosuch.plt"},
        // A selection of nothing is no failure (a directory may be empty):
        // it says so, naming the selection, and plots nothing.
        {"a selection of nothing", "", drawing, "-l", "", 0, "",
         "The plot selection \"drD diplot fitest idNOSUCH*\" selects no drawing: nothing is plotted.", {"list.plt"}, "",
         "-s 'drD diplot fitest idNOSUCH*'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = base / ("case" + std::to_string(n++));
        fs::create_directories(dir);
        fs::remove_all(base / "jobs");
        fs::remove_all(base / "log");
        device(base / "failure.dev", c.type, c.statements);
        std::ofstream(dir / "list.plt") << "#p" << (c.device.empty() ? (base / "failure.dev").string() : c.device) << "\n"
                                        << c.list;
        const std::string run = c.run.empty() ? c.option + " list.plt" : c.run;
        const Result r = shell(dir.string(), c.before + plotEnv(base) + " " KVDRAFT_PATH " -plt " + run);
        EXPECT_EQ(r.status, c.status) << r.out;
        const std::vector<std::string> statuses = jobStatuses(base / "jobs");
        if (*c.jobStatus) {
            ASSERT_FALSE(statuses.empty());
            for (const std::string& s : statuses) EXPECT_EQ(s, c.jobStatus);
        } else {
            EXPECT_EQ(statuses, std::vector<std::string>{}) << "no job runs";
        }
        const std::string log = slurp(base / "log" / "plot.log") + r.out;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(filesIn(dir), c.left);
    }
}

TEST_F(PlotFailures, ThePrinterThatCannotStartFailsTheRun) {
    ASSERT_TRUE(stored_);
    const fs::path base = base_->path(), dir = base / "printer";
    fs::create_directories(dir);
    fs::remove_all(base / "jobs");
    std::ofstream(dir / "list.plt") << "#pprinter.dev\nD PLOT TEST   FIXTURE         A    n\n";
    // A printer setting without driver and port: no printer can be opened.
    const Result r = plotList(base, dir, "list.plt", "KVDRAFT_PRINTER=nonesuch ");
    EXPECT_EQ(r.status, 1) << r.out;
    const std::vector<std::string> statuses = jobStatuses(base / "jobs");
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_EQ(statuses[0], "Failed");
    EXPECT_TRUE(fs::is_empty(base / "pages"));
}

}  // namespace
