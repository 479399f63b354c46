#pragma once
// HTML made into a picture by the helper program: the page goes through a
// temp ".html" file (FF FE, then UTF-16 little-endian) and comes back as
// the PNG file beside it, at 200 % and the width of its content.

#include "platform/CString.h"

class IElevatedHelperService;

// The PNG file the helper made of `html` rendered in a window of width x
// height pixels, which the caller then owns; empty with the reason when
// nothing was made. When the helper is null or not available the reason is
// its installation message and `helperMissing`, when given, is set: nothing
// has shown it yet. The temp page is removed either way.
CString RenderHtmlToPngFile(IElevatedHelperService* helper, const CString& html, int width, int height,
                            CString& error, bool* helperMissing = nullptr);
