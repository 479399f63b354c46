#pragma once
// An array object owning its elements. Written as "[", the elements with one
// space before each that does not delimit itself, "]"; an empty slot is
// written as null.

#include <vector>

#include "export/PDF/PdfObject.h"

class PdfArray : public PdfObject {
public:
    PdfArray();
    explicit PdfArray(std::unique_ptr<PdfObject> first);
    explicit PdfArray(const std::vector<int>& values);
    explicit PdfArray(const std::vector<float>& values);
    PdfArray(const PdfArray& other);
    std::unique_ptr<PdfObject> Clone() const override { return std::make_unique<PdfArray>(*this); }
    void WriteTo(PdfWriter* writer, PdfStreamBase& stream) override;

    // Takes the object over; always true.
    bool Add(std::unique_ptr<PdfObject> object);
    void AddFirst(std::unique_ptr<PdfObject> object);
    void AddIntegers(const int* values, int n);
    void AddFloats(const float* values, int n);
    // Whether that very object is an element.
    bool Contains(const PdfObject* object) const;
    int Size() const { return static_cast<int>(m_elements.size()); }
    const std::vector<std::unique_ptr<PdfObject>>& Elements() const { return m_elements; }

protected:
    std::vector<std::unique_ptr<PdfObject>> m_elements;
};
