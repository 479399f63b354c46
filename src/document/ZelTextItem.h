#pragma once
// The recorded form of every piece of report text: the text as drawn, its
// font, alignment, decoration, margins and spacing, its check-box state, and
// optionally style runs that give parts of the text their own look.

#include <memory>

#include "document/ZelItem.h"
#include "platform/WinTypes.h"
#include "repository/CRichTextStyleInfo.h"

class ZelTextItem : public ZelItem {
public:
    static const CString& KindName() {
        static const CString name(u"ZelTextItem");
        return name;
    }
    ZelTextItem() : ZelItem(&KindName()) {}
    void PrefixIds(int n) override;
    void WriteKindXml(const CXmlNodeWrapper& itemNode) const override;
    void ReadKindXml(const CXmlNodeWrapper& itemNode) override;

    CString text;
    CString fontid;
    int halign = 0;
    int valign = 1;
    int underlined = 0;
    int strike = 0;
    COLORREF underlinecolor = 0;
    COLORREF strikecolor = 0;
    int textdirection = 1;
    int textdirection2 = 0;
    CString border;
    int marginleft = 0;
    int marginright = 0;
    int margintop = 0;
    int marginbottom = 0;
    int linespace = 0;
    int textspace = 0;
    // Owned; null or without runs when the whole text has the item's style.
    std::unique_ptr<CRichTextStyleInfo> runs;
    int iswordwrap = 0;
    int textwidth = 100;
    int superscript = 0;
    int subscript = 0;
    int nohighlight = 1;
    COLORREF highlight = 0;
    int lineheight = 0;
    int indent = 0;
    int ischeckbox = 0;
    int checkflag = 0;

private:
    void WriteRuns(const CXmlNodeWrapper& textNode) const;
    void ReadRuns(const CXmlNodeWrapper& styleNode);
};
