#include "supporter/PageOrientationText.h"

bool IsPortraitOrientation(const CString& text) {
    return text.CompareNoCase(CString(u"Portrait")) == 0;
}

CString OrientationName(const CString& text) {
    return CString(IsPortraitOrientation(text) ? u"Portrait" : u"Landscape");
}
