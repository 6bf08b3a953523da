// session/help.cpp — on-line help: help files in the help viewer and the stack
// of help contexts.
#include "session/help.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/path.h"
#include "platform/regist.h"
#include "session/dlg.h"
#include "session/services.h"
#include "session/start.h"

// Finds help files by name, parses their text into topics and hands one topic to the dialog
// layer's viewer; beside that it keeps a stack of help contexts in HELPSTATE. Requests enter
// through SES_help_Show. Those that display something go through show, which locates, reads and
// parses the file anew on each call. A link followed in the viewer comes back through navigate,
// which relies on shownFile to know which file the context number belongs to. Setting, pushing or
// popping a context displays nothing; a later kHelpContext request uses the result.
HelpState HELPSTATE;

namespace {

constexpr const char* kMainFile = "kvdraft.hlp";
constexpr const char* kMainModeFile = "kvmode.hlp";  // the named session mode
constexpr const char* kFurtherFiles[3] = {"kvguide.hlp", "kvnews.hlp", "kvtext.hlp"};
constexpr const char* kHelpOnHelpFile = "kvhelp.hlp";
constexpr std::size_t kFileBytesMax = 1u << 20;
constexpr std::size_t kLineMax = 1024;
constexpr std::size_t kTopicsMax = 2000;
constexpr std::size_t kTopicLinesMax = 1000;

const char* mainFile() { return RunMode == 2 ? kMainModeFile : kMainFile; }

// Takes decimal digits alone, so a sign or a blank is refused, and v keeps its old value on
// failure. Ten characters at most keep the sum well inside long long; "2147483648" passes that
// length test and is then refused by the INT32_MAX test.
bool number(const std::string& word, std::int32_t& v) {
    if (word.empty() || word.size() > 10) return false;
    long long n = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > INT32_MAX) return false;
    v = static_cast<std::int32_t>(n);
    return true;
}

// Reads and parses a help file: false (the status window told) when it is
// missing or damaged.
bool load(const char* name, const std::string& path, HelpFile& file) {
    std::string native;
    std::ifstream in;
    // An empty path, a failed conversion and a file that does not open all leave the stream
    // closed, so the one test below reports the three cases.
    if (!path.empty() && PF_path_ToNative(path, native) == 0) in.open(native, std::ios::binary);
    if (!in.is_open()) {
        kvdtrdv_status_printf("The help file %s cannot be opened.\n", path.empty() ? name : path.c_str());
        return false;
    }
    std::string text;
    char chunk[8192];
    // The last, short block makes read fail although it delivered bytes, hence the gcount test. A
    // file of 10,000 bytes comes as 8,192 and then 1,808.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kFileBytesMax) {
            kvdtrdv_status_printf("The help file %s is damaged: it is larger than 1 MiB.\n", path.c_str());
            return false;
        }
    }
    std::string why;
    if (SES_help_Parse(text, file, why) != 0) {
        kvdtrdv_status_printf("The help file %s is damaged: line %s.\n", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

const HelpTopic* topicOf(const HelpFile& f, std::int32_t context) {
    for (const HelpTopic& t : f.topics)
        if (t.context == context) return &t;
    return nullptr;
}

void navigate(std::int32_t context);

// Shows a topic of a file (its contents when it has no such topic).
void show(const char* name, std::int32_t context) {
    const std::string path = SES_help_Path(name);
    HelpFile file;
    if (!load(name, path, file)) return;
    const HelpTopic* t = topicOf(file, context);
    // Parsing refuses a file without topic 0, so after a successful load this second search finds
    // a topic.
    if (!t) t = topicOf(file, 0);
    if (!t) return;
    UiHelpPage page;
    page.file = name;
    page.title = file.title.empty() ? t->title : file.title + ": " + t->title;
    page.lines = t->lines;
    page.links = t->links;
    // Set before the viewer opens, because navigate looks the file up here when a link is
    // followed.
    HELPSTATE.shownFile = name;
    UI_dlg_ShowHelp(SES_dlg_MainWindow(), page, navigate);
}

void navigate(std::int32_t context) {
    // The name is copied, since show assigns shownFile while it still holds the pointer passed to
    // it.
    const std::string file = HELPSTATE.shownFile.empty() ? mainFile() : HELPSTATE.shownFile;
    show(file.c_str(), context);
}

std::int32_t exists(const char* name) {
    const std::string path = SES_help_Path(name);
    return !path.empty() && SES_services().checkAccess(path.c_str(), 0) == 0 ? 1 : 0;
}

std::int32_t answer(std::int32_t v, std::int32_t* out) {
    if (out) *out = v;
    return v;
}

}  // namespace

std::string SES_help_Path(const char* name) {
    if (!name) return {};
    char buffer[kvdtrdv_short_path_size];
    if (kvdtrdv_help_path(buffer, name)) return buffer;
    // With KVHELP set the file must be in its directory; without it, the
    // installation's own help directory.
    const char* dir = C_regist_GetKey("KVHELP");
    if (dir && *dir) return {};
    std::string relative = std::string("help\\") + name;
    const char* path = kvdtrdv_install_path(relative.c_str());
    return path ? path : "";
}

int SES_help_Parse(const std::string& text, HelpFile& file, std::string& why) {
    // Everything is collected in a local file and moved out at the very end, so a failed parse
    // leaves the caller's file as it was.
    HelpFile f;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    auto fail = [&](const std::string& reason) {
        why = std::to_string(n) + ": " + reason;
        return -1;
    };
    while (std::getline(in, line)) {
        ++n;
        if (line.size() > kLineMax) return fail("longer than 1,024 characters");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '#') continue;
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        auto rest = [&] {
            std::string r;
            std::getline(words >> std::ws, r);
            return r;
        };
        // The stream skips leading blanks but the rfind test does not, so an indented "title"
        // counts as text. The same pair of tests guards "topic" and "link".
        if (keyword == "title" && line.rfind("title", 0) == 0) {
            if (!f.topics.empty()) return fail("the title stands after a topic");
            f.title = rest();
            continue;
        }
        if (keyword == "topic" && line.rfind("topic", 0) == 0) {
            std::string word;
            words >> word;
            HelpTopic t;
            if (!number(word, t.context)) return fail("a topic needs its context number");
            // Numbers are compared, not spellings: "topic 7" and "topic 07" clash.
            if (topicOf(f, t.context)) return fail("topic " + word + " stands twice");
            if (f.topics.size() >= kTopicsMax) return fail("more than 2,000 topics");
            t.title = rest();
            f.topics.push_back(std::move(t));
            continue;
        }
        if (f.topics.empty()) {
            if (line.find_first_not_of(' ') == std::string::npos) continue;
            return fail("text before the first topic");
        }
        HelpTopic& t = f.topics.back();
        // Text lines and links share one limit but go into separate lists, so their order relative
        // to each other is not kept.
        if (t.lines.size() + t.links.size() >= kTopicLinesMax) return fail("a topic of more than 1,000 lines");
        if (keyword == "link" && line.rfind("link", 0) == 0) {
            std::string word;
            words >> word;
            UiHelpPage::Link l;
            if (!number(word, l.context)) return fail("a link needs its context number");
            l.text = rest();
            t.links.push_back(std::move(l));
            continue;
        }
        // Lets a text line begin with a keyword or '#': "\# note" is shown as "# note". One
        // backslash goes, so a line meant to start with one needs two.
        if (!line.empty() && line[0] == '\\') line.erase(0, 1);
        t.lines.push_back(line);
    }
    if (!topicOf(f, 0)) {
        n = 0;
        why = "end: the file has no contents (topic 0)";
        return -1;
    }
    file = std::move(f);
    return 0;
}

std::int32_t SES_help_Show(std::int32_t operation, std::int32_t value, std::int32_t* out) {
    HelpState& h = HELPSTATE;
    switch (operation) {
    case kHelpOnHelp: show(kHelpOnHelpFile, 0); break;
    case kHelpContext: show(mainFile(), h.context > 0 ? h.context : 0); break;
    case kHelpContents:
    case kHelpContents2: show(mainFile(), 0); break;
    case kHelpQuit:
        UI_dlg_CloseHelp();
        h.shownFile.clear();
        break;
    case kHelpSetContext:
        if (h.depth < 0) h.depth = 0;
        if (h.depth >= kHelpStackDepth) h.depth = kHelpStackDepth - 1;
        // Replaces the top of the stack without growing it. After pushing 10 and 20, setting 30
        // and popping once gives 10 again.
        h.stack[h.depth] = value;
        h.context = value;
        break;
    case kHelpGetContext: return answer(h.context == -1 ? 0 : h.context, out);
    case kHelpFile1: show(kFurtherFiles[0], 0); break;
    case kHelpFile2: show(kFurtherFiles[1], 0); break;
    case kHelpFile3: show(kFurtherFiles[2], 0); break;
    case kHelpHasMain: return answer(exists(mainFile()), out);
    case kHelpHasFile1: return answer(exists(kFurtherFiles[0]), out);
    case kHelpHasFile2: return answer(exists(kFurtherFiles[1]), out);
    case kHelpHasFile3: return answer(exists(kFurtherFiles[2]), out);
    case kHelpPush:
        // Slot 0 is the base level, so 63 pushes fit. At the limit a push changes neither the
        // stack nor the current context.
        if (h.depth + 1 < kHelpStackDepth) {
            ++h.depth;
            h.stack[h.depth] = value;
            h.context = value;
        }
        break;
    case kHelpPop:
        // At the base level a pop does nothing, so the context set there survives surplus pops.
        if (h.depth > 0) {
            --h.depth;
            h.context = h.stack[h.depth];
        }
        break;
    default: break;
    }
    return 0;
}

void SES_help_Reset() {
    HELPSTATE = HelpState{};
    UI_dlg_CloseHelp();
}
