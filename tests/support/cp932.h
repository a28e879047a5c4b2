// cp932.h — CP932 text written in a test as UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kernel/cp932.h"

namespace qvtest {

// The CP932 bytes of a UTF-8 literal; a character without a CP932 form fails
// the test that wrote it.
inline std::string cp932(const char* utf8) {
    std::string out;
    EXPECT_TRUE(w16::utf8_to_cp932(utf8, &out)) << utf8;
    return out;
}

}  // namespace qvtest
