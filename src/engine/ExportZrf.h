#pragma once
// The ZRF export of a run: the pages of the range are recorded into a page
// document (every item the report draws becomes a document item); each page
// is written out to a spool and freed once it is recorded, and the file is
// made from the document's head and the spooled pages at the end, so a long
// report is never held whole. The same recording builds a whole report as a
// document in memory for the control's preview and printing
// (MakeDocument). Both store the reference values a document carries: the
// control's common values ("[CT]"), the report's arguments ("[A]") and the
// first-row values of the report's meta data sets ("[META]"); the HTML
// export shares these steps.

#include <memory>

#include "engine/ExportExe.h"
#include "platform/CString.h"
#include "platform/Collections.h"

class CArgInfo;
class CReportForm;
class IEngineContext;
class ReportRun;
class ZelDocument;

// Every entry of the map as "[CT]<id>"; nothing without a map.
void StoreCommonValues(ZelDocument& document, const CMapStringToString* commonValues);
// Every argument as "[A]<name>"; nothing without argument information.
void StoreArgumentValues(ZelDocument& document, const CArgInfo* arguments);
// Every column of every meta data set as "[META]<sql id>#<COLUMN>" (the
// column's name upper-cased) with the value of the data set's first row.
void StoreMetaValues(ZelDocument& document, CReportForm& form);
// The three above, in that order.
void StoreReferenceValues(ZelDocument& document, IEngineContext& context, CReportForm& form);

// A document to record the form's pages into, for the page geometry (each
// value truncated to whole units) and the form's paper, orientation and
// language, with the settings' picture and font-revision flags.
std::unique_ptr<ZelDocument> MakeRecordingDocument(CDC* measuring, const CString& path,
                                                   const ExportGeometry& geometry, const CReportForm& form,
                                                   const ExportSettings& settings);

// Which exported pages open a master page: the pages where a group of the
// root's main band starts, as the page count recorded them, each titled
// with its group name evaluated for the form. Off, no page is one.
class MasterPageCursor {
public:
    MasterPageCursor(CReportForm& form, bool on);
    // Whether page `page` opens a master page, and its title. Pages are
    // asked in rising order; group starts before the first page asked are
    // passed over, so a range that starts inside a group still marks the
    // groups that start within it.
    bool Take(int page, CString& title);

private:
    CReportForm& m_form;
    bool m_on;
    int m_position = 0;
};

class ExportZrf final : public ExportExe {
public:
    ExportZrf(IEngineContext& context, ReportRun& run, int fromPage, int toPage,
              const ExportGeometry& geometry, double scale, const CString& option);
    // Every page of the run, with the geometry of its form.
    ExportZrf(ReportRun& run, IEngineContext& context);

    // Writes the ZRF file; false with the reason (empty after a cancelled
    // save-as dialog).
    bool Run(CString& error) override;

    // The pages of the range in a new document of no file, for the caller
    // to keep; `pageOffset` is added to the page numbers the searchable
    // preview and the progress caption are told. Null with the reason when
    // a page could not be laid out.
    std::unique_ptr<ZelDocument> MakeDocument(int pageOffset, CString& error);

private:
    class DocumentPages;

    // The document with the run's geometry, its exact page size and the
    // heights of the page header and tail ("PH", "PT"; 0 without one).
    std::unique_ptr<ZelDocument> NewDocument(const CString& path);
};
