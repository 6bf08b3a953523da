#include "session/area.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "defaults/install.h"
#include "platform/path.h"
#include "session/input.h"
#include "toolkit/pick.h"

namespace {
std::string areaText;
std::int32_t shown = 0;
AreaCallback areaCallback = nullptr;

// The missing-file text is exactly 28 characters; the file name follows it.
constexpr char kMissing[] = "Information text not found: ";
static_assert(sizeof kMissing - 1 == 28);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::int32_t SES_area_Show(const char* text) {
    if (!text) return -1;
    areaText = text;
    ++shown;
    return 0;
}

const std::string& SES_area_Text() { return areaText; }

std::int32_t SES_area_Printf(const char* format, ...) {
    if (!format) return -1;
    char text[kInfoTextBytes];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return SES_area_Show(text);
}

void SES_area_SetCallback(AreaCallback callback) { areaCallback = callback; }

AreaCallback SES_area_Callback() { return areaCallback; }

std::int32_t SES_area_Shown() { return shown; }

void SES_area_Reset() {
    areaText.clear();
    shown = 0;
    areaCallback = nullptr;
}

void SES_area_ShowInfoText(std::int32_t n) {
    if (UIT_pick_PendingClass() != -1 || SES_input_ModalActive()) return;
    char buffer[kInfoTextBytes];
    SES_area_ReadInfoText(n, kInfoTextBytes, buffer);
    SES_area_Show(buffer);
}

void SES_area_ReadInfoText(std::int32_t n, std::int32_t size, char* buffer) {
    if (!buffer || size <= 0) return;
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    char name[16];
    std::snprintf(name, sizeof name, "info%d.txt", static_cast<int>(n));
    const char* path = kvdtrdv_platform_path("sys", name);
    std::string native;
    std::unique_ptr<std::FILE, FileCloser> f;
    if (path && PF_path_ToNative(path, native) == 0) f.reset(std::fopen(native.c_str(), "rb"));
    if (f) {
        std::fread(buffer, 1, static_cast<std::size_t>(size - 1), f.get());
        return;
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s%s", kMissing, path ? path : name);
}
