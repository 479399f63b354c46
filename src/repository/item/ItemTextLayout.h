#pragma once
// The pieces the item text operations share: the content box an item lays
// its text out in, the device it measures on, the font it measures with and
// how many characters a layout placed. Internal to the item classes.

#include <memory>
#include <optional>
#include <utility>

#include "output/ReportFont.h"
#include "output/RichTextSupporter.h"
#include "output/TextSupporter.h"
#include "output/ZelTextSupporter.h"
#include "platform/CDC.h"
#include "platform/CString.h"

class CReportItem;

// The names of the sides in an item's border map ("T", "B", "L", "R"),
// made once: every text laid out asks for its borders.
enum class ItemSide { Top, Bottom, Left, Right };
const CString& ItemSideName(ItemSide side);

// The text engine of one layout, made in place rather than on the heap: a
// page lays out thousands of texts, each with an engine of its own.
// CReportItem::MakeTextEngine makes it.
class ItemTextEngine {
public:
    ItemTextEngine() = default;
    ItemTextEngine(const ItemTextEngine&) = delete;
    ItemTextEngine& operator=(const ItemTextEngine&) = delete;

    template <typename... Args> ZelTextSupporter& MakePlain(Args&&... args) {
        return *(m_engine = &m_plain.emplace(std::forward<Args>(args)...));
    }
    template <typename... Args> ZelTextSupporter& MakeRich(Args&&... args) {
        return *(m_engine = &m_rich.emplace(std::forward<Args>(args)...));
    }

    // Null until made.
    ZelTextSupporter* get() const { return m_engine; }
    // The engine made is the plain one, which measures on a device of its
    // own from the font it is given.
    bool IsPlain() const { return m_plain.has_value() && m_engine == &*m_plain; }
    ZelTextSupporter* operator->() const { return m_engine; }
    ZelTextSupporter& operator*() const { return *m_engine; }

private:
    std::optional<TextSupporter> m_plain;
    std::optional<RichTextSupporter> m_rich;
    ZelTextSupporter* m_engine = nullptr;
};

// The box inside the borders and margins, in report units.
struct ItemContentBox {
    double left = 0;
    double top = 0;
    int width = 0;
    int height = 0;
    // The box as the text engine takes it (report units, rounded origin).
    CRect Rect() const;
};

// The content box of an item of the given size at the origin (x, y): the
// borders (a missing side counts 1) and the four margins are taken off; the
// height keeps one unit more, so a text exactly as tall as the box fits.
ItemContentBox ItemContentBoxOf(const CReportItem& item, double x, double y, int width, int height);

// Where text of the device kind is measured: the PDF device's measuring
// (reference) context, the device itself otherwise.
CDC* ItemMeasuringDevice(CDC* dc, int kind);

// The item's font for measuring: its face, style and size; with a width
// percentage other than 100 the characters are made narrower or wider
// (the width is in report units, the engine scales it when it draws).
// It is selected on the device while the selection lives, and returned. The
// font is one of the few the thread made last, shared: texts one after the
// other mostly ask for the same. Nothing may change it.
CFont* SelectItemTextFont(FontSelection& selection, CDC* device, const CReportItem& item, int widthPercent);
// The same font, held by the selection but selected on no device (until
// SelectHeldItemTextFont selects it), for an engine that is given it and
// measures on a device of its own.
CFont* HoldItemTextFont(FontSelection& selection, const CReportItem& item, int widthPercent);
// Selects the font the selection holds (HoldItemTextFont) on the device.
void SelectHeldItemTextFont(FontSelection& selection, CDC* device);

// The characters the last layout of the engine placed: everything up to the
// start of the first line that did not fit (the end of the last fitting
// line when the engine did not keep the next one), the whole text when
// every line fitted, 0 when no line did.
int ItemPlacedCharacters(const ZelTextSupporter& engine);
// The characters up to the end of the last line the engine laid out,
// fitting or not.
int ItemWrappedCharacters(const ZelTextSupporter& engine);
