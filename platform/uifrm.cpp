// platform/uifrm.cpp — the headless dialog layer of the defaults editor: resource files,
// windows, control values, lists and message boxes.
#include "platform/uifrm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/path.h"

namespace {

enum class Kind { window, text, toggle, list };

struct ControlDef {
    int id;
    Kind kind;
    std::vector<std::string> items;
};

struct WindowDef {
    int number;
    std::string title;
    std::vector<ControlDef> controls;
};

struct Resource {
    std::string path;
    std::map<int, std::string> strings;
    std::vector<WindowDef> windows;
    std::vector<UiDialogTemplate> dialogs;
};

struct Control {
    Kind kind;
    std::map<int, int> attrs;
    std::map<int, std::string> texts;
    std::vector<std::string> items;
    int position = -1;
};

struct Window {
    int resource;
    int number;
    std::string title;
    int parent = 0;
    bool initialised = false;
    bool mapped = false;
    std::map<int, Control> objects;  // 0: the window itself
};

struct UiSession {
    std::map<int, Resource> resources;
    std::map<int, Window> windows;
    int nextResource = 1;
    int nextWindow = 1;
    int loads = 0;
    std::deque<int> answers;
    std::vector<UiShownMessage> messages;
    UiMessagePresenter presenter = nullptr;
    std::string loadError;
};

UiSession& session() {
    // The layer is one per process, as the outside dialog library was. The
    // copy in the program is found by name when the program exports it; a
    // plug-in's own copy is then not used.
    static UiSession* s = [] {
        using Instance = void* (*)();
        void* sym = ::dlsym(RTLD_DEFAULT, "UI_uifrm_Instance");
        Instance fn = &UI_uifrm_Instance;
        if (sym) std::memcpy(&fn, &sym, sizeof fn);
        return static_cast<UiSession*>(fn());
    }();
    return *s;
}

Window* window(int id) {
    auto& w = session().windows;
    auto it = w.find(id);
    return it == w.end() ? nullptr : &it->second;
}

Control* control(int win, int object) {
    Window* w = window(win);
    if (!w) return nullptr;
    auto it = w->objects.find(object);
    return it == w->objects.end() ? nullptr : &it->second;
}

Control* list(int win, int object) {
    Control* c = control(win, object);
    return c && c->kind == Kind::list ? c : nullptr;
}

std::vector<std::string> splitItems(const std::string& s) {
    std::vector<std::string> items;
    if (s.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = s.find('|', start);
        items.push_back(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return items;
}

bool controlKind(const std::string& word, UiControlKind& kind) {
    static const std::pair<const char*, UiControlKind> kKinds[] = {
        {"button", UiControlKind::button}, {"default", UiControlKind::defaultButton},
        {"edit", UiControlKind::edit},     {"field", UiControlKind::field},
        {"log", UiControlKind::log},       {"check", UiControlKind::check},
        {"radio", UiControlKind::radio},   {"label", UiControlKind::label},
        {"spin", UiControlKind::spin},     {"canvas", UiControlKind::canvas},
    };
    for (const auto& [name, k] : kKinds)
        if (word == name) {
            kind = k;
            return true;
        }
    return false;
}

// A control line of a dialog: "<id> <x> <y> <w> <h> [text]" after the kind.
bool parseControl(std::istringstream& words, UiControlKind kind, UiDialogTemplate& d, std::string& why) {
    UiControlTemplate c;
    c.kind = kind;
    if (!(words >> c.id >> c.x >> c.y >> c.width >> c.height)) {
        why = "a control needs an id, x, y, width and height";
        return false;
    }
    std::getline(words >> std::ws, c.text);
    if (c.id < 1 || c.id > 65535) {
        why = "control id " + std::to_string(c.id) + " is outside 1..65535";
        return false;
    }
    for (const UiControlTemplate& other : d.controls)
        if (other.id == c.id) {
            why = "control id " + std::to_string(c.id) + " is used twice";
            return false;
        }
    if (c.x < 0 || c.y < 0 || c.width < 1 || c.height < 1 || c.x > d.width - c.width || c.y > d.height - c.height) {
        why = "control " + std::to_string(c.id) + " does not lie inside its dialog";
        return false;
    }
    if (c.text.size() > static_cast<std::size_t>(UI_TEMPLATE_TEXT_MAX)) {
        why = "the text of control " + std::to_string(c.id) + " is longer than 255 characters";
        return false;
    }
    if (d.controls.size() >= static_cast<std::size_t>(UI_TEMPLATE_CONTROLS_MAX)) {
        why = "a dialog holds at most 200 controls";
        return false;
    }
    d.controls.push_back(std::move(c));
    return true;
}

bool parseResource(std::istream& in, Resource& r, std::string& error) {
    std::string line;
    int number = 0;
    // Which kind of entry the control lines below belong to.
    enum class Owner { none, window, dialog } owner = Owner::none;
    auto fail = [&](const std::string& why) {
        error = std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > static_cast<std::size_t>(UI_RESOURCE_LINE_MAX)) return fail("the line is longer than 1,024 characters");
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        UiControlKind ck;
        if (kind == "dialog") {
            UiDialogTemplate d;
            if (!(words >> d.number >> d.width >> d.height)) return fail("a dialog needs a number, a width and a height");
            if (d.width < 1 || d.height < 1 || d.width > UI_TEMPLATE_SIDE_MAX || d.height > UI_TEMPLATE_SIDE_MAX)
                return fail("a dialog's sides are 1..2048 pixels");
            for (const UiDialogTemplate& other : r.dialogs)
                if (other.number == d.number) return fail("dialog " + std::to_string(d.number) + " is defined twice");
            std::getline(words >> std::ws, d.title);
            if (d.title.size() > static_cast<std::size_t>(UI_TEMPLATE_TEXT_MAX)) return fail("the dialog title is longer than 255 characters");
            r.dialogs.push_back(std::move(d));
            owner = Owner::dialog;
            continue;
        }
        if (controlKind(kind, ck)) {
            if (owner != Owner::dialog) return fail("a " + kind + " control stands outside a dialog");
            std::string why;
            if (!parseControl(words, ck, r.dialogs.back(), why)) return fail(why);
            continue;
        }
        int id = 0;
        if (!(words >> id)) return fail("\"" + kind + "\" needs a number");
        std::string rest;
        std::getline(words >> std::ws, rest);
        if (kind == "string") {
            r.strings[id] = rest;
        } else if (kind == "window") {
            r.windows.push_back({id, rest, {}});
            owner = Owner::window;
        } else if (kind == "text" || kind == "toggle" || kind == "list") {
            if (owner != Owner::window) return fail("a " + kind + " control stands outside a window");
            const Kind k = kind == "text" ? Kind::text : kind == "toggle" ? Kind::toggle : Kind::list;
            r.windows.back().controls.push_back({id, k, k == Kind::list ? splitItems(rest) : std::vector<std::string>{}});
        } else {
            return fail("unknown entry \"" + kind + "\"");
        }
    }
    if (r.windows.empty() && r.dialogs.empty()) {
        error = "the file holds no window and no dialog";
        return false;
    }
    return true;
}

int defaultAnswer(int buttons) {
    return buttons == UI_BUTTONS_YES_NO_CANCEL || buttons == UI_BUTTONS_RETRY_CANCEL ? UI_BUTTON_CANCEL : UI_BUTTON_OK;
}

}  // namespace

void* UI_uifrm_Instance(void) {
    static UiSession s;
    return &s;
}

int UI_uiapi_LoadResourceFile(const char* path) {
    if (!path) return -1;
    UiSession& s = session();
    for (const auto& [id, r] : s.resources)
        if (r.path == path) return id;
    std::string native;
    if (PF_path_ToNative(path, native) != 0) {
        s.loadError = "the path cannot be mapped";
        return -1;
    }
    std::ifstream in(native);
    Resource r;
    r.path = path;
    if (!in) {
        s.loadError = "the file cannot be read";
        return -1;
    }
    if (!parseResource(in, r, s.loadError)) return -1;
    s.loadError.clear();
    int id = s.nextResource++;
    s.resources[id] = std::move(r);
    ++s.loads;
    return id;
}

int UI_uiapi_ExitEnv(void) {
    UiSession& s = session();
    s.windows.clear();
    s.resources.clear();
    return -1;
}

int UI_uiapi_FindWinById(int resource, int number) {
    UiSession& s = session();
    for (const auto& [id, w] : s.windows)
        if (w.resource == resource && w.number == number) return id;
    auto r = s.resources.find(resource);
    if (r == s.resources.end()) return 0;
    for (const WindowDef& def : r->second.windows) {
        if (def.number != number) continue;
        Window w{resource, number, def.title, 0, false, false, {}};
        w.objects[0] = Control{Kind::window, {}, {}, {}, -1};
        for (const ControlDef& c : def.controls) w.objects[c.id] = Control{c.kind, {}, {}, c.items, -1};
        int id = s.nextWindow++;
        s.windows[id] = std::move(w);
        return id;
    }
    return 0;
}

const char* UI_uiapi_FindStringById(int resource, int id) {
    auto& rs = session().resources;
    auto r = rs.find(resource);
    if (r == rs.end()) return nullptr;
    auto it = r->second.strings.find(id);
    return it == r->second.strings.end() ? nullptr : it->second.c_str();
}

int UI_uiapi_WinSetParent(int win, int parent) {
    Window* w = window(win);
    if (!w) return -1;
    w->parent = parent;
    return 0;
}

int UI_uiapi_InitWindow(int win) {
    Window* w = window(win);
    if (!w) return -1;
    w->initialised = true;
    return 0;
}

int UI_uiapi_MapObject(int win) {
    Window* w = window(win);
    if (!w) return -1;
    w->mapped = true;
    return 0;
}

int UI_uiapi_DestroyWindow(int win) { return session().windows.erase(win) ? 0 : -1; }

int UI_uiapi_GetAttr(int win, int object, int attribute, int* value) {
    Control* c = control(win, object);
    if (!c || !value) return -1;
    auto it = c->attrs.find(attribute);
    *value = it == c->attrs.end() ? 0 : it->second;
    return 0;
}

int UI_uiapi_SetAttr(int win, int object, int attribute, int value) {
    Control* c = control(win, object);
    if (!c) return -1;
    c->attrs[attribute] = value;
    return 0;
}

int UI_uiapi_GetAttrText(int win, int object, int attribute, char* text, int size) {
    Control* c = control(win, object);
    if (!c || !text || size <= 0) return -1;
    const std::string& t = c->texts[attribute];
    std::size_t n = std::min(t.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(text, t.data(), n);
    text[n] = '\0';
    return 0;
}

int UI_uiapi_SetAttrText(int win, int object, int attribute, const char* text) {
    Control* c = control(win, object);
    if (!c) return -1;
    c->texts[attribute] = text ? text : "";
    return 0;
}

int UI_uiapi_ListDeleteItems(int win, int object) {
    Control* c = list(win, object);
    if (!c) return -1;
    c->items.clear();
    c->position = -1;
    return 0;
}

int UI_uiapi_ListAddItems(int win, int object, const char* const* items, int count) {
    Control* c = list(win, object);
    if (!c || count < 0 || (count > 0 && !items)) return -1;
    for (int i = 0; i < count; ++i) c->items.emplace_back(items[i] ? items[i] : "");
    return 0;
}

int UI_uiapi_ListSetPosition(int win, int object, int position) {
    Control* c = list(win, object);
    if (!c || position < 0 || position >= static_cast<int>(c->items.size())) return -1;
    c->position = position;
    return 0;
}

int UI_uiapi_ListSelectItems(int win, int object, int position) {
    return UI_uiapi_ListSetPosition(win, object, position);
}

int UI_uiapi_ListGetInfo(int win, int object, int* position, int* count) {
    Control* c = list(win, object);
    if (!c) return -1;
    if (position) *position = c->position;
    if (count) *count = static_cast<int>(c->items.size());
    return 0;
}

int UI_uiapi_MessageBox(int win, const char* title, const char* text, int buttons) {
    UiSession& s = session();
    int answer = defaultAnswer(buttons);
    if (!s.answers.empty()) {
        answer = s.answers.front();
        s.answers.pop_front();
    } else if (s.presenter) {
        const int shown = s.presenter(win, title ? title : "", text ? text : "", buttons);
        // Only an answer the buttons offer counts; anything else is a dismissal.
        const bool offered = buttons == UI_BUTTONS_OK             ? shown == UI_BUTTON_OK
                             : buttons == UI_BUTTONS_RETRY_CANCEL ? shown == UI_BUTTON_RETRY || shown == UI_BUTTON_CANCEL
                                                                  : shown == UI_BUTTON_YES || shown == UI_BUTTON_NO || shown == UI_BUTTON_CANCEL;
        if (offered) answer = shown;
    }
    s.messages.push_back({win, title ? title : "", text ? text : "", buttons, answer});
    return answer;
}

void UI_uifrm_SetPresenter(UiMessagePresenter presenter) { session().presenter = presenter; }

int UI_oper_Type(int win, int object, const std::string& text) {
    Control* c = control(win, object);
    if (!c || c->kind != Kind::text) return -1;
    c->texts[UI_ATTR_TEXT] = text;
    return 0;
}

int UI_oper_Toggle(int win, int object, bool on) {
    Control* c = control(win, object);
    if (!c || c->kind != Kind::toggle) return -1;
    c->attrs[UI_ATTR_STATE] = on ? 1 : 0;
    return 0;
}

int UI_oper_Pick(int win, int object, int position) { return UI_uiapi_ListSetPosition(win, object, position); }

void UI_oper_Answer(int button) { session().answers.push_back(button); }

const std::vector<UiShownMessage>& UI_oper_Messages() { return session().messages; }

UiWindowView UI_oper_Window(int win) {
    Window* w = window(win);
    if (!w) return {};
    return {true, w->initialised, w->mapped, w->parent, w->title};
}

std::vector<std::string> UI_oper_ListItems(int win, int object) {
    Control* c = list(win, object);
    return c ? c->items : std::vector<std::string>{};
}

void UI_oper_Forget() {
    session().answers.clear();
    session().messages.clear();
}

int UI_oper_ResourceLoads() { return session().loads; }

void UI_uifrm_Reset() { session() = UiSession{}; }

const UiDialogTemplate* UI_uifrm_FindDialog(int resource, int number) {
    auto& rs = session().resources;
    auto r = rs.find(resource);
    if (r == rs.end()) return nullptr;
    for (const UiDialogTemplate& d : r->second.dialogs)
        if (d.number == number) return &d;
    return nullptr;
}

std::string UI_uifrm_LoadError() { return session().loadError; }

int UI_uifrm_CheckResource(const std::string& text, std::string& why) {
    std::istringstream in(text);
    Resource r;
    why.clear();
    return parseResource(in, r, why) ? 0 : -1;
}
