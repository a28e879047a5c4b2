// posix_host.cpp — the hosts' shared base (PosixHost: the real clocks) and the
// machine-only host that stands in before a backend is installed.
//
// The machine-only host implements the machine's doors and the clock and no
// display: it reports no screen, no events and no clipboard, and USER, told
// by has_display, never asks it to show anything.
#include "host/posix/posix_host.h"

#include <chrono>

namespace w16 {

int64_t PosixHost::real_tick_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t PosixHost::wall_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

class MachineOnlyHost final : public PosixHost {
public:
    bool has_display() override { return false; }
    bool poll_event(HostEvent*) override { return false; }
    bool wait_event(int64_t, HostEvent*) override { return false; }
    void screen_size(int*, int*) override {}
    HostSurfaceId surface_create(const HostSurfaceInfo&) override { return 0; }
    void surface_destroy(HostSurfaceId) override {}
    void surface_move(HostSurfaceId, const RECT&) override {}
    void surface_show(HostSurfaceId, HostShow) override {}
    void surface_set_topmost(HostSurfaceId, bool) override {}
    void surface_set_title(HostSurfaceId, const std::string&) override {}
    void surface_restack(const std::vector<HostSurfaceId>&) override {}
    void present(HostSurfaceId, const Surface&, const RECT&) override {}
    void frame() override {}
    bool clipboard_set_text(const std::string&) override { return false; }
    bool clipboard_get_text(std::string*) override { return false; }
};

}  // namespace

Host* host_machine_only() {
    static MachineOnlyHost machine;
    return &machine;
}

}  // namespace w16
