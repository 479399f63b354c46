#pragma once
// The base of the document library's content elements: each reports a kind
// code, which the document uses to accept or refuse it.

#include <cstdint>

#include "platform/CString.h"

class Element {
public:
    static constexpr int32_t KIND_ELEMENT = 0;
    static constexpr int32_t KIND_CHUNK = 10;
    static constexpr int32_t KIND_PHRASE = 11;
    static constexpr int32_t KIND_PARAGRAPH = 12;
    static constexpr int32_t KIND_RECTANGLE = 30;

    virtual ~Element() = default;
    virtual int32_t Kind() const { return KIND_ELEMENT; }
    virtual CString Describe() const { return CString(); }
    // Offers an element to this one; the base stores nothing.
    virtual bool AddElement(const Element& element);
};
