#pragma once
// Where a component keeps a band, an item or a child component: the band's
// position in the component, and the position inside that band or band page
// (0 for a band itself).

#include <memory>

#include "platform/Collections.h"

class CIndex : public CObject {
public:
    CIndex() = default;
    CIndex(int band, int position) : m_band(band), m_position(position) {}
    CIndex(const CIndex&) = default;
    CIndex& operator=(const CIndex&) = default;
    const char* GetKindName() const override { return "CIndex"; }
    std::unique_ptr<CIndex> Clone() const { return std::make_unique<CIndex>(*this); }

    int GetBand() const { return m_band; }
    int GetPosition() const { return m_position; }
    void SetBand(int v) { m_band = v; }
    void SetPosition(int v) { m_position = v; }

private:
    int m_band = 0;
    int m_position = 0;
};
