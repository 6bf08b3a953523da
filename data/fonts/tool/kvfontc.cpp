// data/fonts/tool/kvfontc.cpp — compiles the stroke font and the lookup files.
//
//   kvfontc DIR
//
// Reads DIR/kvstroke.txt (the glyph table) and DIR/keys.txt (which codes the
// text-input panel lists under which key, file by file), and writes
// DIR/kvstroke.fnt and each lookup file the key list names. Nothing is
// written when a source is refused; the message names its line. Exit 0 when
// everything was written, 1 otherwise.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "data/fonts/tool/fontc.h"

namespace {

bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kvfontc DIR (DIR holds kvstroke.txt and keys.txt)\n");
        return 1;
    }
    const std::string dir = argv[1];
    std::string fontText, keyText;
    if (!readFile(dir + "/kvstroke.txt", fontText) || !readFile(dir + "/keys.txt", keyText)) {
        std::fprintf(stderr, "kvfontc: cannot read %s/kvstroke.txt and %s/keys.txt\n", dir.c_str(), dir.c_str());
        return 1;
    }
    FontTable font;
    if (const std::string e = FNT_fontc_ParseFont(fontText, font); !e.empty()) {
        std::fprintf(stderr, "kvfontc: kvstroke.txt %s\n", e.c_str());
        return 1;
    }
    KeyList keys;
    if (const std::string e = FNT_fontc_ParseKeys(keyText, font, keys); !e.empty()) {
        std::fprintf(stderr, "kvfontc: keys.txt %s\n", e.c_str());
        return 1;
    }
    bool ok = writeFile(dir + "/kvstroke.fnt", FNT_fontc_BuildFont(font));
    for (const KeyFileSource& f : keys.files) ok = writeFile(dir + "/" + f.name, FNT_fontc_BuildKeyFile(f)) && ok;
    if (!ok) std::fprintf(stderr, "kvfontc: a file in %s could not be written\n", dir.c_str());
    std::printf("kvfontc: %zu glyphs, %zu lookup files written to %s\n", font.glyphs.size(), keys.files.size(),
                dir.c_str());
    return ok ? 0 : 1;
}
