#pragma once
// The inheritable style state of the HTML text renderer: one per open
// element and per queued text piece, copied when an element opens and
// changed by the element's tags and attributes.

#include <memory>

#include "platform/CString.h"
#include "platform/GdiObjects.h"

struct HtmlTextStyleFields {
    CString faceName;
    // 0 plain, 1 bold, 2 italic, 3 bold italic.
    int fontStyle = 0;
    int fontSize = 10;
    int orderedListDepth = 0;
    int paddedListDepth = 0;
    int blockquoteDepth = 0;
    int cellLine = 0;
    int nestedTableWidth = 0;
    int nestedTableHeight = 0;
    int nestedTableIndex = 0;
    int tableBorder = 0;
    int tableCellSpacing = 0;
    int tableCellPadding = 0;
    int underline = 0;
    int strike = 0;
    int subscript = 0;
    int superscript = 0;
    int isNestedTable = 0;
    int startsNewLine = 0;
    int lineBroken = 0;
    int cellBackColor = 0;
    int textColor = 0;
    int backColor = 0;
    // "normal", "left", "center" or "right".
    CString alignment;
    CString listStyle;
};

struct HtmlTextStyle : HtmlTextStyleFields {
    HtmlTextStyle() = default;
    HtmlTextStyle(const CString& face, int style, int size, int underlined, int struck, int sub, int super,
                  int cellBack, int text, int back, const CString& align) {
        faceName = face;
        fontStyle = style;
        fontSize = size;
        underline = underlined;
        strike = struck;
        subscript = sub;
        superscript = super;
        cellBackColor = cellBack;
        textColor = text;
        backColor = back;
        alignment = align;
    }
    // A copy never stands for a nested table itself.
    HtmlTextStyle(const HtmlTextStyle& other) : HtmlTextStyleFields(other) { isNestedTable = 0; }
    HtmlTextStyle& operator=(const HtmlTextStyle&) = default;

    // The style a table cell starts from: the face and the new-line marks
    // kept, the size given, everything else back to the defaults.
    void Reset(int size);
    int GetIndent() const { return blockquoteDepth * 34 + orderedListDepth * 16 + paddedListDepth * 10; }
    // A new font of the face, style code and size; the caller owns it.
    std::unique_ptr<CFont> GetFont() const;
    void SetFont(const CString& face, int style, int size) {
        faceName = face;
        fontStyle = style;
        fontSize = size;
    }
};
