// Damaged copies of the example definitions: every one loads or fails with a
// message, never crashes, and a failed one leaves no half-built form.

#include <gtest/gtest.h>

#include <random>

#include "LoaderTestSupport.h"
#include "platform/Notifier.h"

namespace {

std::string Mutate(std::string text, std::mt19937& rng) {
    const int edits = 1 + static_cast<int>(rng() % 4);
    static const char* const kPieces[] = {"<",
                                          ">",
                                          "\"",
                                          "&",
                                          "\\u",
                                          "\\",
                                          "-1",
                                          "99999999999",
                                          "</Item>",
                                          "<Item type=\"TEXT\">",
                                          "font=\"7\"",
                                          "border=\"-3\"",
                                          "\xC3",
                                          "<Band/>",
                                          "<Comp type=\"GRID\" id=\"X\">",
                                          ";"};
    for (int e = 0; e < edits && !text.empty(); ++e) {
        const size_t at = rng() % text.size();
        switch (rng() % 3) {
        case 0:
            text.erase(at, 1 + rng() % 40);
            break;
        case 1:
            text.insert(at, kPieces[rng() % (sizeof(kPieces) / sizeof(kPieces[0]))]);
            break;
        default: {
            const size_t from = rng() % text.size();
            text.insert(at, text.substr(from, 1 + rng() % 200));
            break;
        }
        }
    }
    return text;
}

TEST(MutatedDefinitions, LoadOrFailCleanly) {
    RecordingMessageSink sink;
    platform::ScopedMessageSink scope(&sink);
    std::mt19937 rng(20240611);
    int loaded = 0;
    int failed = 0;
    for (const char* name : {"sales_by_region.xml", "layout_gallery.xml", "data_sources.xml"}) {
        const std::string original = ReadTextFile(std::string(ZEL_EXAMPLES_DIR) + "/" + name);
        for (int i = 0; i < 70; ++i) {
            const std::string text = Mutate(original, rng);
            FakeLoaderHost host;
            host.fastMode = true;
            host.logOn = true;
            LoadResult r = LoadText(CString::FromUtf8(text), &host);
            if (r.status.Ok()) {
                ++loaded;
                EXPECT_NE(r.form->GetRootComponent(), nullptr);
                std::unique_ptr<CReportForm> copy = CloneReportForm(*r.form);
                EXPECT_NE(copy, nullptr);
            } else {
                ++failed;
                EXPECT_FALSE(r.status.message.IsEmpty());
                EXPECT_EQ(r.form->GetRootComponent(), nullptr);
                EXPECT_EQ(r.form->GetPageInfo(), nullptr);
            }
        }
    }
    // Both outcomes occur, so the mutations reach past the parser.
    EXPECT_GT(loaded, 10);
    EXPECT_GT(failed, 10);
}

} // namespace
