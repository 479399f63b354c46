#include "export/PDF/PdfDictionary.h"

#include "export/PDF/PdfName.h"
#include "export/PDF/PdfStreamBase.h"

PdfDictionary::PdfDictionary() : PdfObject(PdfObjectType::Dictionary) {}

PdfDictionary::PdfDictionary(PdfObjectType type) : PdfObject(type) {}

PdfDictionary::PdfDictionary(const CString& type)
    : PdfObject(PdfObjectType::Dictionary), m_dictionaryType(type) {
    Put("Type", std::make_unique<PdfName>(type));
}

PdfDictionary::PdfDictionary(const PdfDictionary& other)
    : PdfObject(PdfObjectType::Dictionary), m_dictionaryType(other.m_dictionaryType) {
    // Copies keep the writing order of the original.
    for (int b = 0; b < kBuckets; ++b)
        for (const Entry& e : other.m_buckets[static_cast<size_t>(b)])
            m_buckets[static_cast<size_t>(b)].push_back(Entry{e.key, e.value->Clone()});
}

std::unique_ptr<PdfObject> PdfDictionary::Clone() const {
    return std::make_unique<PdfDictionary>(*this);
}

int PdfDictionary::BucketOf(const CString& key) {
    uint32_t h = 2166136261u;
    const int length = key.GetLength();
    const int step = length / 10 + 1;
    for (int i = 0; i < length; i += step)
        h = (h * 16777619u) ^ static_cast<uint32_t>(key.GetAt(i));
    return static_cast<int>(h % kBuckets);
}

void PdfDictionary::Put(const CString& key, std::unique_ptr<PdfObject> value) {
    if (!value)
        return;
    auto& bucket = m_buckets[static_cast<size_t>(BucketOf(key))];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (it->key == key) {
            bucket.erase(it);
            break;
        }
    }
    bucket.insert(bucket.begin(), Entry{key, std::move(value)});
}

PdfObject* PdfDictionary::Get(const CString& key) const {
    for (const Entry& e : m_buckets[static_cast<size_t>(BucketOf(key))])
        if (e.key == key)
            return e.value.get();
    return nullptr;
}

void PdfDictionary::Remove(const CString& key) {
    auto& bucket = m_buckets[static_cast<size_t>(BucketOf(key))];
    for (auto it = bucket.begin(); it != bucket.end(); ++it) {
        if (it->key == key) {
            bucket.erase(it);
            return;
        }
    }
}

int PdfDictionary::Size() const {
    size_t n = 0;
    for (const auto& bucket : m_buckets)
        n += bucket.size();
    return static_cast<int>(n);
}

void PdfDictionary::ForEach(const std::function<void(const CString&, PdfObject&)>& visit) const {
    for (const auto& bucket : m_buckets)
        for (const Entry& e : bucket)
            visit(e.key, *e.value);
}

std::vector<CString> PdfDictionary::Keys() const {
    std::vector<CString> keys;
    ForEach([&](const CString& key, PdfObject&) { keys.push_back(key); });
    return keys;
}

void PdfDictionary::Merge(const PdfDictionary& other) {
    if (&other == this)
        return;
    // Visiting in reverse writing order keeps the other's order among the copies.
    std::vector<std::pair<CString, PdfObject*>> entries;
    other.ForEach([&](const CString& key, PdfObject& value) { entries.emplace_back(key, &value); });
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        Put(it->first, it->second->Clone());
}

void PdfDictionary::MergeMissing(const PdfDictionary& other) {
    if (&other == this)
        return;
    std::vector<std::pair<CString, PdfObject*>> entries;
    other.ForEach([&](const CString& key, PdfObject& value) { entries.emplace_back(key, &value); });
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (!Contains(it->first))
            Put(it->first, it->second->Clone());
}

void PdfDictionary::WriteDictionary(PdfWriter* writer, PdfStreamBase& stream) {
    stream.WriteAscii("<<");
    for (auto& bucket : m_buckets) {
        for (Entry& e : bucket) {
            const std::vector<uint8_t> name = PdfName::Escape(e.key);
            if (!name.empty())
                stream.Write(name.data(), static_cast<int>(name.size()));
            if (!e.value->IsSelfDelimited())
                stream.WriteAscii(" ");
            e.value->WriteTo(writer, stream);
        }
    }
    stream.WriteAscii(">>");
}

void PdfDictionary::WriteTo(PdfWriter* writer, PdfStreamBase& stream) {
    WriteDictionary(writer, stream);
}
