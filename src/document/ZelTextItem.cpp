/*
 * Saves and loads text items, including styled runs within the text. An attribute equal to its
 * default is mostly left out, and the reader fills in the same default, so the two sides must stay
 * in step. Runs use the item's own values as their defaults, which is why the item's attributes
 * are read before its runs.
 */
#include "document/ZelTextItem.h"

#include "document/ZelDoc.h"

// Font and border ids belong to this class, so they are prefixed here after the base class has
// done its own.
void ZelTextItem::PrefixIds(int n) {
    ZelItem::PrefixIds(n);
    fontid = PrefixedId(n, fontid);
    border = PrefixedId(n, border);
}

void ZelTextItem::WriteKindXml(const CXmlNodeWrapper& itemNode) const {
    CXmlNodeWrapper node = itemNode.InsertNode(u"Text");
    node.SetAttributeText(u"fontid", fontid);
    node.SetAttributeText(u"border", border);
    WriteIntIfNotDefault(node, u"halign", halign, 0);
    // The default is 1 here, not 0 as for halign, so a valign of 0 is written out. ReadKindXml
    // assumes 1 for a missing attribute; textdirection works the same way.
    WriteIntIfNotDefault(node, u"valign", valign, 1);
    WriteIntIfNotDefault(node, u"underlined", underlined, 0);
    WriteIntIfNotDefault(node, u"strike", strike, 0);
    WriteIntIfNotDefault(node, u"textdirection", textdirection, 1);
    WriteIntIfNotDefault(node, u"marginleft", marginleft, 0);
    WriteIntIfNotDefault(node, u"marginright", marginright, 0);
    WriteIntIfNotDefault(node, u"margintop", margintop, 0);
    WriteIntIfNotDefault(node, u"marginbottom", marginbottom, 0);
    WriteIntIfNotDefault(node, u"linespace", linespace, 0);
    WriteIntIfNotDefault(node, u"textspace", textspace, 0);
    WriteIntIfNotDefault(node, u"iswordwrap", iswordwrap, 0);
    WriteIntIfNotDefault(node, u"textwidth", textwidth, 100);
    WriteIntIfNotDefault(node, u"textdirection2", textdirection2, 0);
    // The colour is stored just when the underline is on and the colour is not 0, so a colour set
    // on an item without underline does not survive a save. Strike follows the same rule.
    if (underlined != 0 && underlinecolor != 0)
        node.SetAttributeColor(u"underlinecolor", underlinecolor);
    if (strike != 0 && strikecolor != 0)
        node.SetAttributeColor(u"strikecolor", strikecolor);
    // Presence of the attribute is what marks a highlighted text: there is no separate flag in the
    // file, and the reader derives nohighlight from the colour.
    if (nohighlight == 0 && highlight != 0)
        node.SetAttributeColor(u"highlight", highlight);
    WriteIntIfNotDefault(node, u"superscript", superscript, 0);
    WriteIntIfNotDefault(node, u"subscript", subscript, 0);
    WriteIntIfNotDefault(node, u"lineheight", lineheight, 0);
    WriteIntIfNotDefault(node, u"indent", indent, 0);
    WriteIntIfNotDefault(node, u"ischeckbox", ischeckbox, 0);
    WriteIntIfNotDefault(node, u"checkflag", checkflag, 0);
    // Plain text becomes the content of the Text node itself. With runs the node also holds a
    // TextStyle child, so the text moves into an ItemValue child, which the reader looks for
    // first.
    if (!runs || runs->GetStyleCount() == 0) {
        node.SetText(text);
        return;
    }
    node.InsertNode(u"ItemValue").SetText(text);
    WriteRuns(node);
}

void ZelTextItem::WriteRuns(const CXmlNodeWrapper& textNode) const {
    CXmlNodeWrapper styles = textNode.InsertNode(u"TextStyle");
    // Runs are compared with m_defaults, not with the item's fields. ReadRuns rebuilds these
    // defaults from the fields, so the two must agree for an omitted attribute to come back
    // unchanged.
    const TextStyleRun& base = runs->m_defaults;
    int index = 0;
    for (const TextStyleInfo& run : runs->GetStyles()) {
        CXmlNodeWrapper style = styles.InsertNode(u"Style");
        // The id is just the position in the list, counted from 0; ReadRuns does not read it and
        // relies on the order of the elements.
        style.SetAttributeInt(u"id", index++);
        style.SetAttributeInt(u"startindex", run.startindex);
        style.SetAttributeInt(u"endindex", run.endindex);
        WriteTextIfNotDefault(style, u"fontname", run.fontname, CString());
        // Here -1 is the unset value, so a fontstyle of 0 is written as a real choice. Font values
        // are not compared with the item's font.
        WriteIntIfNotDefault(style, u"fontstyle", run.fontstyle, -1);
        WriteIntIfNotDefault(style, u"fontsize", run.fontsize, -1);
        // With an underlined item, a run of 1 writes nothing and reads back as 1, while a run of 0
        // writes the attribute and stays plain.
        WriteIntIfNotDefault(style, u"underlined", run.underline, base.underline);
        WriteIntIfNotDefault(style, u"strike", run.strike, base.strike);
        if (run.fontcolor != 0)
            style.SetAttributeColor(u"fontcolor", run.fontcolor);
        if (run.bgtransparent != base.bgtransparent && run.bgcolor != 0)
            style.SetAttributeColor(u"highlight", run.bgcolor);
        WriteIntIfNotDefault(style, u"super", run.superscript, base.superscript);
        WriteIntIfNotDefault(style, u"sub", run.subscript, base.subscript);
        WriteIntIfNotDefault(style, u"lineheight", run.lineheight, base.lineheight);
    }
}

void ZelTextItem::ReadKindXml(const CXmlNodeWrapper& itemNode) {
    CXmlNodeWrapper node = itemNode.SelectSingleNode(u"Text");
    CXmlNodeWrapper value = node.SelectSingleNode(u"ItemValue");
    text = value.IsValid() ? value.GetText() : node.GetText();
    // With isspc set, the first character is a filler and is dropped: "xabc" loads as "abc". The
    // empty check leaves an empty text alone.
    if (node.GetAttributeBool(u"isspc", false) && !text.IsEmpty())
        text = text.Mid(1);
    fontid = node.GetAttributeText(u"fontid");
    border = node.GetAttributeText(u"border");
    halign = node.GetAttributeInt(u"halign", 0);
    valign = node.GetAttributeInt(u"valign", 1);
    // Flags are read as booleans but kept as numbers, so they load as 0 or 1.
    underlined = node.GetAttributeBool(u"underlined", false);
    strike = node.GetAttributeBool(u"strike", false);
    textdirection = node.GetAttributeBool(u"textdirection", true);
    marginleft = node.GetAttributeInt(u"marginleft", 0);
    marginright = node.GetAttributeInt(u"marginright", 0);
    margintop = node.GetAttributeInt(u"margintop", 0);
    marginbottom = node.GetAttributeInt(u"marginbottom", 0);
    linespace = node.GetAttributeInt(u"linespace", 0);
    textspace = node.GetAttributeInt(u"textspace", 0);
    iswordwrap = node.GetAttributeBool(u"iswordwrap", false);
    textwidth = node.GetAttributeInt(u"textwidth", 100);
    textdirection2 = node.GetAttributeInt(u"textdirection2", 0);
    underlinecolor = node.GetAttributeColor(u"underlinecolor");
    strikecolor = node.GetAttributeColor(u"strikecolor");
    highlight = node.GetAttributeColor(u"highlight");
    // A highlight of 0 counts as none, so nohighlight becomes 1; another colour gives 0.
    nohighlight = highlight == 0 ? 1 : 0;
    superscript = node.GetAttributeBool(u"superscript", false);
    subscript = node.GetAttributeBool(u"subscript", false);
    lineheight = node.GetAttributeInt(u"lineheight", 0);
    indent = node.GetAttributeInt(u"indent", 0);
    ischeckbox = node.GetAttributeBool(u"ischeckbox", false);
    checkflag = node.GetAttributeBool(u"checkflag", false);
    // This has to stay last, because ReadRuns copies the font id, flags and highlight read above
    // into the run defaults.
    CXmlNodeWrapper styles = node.SelectSingleNode(u"TextStyle");
    if (styles.IsValid())
        ReadRuns(styles);
}

// A run attribute left out equals the item's own value: the writer leaves it
// out for that reason, so reading it as anything else would flip the run.
void ZelTextItem::ReadRuns(const CXmlNodeWrapper& styleNode) {
    runs = std::make_unique<CRichTextStyleInfo>();
    TextStyleRun& base = runs->m_defaults;
    // An item not attached to a document cannot resolve ids, so its base font and colour keep the
    // run defaults. The values from the item's own fields are set either way.
    if (doc) {
        // A missing font or colour has been reported by the lookup; the base
        // then keeps the run defaults for it.
        if (const ZelFontObject* font = doc->FindFont(fontid)) {
            base.fontname = font->GetName();
            base.fontstyle = font->GetStyle();
            base.fontsize = font->GetSize();
        }
        if (const ZelColorObject* color = doc->FindColor(forecolorid))
            base.fontcolor = color->GetColor();
    }
    base.underline = underlined;
    base.strike = strike;
    base.bgcolor = highlight;
    base.bgtransparent = nohighlight;
    base.superscript = superscript;
    base.subscript = subscript;
    base.lineheight = lineheight;
    for (const platform::XmlNode& element : styleNode.SelectNodes(u"Style")) {
        CXmlNodeWrapper style(element);
        // A missing start or end index loads as -1, and the run is still added to the list.
        TextStyleInfo run(style.GetAttributeInt(u"startindex", -1), style.GetAttributeInt(u"endindex", -1));
        run.fontname = style.GetAttributeText(u"fontname");
        run.fontstyle = style.GetAttributeInt(u"fontstyle", -1);
        run.fontsize = style.GetAttributeInt(u"fontsize", -1);
        run.underline = style.GetAttributeBool(u"underlined", base.underline != 0);
        run.strike = style.GetAttributeBool(u"strike", base.strike != 0);
        run.fontcolor = style.GetAttributeColor(u"fontcolor");
        // Presence is tested apart from the value: an explicit highlight of 0 makes the run
        // transparent even on a highlighted item, while a missing one takes the item's setting.
        if (style.HasAttribute(u"highlight")) {
            run.bgcolor = style.GetAttributeColor(u"highlight");
            run.bgtransparent = run.bgcolor == 0 ? 1 : 0;
        } else {
            run.bgtransparent = base.bgtransparent;
        }
        run.superscript = style.GetAttributeBool(u"super", base.superscript != 0);
        run.subscript = style.GetAttributeBool(u"sub", base.subscript != 0);
        run.lineheight = style.GetAttributeInt(u"lineheight", base.lineheight);
        // Runs are added in file order, without sorting or a check for overlaps here.
        runs->AddStyle(run);
    }
}
