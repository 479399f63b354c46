#pragma once
// The class library's arrays and maps, as thin typed wrappers over the
// standard containers. Owning collections of model objects hold
// std::unique_ptr; a plain pointer in a collection never owns.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/CString.h"

// Root of the model classes; the run-time class test is a virtual kind name.
class CObject {
public:
    virtual ~CObject() = default;
    virtual const char* GetKindName() const { return "CObject"; }
};

template <class T> class CArray : public std::vector<T> {
public:
    using std::vector<T>::vector;

    int GetSize() const { return static_cast<int>(this->size()); }
    int GetCount() const { return static_cast<int>(this->size()); }
    int GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return this->empty(); }
    int Add(const T& v) {
        this->push_back(v);
        return GetSize() - 1;
    }
    int Add(T&& v) {
        this->push_back(std::move(v));
        return GetSize() - 1;
    }
    const T& GetAt(int i) const { return this->at(static_cast<size_t>(i)); }
    T& ElementAt(int i) { return this->at(static_cast<size_t>(i)); }
    void SetAt(int i, const T& v) { this->at(static_cast<size_t>(i)) = v; }
    void SetAtGrow(int i, const T& v) {
        if (i < 0)
            return;
        if (static_cast<size_t>(i) >= this->size())
            this->resize(static_cast<size_t>(i) + 1);
        (*this)[static_cast<size_t>(i)] = v;
    }
    void SetSize(int n) { this->resize(n > 0 ? static_cast<size_t>(n) : 0); }
    void InsertAt(int i, const T& v, int count = 1) {
        if (i < 0 || count <= 0)
            return;
        if (static_cast<size_t>(i) > this->size())
            this->resize(static_cast<size_t>(i));
        this->insert(this->begin() + i, static_cast<size_t>(count), v);
    }
    void RemoveAt(int i, int count = 1) {
        if (i < 0 || count <= 0 || static_cast<size_t>(i) >= this->size())
            return;
        size_t end = std::min(this->size(), static_cast<size_t>(i) + static_cast<size_t>(count));
        this->erase(this->begin() + i, this->begin() + static_cast<std::ptrdiff_t>(end));
    }
    void RemoveAll() { this->clear(); }
};

using CStringArray = CArray<CString>;
using CDWordArray = CArray<uint32_t>;
using CUIntArray = CArray<unsigned>;
using CWordArray = CArray<uint16_t>;
using CByteArray = CArray<uint8_t>;
using CPtrArray = CArray<void*>;
// Non-owning list of objects; owners keep them in a CTypedOwnerArray.
using CObArray = CArray<CObject*>;

template <class T> using CTypedOwnerArray = std::vector<std::unique_ptr<T>>;

template <class K, class V> class CMap : public std::unordered_map<K, V> {
public:
    using std::unordered_map<K, V>::unordered_map;

    bool Lookup(const K& key, V& value) const {
        auto it = this->find(key);
        if (it == this->end())
            return false;
        value = it->second;
        return true;
    }
    void SetAt(const K& key, const V& value) { (*this)[key] = value; }
    bool RemoveKey(const K& key) { return this->erase(key) > 0; }
    void RemoveAll() { this->clear(); }
    int GetCount() const { return static_cast<int>(this->size()); }
    bool IsEmpty() const { return this->empty(); }
};

using CMapStringToString = CMap<CString, CString>;
using CMapStringToPtr = CMap<CString, void*>;
