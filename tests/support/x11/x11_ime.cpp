// x11_ime.cpp — uim's XIM server with Anthy for the input-method tests (see x11_ime.h).
#include "support/x11/x11_ime.h"

#include <X11/Xlib.h>
#include <locale.h>

namespace x11test {

namespace {

constexpr const char* kServer = "uim-xim";
constexpr const char* kEngine = "--engine=anthy-utf8";
// The selection an XIM server named "uim" owns while it serves.
constexpr const char* kSelection = "@server=uim";
// The failure text in start() spells this limit out as "10 s", so change both together.
constexpr int kStartMs = 10000;

bool have_locale(const char* name) {
    // newlocale only loads the locale to see whether it exists; the process's own locale stays as
    // it was.
    locale_t l = newlocale(LC_CTYPE_MASK, name, (locale_t)0);
    if (l) freelocale(l);
    return l != (locale_t)0;
}

}  // namespace

std::string InputMethod::unavailable() {
    if (!have_program(kServer)) return std::string(kServer) + " is not installed (scripts/deps.sh installs it)";
    if (!have_locale(kLocale))
        return std::string("the ") + kLocale + " locale is missing (scripts/deps.sh generates it)";
    return "";
}

bool InputMethod::start(const std::string& display) {
    // A retry must not show the reason of an earlier failure.
    why_.clear();
    if (!home_.make("qv-ime-home")) {
        why_ = "no home for the input method";
        return false;
    }
    const std::string home = home_.path();
    if (!server_.start({kServer, kEngine}, display,
                       {{"HOME", home}, {"LC_ALL", kLocale}, {"XDG_CONFIG_HOME", home + "/config"},
                        {"XDG_DATA_HOME", home + "/data"}, {"XDG_CACHE_HOME", home + "/cache"},
                        {"XDG_RUNTIME_DIR", home}})) {
        why_ = std::string(kServer) + " could not be started";
        return false;
    }
    // This connection serves only the wait below. The returns from here on leave the server
    // running until stop() or the destructor of server_ ends it.
    Display* dpy = XOpenDisplay(display.c_str());
    if (!dpy) {
        why_ = "no connection to " + display;
        return false;
    }
    // False creates the atom when nobody has interned it yet, so the wait can begin before the
    // server has named its selection.
    Atom selection = XInternAtom(dpy, kSelection, False);
    bool up = eventually([&] { return XGetSelectionOwner(dpy, selection) != 0; }, kStartMs);
    XCloseDisplay(dpy);
    if (!up) why_ = std::string(kServer) + " did not take " + kSelection + " within 10 s";
    return up;
}

// The server ends first, so that it no longer uses the home while the folder is removed.
void InputMethod::stop() {
    server_.stop();
    home_.remove();
}

std::vector<std::pair<std::string, std::string>> InputMethod::client_env() {
    return {{"LC_ALL", kLocale}, {"XMODIFIERS", kModifiers}};
}

}  // namespace x11test
