#pragma once
// The system clipboard, as far as the control reads it.

class CxImage;

namespace platform {

// The clipboard's picture as a true-colour picture without alpha (what a
// device-independent bitmap holds). False without a GUI application, when
// the clipboard holds no picture, or when the picture is larger than a
// picture may be (32767 pixels a side, 2^28 pixels in all).
bool TryGetClipboardPicture(CxImage& picture);

} // namespace platform
