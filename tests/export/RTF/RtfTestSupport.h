#pragma once
// What the RTF tests check of any file the writer makes.

#include <string>

namespace rtf_test {

// Braces outside escapes never go below zero and end at zero.
inline bool BracesBalance(const std::string& text) {
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        if (depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace rtf_test
