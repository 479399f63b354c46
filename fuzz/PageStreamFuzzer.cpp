// Feeds arbitrary bytes as the report server's page-stream reply to the
// reader the page download uses, once whole and once in pieces of the size
// the first byte picks, and checks that both give the same pages and the
// same ending. The reply comes from a server over the network.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "supporter/ZrfPageStreamReader.h"

namespace {

class PageList : public IHtmlZrfPageSink {
public:
    bool setHtmlZrfBytes(int page, std::vector<uint8_t> block, int length) override {
        // The block is the announced bytes and one zero byte.
        if (length < 0 || block.size() != static_cast<size_t>(length) + 1 || block.back() != 0)
            std::abort();
        pages.emplace_back(page, std::move(block));
        // A store refuses page numbers it cannot hold.
        return page <= 100000;
    }
    bool IsDebugLogOn() const override { return false; }
    void WriteDebugLog(const CString&) override {}

    std::vector<std::pair<int, std::vector<uint8_t>>> pages;
};

struct Outcome {
    std::vector<std::pair<int, std::vector<uint8_t>>> pages;
    bool complete = false;
    bool failed = false;
    uint32_t position = 0;
};

Outcome Read(const uint8_t* data, size_t size, size_t piece) {
    PageList list;
    ZrfPageStreamReader reader(list);
    bool going = true;
    for (size_t at = 0; at < size && going; at += piece)
        going = reader.OnReplyData(data + at, std::min(piece, size - at));
    if (going == reader.FormatFailed())
        std::abort();
    return {std::move(list.pages), reader.Complete(), reader.FormatFailed(), reader.Position()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20)
        return 0;
    const size_t piece = size_t{data[0]} + 1;
    const Outcome whole = Read(data + 1, size - 1, size);
    const Outcome pieces = Read(data + 1, size - 1, piece);
    if (whole.pages != pieces.pages || whole.complete != pieces.complete || whole.failed != pieces.failed ||
        whole.position != pieces.position)
        std::abort();
    return 0;
}
