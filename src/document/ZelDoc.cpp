/*
 * Keeps the shared resources and pages of a document and joins documents together. Recording
 * passes values to the Add methods and stores the ids they return; the Find methods turn ids back
 * into resources and note a message when one is absent. A merge first renames the ids of the other
 * root, then moves its resources, then its pages, so references stay valid throughout. Border line
 * tables are built on demand from the registries and must be dropped when border ids change.
 */
#include "document/ZelDoc.h"

#include <algorithm>
#include <utility>

#include "platform/CxImage.h"

// The property object exists from the start, which is why the getters use it without a null test.
ZelDoc::ZelDoc() : ZelObject(CString(u"ZelDoc")), m_property(std::make_unique<ZelDocProperty>()) {}

ZelDoc::~ZelDoc() = default;

// Returns the key of an equal resource and lets the candidate go, or stores the candidate under a
// free number.
template <class T> CString ZelDoc::FindOrAdd(ZelMap<T>& map, std::unique_ptr<T> candidate) {
    CString key;
    if (map.GetKeyOf(key, *candidate))
        return key;
    // A root read from a file may hold ids other than 0..n-1; the next free
    // number keeps a new resource from replacing one of them.
    for (int number = map.GetCount();; ++number) {
        // With ids "1" and "2" the count is 2, "2" is taken and "3" is used. With "0", "1" and "5"
        // the count is 3 and "3" is free at once.
        key = FormatString(u"%d", number);
        if (map.IndexOfKey(key) < 0)
            break;
    }
    // The resource carries its own id besides the map key, and the two must agree.
    candidate->SetId(key);
    map.SetAt(key, std::move(candidate));
    return key;
}

// Every drawn text asks for its font, colours and border, nearly always
// ones the document has: those are found by value first (what IsEqual
// compares), and a resource is made only when it is new.
CString ZelDoc::AddFont(const CString& face, int style, int size) {
    if (const CString* key = m_fonts.FindKeyWhere([&](const ZelFontObject& font) {
            return font.GetName() == face && font.GetStyle() == style && font.GetSize() == size;
        }))
        return *key;
    return FindOrAdd(m_fonts, std::make_unique<ZelFontObject>(face, style, size));
}

// Lines are compared by colour id, so the colour has to be registered before the line.
CString ZelDoc::AddLine(int type, int thickness, const CString& colorId) {
    if (const CString* key = m_lines.FindKeyWhere([&](const ZelLineObject& line) {
            return line.GetType() == type && line.GetThickness() == thickness && line.GetColorId() == colorId;
        }))
        return *key;
    return FindOrAdd(m_lines, std::make_unique<ZelLineObject>(type, thickness, colorId));
}

CString ZelDoc::AddColor(COLORREF color) {
    if (const CString* key =
            m_colors.FindKeyWhere([&](const ZelColorObject& known) { return known.GetColor() == color; }))
        return *key;
    return FindOrAdd(m_colors, std::make_unique<ZelColorObject>(color));
}

CString ZelDoc::AddBorder(const CString& top, const CString& bottom, const CString& left,
                          const CString& right, const CString& diagonalDown, const CString& diagonalUp) {
    // The order here must match the Side values, because one index picks from both this array and
    // the border.
    const CString* sides[] = {&top, &bottom, &left, &right, &diagonalDown, &diagonalUp};
    if (const CString* key = m_borders.FindKeyWhere([&](const ZelBorderObject& border) {
            for (int side = 0; side < ZelBorderObject::SideCount; ++side)
                if (border.GetSide(static_cast<ZelBorderObject::Side>(side)) != *sides[side])
                    return false;
            return true;
        }))
        return *key;
    return FindOrAdd(m_borders,
                     std::make_unique<ZelBorderObject>(top, bottom, left, right, diagonalDown, diagonalUp));
}

CString ZelDoc::AddImage(const CString& key, const CString& address, int width, int height, bool originalSize,
                         bool fixedRate) {
    // The key alone decides: the same key with another address or size changes nothing.
    if (m_images.IndexOfKey(key) < 0)
        m_images.SetAt(
            key, std::make_unique<ZelImageObject>(key, address, width, height, originalSize, fixedRate));
    return key;
}

CString ZelDoc::AddPicture(const CString& key, const CString& address, std::unique_ptr<CxImage> picture,
                           int width, int height, bool originalSize, bool fixedRate) {
    if (m_images.IndexOfKey(key) < 0) {
        // The address is not kept: the embedded picture is the resource.
        (void)address;
        m_images.SetAt(key, std::make_unique<ZelImageObject>(key, std::move(picture), width, height,
                                                             originalSize, fixedRate));
    }
    return key;
}

namespace {

// An empty reference after merges: only merge numbers and underscores
// ("1_", "2_1_"), since merging prefixes empty references too.
bool IsMergedEmptyKey(const CString& key) {
    if (key.IsEmpty() || key[key.GetLength() - 1] != u'_')
        return false;
    for (int i = 0; i < key.GetLength(); ++i)
        if (key[i] != u'_' && (key[i] < u'0' || key[i] > u'9'))
            return false;
    return true;
}

} // namespace

template <class T>
const T* ZelDoc::FindIn(const ZelMap<T>& map, const CString& key, const char* message) const {
    const T* found = map.Lookup(key);
    // A reference that names nothing is no missing resource.
    if (!found && !IsMergedEmptyKey(key))
        NoteLookupFailure(CString(message));
    return found;
}

// Const because the const lookups report through it; the list and its lock are mutable for that
// reason.
void ZelDoc::NoteLookupFailure(const CString& message) const {
    std::lock_guard<std::mutex> lock(m_failureLock);
    // One missing font asked for by every item of a long report is one
    // message, and the list stays as small as the document's key space.
    if (std::find(m_lookupFailures.begin(), m_lookupFailures.end(), message) == m_lookupFailures.end())
        m_lookupFailures.push_back(message);
}

CString ZelDoc::PageNotFoundMessage(int n) {
    return FormatString(u"ERROR:PAGE[%d] NOT FOUND!", n);
}

std::vector<CString> ZelDoc::TakeLookupFailures() {
    std::lock_guard<std::mutex> lock(m_failureLock);
    // The list is emptied and handed over under one lock, so a message noted meanwhile on another
    // thread lands in this batch or the next and is not lost.
    return std::exchange(m_lookupFailures, {});
}

const ZelFontObject* ZelDoc::FindFont(const CString& key) const {
    return FindIn(m_fonts, key, "Error:FONT NOT FOUND!");
}
const ZelLineObject* ZelDoc::FindLine(const CString& key) const {
    return FindIn(m_lines, key, "Error:LINE NOT FOUND!");
}
const ZelColorObject* ZelDoc::FindColor(const CString& key) const {
    return FindIn(m_colors, key, "Error:COLOR NOT FOUND!");
}
const ZelBorderObject* ZelDoc::FindBorder(const CString& key) const {
    return FindIn(m_borders, key, "Error:BORDER NOT FOUND!");
}
const ZelImageObject* ZelDoc::FindImage(const CString& key) const {
    return FindIn(m_images, key, "Error:IMAGE NOT FOUND!");
}

std::unique_ptr<CLineProperty> ZelDoc::MakeLineProperty(const CString& lineKey) const {
    const ZelLineObject* line = FindLine(lineKey);
    if (!line)
        return nullptr;
    const ZelColorObject* color = FindColor(line->GetColorId());
    return std::make_unique<CLineProperty>(line->GetType(), line->GetThickness(),
                                           color ? color->GetColor() : 0);
}

// Tables are kept between calls and built for all borders not yet covered, not just the one asked
// for. The pointer stays valid while further borders are added, since map entries do not move, but
// not after PrefixKeys has cleared the tables.
const ZelBorderLines* ZelDoc::GetBorderLines(const CString& borderKey) {
    static const char* const kSideKeys[ZelBorderObject::SideCount] = {"T", "B", "L", "R", "DD", "DU"};
    // Borders added since the last call get their tables now.
    for (; m_borderLinesBuilt < m_borders.GetCount(); ++m_borderLinesBuilt) {
        const ZelBorderObject* border = m_borders.GetValueAt(m_borderLinesBuilt);
        ZelBorderLines lines;
        for (int side = 0; side < ZelBorderObject::SideCount; ++side) {
            // A side with an empty key gets null without a lookup, so an undrawn side leaves no
            // failure message.
            const CString& lineKey = border->GetSide(static_cast<ZelBorderObject::Side>(side));
            lines[CString(kSideKeys[side])] = lineKey.IsEmpty() ? nullptr : MakeLineProperty(lineKey);
        }
        m_borderLines[m_borders.GetKeyAt(m_borderLinesBuilt)] = std::move(lines);
    }
    auto found = m_borderLines.find(borderKey);
    return found == m_borderLines.end() ? nullptr : &found->second;
}

void ZelDoc::ApplyPageSetup(ZelPage& page) const {
    const ZelDocProperty& setup = *m_property;
    page.width = setup.width;
    page.height = setup.height;
    // The printable area is what the margins leave: width 2100 with margins of 100 and 150 gives
    // 1850, starting at x 100. Nothing is clamped, so margins wider than the page give a negative
    // width.
    page.iwidth = setup.width - setup.marginleft - setup.marginright;
    page.iheight = setup.height - setup.margintop - setup.marginbottom;
    page.x = setup.marginleft;
    page.y = setup.margintop;
    page.pagesize = setup.pagesize;
    page.orientation = setup.orientation;
}

ZelPage* ZelDoc::AddPage() {
    // The number comes from the page count, not from the list. After EnsurePageSlots(5) the next
    // page is number 6 and is added behind the five slots.
    auto page = std::make_unique<ZelPage>(this, ++m_pageCount);
    ApplyPageSetup(*page);
    // The pointer is taken before the move; the page itself stays where it is when its ownership
    // passes to the list.
    m_currentPage = page.get();
    m_pages.Add(std::move(page));
    return m_currentPage;
}

ZelPage* ZelDoc::AddPage(int sectionFlag, const CString& sectionTitle) {
    ZelPage* page = AddPage();
    page->masterflag = sectionFlag != 0;
    page->mastertitle = sectionTitle;
    page->bgcolor = m_property->bgcolor;
    return page;
}

ZelPage* ZelDoc::GetPage(int n) const {
    ZelPage* page = n >= 1 && n <= m_pages.GetCount() ? m_pages.GetAt(n - 1) : nullptr;
    if (!page)
        NoteLookupFailure(PageNotFoundMessage(n));
    return page;
}

// Grows and never shrinks: a count below the present one leaves both the slots and the page count
// alone.
void ZelDoc::EnsurePageSlots(int count) {
    if (count > m_pages.GetCount())
        m_pages.SetCount(count);
    if (count > m_pageCount)
        m_pageCount = count;
}

bool ZelDoc::ReplacePage(int n, std::unique_ptr<ZelPage> page) {
    if (n < 1 || n > m_pages.GetCount()) {
        NoteLookupFailure(PageNotFoundMessage(n));
        return false;
    }
    // The page may have been made for another root, so it is pointed at this one before it is
    // stored.
    if (page)
        page->SetDoc(this);
    // The old page is held until the end of the method, so the current page is compared with a
    // page that still exists and is cleared before that page is freed.
    std::unique_ptr<ZelPage> old = m_pages.SetAt(n - 1, std::move(page));
    if (old.get() == m_currentPage)
        m_currentPage = nullptr;
    return true;
}

CString ZelDoc::GetRefValue(const CString& key) const {
    auto found = m_refValues.find(key);
    return found == m_refValues.end() ? CString() : found->second;
}

// The picture source is kept as a bare pointer, so it must outlive its use through this document.
void ZelDoc::SetReadOptions(const ZrfReadOptions& options) {
    m_imageRequestPrefix = options.imageRequestPrefix;
    m_imageBase = options.imageBase;
    m_pictureSource = options.pictureSource;
}

namespace {

// The other root still has its old ids at this point, so the prefixed form is worked out for the
// test: number 1 and their "0" look for "1_0" in ours.
template <class T> bool AnyPrefixedKeyIn(const ZelMap<T>& theirs, const ZelMap<T>& ours, int n) {
    for (const auto& entry : theirs)
        if (ours.IndexOfKey(PrefixedId(n, entry.first)) >= 0)
            return true;
    return false;
}

template <class T> void PrefixMap(ZelMap<T>& map, int n) {
    // The map is emptied before the renamed entries go back in, so the loop does not meet entries
    // it has just added.
    for (auto& [key, resource] : map.TakeAll()) {
        CString renamed = PrefixedId(n, key);
        resource->SetId(renamed);
        // Renames the references a resource holds, such as the colour id of a line; without it
        // they would still name the old keys.
        resource->PrefixIds(n);
        map.SetAt(renamed, std::move(resource));
    }
}

template <class T> void MoveMap(ZelMap<T>& from, ZelMap<T>& to) {
    for (auto& [key, resource] : from.TakeAll())
        to.SetAt(key, std::move(resource));
}

} // namespace

// The merge counter starts at 0 in every root and is not kept in files, so a
// root read from a merged file may already hold "1_0": such numbers are
// passed over.
int ZelDoc::ChooseMergeNumber(const ZelDoc& other) {
    for (;;) {
        // The counter also moves past refused numbers. If this root holds "1_0" and the other
        // holds "0" of the same kind, 1 is passed over and 2 is tried. One number serves all five
        // maps, so a clash in one of them refuses it for all.
        const int n = ++m_mergeCount;
        if (!AnyPrefixedKeyIn(other.m_fonts, m_fonts, n) && !AnyPrefixedKeyIn(other.m_lines, m_lines, n) &&
            !AnyPrefixedKeyIn(other.m_colors, m_colors, n) &&
            !AnyPrefixedKeyIn(other.m_borders, m_borders, n) &&
            !AnyPrefixedKeyIn(other.m_images, m_images, n))
            return n;
    }
}

void ZelDoc::PrefixKeys(ZelDoc& other, int mergeNumber) {
    PrefixMap(other.m_fonts, mergeNumber);
    PrefixMap(other.m_lines, mergeNumber);
    PrefixMap(other.m_colors, mergeNumber);
    PrefixMap(other.m_borders, mergeNumber);
    PrefixMap(other.m_images, mergeNumber);
    // Pages must be renamed with the same number as the maps, or their items would name ids that
    // no longer exist. Empty slots are skipped.
    for (const auto& page : other.m_pages)
        if (page)
            page->PrefixIds(mergeNumber);
    // The tables are keyed by the old border ids, so they are dropped and the count restarts for a
    // later rebuild.
    other.m_borderLines.clear();
    other.m_borderLinesBuilt = 0;
}

void ZelDoc::MoveResources(ZelDoc& other) {
    // The number is chosen before anything is renamed, because the choice compares unprefixed ids.
    PrefixKeys(other, ChooseMergeNumber(other));
    MoveMap(other.m_fonts, m_fonts);
    MoveMap(other.m_lines, m_lines);
    MoveMap(other.m_colors, m_colors);
    MoveMap(other.m_borders, m_borders);
    MoveMap(other.m_images, m_images);
    // Reference names are not prefixed: when both roots have a name, the value of the other root
    // wins.
    for (auto& [key, value] : other.m_refValues)
        m_refValues[key] = value;
    other.m_refValues.clear();
}

void ZelDoc::AppendDocument(ZelDoc& other) {
    MoveResources(other);
    // Empty slots move across as well, so the pages behind them keep their distance. Pages with
    // content must be given the new root, since their ids now live here.
    for (auto& page : other.m_pages.TakeAll()) {
        if (page)
            page->SetDoc(this);
        m_pages.Add(std::move(page));
    }
    other.m_pageCount = 0;
    other.m_currentPage = nullptr;
    // Taken from the list, so a count set by SetPageCount is replaced here.
    m_pageCount = m_pages.GetCount();
}

bool ZelDoc::InsertPageDocument(int n, ZelDoc& other) {
    // Everything is checked before the first move, because MoveResources cannot be undone. The
    // range test comes first, so GetAt is not asked for a slot outside the list.
    if (n < 1 || n > m_pages.GetCount() || m_pages.GetAt(n - 1) || other.m_pages.GetCount() == 0 ||
        !other.m_pages.GetAt(0)) {
        NoteLookupFailure(PageNotFoundMessage(n));
        return false;
    }
    MoveResources(other);
    // The first page is taken out before the list is cleared; further pages of the other root are
    // dropped. The page count here stays, as the slot was already counted.
    std::unique_ptr<ZelPage> page = other.m_pages.RemoveAt(0);
    other.m_pages.RemoveAll();
    other.m_pageCount = 0;
    other.m_currentPage = nullptr;
    page->SetDoc(this);
    m_pages.SetAt(n - 1, std::move(page));
    return true;
}
