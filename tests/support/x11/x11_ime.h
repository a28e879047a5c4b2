// x11_ime.h — a Japanese input method for one test: uim's XIM server with Anthy.
//
// InputMethod starts uim-xim on the test's display in a home of its own (the
// default settings, an empty learning history, a helper socket no other test
// shares) and waits until it serves. Clients find it with the environment
// client_env() gives them: the Japanese locale and XMODIFIERS naming uim.
// With Anthy's default settings Shift+Space switches kana input on and off,
// Space converts and Return commits.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"
#include "support/x11/x11_env.h"

namespace x11test {

class InputMethod {
public:
    static constexpr const char* kLocale = "ja_JP.UTF-8";
    static constexpr const char* kModifiers = "@im=uim";

    // Why no input method can run on this machine ("" when one can): its
    // server program or the locale it serves is not installed.
    static std::string unavailable();
    // Starts the server on display and waits until it owns its selection;
    // false, with why(), when it does not come up.
    bool start(const std::string& display);
    void stop();
    const std::string& why() const { return why_; }
    // What a client's environment needs to find the server.
    static std::vector<std::pair<std::string, std::string>> client_env();

private:
    qvtest::TempDir home_;
    Background server_;
    std::string why_;
};

}  // namespace x11test
