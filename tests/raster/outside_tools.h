// tests/raster/outside_tools.h — files the program writes for other
// programs, read by those programs where they are installed: tiffinfo
// (libtiff's tools) reads a TIFF file's every strip, ImageMagick's identify
// names what it sees. A tool that is not installed is not asked.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace outside {

inline bool Installed(const char* tool) { return ::access(tool, X_OK) == 0; }

// Runs a command line; its exit status and what it printed (both streams).
inline int Run(const std::string& command, std::string& output) {
    output.clear();
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[512];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// tiffinfo with its data read (-D): empty when it reads the file without
// a complaint (or is not installed), else what it said.
inline std::string TiffinfoComplaint(const std::string& path) {
    if (!Installed("/usr/bin/tiffinfo")) return {};
    std::string out;
    const int rc = Run("/usr/bin/tiffinfo -D " + Quoted(path), out);
    if (rc != 0 || out.find("rror") != std::string::npos || out.find("arning") != std::string::npos)
        return out.empty() ? "tiffinfo failed" : out;
    return {};
}

// identify's description (format, geometry, depth ...): empty when it
// cannot read the file; "" is never returned when it is not installed.
inline std::string Identify(const std::string& path) {
    if (!Installed("/usr/bin/identify")) return "identify is not installed";
    std::string out;
    if (Run("/usr/bin/identify " + Quoted(path), out) != 0) return {};
    return out;
}
// Whether identify reads the file and says `what` of it (true when it is
// not installed).
inline bool IdentifyShows(const std::string& path, const std::string& what) {
    if (!Installed("/usr/bin/identify")) return true;
    return Identify(path).find(what) != std::string::npos;
}

}  // namespace outside
