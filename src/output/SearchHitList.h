#pragma once
// The rectangles of text-search hits on a page: one list of rectangles per
// hit, indexed by the hit number, and the hit the preview shows. The text
// supporters add one rectangle per character of a hit while they draw; the
// characters of a hit on one line merge into one rectangle.

#include <memory>
#include <vector>

#include "platform/Collections.h"
#include "platform/GdiTypes.h"

using RectArray = CArray<RECT>;

class SearchHitList {
public:
    int GetHitCount() const { return static_cast<int>(m_hits.size()); }
    int GetCurrentHit() const { return m_currentHit; }
    void SetCurrentHit(int hit) { m_currentHit = hit; }

    // Current hit = the last one; true when there is one.
    bool MoveLast();
    // Current hit + 1; true while it is below the number of hits.
    bool MoveNext();
    // Current hit - 1; true while it is not negative.
    bool MovePrev();

    // The hit's rectangles, or null for a number outside the hits.
    const RectArray* GetHitRects(int hit) const;
    RectArray* GetHitRects(int hit);
    // Appends a new hit holding one rectangle, or the given rectangles.
    void AppendHit(const RECT& rect);
    void AppendHit(RectArray rects);

private:
    std::vector<std::unique_ptr<RectArray>> m_hits;
    int m_currentHit = 0;
};

// hit equal to the number of hits starts a new hit with the rectangle; a
// hit below it grows its last rectangle when the rectangle stands on the
// same line (same top), else gains the rectangle. A hit above the number of
// hits, or negative, throws CInvalidArgException.
void AddHitRect(SearchHitList& list, int hit, const RECT& rect);
void AppendSingleRectList(SearchHitList& list, const RECT& rect);
// Appends a copy of every hit of the source; nothing for a null source.
void CopyHitRectLists(SearchHitList& target, const SearchHitList* source);
// The hit's rectangles, or null for a negative number or one not below the
// number of hits.
const RectArray* GetHitRectList(const SearchHitList& list, int hit);
