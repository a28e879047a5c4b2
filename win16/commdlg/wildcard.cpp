// wildcard.cpp — DOS wildcard matching, double-byte aware and case-insensitive.
#include "commdlg/wildcard.h"

#include <vector>

#include "kernel/cp932.h"

namespace w16 {

namespace {

// The characters of a CP932 text, each one or two bytes; ASCII letters folded to upper case.
std::vector<std::string> chars_of(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t len = cp932_char_len(s, i);
        std::string c = s.substr(i, len);
        if (len == 1 && c[0] >= 'a' && c[0] <= 'z') c[0] = (char)(c[0] - 'a' + 'A');
        out.push_back(c);
        i += len;
    }
    return out;
}

// Iterative glob with one backtrack point: linear in practice, never recursive,
// so a hostile pattern cannot exhaust the stack.
bool glob(const std::vector<std::string>& p, const std::vector<std::string>& n) {
    size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == "?" || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == "*") {
            star = pi++;
            mark = ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == "*") ++pi;
    return pi == p.size();
}

}  // namespace

bool dos_wildcard_match(const std::string& pattern, const std::string& name) {
    std::vector<std::string> p = chars_of(pattern), n = chars_of(name);
    if (glob(p, n)) return true;
    bool has_dot = false;
    for (const std::string& c : n) has_dot = has_dot || c == ".";
    if (has_dot) return false;
    // "NAME.*" and "NAME." also stand for NAME without an extension.
    if (p.size() >= 2 && p[p.size() - 2] == "." && p.back() == "*") {
        p.resize(p.size() - 2);
        return glob(p, n);
    }
    if (!p.empty() && p.back() == ".") {
        p.pop_back();
        return glob(p, n);
    }
    return false;
}

bool dos_wildcard_match_list(const std::string& patterns, const std::string& name) {
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        std::string one = patterns.substr(start, end - start);
        size_t a = one.find_first_not_of(" \t"), b = one.find_last_not_of(" \t");
        if (a != std::string::npos && dos_wildcard_match(one.substr(a, b - a + 1), name)) return true;
        start = end + 1;
    }
    return false;
}

bool dos_has_wildcard(const std::string& text) {
    for (size_t i = 0; i < text.size(); i += cp932_char_len(text, i))
        if (text[i] == '*' || text[i] == '?') return true;
    return false;
}

}  // namespace w16
