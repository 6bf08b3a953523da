// tests/layers/check_layers.cpp — holds the source folders to their layers.
//
//   check_layers SOURCE_DIR LAYERS_FILE [FOLDER...]
//
// Reads the layer file (each line "folder: the folders just below it"), then
// every header and source of every listed folder, and reports each include of
// a header of a folder that is neither the file's own folder nor below it, as
// "file:line: ...". With FOLDER arguments only those folders' files are read.
// Also reported: a source folder the layer file does not list, a listed folder
// that does not exist, a folder named below another that is not listed, and a
// circle in the layer file itself, and a layer file whose stack is out of its
// order: a command folder (commands/...) below one of the services of the
// drawing (raster, files, plot, plot/drivers, hostx), or a command folder the
// main loop does not stand on. Exit status 0 when nothing was reported, 1
// otherwise, 2 when the arguments or the layer file cannot be read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Folders above every layer: they may include anything.
const std::set<std::string> kTopFolders = {"apps", "tests", "bench", "build", "data", "scripts",
                                           "cmake", "lib"};

struct Layers {
    std::map<std::string, std::vector<std::string>> below;  // folder -> folders just below
    std::vector<std::string> order;                          // as listed
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool readLayers(const fs::path& file, Layers& layers, int& problems) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        if (line.empty()) continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            std::printf("%s:%d: a layer line is \"folder: folders below\"\n", file.c_str(), number);
            ++problems;
            continue;
        }
        const std::string folder = trim(line.substr(0, colon));
        if (layers.below.count(folder) != 0) {
            std::printf("%s:%d: %s is listed twice\n", file.c_str(), number, folder.c_str());
            ++problems;
            continue;
        }
        std::istringstream rest(line.substr(colon + 1));
        std::vector<std::string> deps;
        for (std::string d; rest >> d;) deps.push_back(d);
        layers.below[folder] = deps;
        layers.order.push_back(folder);
    }
    return true;
}

// Every folder a folder may include: itself and, transitively, those below it.
std::set<std::string> closure(const Layers& layers, const std::string& folder) {
    std::set<std::string> seen;
    std::vector<std::string> todo = {folder};
    while (!todo.empty()) {
        const std::string f = todo.back();
        todo.pop_back();
        if (!seen.insert(f).second) continue;
        const auto it = layers.below.find(f);
        if (it != layers.below.end())
            for (const auto& d : it->second) todo.push_back(d);
    }
    return seen;
}

// The listed folder a header path belongs to: the longest listed folder that
// holds the file directly ("plot/drivers/ras.h" is plot/drivers, not plot).
std::string folderOf(const Layers& layers, const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string dir = path.substr(0, slash);
    if (layers.below.count(dir) != 0) return dir;
    const auto first = path.find('/');
    const std::string top = path.substr(0, first);
    if (kTopFolders.count(top) != 0) return top;
    return {};
}

bool isSource(const fs::path& p) {
    const auto ext = p.extension().string();
    return ext == ".cpp" || ext == ".h";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: check_layers SOURCE_DIR LAYERS_FILE [FOLDER...]\n");
        return 2;
    }
    const fs::path root = argv[1];
    Layers layers;
    int problems = 0;
    if (!readLayers(argv[2], layers, problems)) {
        std::fprintf(stderr, "check_layers: cannot read %s\n", argv[2]);
        return 2;
    }
    std::vector<std::string> only(argv + 3, argv + argc);

    // The layer file: every folder named below another is listed, every listed folder
    // exists, and no folder stands below itself.
    for (const auto& folder : layers.order) {
        if (!fs::is_directory(root / folder)) {
            std::printf("layers: %s is listed but is not a folder of the tree\n", folder.c_str());
            ++problems;
        }
        for (const auto& d : layers.below.at(folder))
            if (layers.below.count(d) == 0) {
                std::printf("layers: %s stands on %s, which is not listed\n", folder.c_str(), d.c_str());
                ++problems;
            }
        for (const auto& d : layers.below.at(folder))
            if (closure(layers, d).count(folder) != 0) {
                std::printf("layers: %s and %s stand on each other\n", folder.c_str(), d.c_str());
                ++problems;
            }
    }

    // The stack's order: the commands above every service of the drawing, the main
    // loop above every command.
    for (const std::string service : {"raster", "files", "plot", "plot/drivers", "hostx"}) {
        if (layers.below.count(service) == 0) continue;
        for (const auto& f : closure(layers, service))
            if (f.starts_with("commands/")) {
                std::printf("layers: %s stands below the service %s; the commands stand on the services\n",
                            f.c_str(), service.c_str());
                ++problems;
            }
    }
    if (layers.below.count("loop") != 0) {
        const auto top = closure(layers, "loop");
        for (const auto& folder : layers.order)
            if (folder.starts_with("commands/") && top.count(folder) == 0) {
                std::printf("layers: the main loop does not stand on %s\n", folder.c_str());
                ++problems;
            }
    }

    // Every folder of the tree that holds sources is listed (or is one of the top ones).
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), root);
        const std::string top = rel.begin()->string();
        if (top.empty() || top[0] == '.' || kTopFolders.count(top) != 0) {
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory()) continue;
        bool hasSource = false;
        for (const auto& e : fs::directory_iterator(it->path()))
            if (e.is_regular_file() && isSource(e.path())) hasSource = true;
        if (hasSource && layers.below.count(rel.generic_string()) == 0) {
            std::printf("layers: the folder %s holds sources but has no layer\n", rel.generic_string().c_str());
            ++problems;
        }
    }

    int files = 0;
    for (const auto& folder : layers.order) {
        if (!only.empty() && std::find(only.begin(), only.end(), folder) == only.end()) continue;
        if (!fs::is_directory(root / folder)) continue;
        const std::set<std::string> allowed = closure(layers, folder);
        std::vector<fs::path> sources;
        for (const auto& e : fs::directory_iterator(root / folder))
            if (e.is_regular_file() && isSource(e.path())) sources.push_back(e.path());
        std::sort(sources.begin(), sources.end());
        for (const auto& file : sources) {
            ++files;
            std::ifstream in(file);
            std::string line;
            int number = 0;
            while (std::getline(in, line)) {
                ++number;
                const auto t = trim(line);
                if (t.rfind("#include", 0) != 0) continue;
                const auto open = t.find('"');
                if (open == std::string::npos) continue;  // <system> headers
                const auto close = t.find('"', open + 1);
                if (close == std::string::npos) continue;
                const std::string header = t.substr(open + 1, close - open - 1);
                const std::string target = folderOf(layers, header);
                const std::string rel = fs::relative(file, root).generic_string();
                if (target.empty()) {
                    std::printf("%s:%d: includes \"%s\", which lies in no layer\n", rel.c_str(), number,
                                header.c_str());
                    ++problems;
                } else if (allowed.count(target) == 0) {
                    std::printf("%s:%d: includes \"%s\": %s is not below %s\n", rel.c_str(), number,
                                header.c_str(), target.c_str(), folder.c_str());
                    ++problems;
                }
            }
        }
    }
    std::printf("%d files read, %d includes or layer lines out of place\n", files, problems);
    return problems == 0 ? 0 : 1;
}
