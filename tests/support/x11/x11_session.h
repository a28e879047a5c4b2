// x11_session.h — the fixture of the X11 host tests: a private Xvfb (openbox
// on it on request), the X11 host connected to it, a probe looking at it as
// desktop tools do, and drive C: on a temporary folder the whole program shares.
// GoogleTest first: Xlib's macros (None, Bool, Status) would break its names.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <initializer_list>
#include <memory>

#include "host/x11/x11_host.h"
#include "support/temp_dir.h"
#include "support/x11/x11_env.h"

namespace x11test {

class X11Session : public ::testing::Test {
protected:
    // Starts the server on a cx x cy screen, the window manager with with_wm,
    // then the host (without shared memory unless shm) and the probe. Skips
    // the test when Xvfb, openbox (with_wm) or one of `also` is missing.
    // Callers go on only when neither IsSkipped() nor HasFatalFailure().
    void start(int cx, int cy, bool with_wm, bool shm = true,
               std::initializer_list<const char*> also = {}) {
        if (!have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        if (with_wm && !have_program("openbox")) GTEST_SKIP() << "openbox is not installed";
        for (const char* p : also)
            if (!have_program(p)) GTEST_SKIP() << p << " is not installed";
        static qvtest::TempDir drive_c("qv-x11-drive");
        ASSERT_FALSE(drive_c.path().empty());
        setenv("QV_DRIVE_C", drive_c.path().c_str(), 1);
        if (shm) {
            unsetenv("QV_X11_NO_SHM");
        } else {
            setenv("QV_X11_NO_SHM", "1", 1);
        }
        ASSERT_TRUE(server.start(cx, cy, with_wm));
        host = std::make_unique<w16::X11Host>();
        ASSERT_TRUE(host->init(server.display().c_str()));
        probe = std::make_unique<Probe>(server.display());
        ASSERT_NE(probe->dpy(), nullptr);
    }

    void TearDown() override {
        probe.reset();
        host.reset();
        server.stop();
        unsetenv("QV_X11_NO_SHM");
    }

    XServer server;
    std::unique_ptr<w16::X11Host> host;
    std::unique_ptr<Probe> probe;
};

}  // namespace x11test
