#pragma once
// A table of (value, mask, expected text) cases for the mask formatters.

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/CString.h"

namespace zeltest {

struct MaskCase {
    const char* value;
    const char* mask;
    const char* expected;
};

// `format` is FormatNumberMask, FormatDateValue or another (value, mask) -> text.
template <class Format> void ExpectMaskFormats(Format format, std::initializer_list<MaskCase> cases) {
    for (const MaskCase& c : cases)
        EXPECT_EQ(format(CString(c.value), CString(c.mask)).ToUtf8(), c.expected)
            << "value " << c.value << " mask " << c.mask;
}

} // namespace zeltest
