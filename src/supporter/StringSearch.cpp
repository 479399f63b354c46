#include "supporter/StringSearch.h"

#include <utility>

#include "platform/CString.h"

CString ReplaceString(const CString& text, const CString& search, const CString& replacement) {
    if (search.IsEmpty())
        return text;
    CString result;
    int b = 0;
    for (;;) {
        int f = text.Find(search, b);
        if (f < 0)
            break;
        result += text.Mid(b, f - b);
        result += replacement;
        b = f + search.GetLength();
    }
    result += text.Mid(b);
    return result;
}

CString RemoveSections(const CString& text, const CString& startMarker, const CString& endMarker) {
    // An empty end marker would be found at the start marker itself and the
    // scan would never move on.
    if (startMarker.IsEmpty() || endMarker.IsEmpty())
        return text;
    CString result;
    int b = 0;
    for (;;) {
        int s = text.Find(startMarker, b);
        if (s < 0)
            break;
        int e = text.Find(endMarker, s);
        if (e < 0) {
            result += text.Mid(b);
            return result;
        }
        result += text.Mid(b, s - b);
        b = e + endMarker.GetLength();
    }
    result += text.Mid(b);
    return result;
}

CString TrimBeforeMarker(const CString& text, const CString& marker) {
    if (marker.IsEmpty())
        return text;
    CString result;
    int b = 0;
    for (;;) {
        int m = text.Find(marker, b);
        if (m < 0)
            break;
        CString piece = text.Mid(b, m - b);
        piece.TrimRight();
        result += piece;
        result += text[m];
        b = m + 1;
        if (b == text.GetLength())
            return result;
    }
    result += text.Mid(b);
    return result;
}

int CountOccurrences(const CString& search, const CString& text) {
    if (search.IsEmpty())
        return 0;
    int count = 0;
    int b = 0;
    for (;;) {
        int f = text.Find(search, b);
        if (f < 0)
            break;
        ++count;
        b = f + search.GetLength();
    }
    return count;
}

CString PadLeft(const CString& text, int width, const CString& pad) {
    if (text.IsEmpty() || text.GetLength() >= width)
        return text;
    CString result;
    for (int i = text.GetLength(); i < width; ++i)
        result += pad;
    result += text;
    return result;
}

namespace {

template <class Array, class Value> int FirstIndexOf(const Array& array, const Value& value) {
    for (int i = 0; i < array.GetSize(); ++i) {
        if (array[static_cast<size_t>(i)] == value)
            return i;
    }
    return -1;
}

} // namespace

int FindIntIndex(const CArray<int>& array, int value) {
    return FirstIndexOf(array, value);
}
int FindIntIndex(const CDWordArray& array, uint32_t value) {
    return FirstIndexOf(array, value);
}
int FindPointerIndex(const CObArray& array, const CObject* pointer) {
    return FirstIndexOf(array, pointer);
}
int FindPointerIndex(const CPtrArray& array, const void* pointer) {
    return FirstIndexOf(array, pointer);
}

void SwapStrings(CStringArray& array, int i, int j) {
    if (i < 0 || j < 0 || i >= array.GetSize() || j >= array.GetSize())
        return;
    std::swap(array[static_cast<size_t>(i)], array[static_cast<size_t>(j)]);
}
