// temp_dir.h — a fresh folder under /tmp for a test, removed with all it holds.
//
// make() creates /tmp/<prefix>.XXXXXX; remove() (and the destructor) deletes
// it again, folders a test made read-only included. One folder at a time: a
// second make() removes the first.
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace qvtest {

class TempDir {
public:
    TempDir() = default;
    // A folder made at once; path() is empty when it could not be made.
    explicit TempDir(const std::string& prefix) { make(prefix); }
    ~TempDir() { remove(); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // True when the folder was made.
    bool make(const std::string& prefix) {
        remove();
        std::string tmpl = "/tmp/" + prefix + ".XXXXXX";
        if (mkdtemp(tmpl.data())) path_ = tmpl;
        return !path_.empty();
    }

    void remove() {
        if (path_.empty()) return;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
        }
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace qvtest
