// tests/fuzz/support.h — what the fuzz targets share: a scratch directory of
// the process's own for the files a reader must open by name, and a quiet
// status window that is emptied before every input, so that a long run
// neither grows in memory nor floods the terminal.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "defaults/install.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "display/defer.h"
#include "display/draw.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/regist.h"
#include "store/model.h"
#include "tests/support/temp_dir.h"

namespace kvfuzz {

// The scratch directory, made on first use and removed when the process ends.
inline const TempDir& Scratch() {
    static const TempDir dir("kvfuzz");
    return dir;
}

// Called at the start of every input: the status window is taken as shown (no
// copy to standard error), its text is forgotten and its log, a file in the
// scratch directory, emptied.
inline void Begin() {
    static const std::string log = [] {
        std::string path = Scratch().file("status.log");
        ::setenv("KVDRAFT_STATUS_LOG", path.c_str(), 1);
        ::setenv("KVDRAFT_SETTINGS", "/nonexistent/kvdraft-settings", 1);
        kvdtrdv_status_set_window_present(true);
        return path;
    }();
    kvdtrdv_status_reset();
    (void)::truncate(log.c_str(), 0);
}

// Makes the scratch directory the installation root (setting TVENV) and drive
// R: the root directory, so that readers that look for their file there find
// it. Called once, before the first input.
inline void UseScratchAsRoot() {
    ::setenv("TVENV", Scratch().str().c_str(), 1);
    ::setenv("KVDRIVE_R", "/", 1);
    C_regist_Reset();
    PF_drive_Reset();
    kvdtrdv_install_reset();
}

// Writes the input into a file of that name in the scratch directory and
// returns its path ("" when it cannot be written).
inline std::string WriteFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string path = Scratch().file(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return "";
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = std::fclose(f) == 0 && ok;
    return ok ? path : "";
}

// The whole content of a file ("" when it cannot be read).
inline std::string ReadFile(const std::string& path) {
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return text;
}

// A round-trip check failed: the record read back differs from the one
// written. Ends the run the way a sanitizer does, so both drivers report it.
// A fresh screen of 1024 x 768 with the root window selected and the
// element display's segments, drawing state and deferred drawing reset.
inline void ResetDisplay() {
    GW_layer_Reset();
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(1024, 768);
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_defer_Reset();
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// A fuzzed drawing file read into the work model, the model table and the
// drawing header state emptied first: true, with its model row, when it loads.
inline bool LoadWorkDrawing(const std::uint8_t* data, std::size_t size, std::uint16_t& row) {
    static const bool ready = [] {
        kvdtrdv_record_Reset();
        return true;
    }();
    (void)ready;
    const std::string path = WriteFile("drawing", data, size);
    if (path.empty()) return false;
    MS_model_ResetTable();
    DWF_head_ResetState();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const std::int16_t status = DWF_file_ReadDrawing(fd, kWorkModelNumber, 1, row, 0);
    ::close(fd);
    if (status != 0) return false;
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    return true;
}

}  // namespace kvfuzz
