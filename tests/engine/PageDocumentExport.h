#pragma once
// A one-page page document exported through the export manager, for the
// tests that read what each writer made of a spooled page.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EngineTestContext.h"
#include "document/ZelDocument.h"
#include "document/ZelRecordingCDC.h"
#include "engine/ExportManager.h"
#include "platform/CDC.h"
#include "support/PageDocuments.h"
#include "support/ScratchFolder.h"

namespace zeltest {

class PageDocumentExportTest : public testing::Test {
protected:
    // An A4 page of the name; its recording device to add items through.
    std::unique_ptr<ZelRecordingCDC> StartPage(const char* name) {
        document = MakeDocument(measuring, CString(), {{name, 595, 842, "A4", "Portrait"}});
        return document->CreatePageDC();
    }

    // The document exported with the option into the scratch file `name`.
    std::string Export(const char* option, const char* name) {
        const std::string path = folder / name;
        context.exportFileName = CString::FromUtf8(path);
        ExportManager manager(context);
        CString error;
        EXPECT_TRUE(manager.ExportDocument(*document, 1, CString(option), false, error)) << error.ToUtf8();
        return path;
    }

    ScratchFolder folder;
    EngineTestContext context;
    CDC measuring;
    std::unique_ptr<ZelDocument> document;
};

} // namespace zeltest
