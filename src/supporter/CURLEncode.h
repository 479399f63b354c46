#pragma once
// Percent-encoding of form fields and expression results.

#include "platform/CString.h"

class CURLEncode {
public:
    virtual ~CURLEncode();

    // The text's ANSI bytes; bytes in the unsafe set, below 33 or above 122
    // become "%XX" (upper-case hex). A space is "%20"; there is no '+' form.
    CString URLEncode(const CString& text) const;
    // ASCII stays as it is except '=' ("%3D"); every other code unit becomes
    // its UTF-8 bytes as "%XX", each surrogate half encoded on its own.
    CString Utf8PercentEncode(const CString& text) const;
};
