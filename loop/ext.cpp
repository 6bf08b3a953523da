// loop/ext.cpp — function libraries loaded by name and the running of
// their commands.
#include "loop/ext.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "defaults/status.h"
#include "files/cur.h"
#include "files/head.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/msg.h"
#include "store/model.h"
#include "store/scan.h"

// A library command comes in as one text line, is split into arguments, has its library found or
// loaded by name, and runs through a call record pointing at these two objects. LIBWORK carries
// data from one library command to the next, since only its handle is cleared each time. LIBRARIES
// keeps the loaded rows, and its argument list lasts for a single command.
LibraryWorkBlock LIBWORK;
LibraryTable LIBRARIES;

namespace {

// CallEntry takes no parameters, so the entry to call and its result pass through these two
// variables.
LibraryEntry running = nullptr;
std::int16_t result = 0;

void CallEntry() {
    if (!running) return;
    LibraryCallRecord record{LIBRARIES.argv.empty() ? "" : LIBRARIES.argv[0],
                             static_cast<std::int32_t>(LIBRARIES.argv.size()), LIBRARIES.argv.data(), &LIBWORK};
    LIBCALL.inLibrary = 1;
    // Only the low 16 bits count: a returned 65535 becomes -1 and selects message 72.
    result = static_cast<std::int16_t>(running(&record));
    LIBCALL.inLibrary = 0;
}

void WaitForCommand() {
    std::int16_t word = 0;
    SES_input_Wait(SES_input_ClassBit(EV_COMMAND), word);
}

void PrepareWorkBlock() {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    DWF_cur_GetEntry(entry);
    LIBWORK.prepared = 1;
    LIBWORK.entryByte = entry[0];
    std::memcpy(LIBWORK.entryChars, entry + 1, 4);
    LIBWORK.entryChars[4] = '\0';
    for (auto& line : LIBWORK.lines) std::memset(line, ' ', sizeof line);
    LIBWORK.ready = 1;
}

// Splits the copy at blanks: each blank ends an argument, and a new one
// starts after it unless the text ends there; the 16th takes the rest.
void SplitArguments(const char* text) {
    // The arguments point into this copy, so it must stay unchanged until the library has
    // returned. "NAME A  B" with two blanks gives four arguments, the third one empty, while a
    // single trailing blank adds none.
    LIBRARIES.command = text ? text : "";
    std::string& c = LIBRARIES.command;
    LIBRARIES.argv.clear();
    LIBRARIES.argv.push_back(c.c_str());
    for (std::size_t i = 0; i < c.size() && LIBRARIES.argv.size() < kLibraryArguments; ++i) {
        if (c[i] != ' ') continue;
        c[i] = '\0';
        if (i + 1 < c.size()) LIBRARIES.argv.push_back(c.c_str() + i + 1);
    }
}

std::int16_t MessageFor(std::int16_t r) {
    switch (r) {
    case -1: return 72;
    case -2: return 73;
    case -3: return 74;
    case -4: return 75;
    case -5: return 96;
    case -7: return 97;
    default: return 0;
    }
}

}  // namespace

void SES_ext_FreeArguments() {
    LIBRARIES.argv.clear();
    LIBRARIES.command.clear();
}

std::int32_t SES_ext_LoadLibrary(const char* name) {
    if (!name) return -2;
    // A row without an entry answers -2 at once, so a failed library is not tried again until the
    // rows are cleared.
    for (std::size_t i = 0; i < LIBRARIES.rows.size(); ++i)
        if (LIBRARIES.rows[i].name == name) return LIBRARIES.rows[i].entry ? static_cast<std::int32_t>(i) : -2;
    const std::string path = MS_sys_LibraryPath(name);
    if (path.empty()) {
        kvdtrdv_status_printf("Library name refused: %s\n", name);
        return -2;
    }
    try {
        // The row is added before loading, so that a failure is remembered too.
        LIBRARIES.rows.push_back(LibraryRow{nullptr, name, nullptr});
    } catch (const std::bad_alloc&) {
        return -2;
    }
    const std::int32_t index = static_cast<std::int32_t>(LIBRARIES.rows.size() - 1);
    LibraryRow& row = LIBRARIES.rows.back();
    // A module loaded already is taken as it is; modules stay loaded.
    row.module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only for a module already in the process, so loads counts just
    // the modules brought in here.
    if (!row.module) {
        row.module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (row.module) ++LIBRARIES.loads;
    }
    if (!row.module) {
        const char* why = ::dlerror();
        kvdtrdv_status_printf("Library %s cannot be loaded: %s\n", path.c_str(), why ? why : "");
        return -2;
    }
    for (const char* entryName : kLibraryEntryNames) {
        void* symbol = ::dlsym(row.module, entryName);
        if (!symbol) continue;
        static_assert(sizeof row.entry == sizeof symbol);
        // The bytes are copied because C++ does not guarantee a cast from an object pointer to a
        // function pointer.
        std::memcpy(&row.entry, &symbol, sizeof row.entry);
        return index;
    }
    return -1;
}

void SES_ext_RunLibraryCommand(std::int16_t& status, const char* text) {
    status = 1;
    // Each way out below makes the matching call with 2.
    MS_scan_PushPop(1);
    MS_scan_Reset();
    std::int16_t s = 0;
    SES_msg_SelectSection(kLibrarySection, s);
    if (InputMode != 0) {
        SES_msg_Show(26);
        WaitForCommand();
        MS_scan_PushPop(2);
        return;
    }
    LIBWORK.handle = 0;
    if (!LIBWORK.prepared) PrepareWorkBlock();
    SES_ext_FreeArguments();
    SplitArguments(text);
    const std::int32_t row = SES_ext_LoadLibrary(LIBRARIES.argv[0]);
    if (row < 0) {
        SES_msg_Show(72);
        WaitForCommand();
        SES_ext_FreeArguments();
        MS_scan_PushPop(2);
        return;
    }
    running = LIBRARIES.rows[static_cast<std::size_t>(row)].entry;
    // Cleared first, so that an earlier command's result cannot select a message if the entry is
    // not called.
    result = 0;
    SES_cmd_RunLibraryRoutine(CallEntry);
    running = nullptr;
    SES_msg_ClearLine(1);
    SES_ext_FreeArguments();
    if (const std::int16_t m = MessageFor(result)) {
        SES_msg_Show(m);
        WaitForCommand();
    }
    MS_scan_PushPop(2);
}

// A name used again afterwards gets a new row, and a module still loaded is found without raising
// loads.
void SES_ext_FreeLibraries() {
    // Libraries stay loaded until the process ends: a library may have left
    // callbacks or threads behind that still point into it.
    LIBRARIES.rows.clear();
    LIBRARIES.rows.shrink_to_fit();
}

// Clearing the prepared word makes the next library command fill the work block afresh from the
// current drawing's entry.
void SES_ext_Reset() {
    LIBRARIES = {};
    LIBWORK = {};
}
