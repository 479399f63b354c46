// Spool mode of the preview view: the run's pages recorded into a spool
// file named after the report, shown drawn back from it, and the file gone
// with the view.

#include <filesystem>

#include "PreviewTestSupport.h"
#include "document/ZelTextItem.h"
#include "preview/PreviewDocument.h"

using namespace zeltest;

namespace {

using PreviewSpoolTest = PreviewFixture;

// Every text of the spool's display page n, one after another.
std::string SpooledText(PreviewDocument& spool, int n) {
    std::string all;
    std::unique_ptr<ZelPage> page = spool.LoadPage(n);
    if (page)
        for (const auto& item : page->items)
            if (const auto* text = dynamic_cast<const ZelTextItem*>(item.get()))
                all += text->text.ToUtf8() + "|";
    return all;
}

TEST_F(PreviewSpoolTest, TheRunsPagesAreRecordedAndShownFromTheSpool) {
    owner.spoolRun = true;
    std::vector<int> announced;
    CString error;
    ASSERT_TRUE(preview->SpoolPages(
        CString(u"C:\\reports\\grouped.sales.jrf"),
        [&](int page) {
            announced.push_back(page);
            return true;
        },
        error))
        << error.ToUtf8();
    PreviewDocument* spool = preview->GetSpool();
    ASSERT_NE(spool, nullptr);
    ASSERT_GE(PageCount(), 3);
    EXPECT_EQ(spool->GetPageCount(), PageCount());
    EXPECT_EQ(preview->GetPageCount(), PageCount());
    EXPECT_EQ(static_cast<int>(announced.size()), PageCount());
    EXPECT_TRUE(spool->IsComplete());
    const std::filesystem::path file = spool->GetPath().ToUtf8();
    EXPECT_EQ(file.filename().string().rfind("grouped.sales", 0), 0u) << file;
    EXPECT_EQ(file.extension(), ".zrf");
    EXPECT_NE(SpooledText(*spool, 1).find("East"), std::string::npos) << SpooledText(*spool, 1);

    preview->SetZoom(100);
    preview->ShowPage(1);
    EXPECT_TRUE(preview->GetLastError().IsEmpty()) << preview->GetLastError().ToUtf8();
    const QImage first = Grab();
    preview->ShowPage(3);
    EXPECT_TRUE(preview->GetLastError().IsEmpty()) << preview->GetLastError().ToUtf8();
    EXPECT_EQ(preview->GetCurrentPage(), 3);
    EXPECT_NE(first, Grab());
    preview->ShowPage(PageCount() + 1);
    EXPECT_FALSE(preview->GetLastError().IsEmpty());

    // A stop after the second page keeps the pages so far; the spool before
    // goes with its file.
    ASSERT_TRUE(preview->SpoolPages(
        CString("grouped.jrf"), [](int page) { return page < 2; }, error))
        << error.ToUtf8();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(preview->GetSpool()->GetPageCount(), 2);
    EXPECT_EQ(preview->GetPageCount(), 2);
    const std::filesystem::path second = preview->GetSpool()->GetPath().ToUtf8();
    preview.reset();
    EXPECT_FALSE(std::filesystem::exists(second));
}

} // namespace
