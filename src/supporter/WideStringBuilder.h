#pragma once
// A UTF-16 text buffer, so that large XML parts and unescaped texts are built
// without reallocating a CString on every append.

#include <vector>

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

    int GetLength() const { return static_cast<int>(m_text.size()); }
    int GetCapacity() const { return static_cast<int>(m_text.capacity()); }

private:
    // Grows to the needed size plus one code unit. Throws CMemoryException
    // past the 32-bit length.
    void Reserve(int64_t extra);

    // The content; its capacity is the builder's, set only by Reserve.
    std::vector<char16_t> m_text;
};
