// Feeds arbitrary texts (UTF-8) to the connection-text reader of the
// database layer, and checks that every value read back through the writer
// stays one value: a value can never add a keyword of its own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Ado.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096)
        return 0;
    CString text = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    auto pairs = platform::ParseConnectionText(text);
    for (const auto& pair : pairs) {
        CString written =
            platform::BuildOdbcConnectionText({{CString("K"), pair.second}, {CString("Z"), CString("1")}});
        auto back = platform::ParseConnectionText(written);
        if (back.size() != 2 || back[0].second != pair.second || back[1].first != CString("Z"))
            std::abort();
    }
    return 0;
}
