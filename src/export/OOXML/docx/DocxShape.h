#pragma once
// The floating objects of a page: lines, rectangles and ellipses written as
// VML inside w:pict, and pictures written as DrawingML anchors inside
// w:drawing. Each writes its own run. Positions are points on the page (x
// with the document's left offset, y with its top offset for pictures
// only), or relative to a table cell once the shape has moved into it.

#include <memory>
#include <string>

#include "export/OOXML/docx/DocxXml.h"

class DocxShape {
public:
    DocxShape(int id, const CString& kind, int objectIndex, int x, int y, int width, int height,
              int lineStyle, int lineWidth, COLORREF lineColor, int noFill, COLORREF fillColor,
              int cellAnchor);
    DocxShape(const DocxShape&) = default;
    virtual ~DocxShape() = default;
    virtual std::unique_ptr<DocxShape> Clone() const { return std::make_unique<DocxShape>(*this); }

    // The run of a line, rectangle or ellipse (VML).
    virtual void AppendXml(XmlText& xml) const;
    std::string ToXml() const;
    // 2 "open", 3 "classic", 4 "diamond", 5 "oval", anything else "block".
    static const char* ArrowName(int kind);

    const CString& GetKind() const { return m_kind; }
    bool IsImage() const { return m_kind == CString(u"image"); }
    int GetId() const { return m_id; }
    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    void SetX(int x) { m_x = x; }
    void SetY(int y) { m_y = y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetCellAnchor() const { return m_cellAnchor; }
    // Where on the page (points from its top) the shape's area starts: its
    // y is counted from there unless it has moved into a table cell.
    void SetPageTop(int top) { m_pageTop = top; }
    void SetInCell() { m_inCell = true; }
    // The corner radius of a rounded rectangle (0: square corners).
    void SetCornerRadius(int radius) { m_cornerRadius = radius; }
    int GetObjectIndex() const { return m_objectIndex; }

protected:
    // Flip, start and end arrow of a line; 0 for the other kinds.
    virtual int Flip() const { return 0; }
    virtual int StartArrow() const { return 0; }
    virtual int EndArrow() const { return 0; }

    CString m_kind;
    int m_id;
    int m_objectIndex;
    int m_x;
    int m_y;
    int m_width;
    int m_height;
    int m_lineStyle;
    int m_lineWidth;
    COLORREF m_lineColor;
    int m_noFill;
    COLORREF m_fillColor;
    int m_cellAnchor;
    int m_pageTop = 0;
    bool m_inCell = false;
    int m_cornerRadius = 0;
};

class DocxRectangle final : public DocxShape {
public:
    DocxRectangle(int id, int objectIndex, int x, int y, int width, int height, int lineStyle, int lineWidth,
                  COLORREF lineColor, int noFill, COLORREF fillColor, int cellAnchor)
        : DocxShape(id, CString(u"rect"), objectIndex, x, y, width, height, lineStyle, lineWidth, lineColor,
                    noFill, fillColor, cellAnchor) {}
    std::unique_ptr<DocxShape> Clone() const override { return std::make_unique<DocxRectangle>(*this); }
};

class DocxCircle final : public DocxShape {
public:
    DocxCircle(int id, int objectIndex, int x, int y, int width, int height, int lineStyle, int lineWidth,
               COLORREF lineColor, int noFill, COLORREF fillColor, int cellAnchor)
        : DocxShape(id, CString(u"ellipse"), objectIndex, x, y, width, height, lineStyle, lineWidth,
                    lineColor, noFill, fillColor, cellAnchor) {}
    std::unique_ptr<DocxShape> Clone() const override { return std::make_unique<DocxCircle>(*this); }
};

class DocxLine final : public DocxShape {
public:
    // A non-zero flip runs the line from bottom left to top right.
    DocxLine(int id, int objectIndex, int x, int y, int width, int height, int flip, int lineStyle,
             int lineWidth, COLORREF lineColor, int startArrow, int endArrow, int cellAnchor)
        : DocxShape(id, CString(u"line"), objectIndex, x, y, width, height, lineStyle, lineWidth, lineColor,
                    1, 0xFFFFFF, cellAnchor),
          m_flip(flip), m_startArrow(startArrow), m_endArrow(endArrow) {}
    std::unique_ptr<DocxShape> Clone() const override { return std::make_unique<DocxLine>(*this); }

protected:
    int Flip() const override { return m_flip; }
    int StartArrow() const override { return m_startArrow; }
    int EndArrow() const override { return m_endArrow; }

private:
    int m_flip;
    int m_startArrow;
    int m_endArrow;
};

class DocxImage final : public DocxShape {
public:
    // `pictureNumber` is the N of the media part "media/imageN.png".
    DocxImage(int id, int pictureNumber, int objectIndex, int x, int y, int width, int height, int cellAnchor,
              int area)
        : DocxShape(id, CString(u"image"), objectIndex, x, y, width, height, kDocxLineNone, 0, 0, 1, 0xFFFFFF,
                    cellAnchor),
          m_pictureNumber(pictureNumber), m_area(area) {}
    std::unique_ptr<DocxShape> Clone() const override { return std::make_unique<DocxImage>(*this); }

    // The anchor; the picture's relationship is "rId" + (index + 3) in the
    // body and "rId" + index in the header or footer part.
    void AppendXml(XmlText& xml) const override;

    int GetPictureNumber() const { return m_pictureNumber; }
    int GetPictureIndex() const { return m_pictureIndex; }
    void SetPictureIndex(int index) { m_pictureIndex = index; }
    int GetArea() const { return m_area; }
    void SetTopOffset(int offset) { m_topOffset = offset; }

private:
    int m_pictureNumber;
    int m_pictureIndex = -1;
    int m_area;
    int m_topOffset = 0;
};
