// win16/shell.h — the SHELL module: starting programs and documents, the
// program that opens a file, icons from files, and files dropped on windows.
//
// Declared from the documented Windows 3.1 interface of SHELL.DLL. Texts and
// paths are CP932 DOS paths, as everywhere in the layer's API.
#pragma once

#include "win16/types.h"

// ---- Results of ShellExecute and FindExecutable ---------------------------
// Above 32: success. Below 32: why it failed. The codes 0..21 are the ones
// the Windows loader gives (2 file not found, 3 path not found, 5 access
// denied, 8 out of memory, 11 not a valid program); the SE_ERR_ codes are the
// shell's own.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31

// ShellExecute: opens lpszFile (a program, a document or a desktop entry,
// as a DOS path or a bare name) with the verb lpszOp ("open", or null for
// "open"; no other verb is known: 31). A program gets lpszParams, split
// into words as a Windows command line is split; a document ignores them.
// lpszDir is the working directory (null or "" for the current one).
// fsShowCmd is the SW_ state of the new program's first window. Returns a
// value above 32 when the program runs, else an error code (see above).
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpszOp, LPCSTR lpszFile, LPCSTR lpszParams,
                       LPCSTR lpszDir, int fsShowCmd);

// FindExecutable: the program that ShellExecute would start for lpszFile
// (itself for a program or a desktop entry, the associated program for a
// document), as a DOS path copied into lpszResult, which must hold 80 bytes
// (MAX_PATH_DOS); the path is cut to fit. lpszDir is where a relative name
// is looked for first. Above 32 on success; 2, 3 or 31 (no association) on
// failure, and then lpszResult is empty.
HINSTANCE FindExecutable(LPCSTR lpszFile, LPCSTR lpszDir, LPSTR lpszResult);

// ExtractIcon: icon number nIconIndex of a file (.ico, a PE or NE program
// or library, this program's own file, a PNG or XPM image, a host program or
// desktop entry through the icon theme), as a new 32 x 32 icon that the
// caller destroys with DestroyIcon. nIconIndex 0xFFFF (-1) gives the number
// of icons instead (0 for a file without any). The result is 1 when the
// file is not one with icons (or cannot be read), 0 for an index beyond the
// count or when no icon can be made.
HICON ExtractIcon(HINSTANCE hinst, LPCSTR lpszExeFileName, UINT nIconIndex);

// ---- Dropped files ----------------------------------------------------------
// DragAcceptFiles: whether the window takes files dropped on it (its
// WM_DROPFILES carries an HDROP in wParam).
void DragAcceptFiles(HWND hwnd, BOOL fAccept);
// DragQueryFile: with iFile 0xFFFF the number of dropped files; otherwise
// copies file iFile's DOS path into lpszFile (cut to cb - 1 bytes, never
// inside a double-byte character, always terminated) and returns the bytes
// copied. With lpszFile null it returns the path's whole length (without
// the terminator). 0 for a bad handle or an index beyond the count.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb);
// DragQueryPoint: the drop point in the window's client coordinates; TRUE
// when the drop happened in the client area.
BOOL DragQueryPoint(HDROP hDrop, POINT* lppt);
// DragFinish: releases the drop's memory; the handle is invalid afterwards.
void DragFinish(HDROP hDrop);
