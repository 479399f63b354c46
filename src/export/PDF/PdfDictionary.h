#pragma once
// A dictionary: name keys (texts without the "/") to owned values. Entries
// are written in a fixed order that depends only on the keys and on the
// order in which they were put: 17 buckets by a hash of the key, ascending,
// the most recently put key first within a bucket.

#include <array>
#include <functional>
#include <vector>

#include "export/PDF/PdfObject.h"

class PdfDictionary : public PdfObject {
public:
    PdfDictionary();
    // Also puts /Type = the name.
    explicit PdfDictionary(const CString& type);
    PdfDictionary(const PdfDictionary& other);
    std::unique_ptr<PdfObject> Clone() const override;
    void WriteTo(PdfWriter* writer, PdfStreamBase& stream) override;

    // A null value changes nothing; a value under the key is deleted first.
    void Put(const CString& key, std::unique_ptr<PdfObject> value);
    PdfObject* Get(const CString& key) const;
    bool Contains(const CString& key) const { return Get(key) != nullptr; }
    void Remove(const CString& key);
    int Size() const;
    // Every entry of the other dictionary, cloned, replacing values here.
    void Merge(const PdfDictionary& other);
    // A clone of every entry whose key is missing here.
    void MergeMissing(const PdfDictionary& other);
    const CString& GetDictionaryType() const { return m_dictionaryType; }

    // The keys in writing order.
    std::vector<CString> Keys() const;
    void ForEach(const std::function<void(const CString& key, PdfObject& value)>& visit) const;

    static int BucketOf(const CString& key);

protected:
    explicit PdfDictionary(PdfObjectType type);
    // The dictionary syntax of the entries (streams write their data after it).
    void WriteDictionary(PdfWriter* writer, PdfStreamBase& stream);

private:
    struct Entry {
        CString key;
        std::unique_ptr<PdfObject> value;
    };
    static constexpr int kBuckets = 17;

    CString m_dictionaryType;
    std::array<std::vector<Entry>, kBuckets> m_buckets; // front = most recent
};
