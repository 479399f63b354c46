#include "output/SearchHitList.h"

#include <algorithm>

#include "platform/Exceptions.h"

bool SearchHitList::MoveLast() {
    m_currentHit = GetHitCount() - 1;
    return m_currentHit >= 0;
}

bool SearchHitList::MoveNext() {
    ++m_currentHit;
    return m_currentHit < GetHitCount();
}

bool SearchHitList::MovePrev() {
    --m_currentHit;
    return m_currentHit >= 0;
}

const RectArray* SearchHitList::GetHitRects(int hit) const {
    if (hit < 0 || hit >= GetHitCount())
        return nullptr;
    return m_hits[static_cast<size_t>(hit)].get();
}

RectArray* SearchHitList::GetHitRects(int hit) {
    if (hit < 0 || hit >= GetHitCount())
        return nullptr;
    return m_hits[static_cast<size_t>(hit)].get();
}

void SearchHitList::AppendHit(const RECT& rect) {
    auto rects = std::make_unique<RectArray>();
    rects->Add(rect);
    m_hits.push_back(std::move(rects));
}

void SearchHitList::AppendHit(RectArray rects) {
    m_hits.push_back(std::make_unique<RectArray>(std::move(rects)));
}

void AddHitRect(SearchHitList& list, int hit, const RECT& rect) {
    if (hit == list.GetHitCount()) {
        list.AppendHit(rect);
        return;
    }
    RectArray* rects = list.GetHitRects(hit);
    if (rects == nullptr)
        throw CInvalidArgException();
    if (!rects->empty() && rects->back().top == rect.top) {
        RECT& last = rects->back();
        last.right = std::max(last.right, rect.right);
        last.bottom = std::max(last.bottom, rect.bottom);
        return;
    }
    rects->Add(rect);
}

void AppendSingleRectList(SearchHitList& list, const RECT& rect) {
    list.AppendHit(rect);
}

void CopyHitRectLists(SearchHitList& target, const SearchHitList* source) {
    if (source == nullptr)
        return;
    // Counted first, so that copying a list onto itself doubles it once.
    const int count = source->GetHitCount();
    for (int i = 0; i < count; ++i)
        target.AppendHit(RectArray(*source->GetHitRects(i)));
}

const RectArray* GetHitRectList(const SearchHitList& list, int hit) {
    return list.GetHitRects(hit);
}
