// profile_fuzz.cpp — the profile reader and writer on arbitrary files.
//
// Input: byte 0 gives the number n (0..31) of operation bytes that follow; the
// rest is the INI file. The file is parsed (and must write back byte for byte),
// the operations read, write and delete keys and sections chosen from the
// file's own names and a few fixed ones, the cache is flushed, and the file
// written must parse again, hold every key we wrote with its value and write
// back byte for byte too. The files live in memory (ProfileMemoryFiles): the
// cache runs as it does on disk, without a system call per run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/profile.h"
#include "kernel/profile_doc.h"

namespace {

const std::string kPath = "/fuzz/FUZZ.INI";

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "profile_fuzz: %s\n", what);
        abort();
    }
}

const char* const kNames[] = {"Internal", "application", " ToolBar ", "\x83\x5d", "", "x]y",
                              "k=v", ";c", "AppFil1", "\x83\x41\x42"};
const char* const kValues[] = {"", "1", "-1", "  padded  ", "a;b=c", "\"q\"", "\x83\x5c\x83\x5c",
                               "two\nlines", "C:\\QUORVEL\\QV.EXE"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    size_t nops = data[0] & 31;
    if (1 + nops > size) return 0;
    const uint8_t* ops = data + 1;
    std::string_view text((const char*)data + 1 + nops, size - 1 - nops);

    w16::ProfileDoc doc;
    doc.parse(text);
    check(doc.serialize() == text, "parse and write back differ");

    // Names to aim at: the file's own first (as a caller could pass them: up
    // to a zero byte), then the fixed ones.
    std::vector<std::string> sections, keys;
    auto c_name = [](std::string_view n) { return std::string(n.substr(0, n.find('\0'))); };
    std::vector<std::string_view> found;
    doc.list_sections(&found);
    for (size_t i = 0; i < found.size() && i < 8; ++i) {
        sections.push_back(c_name(found[i]));
        std::vector<std::string_view> k;
        doc.list_keys(found[i], &k);
        for (size_t j = 0; j < k.size() && j < 4; ++j) keys.push_back(c_name(k[j]));
    }
    for (const char* n : kNames) sections.emplace_back(n), keys.emplace_back(n);

    const std::string& path = kPath;
    // A new store each run: nothing of the last input stays behind.
    w16::ProfileMemoryFiles store;
    w16::profile_use_files(&store);
    store.write_atomic(path, std::string(text));

    // folded section -> folded key -> (spelling, value) of what we wrote last
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> wrote;
    char buf[300];
    for (size_t i = 0; i < nops; ++i) {
        uint8_t b = ops[i];
        const std::string& s = sections[(b >> 2) % sections.size()];
        const std::string& k = keys[(b >> 4) % keys.size()];
        const char* v = kValues[(b >> 3) % (sizeof kValues / sizeof *kValues)];
        switch (b & 3) {
        case 0: {
            int n = w16::profile_get_string_host(s.c_str(), (b & 4) ? nullptr : k.c_str(), "d", buf,
                                                 1 + b % (int)sizeof buf, path);
            check(n >= 0 && n < (int)sizeof buf, "read length out of range");
            break;
        }
        case 1:
            if (w16::profile_write_string_host(s.c_str(), k.c_str(), v, path))
                wrote[w16::profile_fold(w16::profile_trim(s))][w16::profile_fold(w16::profile_trim(k))] = {k, v};
            break;
        case 2:
            if (w16::profile_write_string_host(s.c_str(), k.c_str(), nullptr, path))
                wrote[w16::profile_fold(w16::profile_trim(s))].erase(w16::profile_fold(w16::profile_trim(k)));
            break;
        case 3:
            if (w16::profile_write_string_host(s.c_str(), nullptr, nullptr, path))
                wrote.erase(w16::profile_fold(w16::profile_trim(s)));
            break;
        }
    }
    check(w16::profile_flush_all(), "flush failed");

    const std::string* file = store.find(path);
    check(file != nullptr, "saved file missing");
    std::string saved = *file;
    w16::profile_use_files(nullptr);
    doc.parse(saved);
    check(doc.serialize() == saved, "saved file does not write back");
    for (const auto& [section, ks] : wrote)
        for (const auto& [folded, kv] : ks) {
            std::string_view got;
            // The section's spelling is irrelevant: names compare folded.
            check(doc.get(section, kv.first, &got), "written key missing");
            check(got == w16::profile_trim(kv.second), "written value differs");
        }
    return 0;
}
