#pragma once
// A UTF-16 text buffer, so that large XML parts and unescaped texts are built
// without reallocating a CString on every append.

#include <memory>

#include "platform/CString.h"

class WideStringBuilder {
public:
    WideStringBuilder();
    // A capacity (in code units) of 0 or below means the default of 1000.
    explicit WideStringBuilder(int capacity);
    WideStringBuilder(const WideStringBuilder&) = delete;
    WideStringBuilder& operator=(const WideStringBuilder&) = delete;

    // All code units of the text, embedded zeros included.
    void Append(const CString& text);
    // A negative count, or a null pointer with a non-zero count, appends nothing.
    void AppendChars(const char16_t* p, int n);
    void AppendChar(char16_t c);

    // Exactly the code units appended so far; the builder stays usable.
    CString ToString() const;

    int GetLength() const { return m_length; }
    int GetCapacity() const { return m_capacity; }

private:
    // Grows to the needed size plus one code unit. Throws CMemoryException
    // past the 32-bit length.
    void Reserve(int64_t extra);

    std::unique_ptr<char16_t[]> m_buffer;
    int m_capacity = 0;
    int m_length = 0;
};
