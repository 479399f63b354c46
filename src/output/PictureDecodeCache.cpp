#include "output/PictureDecodeCache.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

uint64_t HashOf(const uint8_t* data, size_t size) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
}

} // namespace

PictureDecodeCache::Result DecodePictureBytes(const uint8_t* data, size_t size) {
    PictureDecodeCache::Result result;
    if (!data || size == 0)
        return result;
    auto picture = std::make_shared<CxImage>();
    if (picture->Decode(data, size) && picture->IsValid())
        result.picture = std::move(picture);
    else
        result.refusedSize = picture->GetRefusedSize();
    return result;
}

PictureDecodeCache::Result PictureDecodeCache::Decode(const uint8_t* data, size_t size) {
    if (!data || size == 0)
        return {};
    const uint64_t hash = HashOf(data, size);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->hash == hash && it->bytes.size() == size &&
                std::memcmp(it->bytes.data(), data, size) == 0) {
                m_entries.splice(m_entries.begin(), m_entries, it);
                return it->result;
            }
        }
        ++m_decodes;
    }
    // Decoded outside the lock: another thread's pictures need not wait for
    // this one. Two threads decoding the same bytes at once both keep theirs.
    Result result = DecodePictureBytes(data, size);
    Entry entry;
    entry.hash = hash;
    entry.bytes.assign(data, data + size);
    entry.result = result;
    entry.cost = size + (result.picture ? result.picture->GetPixelBytes() : 0);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heldBytes += entry.cost;
    m_entries.push_front(std::move(entry));
    while (m_entries.size() > 1 && m_heldBytes > m_keptBytes) {
        m_heldBytes -= m_entries.back().cost;
        m_entries.pop_back();
    }
    return result;
}

uint64_t PictureDecodeCache::GetDecodeCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_decodes;
}

void PictureDecodeCache::Clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.clear();
    m_heldBytes = 0;
}
