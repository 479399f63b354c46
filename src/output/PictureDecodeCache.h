#pragma once
// The pictures a run has decoded, by the bytes they were decoded from: a
// picture that every row of a report draws, read from its file or fetched
// again for each row, is decoded once. Lookups compare the bytes themselves,
// so a file that changes during the run gives its new picture.
//
// The pictures handed out are shared; a holder that changes one works on a
// copy (CxImage copies share pixels until they change). What the cache keeps
// is bounded by the decoded bytes of its pictures; the most recent one is
// always kept, so the largest picture allowed is still decoded once.

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/CxImage.h"

class PictureDecodeCache {
public:
    // The result of one decode: the picture, or why there is none.
    struct Result {
        std::shared_ptr<CxImage> picture;
        // The size of a picture refused for the memory it would take; 0 x 0
        // when it was decoded or is no picture.
        CSize refusedSize;
        // The size of a file refused unread for being larger than a decoded
        // picture may be; 0 for any other result.
        uint64_t refusedFileBytes = 0;
        bool Refused() const { return refusedSize.cx > 0 || refusedFileBytes > 0; }
    };

    explicit PictureDecodeCache(uint64_t keptBytes = kMaxDecodedPictureBytes) : m_keptBytes(keptBytes) {}

    // The picture of the bytes, decoded now or before.
    Result Decode(const uint8_t* data, size_t size);

    // How many times bytes were really decoded (not found here), refused
    // pictures included.
    uint64_t GetDecodeCount() const;
    void Clear();

private:
    struct Entry {
        uint64_t hash = 0;
        std::vector<uint8_t> bytes;
        Result result;
        uint64_t cost = 0;
    };

    mutable std::mutex m_mutex;
    uint64_t m_keptBytes;
    uint64_t m_heldBytes = 0;
    uint64_t m_decodes = 0;
    // Most recently used first.
    std::list<Entry> m_entries;
};

// Decodes the bytes once, with no cache: the picture, or the size it was
// refused for.
PictureDecodeCache::Result DecodePictureBytes(const uint8_t* data, size_t size);
