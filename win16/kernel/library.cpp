// library.cpp — built-in modules: LoadLibrary, GetProcAddress, FreeLibrary.
//
// Modules are known by their file name in upper case ("CTL3DV2.DLL"), as
// 16-bit Windows knows a loaded module by its name whatever directory it came
// from: "ctl3dv2", "C:\WINDOWS\SYSTEM\Ctl3dv2.dll" and "CTL3DV2.DLL" are the
// same module. Each module has a fixed handle above 32 for the process's life;
// the handle is valid for GetProcAddress only while the module is loaded.
#include "kernel/library.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kernel/cp932.h"
#include "kernel/dosview.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kMaxModules = 32;
constexpr int kMaxProcs = 1024;
constexpr HINSTANCE kFirstHandle = 0x7F00;  // far from other handle ranges
constexpr UINT kErrFileNotFound = 2;

struct Proc {
    std::string name;
    FARPROC proc;
};

struct Module {
    std::string name;
    std::vector<Proc> procs;
    int refs = 0;
};

struct Registry {
    std::vector<Module> modules;  // index i has handle kFirstHandle + i
    std::vector<std::string> withheld;
    bool withheld_read = false;
};

// Built at first use, so modules may register from static constructors.
Registry& registry() {
    static Registry r;
    return r;
}

// The module name a file name means: its last part, ASCII letters in upper
// case (never a trail byte), ".DLL" added when it has no extension. "" when
// nothing is left or it is too long.
std::string module_name(const char* file) {
    if (!file) return "";
    const char* start = file;
    for (const char* p = file; *p; p = cp932_next(p))
        if (*p == '\\' || *p == '/' || *p == ':') start = p + 1;
    std::string name;
    bool dot = false;
    for (const char* p = start; *p; ++p) {
        if (cp932_char_len(p) == 2) {
            name += *p++;
            name += *p;
            continue;
        }
        char c = *p;
        if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
        if (c == '.') dot = true;
        name += c;
    }
    if (name.empty() || name == "." || name == "..") return "";
    if (!dot) name += ".DLL";
    return name.size() <= kDosNameMax ? name : "";
}

std::vector<std::string> parse_list(const char* csv) {
    std::vector<std::string> names;
    std::string item;
    for (const char* p = csv;; ++p) {
        if (*p == ',' || *p == ';' || *p == '\0') {
            size_t a = item.find_first_not_of(" \t"), b = item.find_last_not_of(" \t");
            if (a != std::string::npos) {
                std::string name = module_name(item.substr(a, b - a + 1).c_str());
                if (!name.empty()) names.push_back(name);
            }
            item.clear();
            if (*p == '\0') break;
        } else {
            item += *p;
        }
    }
    return names;
}

bool is_withheld(const std::string& name) {
    Registry& r = registry();
    if (!r.withheld_read) {
        const char* env = std::getenv("QV_WITHHOLD_LIBS");
        r.withheld = parse_list(env ? env : "");
        r.withheld_read = true;
    }
    for (const std::string& w : r.withheld)
        if (w == name) return true;
    return false;
}

Module* find_module(const std::string& name) {
    for (Module& m : registry().modules)
        if (m.name == name) return &m;
    return nullptr;
}

// The loaded module of a handle, or nullptr.
Module* loaded_module(HINSTANCE hinst) {
    std::vector<Module>& mods = registry().modules;
    if (hinst < kFirstHandle || hinst - kFirstHandle >= (int)mods.size()) return nullptr;
    Module& m = mods[hinst - kFirstHandle];
    return m.refs > 0 ? &m : nullptr;
}

}  // namespace

bool library_register_builtin(const char* name, const BuiltinProc* procs, int count) {
    std::string modName = module_name(name);
    if (modName.empty() || count < 0 || count > kMaxProcs || (count > 0 && !procs)) return false;
    std::vector<Proc> table;
    for (int i = 0; i < count; ++i) table.push_back({procs[i].name ? procs[i].name : "", procs[i].proc});
    Registry& r = registry();
    Module* m = find_module(modName);
    if (!m) {
        if ((int)r.modules.size() >= kMaxModules) return false;
        r.modules.push_back(Module{modName, {}, 0});
        m = &r.modules.back();
    }
    m->procs = std::move(table);
    dos_publish_system_file(modName.c_str());
    return true;
}

void library_withhold(const char* csv) {
    Registry& r = registry();
    r.withheld_read = csv != nullptr;
    if (csv) r.withheld = parse_list(csv);
}

std::vector<std::string> library_builtin_names() {
    std::vector<std::string> names;
    for (const Module& m : registry().modules) names.push_back(m.name);
    return names;
}

int library_ref_count(const char* name) {
    Module* m = find_module(module_name(name));
    return m ? m->refs : -1;
}

bool library_file_name(HINSTANCE hinst, std::string* dosPath) {
    Module* m = loaded_module(hinst);
    if (!m) return false;
    *dosPath = "C:\\WINDOWS\\SYSTEM\\" + m->name;
    return true;
}

}  // namespace w16

using namespace w16;

HINSTANCE LoadLibrary(LPCSTR lpszLibFileName) {
    std::string name = module_name(lpszLibFileName);
    Module* m = name.empty() ? nullptr : find_module(name);
    if (!m || is_withheld(name)) return kErrFileNotFound;
    ++m->refs;
    return (HINSTANCE)(kFirstHandle + (m - registry().modules.data()));
}

FARPROC GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName) {
    Module* m = loaded_module(hinst);
    if (!m || !lpszProcName) return nullptr;
    // A "name" whose value fits a word is an ordinal (MAKEINTRESOURCE style);
    // it must not be read as text.
    uintptr_t value = (uintptr_t)lpszProcName;
    if (value <= 0xFFFF) {
        WORD ordinal = LOWORD(value);
        if (ordinal == 0 || ordinal > m->procs.size()) return nullptr;
        return m->procs[ordinal - 1].proc;
    }
    for (const Proc& p : m->procs)
        if (!p.name.empty() && p.name == lpszProcName) return p.proc;
    return nullptr;
}

void FreeLibrary(HINSTANCE hinst) {
    if (Module* m = loaded_module(hinst)) --m->refs;
}
