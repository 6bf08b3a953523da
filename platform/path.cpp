#include "platform/path.h"

int PF_path_ToNative(const std::string& path, std::string& native) {
    if (path.empty()) return 2;
    native = path;
    for (auto& c : native) if (c == '\\') c = '/';
    return 0;
}
std::string PF_drive_Directory(char) { return "/"; }
char PF_drive_Current() { return 'C'; }
void PF_drive_Reset() {}
