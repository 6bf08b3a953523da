// toolkit/menu.cpp — reading and writing the menu definition file, and the
// statement reader shared with the style and table files.
#include "toolkit/menu.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>

#include "platform/file.h"
#include "platform/path.h"
#include "toolkit/services.h"

namespace {

constexpr const char* kTableStart = "MENU_BAR";
constexpr const char* kMenu = "GROUP";
constexpr const char* kEntry = "ENTRY";
constexpr const char* kMenuEnd = "ENDGRP";
constexpr const char* kTableEnd = "END_MENUS";

const DescToken& EmptyToken() {
    static const DescToken empty;
    return empty;
}

// Reads the five arguments of a menu or entry statement: text, kind, command
// (also a value), flags, second text.
struct Record {
    std::string text, command, second;
    std::int32_t kind = 0, value = 0, flags = 0;
};
Record ReadRecord(const DescStatement& st) {
    Record r;
    r.text = st.Arg(0).written;
    r.kind = UIT_desc_Value(st.Arg(1));
    r.value = UIT_menu_ValueOf(st.Arg(2));
    if (r.kind >= 0 && r.kind <= 4) r.command = st.Arg(2).written;
    r.flags = UIT_desc_AdjustFlags(UIT_desc_Value(st.Arg(3)), r.kind, r.value);
    r.second = st.Arg(4).written;
    return r;
}

}  // namespace

const DescToken& DescStatement::Arg(std::size_t i) const { return i < args.size() ? args[i] : EmptyToken(); }

std::int32_t UIT_menu_ValueOf(const DescToken& t) {
    const std::string& w = t.written;
    const bool numeric = !w.empty() && (std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-' ||
                                        w[0] == '+' || w[0] == '.');
    return UIT_desc_Value(t.upper.c_str(), numeric ? std::strtod(w.c_str(), nullptr) : 0.0);
}

std::int32_t UIT_menu_ReadStatement(DescStatement& st) {
    st.keyword.clear();
    st.args.clear();
    DescToken t;
    // Lone commas between statements give empty tokens before the keyword.
    do {
        if (UIT_desc_Read(t) == DESC_EXHAUSTED) return DESC_EXHAUSTED;
    } while (t.upper.empty() && t.written.empty() && t.state != DESC_END);
    st.keyword = t.upper;
    while (t.state != DESC_END) {
        if (UIT_desc_Read(t) == DESC_EXHAUSTED) return DESC_END;  // cut short: the arguments read so far
        st.args.push_back(t);
    }
    return DESC_END;
}

void UIT_desc_RemoveText(std::string& text, const char* pattern) {
    if (!pattern || !*pattern) return;
    const std::string p(pattern);
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(p, at)) != std::string::npos; at = hit + p.size()) out.append(text, at, hit - at);
    out.append(text, at, std::string::npos);
    text = out;
}

std::int32_t UIT_desc_AdjustFlags(std::int32_t flags, std::int32_t kind, std::int32_t value) {
    if (UIT_services().runMode() != 2 || !(flags & 4)) return flags;
    const auto keeps = [](std::int32_t v) {
        for (std::int32_t k : {11, 15, 16, 18, 22, 24, 25, 26, 27})
            if (v == k) return true;
        return false;
    };
    if (kind == 2 || (kind == 0 && value >= 1 && value <= 29 && !keeps(value))) return flags & ~4;
    return flags;
}

std::unique_ptr<MenuTable> UIT_desc_ReadMenuFile(const char* name) {
    if (!name || UIT_desc_OpenFile(DESC_PLACE_INTERFACE, name, 1) != 0) return nullptr;
    UIT_desc_DefineBuiltins();
    std::unique_ptr<MenuTable> table;
    DescStatement st;
    bool more = true;
    while (more) {
        more = UIT_menu_ReadStatement(st) != DESC_EXHAUSTED;
        if (st.keyword.empty()) continue;
        try {
            if (st.keyword == kTableStart) {
                if (!table) table = std::make_unique<MenuTable>();
            } else if (st.keyword == kTableEnd) {
                if (!table) continue;
                break;
            } else if (!table) {
                continue;  // nothing counts before the table starts
            } else if (st.keyword == kMenu) {
                const Record r = ReadRecord(st);
                auto m = std::make_unique<Menu>();
                m->title = r.text;
                m->kind = r.kind;
                m->command = r.command;
                m->value = r.value;
                m->flags = r.flags;
                m->second = r.second;
                table->chain.push_back(std::move(m));
            } else if (st.keyword == kEntry) {
                if (table->chain.empty()) continue;
                Record r = ReadRecord(st);
                auto e = std::make_unique<MenuEntry>();
                // Removing a marker may join the text around it into a new one:
                // removed until none is left, so the label reads back the same.
                if (r.kind == kEntrySubmenu)
                    while (r.text.find(kSubmenuMarker) != std::string::npos) UIT_desc_RemoveText(r.text, kSubmenuMarker);
                e->label = r.text;
                e->kind = r.kind;
                e->command = r.command;
                e->value = r.value;
                e->flags = r.flags;
                e->second = r.second;
                table->chain.back()->chain.push_back(std::move(e));
            } else if (st.keyword == kMenuEnd) {
                if (table->chain.empty()) continue;
                Menu& m = *table->chain.back();
                m.entries = std::move(m.chain);
                m.chain.clear();
                m.entryCount = static_cast<std::int32_t>(m.entries.size());
            }
        } catch (const std::bad_alloc&) {
            // The record concerned is skipped.
        }
    }
    UIT_desc_CloseFile();
    if (table) {
        table->menus = std::move(table->chain);
        table->chain.clear();
        table->menuCount = static_cast<std::int32_t>(table->menus.size());
        for (auto& m : table->menus) m->chain.clear();
    }
    return table;
}

std::string UIT_menu_Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string UIT_menu_KindName(std::int32_t kind) {
    if (kind >= 0 && kind < 8) return kDescKindNames[kind];
    return std::to_string(kind);
}

std::int32_t UIT_menu_WriteWhole(const char* name, const std::string& text) {
    std::string native;
    if (!name || PF_path_ToNative(name, native) != 0) return -1;
    return PF_file_Replace(native, text) == PF_FILE_OK ? 0 : -1;
}

namespace {

// The command argument of a menu or entry: its command text when it has one,
// else its value, which the reader takes from that argument (an empty text
// reads as the value 0).
std::string CommandArgument(const std::string& command, std::int32_t value) {
    return UIT_menu_Quote(command.empty() && value != 0 ? std::to_string(value) : command);
}

}  // namespace

std::int32_t UIT_desc_WriteMenuFile(const char* name, const MenuTable* table) {
    if (!name || !table) return -1;
    std::ostringstream out;
    out << "/* Menu definition file: the menus of the menu bar and their entries. */\n";
    out << kTableStart << ";\n";
    // Every statement carries all five arguments the reader takes, so that the
    // file reads back to the same menus and entries; a kind is written by its
    // name (its number outside the named kinds).
    for (const auto& m : table->menus) {
        if (!m) continue;
        out << kMenu << ' ' << UIT_menu_Quote(m->title) << ", " << UIT_menu_KindName(m->kind) << ", "
            << CommandArgument(m->command, m->value) << ", " << m->flags << ", " << UIT_menu_Quote(m->second)
            << ";\n";
        for (const auto& e : m->entries) {
            if (!e) continue;
            out << "  " << kEntry << ' ' << UIT_menu_Quote(e->label) << ", " << UIT_menu_KindName(e->kind) << ", "
                << CommandArgument(e->command, e->value) << ", " << e->flags << ", " << UIT_menu_Quote(e->second)
                << ";\n";
        }
        out << kMenuEnd << ";\n";
    }
    out << kTableEnd << ";\n";
    return UIT_menu_WriteWhole(name, out.str());
}

std::int32_t UIT_desc_FreeMenuTable(std::unique_ptr<MenuTable>* table) {
    if (!table) return -1;
    table->reset();
    return 0;
}
