// dlgtemplate_fuzz.cpp — the dialog template reader on arbitrary bytes: it
// accepts or refuses, never reads beyond the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "user/dlgtemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly `size` bytes, so the sanitizer sees any read past it.
    std::vector<uint8_t> copy(data, data + size);
    w16::DialogTemplate d;
    w16::dialog_template_parse(copy.data(), copy.size(), &d);
    return 0;
}
