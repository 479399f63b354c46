#pragma once
// The document events. The document passes every state change to the
// listeners registered with it; the default bodies accept and do nothing.

#include <cstdint>

class Element;
class TextRectangle;

class DocListener {
public:
    virtual ~DocListener() = default;
    virtual bool Add(const Element& element);
    virtual void Open() {}
    // Listeners copy the rectangle when they keep it.
    virtual bool SetPageSize(const TextRectangle& pageSize);
    virtual void ReservedNotice1() {}
    virtual bool SetMargins(float left, float right, float top, float bottom);
    virtual bool SetMarginMirroring(bool on);
    virtual bool NewPage() { return true; }
    virtual void ReservedNotice2() {}
    virtual void ReservedNotice3() {}
    virtual void ResetPageCount() {}
    virtual void SetPageCount(int32_t pageNumber);
    virtual void ReservedOpenNotice() {}
    virtual void Close() {}
};
