/*
 * Holds a picture resource and moves it to and from its Imageobj element. FromXml takes the
 * picture either from embedded Base64 PNG text or from the document's picture source, and WriteXml
 * embeds whatever PNG bytes GetPng yields. GetPng encodes on first use and keeps the result,
 * unless FromXml has already supplied the bytes.
 */
#include "document/ZelImageObject.h"

#include "document/IZrfPictureSource.h"
#include "document/ZelDoc.h"
#include "platform/CxImage.h"
#include "supporter/Base64Codec.h"

ZelImageObject::ZelImageObject() : ZelDocObject(CString(u"ZelImageObject")) {}

ZelImageObject::ZelImageObject(const CString& id, const CString& location, int width, int height,
                               bool originalSize, bool fixedRate)
    : ZelDocObject(CString(u"ZelImageObject"), id), m_width(width), m_height(height),
      m_originalSize(originalSize), m_fixedRate(fixedRate), m_location(location) {}

ZelImageObject::ZelImageObject(const CString& id, std::unique_ptr<CxImage> picture, int width, int height,
                               bool originalSize, bool fixedRate)
    : ZelDocObject(CString(u"ZelImageObject"), id), m_picture(std::move(picture)), m_width(width),
      m_height(height), m_originalSize(originalSize), m_fixedRate(fixedRate) {}

// Defined here because the header only declares CxImage, and unique_ptr needs the complete type to
// delete it.
ZelImageObject::~ZelImageObject() = default;

const std::vector<uint8_t>& ZelImageObject::GetPng() const {
    if (!m_pngMade) {
        // Set before encoding, so a missing picture or a failed encoding is remembered as empty
        // bytes and not tried again on later calls.
        m_pngMade = true;
        if (m_picture && m_picture->IsValid() && !m_picture->Encode(m_png, CXIMAGE_FORMAT_PNG))
            m_png.clear();
    }
    return m_png;
}

void ZelImageObject::WriteXml(const CXmlNodeWrapper& docNode) const {
    CXmlNodeWrapper node = docNode.InsertNode(u"Imageobj");
    ZelDocObject::WriteXml(node);
    node.SetAttributeInt(u"width", m_width);
    node.SetAttributeInt(u"height", m_height);
    node.SetAttributeBool(u"originalsize", m_originalSize);
    node.SetAttributeBool(u"fixedrate", m_fixedRate);
    if (!m_location.IsEmpty())
        node.SetAttributeText(u"imageurl", m_location);
    // Inserted before the check, so src exists even without a picture; its text is then empty.
    CXmlNodeWrapper src = node.InsertNode(u"src");
    const std::vector<uint8_t>& png = GetPng();
    if (png.empty())
        return;
    std::vector<uint8_t> text;
    Base64Codec().Encode(png.data(), static_cast<uint32_t>(png.size()), text);
    src.SetText(CString(reinterpret_cast<const char*>(text.data())));
}

std::unique_ptr<ZelImageObject> ZelImageObject::FromXml(const CXmlNodeWrapper& element, const ZelDoc& doc) {
    auto image = std::make_unique<ZelImageObject>();
    image->SetTypeName(element.GetAttributeText(u"classname"));
    image->SetId(element.GetAttributeText(u"id"));
    image->m_width = element.GetAttributeInt(u"width", 0);
    image->m_height = element.GetAttributeInt(u"height", 0);
    image->m_originalSize = element.GetAttributeBool(u"originalsize", false);
    image->m_fixedRate = element.GetAttributeBool(u"fixedrate", false);
    image->m_brightness = element.GetAttributeInt(u"brightness", 0);
    const int loadType = element.GetAttributeInt(u"loadtype", 0);
    // Load types 1 and 2 name the picture by loadsrc; any other value means embedded data, with
    // imageurl kept as the location.
    const bool byAddress = loadType == 1 || loadType == 2;
    image->m_location = element.GetAttributeText(byAddress ? u"loadsrc" : u"imageurl");

    CString address;
    if (byAddress) {
        // For type 1 the location is an id: "7" gives the request prefix followed by
        // "3&imageid=7". For type 2 it is used as the address unchanged.
        if (!image->m_location.IsEmpty())
            address = loadType == 1
                          ? FormatString(u"%s3&imageid=%s", doc.GetImageRequestPrefix(), image->m_location)
                          : image->m_location;
    } else {
        CString src = element.SelectSingleNode(u"src").GetText();
        if (!src.IsEmpty()) {
            std::vector<uint8_t> png;
            std::string ascii = src.ToUtf8();
            uint32_t count = Base64Codec().Decode(ascii.c_str(), png);
            png.resize(count);
            auto picture = std::make_unique<CxImage>();
            // Bytes are kept only once they decode, and are moved after decoding has used them. If
            // decoding fails, address stays empty, so nothing is fetched and the picture remains
            // null.
            if (count > 0 && picture->Decode(png.data(), png.size(), CXIMAGE_FORMAT_PNG)) {
                image->m_picture = std::move(picture);
                image->m_png = std::move(png);
                image->m_pngMade = true;
            }
        } else {
            // Only an empty src falls back to loadsrc; m_location still holds imageurl.
            address = element.GetAttributeText(u"loadsrc");
        }
    }
    // A fetched picture leaves m_pngMade false, so GetPng encodes it when first asked.
    if (!address.IsEmpty() && doc.GetPictureSource())
        image->m_picture = doc.GetPictureSource()->FetchPicture(address, doc.GetImageBase());
    return image;
}
