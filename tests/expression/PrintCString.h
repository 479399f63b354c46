#pragma once
// Shows CString values as UTF-8 in test failure messages.

#include <ostream>

#include "platform/CString.h"

inline void PrintTo(const CString& value, std::ostream* out) {
    *out << '"' << value.ToUtf8() << '"';
}
