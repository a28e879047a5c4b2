// diagnostic.cpp — the one-line form of a compile error.
#include "tools/rc/rc.h"

namespace qvrc {

std::string Diagnostic::text() const {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

}  // namespace qvrc
