#pragma once
// Drawing the pages of a page document again: onto the screen, a printer, a
// memory picture, the PDF device, or the device context of any export
// format, which then receives each item through its own operations (font,
// colours, alignment, border, then text, cell, picture or shape).
//
// The page document object calls RenderZelPage for a page number and
// RenderZelPageItems for a page it already holds (the preview's spool).
// A resource the root cannot find was reported by the root; drawing goes on
// with a safe substitute (black text in the default face, no fill, no line,
// no border, no picture).

#include <vector>

#include "platform/CDC.h"
#include "platform/CString.h"

class ZelDoc;
class ZelPage;
class ScriptFontTable;

struct ZelRenderOptions {
    // The number of the page being drawn (1-based); RenderZelPage sets it.
    int pageNumber = 1;
    // What "^totalpage^" shows; -1 takes the root's page count.
    int pageCount = -1;
    // Clear while pages are still being added: the page count then shows
    // with a "+".
    bool complete = true;
    // Glyph fallback of text drawing: the faces to use for characters the
    // item's font lacks; null leaves the item's font alone.
    const ScriptFontTable* fallbackFonts = nullptr;
    // The text a find marks in the drawn text items (empty: no marks), and
    // where the rectangles of the marked text go (may be null).
    CString findText;
    std::vector<std::vector<CRect>>* findHits = nullptr;
};

// Draws page n of the root at the scale (device units per page unit). False,
// after the root's page message, when the root has no such page; nothing is
// drawn then.
bool RenderZelPage(ZelDoc& doc, int pageNumber, CDC* dc, double scale, const ZelRenderOptions& options = {});
// Draws the page given: background, items in their order, then charts.
void RenderZelPageItems(ZelDoc& doc, const ZelPage& page, CDC* dc, double scale,
                        const ZelRenderOptions& options = {});
