#pragma once
// Where pictures that a page document names by address come from. A ZRF file
// may ask for a picture by a server image id or by an address or path; the
// document never fetches or opens such a thing itself, since the file is not
// to be trusted with the reader's network or files. A host that does want
// those pictures implements this and hands it to the reader; without one the
// picture stays empty and drawing falls back on the address.

#include <memory>

#include "platform/CString.h"

class CxImage;

class IZrfPictureSource {
public:
    virtual ~IZrfPictureSource() = default;
    // `address`: the server request ("<prefix>3&imageid=<id>") or the address
    // as the file gives it; `pictureFolder`: the folder the loading document
    // named for pictures. Null when the picture is not to be had.
    virtual std::unique_ptr<CxImage> FetchPicture(const CString& address, const CString& pictureFolder) = 0;
};
