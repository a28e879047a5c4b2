// dosfile.cpp — DOS file handles (_lopen and friends) and C-runtime streams
// (crt_fopen, crt_fread, crt_fwrite, crt_fclose) on the DOS view.
//
// Handles are small numbers from a fixed table, starting at 5 (0..4 are DOS's
// standard devices). The NUL device opens in every existing directory: it
// reads as an empty file and swallows writes. A file of a read-only directory
// is changed through its copy in the per-user store (dosview.h). Before any
// file is opened, a profile cache holding it writes it out, so every reader
// sees the program's last profile writes.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/host.h"
#include "kernel/dosview.h"
#include "kernel/profile.h"
#include "win16/kernel.h"

namespace w16 {

namespace {

constexpr int kMaxFiles = 32;
constexpr HFILE kFirstHandle = 5;
constexpr int kMaxStreams = 20;
constexpr size_t kStreamBuffer = 512;
constexpr UINT kIoError = (UINT)HFILE_ERROR;  // 0xFFFF, as Windows returns it
constexpr unsigned char kCtrlZ = 0x1A;        // end of a text file

struct OpenFile {
    bool used = false;
    bool nul = false;
    bool can_read = false;
    bool can_write = false;
    int fd = -1;
};

OpenFile g_files[kMaxFiles];

// How a DOS file is to be opened.
enum class How {
    Existing,  // must exist; read, or changed in place
    Create,    // created or cut to 0 bytes
    Append     // changed in place when it exists, else created
};

OpenFile* file_of(HFILE hf) {
    if (hf < kFirstHandle || hf >= kFirstHandle + kMaxFiles) return nullptr;
    OpenFile* f = &g_files[hf - kFirstHandle];
    return f->used ? f : nullptr;
}

HFILE take_slot(const OpenFile& file) {
    for (int i = 0; i < kMaxFiles; ++i) {
        if (g_files[i].used) continue;
        g_files[i] = file;
        g_files[i].used = true;
        return kFirstHandle + i;
    }
    return HFILE_ERROR;
}

// The host file to open for a DOS path; false when there is none.
bool target_of(const char* dosPath, bool write, How how, std::string* host) {
    if (!write) return dos_resolve_read(dosPath, host) && w16::host()->files().stat(*host).exists;
    if (how == How::Create) return dos_resolve_write(dosPath, host);
    if (dos_resolve_update(dosPath, host)) return true;
    std::string probe;
    if (how == How::Existing || !dos_resolve_read(dosPath, &probe) || w16::host()->files().stat(probe).exists)
        return false;
    return dos_resolve_write(dosPath, host);
}

HFILE open_dos(const char* dosPath, bool read, bool write, How how) {
    DosTarget t;
    if (!dos_locate(dosPath, &t)) return HFILE_ERROR;
    OpenFile file;
    file.can_read = read;
    file.can_write = write;
    if (t.nul) {
        if (!t.dir_exists) return HFILE_ERROR;
        file.nul = true;
        return take_slot(file);
    }
    // The cached profile text goes out first: to the file we read, and to a
    // stored copy that the update below may read instead.
    std::string seen, host;
    if (dos_resolve_read(dosPath, &seen)) profile_flush_file(seen);
    if (!target_of(dosPath, write, how, &host)) return HFILE_ERROR;
    if (host != seen) profile_flush_file(host);
    if (w16::host()->files().stat(host).is_dir) return HFILE_ERROR;  // DOS cannot open a directory
    file.fd = w16::host()->files().open(host, write, how == How::Create || !w16::host()->files().stat(host).exists);
    if (file.fd < 0) return HFILE_ERROR;
    HFILE hf = take_slot(file);
    if (hf == HFILE_ERROR) w16::host()->files().close(file.fd);
    return hf;
}

long file_read(OpenFile* f, void* buffer, unsigned long count) {
    if (!f->can_read) return -1;
    if (f->nul || count == 0) return 0;
    return w16::host()->files().read(f->fd, buffer, count);
}

long file_write(OpenFile* f, const void* buffer, unsigned long count) {
    if (!f->can_write) return -1;
    if (f->nul) return (long)count;
    return w16::host()->files().write(f->fd, buffer, count);
}

}  // namespace

}  // namespace w16

using namespace w16;

HFILE _lopen(LPCSTR lpszFileName, int fnOpenMode) {
    int access = fnOpenMode & 3;  // the sharing bits above have no host meaning
    if (access == 3) return HFILE_ERROR;
    return open_dos(lpszFileName, access != WRITE, access != READ, How::Existing);
}

// The attribute (read-only, hidden, system) is not kept: the host has no
// hidden or system files, and a read-only new file would surprise the user.
HFILE _lcreat(LPCSTR lpszFileName, int fnAttribute) {
    return open_dos(lpszFileName, true, true, How::Create);
}

UINT _lread(HFILE hf, void* lpvBuffer, UINT cbBuffer) {
    OpenFile* f = file_of(hf);
    if (!f || (!lpvBuffer && cbBuffer)) return kIoError;
    long n = file_read(f, lpvBuffer, cbBuffer);
    return n < 0 ? kIoError : (UINT)n;
}

// As in DOS, writing 0 bytes cuts the file at the current position.
UINT _lwrite(HFILE hf, const void* lpvBuffer, UINT cbBuffer) {
    OpenFile* f = file_of(hf);
    if (!f || (!lpvBuffer && cbBuffer) || !f->can_write) return kIoError;
    if (cbBuffer == 0) {
        if (f->nul) return 0;
        long long here = w16::host()->files().seek(f->fd, 0, 1);
        return here >= 0 && w16::host()->files().truncate(f->fd, here) ? 0 : kIoError;
    }
    long n = file_write(f, lpvBuffer, cbBuffer);
    return n < 0 ? kIoError : (UINT)n;
}

LONG _llseek(HFILE hf, LONG lOffset, int nOrigin) {
    OpenFile* f = file_of(hf);
    if (!f || nOrigin < 0 || nOrigin > 2) return HFILE_ERROR;
    if (f->nul) return 0;
    long long at = w16::host()->files().seek(f->fd, lOffset, nOrigin);
    return at < 0 || at > 0x7FFFFFFF ? HFILE_ERROR : (LONG)at;
}

HFILE _lclose(HFILE hf) {
    OpenFile* f = file_of(hf);
    if (!f) return HFILE_ERROR;
    int rc = f->nul ? 0 : w16::host()->files().close(f->fd);
    *f = OpenFile();
    return rc == 0 ? 0 : HFILE_ERROR;
}

// ---- C-runtime streams --------------------------------------------------------

struct CRTFILE {
    bool used = false;
    HFILE hf = HFILE_ERROR;
    bool text = false;    // CR LF <-> LF, Ctrl-Z ends the file
    bool append = false;  // every write goes to the end
    bool eof = false;
    bool error = false;
    unsigned char buf[kStreamBuffer];
    size_t pos = 0, len = 0;  // unread bytes are buf[pos..len)
};

static CRTFILE g_streams[kMaxStreams];

// A C mode: r, w or a, then any of + b t once each ("rb", "w+t", "a+").
struct StreamMode {
    bool read, write, append, text;
    How how;
};

static bool parse_mode(const char* mode, StreamMode* out) {
    if (!mode) return false;
    StreamMode m{};
    switch (mode[0]) {
    case 'r': m = {true, false, false, true, How::Existing}; break;
    case 'w': m = {false, true, false, true, How::Create}; break;
    case 'a': m = {false, true, true, true, How::Append}; break;
    default: return false;
    }
    bool plus = false, kind = false;
    for (const char* p = mode + 1; *p; ++p) {
        if (*p == '+' && !plus) plus = m.read = m.write = true;
        else if ((*p == 'b' || *p == 't') && !kind) kind = true, m.text = *p == 't';
        else return false;
    }
    *out = m;
    return true;
}

CRTFILE* crt_fopen(LPCSTR dosPath, LPCSTR mode) {
    StreamMode m;
    if (!parse_mode(mode, &m)) return nullptr;
    CRTFILE* s = std::find_if(g_streams, g_streams + kMaxStreams,
                              [](const CRTFILE& c) { return !c.used; });
    if (s == g_streams + kMaxStreams) return nullptr;
    HFILE hf = open_dos(dosPath, m.read, m.write, m.how);
    if (hf == HFILE_ERROR) return nullptr;
    *s = CRTFILE();
    s->used = true;
    s->hf = hf;
    s->text = m.text;
    s->append = m.append;
    return s;
}

static bool stream_ok(CRTFILE* s) {
    return s && s >= g_streams && s < g_streams + kMaxStreams && s->used;
}

// Refills the buffer when it is empty; false at the end or on an error.
static bool fill(CRTFILE* s) {
    if (s->pos < s->len) return true;
    if (s->eof || s->error) return false;
    long n = file_read(file_of(s->hf), s->buf, sizeof s->buf);
    s->pos = 0;
    s->len = n > 0 ? (size_t)n : 0;
    if (n < 0) s->error = true;
    if (n == 0) s->eof = true;
    return n > 0;
}

// Next character of a text stream, CR LF read as LF; -1 at the end.
static int text_get(CRTFILE* s) {
    if (!fill(s)) return -1;
    unsigned char c = s->buf[s->pos++];
    if (c == kCtrlZ) {
        s->eof = true;
        s->pos = s->len = 0;
        return -1;
    }
    if (c == '\r' && fill(s) && s->buf[s->pos] == '\n') {
        ++s->pos;
        return '\n';
    }
    return c;
}

size_t crt_fread(void* buffer, size_t size, size_t count, CRTFILE* file) {
    if (!stream_ok(file) || !buffer || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    unsigned char* out = (unsigned char*)buffer;
    size_t want = size * count, got = 0;
    while (got < want) {
        if (file->text) {
            int c = text_get(file);
            if (c < 0) break;
            out[got++] = (unsigned char)c;
            continue;
        }
        if (!fill(file)) break;
        size_t n = std::min(want - got, file->len - file->pos);
        std::memcpy(out + got, file->buf + file->pos, n);
        file->pos += n;
        got += n;
    }
    return got / size;
}

// Writes raw bytes; false on a failure.
static bool put_raw(CRTFILE* s, const unsigned char* p, size_t n) {
    OpenFile* f = file_of(s->hf);
    while (n > 0) {
        unsigned long chunk = (unsigned long)std::min<size_t>(n, 1 << 20);
        long w = file_write(f, p, chunk);
        if (w <= 0) return false;
        p += w;
        n -= (size_t)w;
    }
    return true;
}

size_t crt_fwrite(const void* buffer, size_t size, size_t count, CRTFILE* file) {
    if (!stream_ok(file) || !buffer || size == 0 || count == 0) return 0;
    if (count > SIZE_MAX / size) return 0;
    OpenFile* f = file_of(file->hf);
    // Bytes read ahead are given back, so the write lands where reading stood.
    if (file->pos < file->len && !f->nul)
        w16::host()->files().seek(f->fd, -(long long)(file->len - file->pos), 1);
    file->pos = file->len = 0;
    file->eof = false;
    if (file->append && !f->nul) w16::host()->files().seek(f->fd, 0, 2);
    const unsigned char* in = (const unsigned char*)buffer;
    size_t total = size * count, done = 0;
    if (!file->text) {
        if (put_raw(file, in, total)) return count;
        file->error = true;
        return 0;
    }
    unsigned char chunk[2 * kStreamBuffer];
    while (done < total) {
        size_t n = 0, start = done;
        while (done < total && n + 2 <= sizeof chunk) {
            if (in[done] == '\n') chunk[n++] = '\r';
            chunk[n++] = in[done++];
        }
        if (!put_raw(file, chunk, n)) {
            file->error = true;
            return start / size;
        }
    }
    return count;
}

int crt_fclose(CRTFILE* file) {
    if (!stream_ok(file)) return -1;
    HFILE rc = _lclose(file->hf);
    *file = CRTFILE();
    return rc == 0 ? 0 : -1;
}
