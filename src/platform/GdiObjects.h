#pragma once
// Fonts, pens, brushes and bitmaps, as device contexts select them.
//
// An object holds an immutable handle once created; a device context that
// selects it keeps a share of that handle, so deleting an object that is
// still selected (a fault GDI also tolerates) never leaves the device
// context pointing at freed memory.

#include <memory>
#include <vector>

#include "platform/CString.h"
#include "platform/GdiTypes.h"

class CDC;

namespace platform {
class FontInstance;
struct BitmapData;
} // namespace platform

class CGdiObject {
public:
    enum class Kind : uint8_t { Font, Pen, Brush, Bitmap };

    virtual ~CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    virtual Kind GetObjectKind() const = 0;
    // True once created and until deleted.
    virtual bool IsCreated() const = 0;
    // Releases the handle; the object can be created again.
    virtual BOOL DeleteObject() = 0;
    // Non-null while created; equal for objects that share one handle.
    virtual const void* GetSafeHandle() const = 0;

protected:
    CGdiObject() = default;
};

class CFont : public CGdiObject {
public:
    CFont() = default;
    Kind GetObjectKind() const override { return Kind::Font; }
    bool IsCreated() const override { return m_instance != nullptr; }
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_instance.get(); }

    // Creates the font a LOGFONT describes; the face name is cut to 31
    // characters. Returns FALSE only for a null record.
    BOOL CreateFontIndirect(const LOGFONTW* logFont);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, const char16_t* faceName);
    // Fills the record; 0 when the font has not been created.
    int GetLogFont(LOGFONTW* logFont) const;

    std::shared_ptr<const platform::FontInstance> Instance() const { return m_instance; }

private:
    std::shared_ptr<const platform::FontInstance> m_instance;
};

class CPen : public CGdiObject {
public:
    struct Handle {
        int style = PS_SOLID;
        int width = 1;
        COLORREF color = 0;
        // A user-style pen's dashes and gaps in turn, in line widths; empty:
        // dashes and gaps of four.
        std::vector<double> dashes;
    };

    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    Kind GetObjectKind() const override { return Kind::Pen; }
    bool IsCreated() const override { return m_handle != nullptr; }
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_handle.get(); }

    // Widths are bounded to 0 .. 10000 device units.
    BOOL CreatePen(int style, int width, COLORREF color);
    // A user-style pen of these dashes and gaps (an even count of positive
    // lengths, else the default dashes).
    BOOL CreateUserStylePen(int width, COLORREF color, const std::vector<double>& dashes);
    int GetLogPen(LOGPEN* logPen) const;

    std::shared_ptr<const Handle> GetHandle() const { return m_handle; }

private:
    std::shared_ptr<const Handle> m_handle;
};

class CBrush : public CGdiObject {
public:
    struct Handle {
        UINT style = BS_SOLID;
        COLORREF color = 0;
    };

    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    Kind GetObjectKind() const override { return Kind::Brush; }
    bool IsCreated() const override { return m_handle != nullptr; }
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_handle.get(); }

    BOOL CreateSolidBrush(COLORREF color);
    // The hollow brush: fills nothing.
    BOOL CreateNullBrush();
    int GetLogBrush(LOGBRUSH* logBrush) const;

    std::shared_ptr<const Handle> GetHandle() const { return m_handle; }

private:
    std::shared_ptr<const Handle> m_handle;
};

// A 32-bit picture a memory device context draws into.
class CBitmap : public CGdiObject {
public:
    CBitmap();
    ~CBitmap() override;
    Kind GetObjectKind() const override { return Kind::Bitmap; }
    bool IsCreated() const override { return m_data != nullptr; }
    BOOL DeleteObject() override;
    const void* GetSafeHandle() const override { return m_data.get(); }

    // A bitmap of the size, filled black as GDI leaves a new one. Sizes are
    // bounded (each side at most 32767 and the whole at most 2^28 pixels);
    // FALSE for a size out of bounds.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height);
    CSize GetSize() const;

    std::shared_ptr<platform::BitmapData> GetData() const { return m_data; }
    void SetData(std::shared_ptr<platform::BitmapData> data) { m_data = std::move(data); }

private:
    std::shared_ptr<platform::BitmapData> m_data;
};

namespace platform {

// The process-wide stock objects (WHITE_BRUSH ... DEFAULT_GUI_FONT); null for
// an unknown index. They are never deleted.
CGdiObject* GetStockObject(int index);

// The most pixels a bitmap or picture may have, and the longest side.
constexpr int kMaxBitmapSide = 32767;
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;
bool BitmapSizeAllowed(int64_t width, int64_t height);

} // namespace platform
