#pragma once
// The one reading of a page set-up's orientation text, shared by the
// layout, the page set-up of documents and every writer: definitions are
// written by hand as well as by the designer, so "portrait" and "PORTRAIT"
// are the portrait "Portrait" is. Any other text, the empty one included,
// is landscape, as the layout has always turned such a page.

#include "platform/CString.h"

// True when the text is "Portrait" in any letter case.
bool IsPortraitOrientation(const CString& text);

// "Portrait" or "Landscape", as IsPortraitOrientation reads the text.
CString OrientationName(const CString& text);
