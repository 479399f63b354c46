#pragma once
// The facade the HML export drives: it owns the document, takes the page
// setup and the export's settings, makes one device context per page and
// writes the file at the end.
//
//   HmlWriter writer(measuring, setup);
//   for each page: writer.NewPage(); auto dc = writer.CreateDC();
//                  draw the page into *dc; dc->FlushPage();
//   writer.TrySave(bytes, error);

#include <memory>
#include <string>

#include "export/HWP/HmlDocument.h"
#include "export/HWP/HmlPageDevice.h"

class HmlWriter {
public:
    HmlWriter(CDC* measuring, const HmlPageSetup& setup) : m_measuring(measuring) {
        m_document.GetPageSetup() = setup;
    }

    void SetLandscape(int landscape) { m_document.SetLandscape(landscape); }
    // Nonzero: the cells of a page are merged into tables; 0: one table
    // per cell.
    void SetTableMerge(int merge) { m_tableMerge = merge; }
    void SetTextWrap(const CString& wrap) { m_document.SetTableTextWrap(wrap); }
    void SetTableProtect(int protect) { m_document.SetTableProtect(protect); }

    void NewPage() { m_document.NewPage(); }
    std::unique_ptr<HmlPageDevice> CreateDC() {
        return std::make_unique<HmlPageDevice>(m_measuring, m_document, m_tableMerge);
    }
    // Each finished page goes to a work file (see HmlDocument::SpoolBody).
    bool SpoolBody(CString& error) { return m_document.SpoolBody(error); }
    bool TrySave(std::string& bytes, CString& error) { return m_document.TrySave(bytes, error); }
    bool TrySave(const std::function<int(std::string_view)>& write, CString& error) {
        return m_document.TrySave(write, error);
    }
    bool TrySave(const std::function<int(std::string_view)>& write, const HmlDocument::SpoolCopy& copy,
                 CString& error) {
        return m_document.TrySave(write, copy, error);
    }

    void ReleaseSpool() { m_document.ReleaseSpool(); }

    HmlDocument& GetDocument() { return m_document; }
    const std::vector<CString>& GetWarnings() const { return m_document.GetWarnings(); }

private:
    CDC* m_measuring;
    HmlDocument m_document;
    int m_tableMerge = 1;
};
