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

// GlobalAlloc: a block of cbBytes (0 < cbBytes <= 16 MiB); 0 on failure.
HGLOBAL GlobalAlloc(UINT fuFlags, DWORD cbBytes);
// GlobalReAlloc: resizes; growth is zero-filled with GMEM_ZEROINIT. On failure
// returns 0 and the old block stays valid, with its contents and lock count.
HGLOBAL GlobalReAlloc(HGLOBAL hglb, DWORD cbNewSize, UINT fuFlags);
void* GlobalLock(HGLOBAL hglb);
BOOL GlobalUnlock(HGLOBAL hglb);  // TRUE while the block is still locked
HGLOBAL GlobalFree(HGLOBAL hglb); // 0 on success, the handle on failure
DWORD GlobalSize(HGLOBAL hglb);   // 0 for an invalid handle
UINT GlobalFlags(HGLOBAL hglb);   // low byte: lock count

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
BOOL IsDBCSLeadByte(BYTE bTestChar);
LPSTR AnsiNext(LPCSTR lpchCurrentChar);
LPSTR AnsiPrev(LPCSTR lpchStart, LPCSTR lpchCurrentChar);
LPSTR AnsiUpper(LPSTR lpszString);
LPSTR AnsiLower(LPSTR lpszString);
int lstrcmp(LPCSTR lpszString1, LPCSTR lpszString2);
int lstrcmpi(LPCSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcpy(LPSTR lpszString1, LPCSTR lpszString2);
LPSTR lstrcat(LPSTR lpszString1, LPCSTR lpszString2);
int lstrlen(LPCSTR lpszString);

// ---- C runtime (the program's standard-library calls on the DOS view) -----
// crt_fopen opens a DOS path with a C mode ("rb", ...); nullptr when it cannot.
struct CRTFILE;
CRTFILE* crt_fopen(LPCSTR dosPath, LPCSTR mode);
size_t crt_fread(void* buffer, size_t size, size_t count, CRTFILE* file);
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
