// commdlg_fixture.h — what the file-open and font dialog tests share: a
// temporary drive D:, a harness whose program opens the dialog, and CP932.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/cp932.h"
#include "../kernel/dos_fixture.h"
#include "harness/harness.h"
#include "harness/harness_controls.h"
#include "harness/harness_dialogs.h"
#include "win16/commdlg.h"
#include "win16/kernel.h"
#include "win16/user.h"

namespace qvtest {

class CommDlgTest : public DosFixture {
protected:
    // Runs body as the program, with the script of h; its result is run's.
    int run(std::function<int()> body) {
        return h.run([body](HINSTANCE, HINSTANCE, LPSTR, int) { return body(); });
    }
    static std::string png_path(const std::string& name) {
        std::filesystem::create_directories(std::string(QV_BINARY_DIR) + "/commdlg_looks");
        return std::string(QV_BINARY_DIR) + "/commdlg_looks/" + name;
    }

    w16::Harness h;
};

}  // namespace qvtest
