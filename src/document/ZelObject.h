#pragma once
// The root of every element of a page document, the two owning containers the
// document keeps its elements in, and the helpers that write an attribute
// only when it differs from its default.
//
// Ownership is by std::unique_ptr: taking an element out of a container hands
// it to the caller, who frees it by dropping it. That is how a merge moves
// resources and pages between documents without copying them.

#include <memory>
#include <utility>
#include <vector>

#include "document/CXmlNodeWrapper.h"
#include "platform/CString.h"
#include "platform/Exceptions.h"

class ZelObject {
public:
    explicit ZelObject(CString typeName = CString(u"ZelObject")) : m_typeName(std::move(typeName)) {}
    // A class name that lasts as long as the program (a kind's own), kept by
    // address: a long report makes an element of some kinds for every value
    // it draws, and each would otherwise copy the name onto the heap.
    explicit ZelObject(const CString* kindName) : m_kindName(kindName) {}
    virtual ~ZelObject() = default;
    ZelObject(const ZelObject&) = delete;
    ZelObject& operator=(const ZelObject&) = delete;

    // Value equality with another element of the same class; elements that
    // are never shared answer false.
    virtual bool IsEqual(const ZelObject& /*other*/) const { return false; }
    // Writes the element; the base only names its class on the node given.
    virtual void WriteXml(const CXmlNodeWrapper& node) const {
        node.SetAttributeText(u"classname", GetTypeName());
    }
    // Rewrites every resource id the element refers to as "%d_%s".
    virtual void PrefixIds(int /*n*/) {}

    const CString& GetTypeName() const { return m_kindName ? *m_kindName : m_typeName; }

protected:
    // A picture resource read from a file takes the class name the file gives.
    void SetTypeName(const CString& name) {
        m_kindName = nullptr;
        m_typeName = name;
    }

private:
    const CString* m_kindName = nullptr;
    CString m_typeName;
};

// "%d_%s": the id as it reads once its document was merged as number n. An
// empty id becomes the number and the underscore.
CString PrefixedId(int n, const CString& id);

void WriteTextIfNotDefault(const CXmlNodeWrapper& node, const char16_t* name, const CString& value,
                           const CString& defaultValue);
void WriteIntIfNotDefault(const CXmlNodeWrapper& node, const char16_t* name, int value, int defaultValue);
void WriteBoolIfNotDefault(const CXmlNodeWrapper& node, const char16_t* name, bool value, bool defaultValue);

namespace zeldoc_detail {
[[noreturn]] inline void BadIndex() {
    throw CInvalidArgException();
}
template <class V> void CheckIndex(const V& v, int index) {
    if (index < 0 || static_cast<size_t>(index) >= v.size())
        BadIndex();
}
} // namespace zeldoc_detail

// An owning list of elements; a slot may be empty (a page not yet streamed).
template <class T> class ZelList : public ZelObject {
public:
    ZelList() : ZelObject(CString(u"ZelList")) {}
    void WriteXml(const CXmlNodeWrapper& /*node*/) const override {}

    // Appends; returns the new index.
    int Add(std::unique_ptr<T> element) {
        m_items.push_back(std::move(element));
        return GetCount() - 1;
    }
    // An index outside 0..count-1 raises CInvalidArgException.
    T* GetAt(int index) const {
        zeldoc_detail::CheckIndex(m_items, index);
        return m_items[static_cast<size_t>(index)].get();
    }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // Stores the element; the one it replaced goes to the caller.
    std::unique_ptr<T> SetAt(int index, std::unique_ptr<T> element) {
        zeldoc_detail::CheckIndex(m_items, index);
        std::swap(m_items[static_cast<size_t>(index)], element);
        return element;
    }
    // Takes the slot out; the element goes to the caller.
    std::unique_ptr<T> RemoveAt(int index) {
        zeldoc_detail::CheckIndex(m_items, index);
        std::unique_ptr<T> taken = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        return taken;
    }
    void RemoveAll() { m_items.clear(); }
    // Empties the list and hands every element to the caller.
    std::vector<std::unique_ptr<T>> TakeAll() { return std::exchange(m_items, {}); }
    void SetCount(int count) { m_items.resize(count > 0 ? static_cast<size_t>(count) : 0); }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

// An owning map from id to element in the order of first insertion; keys
// compare exactly, lookups scan from the front.
template <class T> class ZelMap : public ZelObject {
public:
    ZelMap() : ZelObject(CString(u"ZelMap")) {}
    void WriteXml(const CXmlNodeWrapper& /*node*/) const override {}

    // An absent key is appended; a present one has its element replaced in
    // place, and the replaced element goes to the caller (null when none).
    std::unique_ptr<T> SetAt(const CString& key, std::unique_ptr<T> element) {
        int index = IndexOfKey(key);
        if (index < 0) {
            m_entries.emplace_back(key, std::move(element));
            return nullptr;
        }
        std::swap(m_entries[static_cast<size_t>(index)].second, element);
        return element;
    }
    T* Lookup(const CString& key) const {
        int index = IndexOfKey(key);
        return index < 0 ? nullptr : m_entries[static_cast<size_t>(index)].second.get();
    }
    int IndexOfKey(const CString& key) const {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].first == key)
                return static_cast<int>(i);
        return -1;
    }
    // The first index whose element says it equals the probe, or -1.
    int IndexOfEqual(const ZelObject& probe) const {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i].second && m_entries[i].second->IsEqual(probe))
                return static_cast<int>(i);
        return -1;
    }
    // The key of the first equal element; false and an empty key when none.
    bool GetKeyOf(CString& key, const ZelObject& probe) const {
        int index = IndexOfEqual(probe);
        key = index < 0 ? CString() : m_entries[static_cast<size_t>(index)].first;
        return index >= 0;
    }
    // The key of the first element the test takes, or null: a lookup by
    // value that needs no probe element made for it.
    template <class Test> const CString* FindKeyWhere(Test test) const {
        for (const auto& [key, element] : m_entries)
            if (element && test(*element))
                return &key;
        return nullptr;
    }
    const CString& GetKeyAt(int index) const {
        zeldoc_detail::CheckIndex(m_entries, index);
        return m_entries[static_cast<size_t>(index)].first;
    }
    T* GetValueAt(int index) const {
        zeldoc_detail::CheckIndex(m_entries, index);
        return m_entries[static_cast<size_t>(index)].second.get();
    }
    int GetCount() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }
    // Takes the entry out; the element goes to the caller (null when absent).
    std::unique_ptr<T> RemoveKey(const CString& key) {
        int index = IndexOfKey(key);
        if (index < 0)
            return nullptr;
        std::unique_ptr<T> taken = std::move(m_entries[static_cast<size_t>(index)].second);
        m_entries.erase(m_entries.begin() + index);
        return taken;
    }
    void RemoveAll() { m_entries.clear(); }
    // Empties the map and hands every entry to the caller, in order.
    std::vector<std::pair<CString, std::unique_ptr<T>>> TakeAll() { return std::exchange(m_entries, {}); }

    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    std::vector<std::pair<CString, std::unique_ptr<T>>> m_entries;
};
