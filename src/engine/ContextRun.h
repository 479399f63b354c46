#pragma once
// A run of a report form made from what the control hands the engine: its
// data-set maps, its picture folder and the settings, common values and
// pictures the run's items read; and the query step with the report's
// scripts writing to the control's log. The preview and the exports make
// their runs alike through these.

#include <memory>

#include "engine/EngineReportForm.h"
#include "engine/IEngineContext.h"
#include "engine/ReportRun.h"
#include "platform/FontEngine.h"

class CPageInfo;
class ZelDocument;

// Writes the characters that no installed face can show, which the devices
// draw as the replacement glyph, to the control's log, one line each; a
// face the writer draws in another is also a warning of the run. An export
// or a preview keeps one while it draws.
class ContextFontWarnings final : public platform::IFontWarningSink {
public:
    explicit ContextFontWarnings(IEngineContext& context) : m_context(context), m_scope(this) {}
    void MissingGlyph(char32_t codePoint, const std::string& family) override;
    void UnshownCharacter(char32_t codePoint, const std::string& family) override;
    void UnreadableFontFile(const std::string& file) override;
    void ReplacedFace(const std::string& asked, const std::string& used) override;

private:
    IEngineContext& m_context;
    platform::ScopedFontWarningSink m_scope;
};

// The control's language fonts, which the faces of characters an item's
// face lacks come from first while a PDF is written with multi-language
// output on; nothing otherwise.
class ContextLanguageFonts {
public:
    ContextLanguageFonts(IEngineContext& context, const CString& format);

private:
    std::unique_ptr<platform::ScopedPreferredFaces> m_scope;
};

// Null with the reason when the run could not be made (out of memory).
std::unique_ptr<ReportRun> MakeContextRun(IEngineContext& context, EngineReportForm& form, CString& error);

// The page set-up of a page document as a report form's: its orientation,
// size, margins and paper. With `turnLandscape` a "Landscape" document's
// width and height are swapped, as a print takes them; an export takes them
// as the document gives them.
std::unique_ptr<CPageInfo> PageInfoOfDocument(const ZelDocument& document, bool turnLandscape);

// A run over a form that carries only the document's page set-up and the
// page count, for an export whose pages come from the document.
std::unique_ptr<ReportRun> MakeDocumentRun(IEngineContext& context, const ZelDocument& document,
                                           int pageCount, CString& error);

// A run over a copy of the shown run's form that reads the data the shown
// run loaded (its data sets and the pictures they carried, which stay the
// shown run's), so that printing draws what the preview shows while the
// preview goes on drawing from its own run. Its pages are not counted yet.
std::unique_ptr<ReportRun> MakeSiblingRun(IEngineContext& context, EngineReportForm& form, ReportRun& shown,
                                          CString& error);

// Runs the report's script of that name ("sqlPrintEnd") with the control's
// log; the script layer's result code (-1: the report has none, 3: it
// failed and the failure was shown).
int RunContextScript(IEngineContext& context, ReportRun& run, const CString& name, ScriptHookErrors errors);

// The run's data loaded with the control's run values; false with the
// reason.
bool QueryContextRun(IEngineContext& context, ReportRun& run, CString& error);

// The run queried and its pages counted, with the progress window shown and
// its steps and page numbers on it; the window is hidden again on failure.
// False with the reason.
bool QueryAndCountPages(IEngineContext& context, ReportRun& run, CString& error);
