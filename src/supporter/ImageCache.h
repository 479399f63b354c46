#pragma once
// Decoded pictures by source text (URL or file path), so that image items
// showing the same picture load it once per run.
//
// Pictures are shared: an item keeps the picture it put or got for as long as
// it needs it, whatever the cache drops later, so a first Get hands out the
// stored picture itself rather than a copy.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"

template <class Image> class ImageCacheT {
public:
    using Picture = std::shared_ptr<Image>;

    // A picture asked for before, or one put and not yet asked for; null for
    // an unknown key.
    Picture Get(const CString& key) {
        if (auto it = m_main.find(key); it != m_main.end())
            return it->second;
        auto fresh = m_fresh.find(key);
        if (fresh == m_fresh.end())
            return nullptr;
        Picture picture = std::move(fresh->second);
        m_fresh.erase(fresh);
        m_main[key] = picture;
        return picture;
    }

    void Put(const CString& key, Picture picture) {
        if (!picture)
            return;
        if (auto it = m_main.find(key); it != m_main.end()) {
            it->second = std::move(picture);
            return;
        }
        if (auto it = m_fresh.find(key); it != m_fresh.end()) {
            it->second = std::move(picture);
            return;
        }
        // Only pictures nobody has asked for yet are dropped: one that was
        // used stays until Clear, its key merely leaves the order.
        if (static_cast<int>(m_order.size()) > m_capacity) {
            m_fresh.erase(m_order.front());
            m_order.erase(m_order.begin());
        }
        m_order.push_back(key);
        m_fresh.emplace(key, std::move(picture));
    }

    void Clear() {
        m_main.clear();
        m_fresh.clear();
        m_order.clear();
    }

    // Values of 0 or below leave the capacity as it is.
    void SetCapacity(int count) {
        if (count > 0)
            m_capacity = count;
    }
    int GetCapacity() const { return m_capacity; }
    int GetKeyCount() const { return static_cast<int>(m_order.size()); }

private:
    int m_capacity = 20;
    std::unordered_map<CString, Picture> m_main;
    std::unordered_map<CString, Picture> m_fresh;
    std::vector<CString> m_order;
};
