// host.cpp — which host is in use (host(), host_install; see host.h).
//
// Implements only the choice: the installed backend, else the machine-only
// host. The hosts themselves live in host/posix, host/headless and host/x11.
#include "host/host.h"

namespace w16 {

static Host* g_host = nullptr;

Host* host() { return g_host ? g_host : host_machine_only(); }
void host_install(Host* h) { g_host = h; }

}  // namespace w16
