// host.cpp — which host is in use (see host.h).
#include "host/host.h"

namespace w16 {

static Host* g_host = nullptr;

Host* host() { return g_host ? g_host : host_machine_only(); }
void host_install(Host* h) { g_host = h; }

}  // namespace w16
