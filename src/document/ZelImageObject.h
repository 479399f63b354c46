#pragma once
// A picture resource: the picture (embedded in the file as Base64 PNG), the
// size recorded with it, how it is fitted, and the address it came from.

#include <cstdint>
#include <memory>
#include <vector>

#include "document/ZelDocObject.h"

class CxImage;
class ZelDoc;

class ZelImageObject : public ZelDocObject {
public:
    ZelImageObject();
    ZelImageObject(const CString& id, const CString& location, int width, int height, bool originalSize,
                   bool fixedRate);
    // Takes the picture.
    ZelImageObject(const CString& id, std::unique_ptr<CxImage> picture, int width, int height,
                   bool originalSize, bool fixedRate);
    ~ZelImageObject() override;

    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    // Reads an Imageobj element. A picture given by server id or address is
    // asked of the document's picture source; only an embedded one is decoded
    // here.
    static std::unique_ptr<ZelImageObject> FromXml(const CXmlNodeWrapper& element, const ZelDoc& doc);

    const CxImage* GetPicture() const { return m_picture.get(); }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool GetOriginalSize() const { return m_originalSize; }
    bool GetFixedRate() const { return m_fixedRate; }
    int GetBrightness() const { return m_brightness; }
    const CString& GetLocation() const { return m_location; }
    void SetLocation(const CString& location) { m_location = location; }
    // The PNG bytes written as "src"; empty without a valid picture.
    const std::vector<uint8_t>& GetPng() const;

private:
    std::unique_ptr<CxImage> m_picture;
    int m_width = 0;
    int m_height = 0;
    bool m_originalSize = false;
    bool m_fixedRate = false;
    int m_brightness = 0;
    CString m_location;
    // The picture's PNG form, made once: a picture read from a file keeps the
    // bytes it came as, so saving it again writes the same text.
    mutable std::vector<uint8_t> m_png;
    mutable bool m_pngMade = false;
};
