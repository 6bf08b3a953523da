// toolkit/services.cpp — the toolkit's services table and the defaults it
// starts with: nothing registered or recorded, no typed-text session, no help
// file, an empty text configuration, run mode 0, and no colour, busy window,
// markup code or font key file.
#include "toolkit/services.h"

#include "common/textcfg.h"

namespace {

std::int32_t noHandler(std::int32_t, std::int32_t, InputHandler) { return 1; }
std::int32_t noListener(InputHandler) { return 1; }

// Without the session the toolkit keeps a raw event record of its own, so
// that what an echo loop leaves there can still be read back.
void ownRawEvent(RawEvent*& raw) {
    static RawEvent record;
    raw = &record;
}

std::int32_t noEcho(std::int32_t, std::int32_t, const char*) { return -1; }
std::int32_t buttonsNotGiven() { return 0; }
void notRecorded(const RawEvent*, const std::int16_t&) {}

void noTextSession(std::int32_t, const void*, std::int32_t, std::int32_t) {}
std::int32_t textSessionIdle() { return 0; }
std::int32_t noHelp(std::int32_t) { return 0; }
TextConfigEntry* noFontNumbered(std::int32_t) { return nullptr; }
TextConfigEntry* noFontKeyed(const char*) { return nullptr; }
const TextConfig& emptyTextConfig() {
    static const TextConfig none;
    return none;
}
std::uint8_t interactiveSession() { return 0; }

std::int32_t noInterfacePen(int, std::int32_t&) { return -1; }
std::int16_t noColour(std::int32_t, int) { return -1; }
std::int32_t noPen(int) { return -1; }
std::int16_t noBackground() { return 0; }
void noBusyWindow(std::int32_t) {}
std::int16_t noMarkup(std::int32_t) { return 0; }
std::int16_t noKeyFile(const char*) { return 0; }
std::int32_t noKeyCode(const char*, std::int32_t&) { return -1; }
std::string noFamily() { return {}; }
void nothingToClose() {}

}  // namespace

ToolkitServices& UIT_services() {
    static ToolkitServices services{
        .addHandler = noHandler,
        .addListener = noListener,
        .getRawEvent = ownRawEvent,
        .echoTyped = noEcho,
        .mouseButtons = buttonsNotGiven,
        .recordEvent = notRecorded,
        .textSession = noTextSession,
        .textSessionActive = textSessionIdle,
        .showHelp = noHelp,
        .findFontNumber = noFontNumbered,
        .findFontKey = noFontKeyed,
        .textConfig = emptyTextConfig,
        .runMode = interactiveSession,
        .interfacePen = noInterfacePen,
        .setColour = noColour,
        .penOf = noPen,
        .backgroundColour = noBackground,
        .refreshBusy = noBusyWindow,
        .isMarkup = noMarkup,
        .openKeyFile = noKeyFile,
        .lookupKey = noKeyCode,
        .keyFileFamily = noFamily,
        .closeKeyFile = nothingToClose,
    };
    return services;
}
