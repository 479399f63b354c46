#include "export/PDF/PdfArray.h"

#include "export/PDF/PdfNull.h"
#include "export/PDF/PdfNumber.h"
#include "export/PDF/PdfStreamBase.h"

PdfArray::PdfArray() : PdfObject(PdfObjectType::Array) {}

PdfArray::PdfArray(std::unique_ptr<PdfObject> first) : PdfArray() {
    m_elements.push_back(std::move(first));
}

PdfArray::PdfArray(const std::vector<int>& values) : PdfArray() {
    AddIntegers(values.data(), static_cast<int>(values.size()));
}

PdfArray::PdfArray(const std::vector<float>& values) : PdfArray() {
    AddFloats(values.data(), static_cast<int>(values.size()));
}

PdfArray::PdfArray(const PdfArray& other) : PdfObject(other) {
    m_elements.reserve(other.m_elements.size());
    for (const auto& e : other.m_elements)
        m_elements.push_back(e ? e->Clone() : nullptr);
}

bool PdfArray::Add(std::unique_ptr<PdfObject> object) {
    m_elements.push_back(std::move(object));
    return true;
}

void PdfArray::AddFirst(std::unique_ptr<PdfObject> object) {
    m_elements.insert(m_elements.begin(), std::move(object));
}

void PdfArray::AddIntegers(const int* values, int n) {
    for (int i = 0; i < n; ++i)
        m_elements.push_back(std::make_unique<PdfNumber>(values[i]));
}

void PdfArray::AddFloats(const float* values, int n) {
    for (int i = 0; i < n; ++i)
        m_elements.push_back(std::make_unique<PdfNumber>(values[i]));
}

bool PdfArray::Contains(const PdfObject* object) const {
    for (const auto& e : m_elements)
        if (e.get() == object)
            return true;
    return false;
}

void PdfArray::WriteTo(PdfWriter* writer, PdfStreamBase& stream) {
    stream.WriteAscii("[");
    bool first = true;
    for (auto& e : m_elements) {
        if (!e) {
            stream.WriteAscii(first ? "null" : " null");
        } else {
            if (!first && !e->IsSelfDelimited())
                stream.WriteAscii(" ");
            e->WriteTo(writer, stream);
        }
        first = false;
    }
    stream.WriteAscii("]");
}
