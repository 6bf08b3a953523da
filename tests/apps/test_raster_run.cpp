// Command 28, raster images, run in the built program on event scripts: an
// image dropped, turned, written as TIFF, scaled, inverted and written again
// with the element deleted after the write, each option reached by its key
// from another; the TIFF files read by libtiff's tiffinfo where installed;
// and the window dump of the f8 key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/raster/outside_tools.h"
#include "tests/support/temp_dir.h"

#ifndef KVDRAFT_PATH
#error "KVDRAFT_PATH must name the built kvdraft"
#endif

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RasterRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = tmp_.path();
        env_ = {{"HOME", (dir_ / "home").string()},
                {"KVDRAFT_WORKDIR", (dir_ / "work").string()},
                {"KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings"},
                {"KVDRAFT_STATUS_LOG", (dir_ / "status.log").string()},
                {"TVENV", KV_SOURCE_DIR "/data"},
                {"PATH", "/usr/bin:/bin"},
                {"KVDRIVE_D", (dir_ / "drawings").string()}};
        fs::create_directories(dir_ / "home");
        fs::create_directories(dir_ / "drawings");
    }

    // Runs kvdraft headless on the script; what it printed.
    std::string Run(const std::string& script, int& exitCode) {
        const fs::path events = dir_ / "events.evs", out = dir_ / "stdout.txt";
        std::ofstream(events) << script;
        std::vector<std::string> envText;
        for (const auto& [k, v] : env_) envText.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::vector<std::string> all{KVDRAFT_PATH, "--layer", "headless", "--events", events.string()};
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || o < 0 || ::chdir(dir_.c_str()) != 0) ::_exit(127);
            ::dup2(in, 0);
            ::dup2(o, 1);
            ::dup2(o, 2);
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        int status = 0;
        exitCode = -1;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) exitCode = WEXITSTATUS(status);
        return slurp(out);
    }

    // The start of every script: a new drawing with the image dropped on it.
    static std::string Start() {
        return "create\nsize 1024 768\nstring D:DEMO,PARTS\n"
               "select 0 0 -1 -1 -1 0 0 0 v 1 0x1701 0 0x1000004\nstring RASTER,A\n"
               "drop 600 300 " KV_SOURCE_DIR "/data/images/bracket.tif\n";
    }
    static std::string Key(int group, int number) {
        char word[16];
        std::snprintf(word, sizeof word, "0x%x", group << 8 | number);
        return std::string("select 0 0 -1 -1 -1 0 0 0 v 1 ") + word + " 0 0x1000004\n";
    }

    TempDir tmp_;
    fs::path dir_;
    std::map<std::string, std::string> env_;
};

TEST_F(RasterRun, EachOptionReachedByItsKeyWorksOnTheDroppedImage) {
    const std::string turned = (dir_ / "turned.tif").string(), inverted = (dir_ / "inverted.tif").string();
    const std::string script = Start() + "command 2407\n" +
                               // Turn: indicated inside the image, a quarter turn; Done.
                               Key(4, 5) + "click 600 300 3\n" + Key(5, 1) + Key(3, 1) +
                               // TIFF: written as turned.tif, the image kept.
                               Key(4, 6) + "click 600 300 3\ndialog choose " + turned + "\n" +
                               // Scale: by 2 both ways; no data goes to the next image.
                               Key(4, 2) + "click 600 300 3\nstring 2\nstring !nd\n" +
                               // Negative with the keyword: the pixels are inverted.
                               Key(4, 4) + "string bits\nclick 600 300 3\n" +
                               // TIFF again, the image deleted after the write.
                               Key(4, 6) + Key(10, 2) + "click 600 300 3\ndialog choose " + inverted + "\n" +
                               // Nothing is left to pick.
                               "click 600 300 3\nanswer yes\nclose\n";
    int exitCode = -1;
    const std::string out = Run(script, exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    for (const char* shown : {"prompt 1: /Turn 90/Turn 180/Turn 270/Mirror across/Mirror down/Mirror both/",
                              "line 3: Packing the new rows", "prompt 4: /Keep the image/Delete the image/",
                              "line 2: Scale factors 1.000E+0", "line 2: Scale factors 2.000E+0"})
        EXPECT_NE(out.find(shown), std::string::npos) << shown << "\n" << out;
    ASSERT_TRUE(fs::exists(turned)) << out;
    ASSERT_TRUE(fs::exists(inverted)) << out;
    if (outside::Installed("/usr/bin/tiffinfo")) {
        std::string info;
        ASSERT_EQ(outside::Run("/usr/bin/tiffinfo " + outside::Quoted(turned), info), 0);
        EXPECT_NE(info.find("Image Width: 240 Image Length: 480"), std::string::npos) << "turned: " << info;
        EXPECT_EQ(outside::TiffinfoComplaint(turned), "");
        EXPECT_EQ(outside::TiffinfoComplaint(inverted), "");
    }
    // The inverted image differs from the turned one only in its pixels.
    EXPECT_NE(slurp(turned), slurp(inverted));
}

TEST_F(RasterRun, TheF8KeyDumpsTheWindowUnderTheNextFreeNumber) {
    env_["KVDRAFT_DUMP_OPTIONS"] = "type rgb file " + (dir_ / "shot").string();
    std::ofstream(dir_ / "shot0.tif") << "kept";
    int exitCode = -1;
    const std::string out = Run(Start() + "key f8\nkey f8\nanswer yes\nclose\n", exitCode);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_EQ(slurp(dir_ / "shot0.tif"), "kept");
    EXPECT_TRUE(fs::exists(dir_ / "shot1.tif")) << out;
    EXPECT_TRUE(fs::exists(dir_ / "shot2.tif")) << out;
    EXPECT_TRUE(outside::IdentifyShows((dir_ / "shot1.tif").string(), "TIFF 1024x768"))
        << outside::Identify((dir_ / "shot1.tif").string());
}

}  // namespace
