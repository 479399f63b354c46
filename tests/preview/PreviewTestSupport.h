#pragma once
// A preview on a real run of a report: the grouped sales report of the
// layout tests laid out and counted by the engine, held by an engine form
// as the control holds the run it shows, with a control stand-in and a
// toolbar stand-in whose zoom selection the test sets.

#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "FakePreviewOwner.h"
#include "engine/EngineReportForm.h"
#include "engine/LayoutTestSupport.h"
#include "engine/ReportRun.h"
#include "preview/CPreview.h"
#include "repository/component/CBaseComponent.h"
#include "support/NullViewerWindows.h"

namespace zeltest {

class ZoomToolBar : public NullPreviewToolBar {
public:
    int GetZoom() const override { return zoom; }
    int zoom = 100;
};

class PreviewFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The sheet gets margins, so that the printable area stands inside it.
        std::string definition = ReadLayoutFile("grouped_sales.xml");
        const std::string plain = R"(<PageInfo pagesize="A4" orientation="Portrait"/>)";
        definition.replace(
            definition.find(plain), plain.size(),
            R"(<PageInfo pagesize="A4" orientation="Portrait" dleftmargin="30" dtopmargin="30" )"
            R"(drightmargin="30" dbottommargin="30"/>)");
        EditDefinition(definition);
        loaded = std::make_unique<LayoutRun>(definition);
        ASSERT_TRUE(loaded->status.Ok()) << loaded->status.message.ToUtf8();
        loaded->AddCsvDataset("SALES", "grouped_sales.csv");
        auto run =
            std::make_unique<ReportRun>(loaded->form, loaded->maps, false, CString("/nonexistent/pictures/"));
        CReportForm& runForm = run->GetForm();
        runForm.GetRootComponent()->ResolveMetaColumns(&runForm);
        PrepareRun(*run);
        ASSERT_TRUE(run->CalculatePages({}).ok);
        form.SetRun(std::move(run));
        owner.form = &form;
        owner.toolBar = &toolBar;
        preview = std::make_unique<CPreview>(&owner);
        owner.preview = preview.get();
        preview->resize(900, 1000);
        preview->show();
        preview->OnReportRun();
    }

    // A test's own changes to the definition before it is loaded.
    virtual void EditDefinition(std::string& definition) { (void)definition; }
    // A test's own settings of the run before its pages are counted.
    virtual void PrepareRun(ReportRun& run) { (void)run; }

    int PageCount() { return form.GetRun()->GetPageCount(); }
    QImage Grab() { return preview->grab().toImage(); }

    std::unique_ptr<LayoutRun> loaded;
    EngineReportForm form;
    FakePreviewOwner owner;
    ZoomToolBar toolBar;
    std::unique_ptr<CPreview> preview;
};

} // namespace zeltest
