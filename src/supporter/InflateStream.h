#pragma once
// The streaming side of the compression wrappers: one zlib stream decoded
// piece by piece as its bytes arrive, so a server reply is inflated while it
// is still being received. The output is bounded: a stream that would decode
// to more than the limit fails instead of exhausting memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class InflateStream {
public:
    enum class State : uint8_t { NeedInput, Finished, Failed };

    // `limit`: the most output bytes the stream may produce.
    explicit InflateStream(uint64_t limit);
    ~InflateStream();
    InflateStream(const InflateStream&) = delete;
    InflateStream& operator=(const InflateStream&) = delete;

    // Decodes a piece and appends its output to `out`. Bytes after the end of
    // the stream are ignored. Once Failed, the stream stays failed.
    State Feed(const uint8_t* data, size_t size, std::vector<uint8_t>& out);

    State GetState() const { return m_state; }
    bool Finished() const { return m_state == State::Finished; }
    uint64_t TotalOut() const { return m_totalOut; }
    // Failed because the output would have passed the limit.
    bool OverLimit() const { return m_overLimit; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    State m_state = State::NeedInput;
    uint64_t m_limit;
    uint64_t m_totalOut = 0;
    bool m_overLimit = false;
};
