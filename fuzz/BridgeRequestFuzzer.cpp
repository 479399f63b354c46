// Feeds arbitrary bytes as a bridge request, decoded as the bridge decodes a
// page's message (UTF-8 up to the first 0 byte): the command and its
// argument, the version check, the request's records and both reply forms.
// Then the same bytes arrive in pieces from two pages at once, cut where the
// bytes say, through the bridge's receive buffers: every reply goes to one of
// the two pages. Requests come from any page the browser shows.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "bridge/BridgeProtocol.h"
#include "bridge/ZelViewerWSApp.h"
#include "host/HostProtocol.h"
#include "platform/Notifier.h"

namespace {

// No host: every job that needs one fails at once.
class NoHost final : public IBridgeHost {
public:
    bool FindHostWindow() override { return false; }
    bool SendToHost(uint64_t, const std::vector<uint8_t>&) override { return false; }
    bool CloseHost() override { return true; }
    int KillHost() override { return 0; }
    bool StartHost(const CString&) override { return false; }
    void BringHostToTop() override {}
    void Sleep(int) override {}
};

void FeedInPieces(const uint8_t* data, size_t size) {
    static RecordingMessageSink quiet;
    platform::ScopedMessageSink scoped(&quiet);
    NoHost host;
    CZelViewerWSApp app(host,
                        [](uint64_t connection, std::vector<uint8_t>) {
                            if (connection != 1 && connection != 2)
                                std::abort();
                        },
                        {}, {});
    app.SetRequestLimit(4096, [](uint64_t connection) {
        if (connection != 1 && connection != 2)
            std::abort();
    });
    uint64_t connection = 1;
    for (size_t at = 0; at < size;) {
        const size_t piece = std::min<size_t>(1 + data[at] % 97, size - at);
        app.OnReceive(connection, data + at, piece);
        at += piece;
        connection = 3 - connection;
    }
    while (app.RunOneJob()) {
    }
    app.OnClosed(1);
    app.OnClosed(2);
    quiet.Clear();
}

} // namespace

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
    FeedInPieces(data, size);
    return 0;
}
