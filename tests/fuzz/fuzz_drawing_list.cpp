// The drawing-list readers of command 23 on arbitrary bytes: the bytes are
// read as a catalogue, as an index (every record, an exact and a ranged
// search with a pattern taken from the input) and, written out as a list's
// index and data files, searched and read record by record.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "commands/inquire/dlist.h"

namespace {

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> image(data, data + size);
    const int cats = INQ_fn23_CatalogueCount(image);
    for (int k = 0; k <= cats + 1; ++k) {
        CatalogueEntry e;
        INQ_fn23_CatalogueRecord(image, k, e);
    }
    const int n = INQ_fn23_IndexCount(image);
    for (int k = 0; k <= n + 1; ++k) {
        IndexEntry e;
        if (INQ_fn23_IndexRecord(image, k, e))
            INQ_fn23_ComparePattern(e.key.data(), static_cast<int>(e.key.size()), e.key.data(), e.keyLength);
    }
    for (std::size_t at = 0; at + kDrawingRecordBytes <= size; at += kDrawingRecordBytes) {
        DrawingListRecord r;
        INQ_fn23_UnpackRecord(data + at, r);
        INQ_fn23_PackRecord(r);
    }

    char dir[] = "/tmp/fuzz_dlist.XXXXXX";
    if (!::mkdtemp(dir)) return 0;
    const std::string root = dir;
    WriteFile(root + "/" + kIndexName, data, size);
    WriteFile(root + "/PARTS.DAT", data, size);
    INQ_fn23_ResetLists();
    DRAWINGLISTS.root = root;
    if (INQ_fn23_OpenList("PARTS")) {
        const std::string pattern(reinterpret_cast<const char*>(data), size < 4 ? size : 4);
        INQ_fn23_FindExact(pattern);
        int first = 0, last = 0;
        INQ_fn23_FindRange(pattern, first, last);
        INQ_fn23_FindRange(pattern + "*", first, last);
        for (int k = 0; k <= DRAWINGLISTS.dataCount + 1; ++k) {
            DrawingListRecord r;
            if (INQ_fn23_AccessDataRecord(0, k, r) == 0 && k == 1) INQ_fn23_AccessDataRecord(1, k, r);
        }
    }
    INQ_fn23_ResetLists();
    std::remove((root + "/" + kIndexName).c_str());
    std::remove((root + "/PARTS.DAT").c_str());
    ::rmdir(dir);
    return 0;
}
