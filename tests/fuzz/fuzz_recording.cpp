// The recording reader of the list mode on arbitrary bytes: the bytes are
// read as a recording file (header, marker index, markers), their first line
// as a library header, and as a typed marker definition.
#include <cstdint>
#include <string>
#include <vector>

#include "commands/inquire/list_rec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string description, stamp;
    std::vector<RecordingMarker> markers;
    INQ_list_ReadRecording(text, description, stamp, markers);
    INQ_list_LibraryRow(text.substr(0, 12), text.substr(0, 80), true);
    INQ_list_ResetRecording();
    INQ_list_DefineMarker(text.substr(0, 600), 1);
    std::string name, desc;
    INQ_list_SplitTypedName(text.substr(0, 128), 30, name, desc);
    INQ_list_CheckName(name);
    INQ_list_ResetRecording();
    return 0;
}
