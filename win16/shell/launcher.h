// launcher.h — where ShellExecute's starts go: the real host, or a recorder.
//
// ShellExecute decides everything (which program, which words, which
// directory) and hands the result to the launcher as one ShellStart. The
// default launcher starts it on the host (hostproc) and turns the host's
// error into a Windows code. The headless host and the tests install their
// own, which records the start and answers with a scripted code, so that no
// program runs.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "win16/types.h"

namespace w16 {

// What the kind of start was, for records and for the messages of a host.
enum class StartKind { kHostProgram, kWindowsProgram, kDocument, kDesktopEntry };

struct ShellStart {
    StartKind kind = StartKind::kHostProgram;
    std::string dos_file;              // the file as ShellExecute found it (CP932 DOS path)
    std::string program;               // host path that is executed
    std::vector<std::string> argv;     // UTF-8 words, argv[0] first
    std::string directory;             // host working directory
    int show = 1;                      // SW_ state asked for
    std::vector<std::string> environment;  // "NAME=VALUE" the child gets besides ours
};

// The name of the environment variable that carries the show state to the
// child (its SW_ number), where the desktop has nothing better: a program of
// this layer takes it as the nCmdShow of its WinMain.
constexpr const char* kShowStateVariable = "QV_SHOWCMD";

// Value above 32 that ShellExecute returns for a program that runs; there is
// no module of ours that the new program's instance could name.
constexpr UINT kStarted = 33;

// A launcher returns kStarted (or any value above 32) or an error code.
using ShellLauncher = std::function<UINT(const ShellStart&)>;

// Installs a launcher; an empty one puts the real launcher back.
void shell_set_launcher(ShellLauncher launcher);

// The recorder that the headless host and tests install: it keeps every
// start and answers each with the next scripted code (kStarted when none is
// left), so nothing runs.
struct ShellRecorder {
    std::vector<ShellStart> starts;
    std::deque<UINT> answers;
};

// Makes `recorder` the launcher (it must outlive its use); nullptr puts the
// real launcher back.
void shell_record_starts(ShellRecorder* recorder);

// The real launcher: starts on the host, detached.
UINT shell_launch_on_host(const ShellStart& start);

// The Windows code for an errno of a failed start (ENOENT 2, ENOTDIR 3,
// EACCES 5, ENOMEM / E2BIG / EAGAIN 8, ENOEXEC 11, ...).
UINT shell_code_of_errno(int err);

}  // namespace w16
