#pragma once
// A component that repeats its bands over the rows of a data set: the base
// of the master and detail data components.

#include "repository/component/CBaseComponent.h"

// The repetition values of a data component element.
struct DataRepetition {
    int nuplines = 1;
    int maxrows = 0;
    int dummy = 0;
    int dummypage = 0;
    int skipcomp = 0;
    int nupright = 0;
    int isnupiterationda = 0;
};

class CDataComponent : public CBaseComponent {
public:
    CDataComponent(const CString& type, const CString& id, int rx, int ry, int rwidth, int rheight, int ly,
                   const CString& sqlid, BandList bands, const DataRepetition& repetition)
        : CBaseComponent(type, id, rx, ry, rwidth, rheight, ly, sqlid, std::move(bands)),
          m_repetition(repetition) {}
    CDataComponent(const CDataComponent&) = default;
    const char* GetKindName() const override { return "CDataComponent"; }

    // Fast unless a band is not fast, grows, breaks the page, or repeats
    // with the rows after more than one group header.
    void UpdateFastMode() override;

    const DataRepetition& GetRepetition() const { return m_repetition; }
    int GetNupLines() const { return m_repetition.nuplines; }
    int GetMaxRows() const { return m_repetition.maxrows; }
    int GetDummy() const { return m_repetition.dummy; }
    int GetDummyPage() const { return m_repetition.dummypage; }
    int GetSkipComp() const { return m_repetition.skipcomp; }
    int GetNupRight() const { return m_repetition.nupright; }
    int GetIsNupIterationDa() const { return m_repetition.isnupiterationda; }

private:
    DataRepetition m_repetition;
};
