// module.h — the program's own module inside the layer.
#pragma once

#include <string>

namespace w16 {

// Remembers the program file as it was started: argv0 with a '/' is taken
// against the working directory, a bare name is searched along $PATH, as the
// shell found it. Links are not followed, so a link or copy of the program
// under another name keeps that name (and with it its own INI and help file).
// The entry's main() calls this first. Without a call the kernel's name for
// the running program is used. GetModuleFileName gives that file in the DOS
// view, or 0 (and "") when a name on its path has no DOS form.
void module_set_program(const char* argv0);

// The program file's host path (absolute, as above).
std::string module_program_host_path();

}  // namespace w16
