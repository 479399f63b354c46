// Feeds arbitrary bytes as a bridge request, decoded as the bridge decodes a
// page's message (UTF-8 up to the first 0 byte): the command and its
// argument, the version check, the request's records and both reply forms.
// Requests come from any page the browser shows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/BridgeProtocol.h"
#include "host/HostProtocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16)
        return 0;
    size_t end = 0;
    while (end < size && data[end] != 0)
        ++end;
    const CString request = CString::FromUtf8(std::string(reinterpret_cast<const char*>(data), end));
    const CString command = ExtractCommand(request);
    const CString argument = CommandArgument(command);
    CheckVersion(argument);
    // Every record is a piece of the request: together they cannot be longer.
    size_t recordUnits = 0;
    for (const auto& [key, value] : SplitRequestRecords(request))
        recordUnits += static_cast<size_t>(key.GetLength() + value.GetLength());
    if (recordUnits > static_cast<size_t>(request.GetLength()))
        std::abort();
    if (NarrowReply(command).size() != static_cast<size_t>(command.GetLength()))
        std::abort();
    if (Utf8ReplyWithTerminator(argument).back() != 0)
        std::abort();
    return 0;
}
