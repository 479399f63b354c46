#pragma once
// An HTML page rendered into a PNG picture by a headless browser, driven
// over its DevTools pipe: a throw-away profile, a viewport at device scale 2
// (the page at 200 %), a white background and no scroll bars. The page may
// load only local files beneath its own folder; the load has a time-out,
// after which the browser, our own child, is stopped.

#include <string>

namespace helper {

struct HtmlPictureRequest {
    // A regular local file, not a URL.
    std::string source;
    // The PNG file, written whole or not at all; its folder must exist.
    std::string destination;
    // The viewport in CSS pixels.
    int width = 0;
    int height = 0;
    // The picture takes the width of the page's content instead of `width`.
    bool contentWidth = false;
    // How long the page may take to load and be captured.
    int timeoutMs = 30000;
};

// The message of a picture that could not be saved.
extern const char* const kPictureSaveFailure;

// Renders the request with `browser` (a program name on PATH or a path).
// False with the reason.
bool RenderHtmlPicture(const std::string& browser, const HtmlPictureRequest& request, std::string& reason);

} // namespace helper
