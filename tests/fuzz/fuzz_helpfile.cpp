// tests/fuzz/fuzz_helpfile.cpp — a help file: parsed, then every topic shown
// in the headless help viewer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/uidlg.h"
#include "session/help.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    HelpFile file;
    std::string why;
    if (SES_help_Parse(std::string(reinterpret_cast<const char*>(data), size), file, why) == 0) {
        for (const HelpTopic& t : file.topics) {
            UiHelpPage page;
            page.title = t.title;
            page.lines = t.lines;
            page.links = t.links;
            UI_dlg_ShowHelp(0, page, nullptr);
        }
        UI_dlg_CloseHelp();
    }
    return 0;
}
