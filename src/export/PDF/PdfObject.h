#pragma once
// The base of every PDF object the library writes. Simple objects keep their
// finished PDF text as content bytes; containers own their elements and
// write them through WriteTo.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"

class PdfStreamBase;
class PdfWriter;

// Written into the files' structure, so the values are fixed.
enum class PdfObjectType : int32_t {
    None = 0, // null, literal and indirect-reference objects carry this code
    Boolean = 1,
    Number = 2,
    String = 3,
    Name = 4,
    Array = 5,
    Dictionary = 6,
    Stream = 7,
    Null = 8,
    Indirect = 10,
};

class PdfObject {
public:
    PdfObject(const PdfObject&) = default;
    PdfObject& operator=(const PdfObject&) = delete;
    virtual ~PdfObject() = default;

    // A new, independent copy.
    virtual std::unique_ptr<PdfObject> Clone() const;
    // Writes the content bytes; nothing when there are none. The writer may
    // be null (no encryption then).
    virtual void WriteTo(PdfWriter* writer, PdfStreamBase& stream);

    const std::vector<uint8_t>& GetBytes() const { return m_bytes; }
    PdfObjectType GetType() const { return m_type; }
    // Content = the low byte of every UTF-16 unit of the text.
    void SetContent(const CString& text);
    // The content bytes read in the ANSI code page.
    CString ToText() const;
    int TextLength() const { return ToText().GetLength(); }

    bool IsBoolean() const { return m_type == PdfObjectType::Boolean; }
    bool IsNumber() const { return m_type == PdfObjectType::Number; }
    bool IsString() const { return m_type == PdfObjectType::String; }
    bool IsName() const { return m_type == PdfObjectType::Name; }
    bool IsArray() const { return m_type == PdfObjectType::Array; }
    bool IsDictionary() const { return m_type == PdfObjectType::Dictionary; }
    bool IsStream() const { return m_type == PdfObjectType::Stream; }
    bool IsNull() const { return m_type == PdfObjectType::Null; }
    bool IsIndirect() const { return m_type == PdfObjectType::Indirect; }
    bool CanBeInObjectStream() const;
    // Strings, names, arrays and dictionaries delimit themselves: no space
    // is written before them inside an array or after a dictionary key.
    bool IsSelfDelimited() const;

protected:
    explicit PdfObject(PdfObjectType type) : m_type(type) {}
    PdfObject(PdfObjectType type, std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)), m_type(type) {}

    std::vector<uint8_t> m_bytes;
    PdfObjectType m_type;
};
