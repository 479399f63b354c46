#include "supporter/InflateStream.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

struct InflateStream::Impl {
    z_stream z{};
    bool started = false;
};

InflateStream::InflateStream(uint64_t limit) : m_impl(std::make_unique<Impl>()), m_limit(limit) {
    if (inflateInit(&m_impl->z) == Z_OK)
        m_impl->started = true;
    else
        m_state = State::Failed;
}

InflateStream::~InflateStream() {
    if (m_impl->started)
        inflateEnd(&m_impl->z);
}

InflateStream::State InflateStream::Feed(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    if (m_state != State::NeedInput)
        return m_state;
    z_stream& z = m_impl->z;
    uint8_t step[8192];
    while (size > 0) {
        // zlib counts in 32 bits: hand over at most that much at a time.
        uInt piece = static_cast<uInt>(std::min<size_t>(size, UINT_MAX));
        z.next_in = const_cast<Bytef*>(data);
        z.avail_in = piece;
        for (;;) {
            z.next_out = step;
            z.avail_out = sizeof step;
            int rc = inflate(&z, Z_NO_FLUSH);
            size_t produced = sizeof step - z.avail_out;
            if (produced > 0) {
                if (m_totalOut + produced > m_limit) {
                    m_overLimit = true;
                    m_state = State::Failed;
                    return m_state;
                }
                out.insert(out.end(), step, step + produced);
                m_totalOut += produced;
            }
            if (rc == Z_STREAM_END) {
                m_state = State::Finished;
                return m_state;
            }
            if (rc == Z_BUF_ERROR && z.avail_in == 0)
                break; // all input used; more must come
            if (rc != Z_OK) {
                m_state = State::Failed;
                return m_state;
            }
            if (z.avail_in == 0 && z.avail_out != 0)
                break; // all input used and no output left pending
        }
        data += piece;
        size -= piece;
    }
    return m_state;
}
