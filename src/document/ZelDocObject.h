#pragma once
// The shared resources of a page document: the resource base with its id,
// and the colour, border, font and line-style resources. Each writes and
// reads its own element of the ZRF file and says when it equals another of
// its kind, so that the document keeps one resource for equal requests.

#include <array>
#include <memory>

#include "document/ZelObject.h"
#include "platform/WinTypes.h"

class ZelDocObject : public ZelObject {
public:
    explicit ZelDocObject(const CString& typeName, CString id = CString())
        : ZelObject(typeName), m_id(std::move(id)) {}
    // Sets "id" on the element given.
    void WriteXml(const CXmlNodeWrapper& node) const override { node.SetAttributeText(u"id", m_id); }

    const CString& GetId() const { return m_id; }
    void SetId(const CString& id) { m_id = id; }

private:
    CString m_id;
};

class ZelColorObject : public ZelDocObject {
public:
    explicit ZelColorObject(COLORREF color = 0) : ZelDocObject(CString(u"ZelColorObject")), m_color(color) {}
    bool IsEqual(const ZelObject& other) const override;
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    static std::unique_ptr<ZelColorObject> ReadXml(const CXmlNodeWrapper& element);

    COLORREF GetColor() const { return m_color; }

private:
    COLORREF m_color;
};

// The line-style ids of a border's sides; an empty id is a side without a line.
class ZelBorderObject : public ZelDocObject {
public:
    enum Side : uint8_t { Top, Bottom, Left, Right, DiagonalDown, DiagonalUp, SideCount };

    ZelBorderObject() : ZelDocObject(CString(u"ZelBorderObject")) {}
    ZelBorderObject(const CString& top, const CString& bottom, const CString& left, const CString& right,
                    const CString& diagonalDown, const CString& diagonalUp);
    bool IsEqual(const ZelObject& other) const override;
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    void PrefixIds(int n) override;
    static std::unique_ptr<ZelBorderObject> ReadXml(const CXmlNodeWrapper& element);

    const CString& GetSide(Side side) const { return m_sides[side]; }
    const std::array<CString, SideCount>& GetSides() const { return m_sides; }

private:
    std::array<CString, SideCount> m_sides;
};

class ZelFontObject : public ZelDocObject {
public:
    ZelFontObject() : ZelDocObject(CString(u"ZelFontObject")) {}
    ZelFontObject(const CString& name, int style, int size)
        : ZelDocObject(CString(u"ZelFontObject")), m_name(name), m_style(style), m_size(size) {}
    // Same face (exactly), style and size; the id does not count.
    bool IsEqual(const ZelObject& other) const override;
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    static std::unique_ptr<ZelFontObject> FromXml(const CXmlNodeWrapper& element);

    const CString& GetName() const { return m_name; }
    int GetStyle() const { return m_style; }
    int GetSize() const { return m_size; }

private:
    CString m_name;
    int m_style = 0; // 0 regular, 1 bold, 2 italic, 3 bold italic
    int m_size = 0;
};

class ZelLineObject : public ZelDocObject {
public:
    ZelLineObject() : ZelDocObject(CString(u"ZelLineObject")) {}
    ZelLineObject(int type, int thickness, const CString& colorId)
        : ZelDocObject(CString(u"ZelLineObject")), m_type(type), m_thickness(thickness), m_colorId(colorId) {}
    bool IsEqual(const ZelObject& other) const override;
    void WriteXml(const CXmlNodeWrapper& docNode) const override;
    void PrefixIds(int n) override { m_colorId = PrefixedId(n, m_colorId); }
    static std::unique_ptr<ZelLineObject> FromXml(const CXmlNodeWrapper& element);

    int GetType() const { return m_type; }
    int GetThickness() const { return m_thickness; }
    const CString& GetColorId() const { return m_colorId; }

private:
    int m_type = 0; // -1 none, 0 solid, 1 dotted, 2 dashed, 3 dash-dot
    int m_thickness = 0;
    CString m_colorId;
};
