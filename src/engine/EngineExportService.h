#pragma once
// The export service: "model", the loaded model as text (ReportModelText.h),
// and the text and data formats (ExportText.h), each to the control's export
// file. Every other format, and the export dialog, fails with a clear "not
// available yet" reason.

#include "engine/EngineServices.h"

class EngineExportService final : public IExportService {
public:
    // The format name of the model text.
    static constexpr const char* kModelFormat = "model";

    bool IsAvailable() const override { return true; }
    // The file is replaced whole or not at all: a failed export leaves an
    // earlier file at the same path as it was.
    bool Export(IEngineContext& context, IReportForm* form, const CString& type, bool withDialog,
                CString& error) override;
    bool CanExportDocument(const CString& type) const override;
    std::unique_ptr<ZelDocument> MakeDocument(IEngineContext& context, IReportForm* form, int pageOffset,
                                              CString& error) override;
    bool ExportDocument(IEngineContext& context, ZelDocument& document, int pageCount, const CString& type,
                        bool withDialog, CString& error) override;
};
