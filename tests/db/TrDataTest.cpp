#include <gtest/gtest.h>

#include <fstream>

#include "DbTestSupport.h"
#include "db/DataLoad.h"
#include "db/TrDataEntry.h"
#include "platform/Notifier.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"

using namespace dbtest;

namespace {

std::unique_ptr<CUDSInfo> Source(const char* id, std::vector<std::string> lengths, const char* trim = "YES") {
    UdsFields f;
    f.id = CString(id);
    f.autotrim = CString(trim);
    auto l = std::make_unique<CStringArray>();
    for (auto& s : lengths)
        l->Add(CString::FromUtf8(s));
    return std::make_unique<CUDSInfo>(UdsForm::Stream, f, nullptr, nullptr, std::move(l));
}

class TrTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto uds = std::make_unique<UdsInfoMap>();
        (*uds)[CString("T1_B")] = Source("T1_B", {"1"});
        (*uds)[CString("T1_A")] = Source("T1_A", {"3", "2"});
        (*uds)[CString("S")] = Source("S", {"2", "1"});
        form->SetUdsInfos(std::move(uds));
        context.messageSink = [this](const CString& text) { shown.push_back(text); };
    }
    Table Get(const char* id) {
        std::shared_ptr<DATASET_DATAINFO> r;
        return target.Lookup(CString(id), r) ? Rows(*r) : Table{{"<none>"}};
    }
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    std::unique_ptr<CReportForm> form = MakeForm({});
    DatasetMap target;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scoped{&sink};
    // What the data load hands the control to show.
    std::vector<CString> shown;
};

TEST_F(TrTest, EntryFlags) {
    TrDataEntry t3(CString("x"), CString("/p"), 3), t2(CString("x"), CString("/p"), 2),
        t1(CString("x"), CString("/p"), 1);
    EXPECT_EQ(t3.GetDeleteAfterRead(), 1);
    EXPECT_EQ(t3.GetReadMode(), 1);
    EXPECT_EQ(t2.GetDeleteAfterRead(), 0);
    EXPECT_EQ(t2.GetReadMode(), 1);
    EXPECT_EQ(t1.GetDeleteAfterRead(), 1);
    EXPECT_EQ(t1.GetReadMode(), 0);
    EXPECT_TRUE(t1.IsFromFile());
    EXPECT_FALSE(TrDataEntry(CString("x"), CString("text")).IsFromFile());
}

TEST_F(TrTest, RecordCountLayoutInDataSourceOrder) {
    TrEntryMap entries;
    // T1_A: 2 records of 3+2 bytes; T1_B: 1 record of 1 byte ("한" is 3 bytes: T1_A's field).
    entries[CString("T1")] =
        std::make_unique<TrDataEntry>(CString("T1"), CString::FromUtf8("002한12ab 34001z"));
    ASSERT_TRUE(ParseFixedLengthRecords(context, *form, entries, 3, target));
    EXPECT_EQ(Get("T1_A"), (Table{{"한", "12"}, {"ab", "34"}}));
    EXPECT_EQ(Get("T1_B"), (Table{{"z"}}));
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(TrTest, LayoutErrorsStopWithTheBox) {
    struct Case {
        std::string data;
        std::string detail;
        bool ok;
    } cases[] = {
        {"00", "\ninput length : 2 < 3", false},
        {"0x2abcde", "\ninput : 0x2 vs number type data", false},
        {"999abc", "\ninput : 3 vs expected : 4995(row count 999*5)", false},
        {"99999999999abc", "\ninput : 3 vs expected", false},
        {"000000extra", "\ndatastr remains 11 6", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        shown.clear();
        TrEntryMap entries;
        entries[CString("T1")] = std::make_unique<TrDataEntry>(CString("T1"), CString::FromUtf8(c.data));
        int length = c.data.size() > 10 ? 11 : 3;
        EXPECT_EQ(
            ParseFixedLengthRecords(context, *form, entries, length == 11 && c.ok == false ? 11 : 3, target),
            c.ok);
        ASSERT_EQ(shown.size(), 1u);
        std::string text = shown[0].ToUtf8();
        EXPECT_EQ(text.rfind("This data dose not match with the TRInfo predefined in this Report.", 0), 0u);
        EXPECT_NE(text.find(c.detail), std::string::npos) << text;
    }
    shown.clear();
    TrEntryMap unknown;
    unknown[CString("ZZ")] = std::make_unique<TrDataEntry>(CString("ZZ"), CString("abc"));
    EXPECT_TRUE(ParseFixedLengthRecords(context, *form, unknown, 5, target));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].ToUtf8().find("\nCheck your TR ID"), std::string::npos);
    // The data load shows no box of its own.
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(TrTest, ALocalLoadWithTrEntriesReadsOnlyThem) {
    TrEntryMap entries;
    entries[CString("T1")] =
        std::make_unique<TrDataEntry>(CString("T1"), CString::FromUtf8("002한12ab 34001z"));
    context.settings.isLocalData = true;
    context.settings.trRecordCountLength = 3;
    context.trEntries = &entries;
    bool hostStep = false;
    context.hostDataStep = [&](const CReportForm&, DatasetMap&, CString&) { return hostStep = true; };
    target.SetAt(CString("OLD"), std::make_shared<DATASET_DATAINFO>());
    CStringArray ids;
    ids.Add(CString("T1_A"));
    CString error;
    ASSERT_TRUE(LoadFormData(context, *form, ids, target, error)) << error.ToUtf8();
    EXPECT_EQ(Get("T1_A"), (Table{{"한", "12"}, {"ab", "34"}}));
    EXPECT_EQ(Get("T1_B"), (Table{{"z"}}));
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_FALSE(hostStep);

    // A layout mismatch fails the load; its box is the only message.
    entries[CString("T1")] = std::make_unique<TrDataEntry>(CString("T1"), CString("00"));
    EXPECT_FALSE(LoadFormData(context, *form, ids, target, error));
    EXPECT_TRUE(error.IsEmpty());
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(sink.Texts().empty());
}

TEST_F(TrTest, SingleLayoutFromAFile) {
    std::string file = temp.File("tr.txt");
    std::ofstream(file) << "ab1cd2x";
    context.readableFolders = {CString::FromUtf8(temp.Path())};
    TrEntryMap entries;
    entries[CString("S")] = std::make_unique<TrDataEntry>(CString("S"), CString::FromUtf8(file), 3);
    ASSERT_TRUE(ParseFixedLengthRecords(context, *form, entries, 5, target));
    EXPECT_EQ(Get("S"), (Table{{"ab", "1"}, {"cd", "2"}}));
    EXPECT_TRUE(zeltest::FileExists(file)); // not in the control's work folder: kept
}

TEST_F(TrTest, AFileOutsideTheReadableFoldersIsSaidAsRefusedNotAsShortData) {
    std::string file = temp.File("tr.txt");
    std::ofstream(file) << "00002ab1cd2";
    context.readableFolders = {CString("/nonexistent-folder")};
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        shown.clear();
        TrEntryMap entries;
        entries[CString(mode ? "S" : "T1")] =
            std::make_unique<TrDataEntry>(CString(mode ? "S" : "T1"), CString::FromUtf8(file), mode);
        EXPECT_FALSE(ParseFixedLengthRecords(context, *form, entries, 5, target));
        ASSERT_EQ(shown.size(), 1u);
        const std::string text = shown[0].ToUtf8();
        EXPECT_EQ(text.rfind("The TR data file \"" + file + "\" may not be read: ", 0), 0u) << text;
        EXPECT_EQ(text.find("input length"), std::string::npos) << text;
    }
}

} // namespace
