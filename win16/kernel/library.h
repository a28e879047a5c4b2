// library.h — the registry of built-in modules behind LoadLibrary.
//
// The layer loads no foreign code: every library a program can load is a
// built-in module, registered here by the part of the layer that provides it
// (CTL3D registers "CTL3DV2.DLL" and "CTL3D.DLL"). LoadLibrary finds a module
// by its file name, GetProcAddress its entry points by name or by ordinal.
// Withheld modules (QV_WITHHOLD_LIBS=ctl3dv2.dll,ctl3d.dll) answer as if they
// were not installed, so both paths of a program can be tried.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace w16 {

// One exported entry point. Its ordinal is its 1-based place in the table.
struct BuiltinProc {
    const char* name;
    FARPROC proc;
};

// Registers (or replaces) the module `name` ("CTL3DV2.DLL"; a name without a
// dot gets ".DLL") with `count` entry points; the table is copied. Its file
// is shown in C:\WINDOWS\SYSTEM. False for an empty or overlong name, a bad
// table, or when the registry is full; nothing changes then. A module that is
// loaded keeps its handle and count when it is replaced.
bool library_register_builtin(const char* name, const BuiltinProc* procs, int count);

// Withholds the modules of a comma-separated list ("ctl3dv2.dll,ctl3d"; case
// and ".DLL" as for LoadLibrary); nullptr goes back to $QV_WITHHOLD_LIBS, ""
// withholds none. Loaded modules stay loaded.
void library_withhold(const char* csv);

// The registered module names, in registration order.
std::vector<std::string> library_builtin_names();

// How often the module is loaded now (0 when it is not, -1 when unknown).
int library_ref_count(const char* name);

// The DOS path of a loaded module's file (C:\WINDOWS\SYSTEM\NAME.DLL); false
// when hinst is no loaded module.
bool library_file_name(HINSTANCE hinst, std::string* dosPath);

}  // namespace w16
