#pragma once
// Picture objects a host hands the control (dispatch arguments of picture
// type): the kind of picture, and the pixels of a bitmap picture.

#include <cstdint>

#include "platform/ComTypes.h"

class CBitmap;

enum : int16_t {
    PICTYPE_UNINITIALIZED = -1,
    PICTYPE_NONE = 0,
    PICTYPE_BITMAP = 1,
    PICTYPE_METAFILE = 2,
    PICTYPE_ICON = 3,
    PICTYPE_ENHMETAFILE = 4,
};

inline constexpr IID IID_IPicture = platform::MakeGuid("{7BF80980-BF32-101A-8BBB-00AA00300CAB}");

class IPicture : public IUnknown {
public:
    // One of the PICTYPE_ codes.
    virtual HRESULT get_Type(int16_t* type) = 0;
    // The bitmap of a bitmap picture, owned by the picture; null for every
    // other kind.
    virtual const CBitmap* GetBitmap() = 0;

protected:
    ~IPicture() = default;
};
