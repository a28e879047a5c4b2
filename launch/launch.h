// launch.h — starting programs and documents through the shell, and the small
// text and file-name routines that build a launch request.
//
// Texts are CP932 byte strings and every routine steps over double-byte
// characters: a trail byte that looks like a backslash or a blank is never
// taken for one. Files, paths and commands live in 80-byte buffers.
#pragma once

#include "win16/types.h"

// The size of every file, path and command buffer here (79 bytes and the end).
#define LAUNCH_PATH_MAX 80

// LaunchFile: hands the request to ShellExecute (lpszParams may be null: no
// parameters). TRUE when the shell started it; otherwise a message box owned
// by hwndOwner, captioned as the start, tells why by the shell's return code
// (a code without a text of its own gets a box with no text), and FALSE.
BOOL LaunchFile(HWND hwndOwner, LPCSTR lpszVerb, LPCSTR lpszFile, LPCSTR lpszParams,
                LPCSTR lpszDir, int nShow);

// LaunchOpen: LaunchFile with the verb "open", passing lpszParams only when
// IsProgramFile says lpszFile takes them (a document opens without).
BOOL LaunchOpen(HWND hwndOwner, LPCSTR lpszFile, LPCSTR lpszParams, LPCSTR lpszDir, int nShow);

// IsProgramFile: TRUE when parameters are to be passed to lpszFile: its
// extension is .exe, .com, .bat or .pif (any case), or it has none and no
// such file can be opened (the shell may find a program of that name along
// the search path). FALSE for a document: another extension, or an existing
// file without one.
BOOL IsProgramFile(LPCSTR lpszFile);

// MatchesDropExtensions: TRUE when a dropped file named lpszName is accepted
// by the extension list lpszList: patterns of at most three characters cut at
// every ';' and '.', compared with the name's extension (at most its first
// three characters) without regard to ASCII case. '*' matches the rest,
// whatever it is (no extension too); '?' matches any one character. An empty
// list accepts every file; a longer pattern never matches.
BOOL MatchesDropExtensions(LPCSTR lpszName, LPCSTR lpszList);

// SplitCommandLine: the first blank-separated word of lpszText (leading
// spaces and tabs skipped) into lpszProgram, the rest after the blanks that
// follow it, unchanged, into lpszParams; both are 80-byte buffers and each
// part is cut to 79 bytes. There is no quoting. TRUE when the program part
// is not empty.
BOOL SplitCommandLine(LPCSTR lpszText, LPSTR lpszProgram, LPSTR lpszParams);

// TrimTrailingBlanks: removes, in place, every trailing space, tab, carriage
// return, line feed and full-width space (0x81 0x40). Returns lpsz.
LPSTR TrimTrailingBlanks(LPSTR lpsz);

// StripTrailingBackslash: removes, in place, a final backslash unless it
// follows a colon (a drive root such as C:\ keeps it). "\" becomes empty.
// Returns lpszPath.
LPSTR StripTrailingBackslash(LPSTR lpszPath);

// NearestExistingDirectory: the deepest existing directory on the way to
// lpszPath, without a final backslash; the drive root (C:\) when none above
// the file exists. A path without a drive gets the current drive in front;
// a bare name (neither a drive nor a backslash) gives the empty text. A
// drive-relative path (C:TOOLS\X.EXE) is tried as it stands and ends at the
// drive root when nothing of it exists. The result lives in one buffer that
// the next call overwrites.
LPSTR NearestExistingDirectory(LPCSTR lpszPath);

// FindAssociatedProgram: the program the shell would start for lpszFile,
// looked for first in its nearest existing directory, into lpszResult (80
// bytes). TRUE when the shell named one; FALSE leaves lpszResult empty.
BOOL FindAssociatedProgram(LPCSTR lpszFile, LPSTR lpszResult);
