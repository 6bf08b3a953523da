// tests/layers/check_links.cpp — holds the libraries' calls to their layers.
//
//   check_links LAYERS_FILE NM FOLDER=ARCHIVE...
//
// The include check sees only what a source includes; a routine declared by
// hand ("extern void X();") and defined in a folder above would still be
// called up the layers, and the program links it because every library ends
// up in one executable. This check reads the symbol tables instead: for each
// folder's static library it lists the symbols the library needs and does not
// define, and reports every one whose strong definition lies in the library of
// a folder that is not below the folder (per the layer file). Symbols of the
// system and the outside libraries, and weak definitions (inline functions and
// templates, which every library may hold a copy of), are not counted.
// Exit status 0 when nothing was reported, 1 otherwise, 2 when an argument, the
// layer file or a symbol table cannot be read.
#include <cxxabi.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool readLayers(const std::string& file, std::map<std::string, std::vector<std::string>>& below) {
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        const auto hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        line = trim(line);
        const auto colon = line.find(':');
        if (line.empty() || colon == std::string::npos) continue;
        std::istringstream rest(line.substr(colon + 1));
        auto& deps = below[trim(line.substr(0, colon))];
        for (std::string d; rest >> d;) deps.push_back(d);
    }
    return true;
}

std::set<std::string> closure(const std::map<std::string, std::vector<std::string>>& below,
                              const std::string& folder) {
    std::set<std::string> seen;
    std::vector<std::string> todo = {folder};
    while (!todo.empty()) {
        const std::string f = todo.back();
        todo.pop_back();
        if (!seen.insert(f).second) continue;
        const auto it = below.find(f);
        if (it != below.end())
            for (const auto& d : it->second) todo.push_back(d);
    }
    return seen;
}

struct Symbols {
    std::set<std::string> strong;     // defined here, not weak
    std::set<std::string> defined;    // defined here in any way
    std::set<std::string> undefined;  // needed by some member of the archive
};

// The archive's global symbols, from nm's portable format ("name type ...").
// The archive path comes from the build, not from outside input, and is
// quoted for the shell.
bool readSymbols(const std::string& nm, const std::string& archive, Symbols& out) {
    std::string quoted = "'";
    for (const char c : archive) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = "'" + nm + "' -g -P " + quoted + " 2>/dev/null";
    struct Closer {
        void operator()(FILE* f) const { pclose(f); }
    };
    std::unique_ptr<FILE, Closer> pipe(popen(command.c_str(), "r"));
    if (!pipe) return false;
    std::array<char, 4096> buf{};
    std::string line;
    bool any = false;
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), pipe.get()) != nullptr) {
        line += buf.data();
        if (line.empty() || line.back() != '\n') continue;
        std::istringstream fields(line);
        line.clear();
        std::string name, type;
        if (!(fields >> name >> type) || type.size() != 1) continue;  // archive member headers
        any = true;
        const char t = type[0];
        if (t == 'U') {
            out.undefined.insert(name);
        } else if (t == 'w' || t == 'v') {
            continue;  // weak and undefined: optional
        } else {
            out.defined.insert(name);
            if (t != 'W' && t != 'V' && t != 'u') out.strong.insert(name);
        }
    }
    return any;
}

std::string readable(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> d(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                  &std::free);
    return (status == 0 && d) ? std::string(d.get()) : name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: check_links LAYERS_FILE NM FOLDER=ARCHIVE...\n");
        return 2;
    }
    std::map<std::string, std::vector<std::string>> below;
    if (!readLayers(argv[1], below)) {
        std::fprintf(stderr, "check_links: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string nm = argv[2];
    std::map<std::string, Symbols> libs;
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "check_links: %s is not FOLDER=ARCHIVE\n", argv[i]);
            return 2;
        }
        const std::string folder = arg.substr(0, eq);
        if (below.count(folder) == 0) {
            std::printf("%s: the layer file does not list this folder\n", folder.c_str());
            return 1;
        }
        if (!readSymbols(nm, arg.substr(eq + 1), libs[folder])) {
            std::fprintf(stderr, "check_links: no symbols read from %s\n", arg.substr(eq + 1).c_str());
            return 2;
        }
    }
    std::map<std::string, std::string> owner;  // strong symbol -> folder
    for (const auto& [folder, s] : libs)
        for (const auto& name : s.strong) owner.emplace(name, folder);

    int problems = 0;
    for (const auto& [folder, s] : libs) {
        const auto allowed = closure(below, folder);
        for (const auto& name : s.undefined) {
            if (s.defined.count(name) != 0) continue;
            const auto it = owner.find(name);
            if (it == owner.end() || allowed.count(it->second) != 0) continue;
            std::printf("%s calls %s, defined in %s, which is not below it\n", folder.c_str(),
                        readable(name).c_str(), it->second.c_str());
            ++problems;
        }
    }
    if (problems != 0) std::printf("%d calls run against the layers\n", problems);
    return problems == 0 ? 0 : 1;
}
