// Feeds arbitrary bytes to the host's message readers: the command payloads
// (wide and narrow texts, string lists), the request records and the
// sub-command texts, the decimal reader and the packed argument decoders.
// Payloads and requests arrive from the bridge, whose pages are outside us.
// The first byte picks the reader; the rest is its input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/HostProtocol.h"
#include "supporter/Compression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16)
        return 0;
    const uint8_t pick = data[0];
    const std::vector<uint8_t> payload(data + 1, data + size);
    const CString text = CString::FromUtf8(std::string(payload.begin(), payload.end()));
    switch (pick % 6) {
    case 0: {
        // A text without a NUL comes back whole from its payload.
        const CString wide = ReadWideText(payload);
        if (ReadWideText(MakeWidePayload(wide, payload.size())) != wide)
            std::abort();
        SplitSubCommand(wide);
        break;
    }
    case 1:
        ReadNarrowText(payload);
        break;
    case 2: {
        const std::vector<CString> list = ReadStringList(payload);
        if (list.size() > 4)
            std::abort();
        ReadStringList(MakeStringListPayload(list));
        break;
    }
    case 3:
        for (const auto& [key, value] : SplitRequestRecords(text)) {
            SplitPairText(value);
            ReadDecimal(value);
        }
        break;
    case 4:
        InflateEscapedText(text);
        DecodeTransferText(text);
        break;
    default:
        InflateToString(payload.data(), static_cast<int>(payload.size()));
        break;
    }
    return 0;
}
