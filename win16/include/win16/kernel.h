// win16/kernel.h — the KERNEL module: memory, profile files, the DOS file view,
// modules and libraries, DBCS text, far pointers, and the C-runtime pieces the
// program uses (time formatting, DOS path splitting).
#pragma once

#include <cstddef>
#include <ctime>

#include "win16/types.h"

// ---- Far pointers ---------------------------------------------------------
// A pointer that travels in an LPARAM is a selector:offset pair, as in 16-bit
// Windows. MAKELP_PTR registers the 64 KiB region holding the pointer and
// returns the far pointer; LPTR turns a far pointer back into a flat one.
// 0 maps to nullptr both ways. Regions stay registered for the process's life.
LPARAM MAKELP_PTR(const void* p);
void* LPTR(LPARAM lp);

// ---- Global memory --------------------------------------------------------
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GMEM_DISCARDED 0x4000  // GlobalFlags: a moveable block resized to 0
#define GMEM_LOCKCOUNT 0x00FF  // GlobalFlags: the lock count

// Blocks keep their address for their whole life: the pointer GlobalLock
// gives stays valid across GlobalReAlloc, as a far pointer does on Windows
// 3.1 (the block keeps its selector), until the block is freed or discarded.
// Memory that GMEM_ZEROINIT does not clear holds the byte 0xCC.
//
// GlobalAlloc: a block of cbBytes (at most 16 MiB); 0 on failure. A moveable
// block of 0 bytes is a handle of a discarded block (see GlobalReAlloc).
HGLOBAL GlobalAlloc(UINT fuFlags, DWORD cbBytes);
// GlobalReAlloc: resizes and returns the same handle; growth is zero-filled
// with GMEM_ZEROINIT. On failure returns 0 and the block stays as it was, with
// its contents and lock count. GMEM_MODIFY changes only the flags
// (GMEM_MOVEABLE, GMEM_DISCARDABLE); size 0 with GMEM_MOVEABLE discards an
// unlocked moveable block (its handle stays valid, GlobalLock gives nullptr
// until it is resized again).
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuFlags);
void* GlobalLock(HGLOBAL hglb);   // nullptr for a bad handle or a discarded block
BOOL GlobalUnlock(HGLOBAL hglb);  // TRUE while the block is still locked
// GlobalFree: 0 on success; the handle itself for a bad handle or a block
// that is still locked (which stays allocated).
HGLOBAL GlobalFree(HGLOBAL hglb);
DWORD GlobalSize(HGLOBAL hglb);   // 0 for an invalid handle
UINT GlobalFlags(HGLOBAL hglb);   // lock count, GMEM_DISCARDABLE, GMEM_DISCARDED

// GetFreeSpace: the host's available memory in bytes, capped to 32 bits.
DWORD GetFreeSpace(UINT fuFlags);

// ---- Profile (INI) files --------------------------------------------------
int GetPrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszDefault,
                            LPSTR lpszReturnBuffer, int cbReturnBuffer, LPCSTR lpszFilename);
UINT GetPrivateProfileInt(LPCSTR lpszSection, LPCSTR lpszEntry, int nDefault,
                          LPCSTR lpszFilename);
BOOL WritePrivateProfileString(LPCSTR lpszSection, LPCSTR lpszEntry, LPCSTR lpszString,
                               LPCSTR lpszFilename);

// ---- Modules, libraries, error mode ----------------------------------------
#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOGPFAULTERRORBOX 0x0002
#define SEM_NOOPENFILEERRORBOX 0x8000

int GetModuleFileName(HINSTANCE hinst, LPSTR lpszFilename, int cbFileName);
UINT GetWindowsDirectory(LPSTR lpszSysPath, UINT cbSysPath);
UINT GetSystemDirectory(LPSTR lpszSysPath, UINT cbSysPath);
UINT SetErrorMode(UINT fuErrorMode);
// LoadLibrary: a handle above 32, or an error code below 32 (2: not found).
HINSTANCE LoadLibrary(LPCSTR lpszLibFileName);
FARPROC GetProcAddress(HINSTANCE hinst, LPCSTR lpszProcName);
void FreeLibrary(HINSTANCE hinst);

// ---- DOS files ------------------------------------------------------------
typedef int HFILE;
#define HFILE_ERROR (-1)
#define READ 0
#define WRITE 1
#define READ_WRITE 2

HFILE _lopen(LPCSTR lpszFileName, int fnOpenMode);
HFILE _lcreat(LPCSTR lpszFileName, int fnAttribute);
UINT _lread(HFILE hf, void* lpvBuffer, UINT cbBuffer);
UINT _lwrite(HFILE hf, const void* lpvBuffer, UINT cbBuffer);
LONG _llseek(HFILE hf, LONG lOffset, int nOrigin);
HFILE _lclose(HFILE hf);

// ---- DBCS text (code page 932) ----------------------------------------------
// A lead byte (0x81-0x9F, 0xE0-0xFC) and the byte after it are one character;
// that trail byte may look like a backslash, '|' or a letter and is never
// taken for one.
BOOL IsDBCSLeadByte(BYTE bTestChar);
// AnsiNext: the next character; the terminator itself stays where it is.
LPSTR AnsiNext(LPCSTR lpchCurrentChar);
// AnsiPrev: the character before lpchCurrentChar, found by walking from
// lpchStart; lpchStart itself when there is none.
LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar);
// AnsiUpper/AnsiLower: ASCII letters only, in place; returns the string. A
// value below 0x10000 is one character and comes back converted.
LPSTR AnsiUpper(LPSTR lpszString);
LPSTR AnsiLower(LPSTR lpszString);
// lstrcmp: -1, 0 or 1 in byte order. lstrcmpi: the same with ASCII letters
// compared without case (as lower case); double-byte characters unchanged.
int lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
int lstrlen(LPCSTR lpszString);

// ---- C runtime (the program's standard-library calls on the DOS view) -----
// crt_fopen opens a DOS path with a C mode (r, w or a, then + b t: "rb", "a+");
// nullptr when it cannot. Text mode (the default) reads CR LF as LF and stops at
// Ctrl-Z, and writes LF as CR LF, as the Microsoft C runtime does.
struct CRTFILE;
CRTFILE* crt_fopen(LPCSTR dosPath, LPCSTR mode);
size_t crt_fread(void* buffer, size_t size, size_t count, CRTFILE* file);
size_t crt_fwrite(const void* buffer, size_t size, size_t count, CRTFILE* file);
int crt_fclose(CRTFILE* file);

// crt_time: seconds since 1970 from the layer's clock (virtual under the
// headless host). crt_localtime: the local broken-down time, in a static buffer.
time_t crt_time(time_t* t);
struct tm* crt_localtime(const time_t* t);
// crt_strftime: strftime in the C locale (English day and month names) for
// every conversion of ISO C; an unknown conversion is copied as it stands.
size_t crt_strftime(char* s, size_t max, const char* format, const struct tm* tm);

// DOS path pieces, as the Microsoft C runtime splits them.
#define CRT_MAX_DRIVE 3
#define CRT_MAX_DIR 80
#define CRT_MAX_FNAME 80
#define CRT_MAX_EXT 80
#define CRT_MAX_PATH 80
// Each output may be nullptr; outputs are cut to the sizes above.
void crt_splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void crt_makepath(char* path, const char* drive, const char* dir, const char* fname,
                  const char* ext);
// crt_fullpath: the absolute DOS path of relPath against the current drive and
// directory; nullptr when it does not fit into maxLength bytes.
char* crt_fullpath(char* absPath, const char* relPath, size_t maxLength);
// Current drive (1 = A) and directory of the DOS view.
int crt_getdrive(void);
int crt_chdrive(int drive);
char* crt_getcwd(char* buffer, int maxlen);
int crt_chdir(const char* dosPath);

// ---- Resources ------------------------------------------------------------
// The program's own resources (dialogs, icons, bitmaps, texts), compiled into
// the program. A type or a name is a text (compared without regard to case),
// "#n" for the number n, or a number made with MAKEINTRESOURCE. Every
// instance handle names the program's resources. A loaded resource's handle
// is not a global memory block: use it with LockResource and FreeResource.
typedef HANDLE HRSRC;

#define MAKEINTRESOURCE(i) ((LPCSTR)(uintptr_t)(WORD)(i))
#define IS_INTRESOURCE(p) ((((uintptr_t)(p)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)

// FindResource: the resource's handle, 0 when there is none.
HRSRC FindResource(HINSTANCE hinst, LPCSTR lpszName, LPCSTR lpszType);
// LoadResource: a handle for LockResource, 0 for a bad resource handle.
HGLOBAL LoadResource(HINSTANCE hinst, HRSRC hrsrc);
// LockResource: the resource's bytes (read-only), nullptr for a bad handle.
void* LockResource(HGLOBAL hglb);
DWORD SizeofResource(HINSTANCE hinst, HRSRC hrsrc);  // 0 for a bad handle
BOOL FreeResource(HGLOBAL hglb);  // FALSE when freed, TRUE for a bad handle
// LoadString: copies string idResource (CP932) into the buffer, cut to
// cbBuffer - 1 bytes before a character that would not fit whole, and
// terminates it. Returns the bytes copied; 0 (and an empty buffer) when the
// program has no such string.
int LoadString(HINSTANCE hinst, UINT idResource, LPSTR lpszBuffer, int cbBuffer);
