// What a host hands the control for its next runs, the engine's look-ups in
// it, and what a load's data context gets of it.

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "ControlTestSupport.h"
#include "db/DataLoad.h"
#include "db/DbTestSupport.h"
#include "db/HostDataset.h"
#include "platform/GdiObjects.h"
#include "platform/Notifier.h"
#include "platform/Picture.h"
#include "support/ScratchFolder.h"
#include "supporter/Compression.h"
#include "supporter/TempFileManager.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

// The transfer form a page sends with "IsEncrypt64": the hex digits of the
// Base64 of the deflated text.
CString TransferForm(const char* text) {
    static const char* digits = "0123456789ABCDEF";
    std::string hex;
    for (unsigned char c : DeflateToBase64(CString::FromUtf8(text)).ToUtf8()) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return CString::FromUtf8(hex);
}

const char* const kXmlRows = "<d><Rows><Row><Col id='A'>1</Col><Col id='B'>x</Col></Row>"
                             "<Row><Col id='A'>2</Col><Col id='B'>y</Col></Row></Rows></d>";

// A picture object of a host: a bitmap picture or one of another kind.
class HostPicture : public IPicture {
public:
    HostPicture(int16_t type, int width, int height) : m_type(type) { m_bitmap.CreateBitmap(width, height); }
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IPicture && iid != IID_IDispatch)
            return E_NOINTERFACE;
        *object = static_cast<IPicture*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT get_Type(int16_t* type) override {
        *type = m_type;
        return S_OK;
    }
    const CBitmap* GetBitmap() override { return m_type == PICTYPE_BITMAP ? &m_bitmap : nullptr; }
    std::atomic<ULONG> refs{1};

private:
    int16_t m_type;
    CBitmap m_bitmap;
};

// A host application's data-set object over rows of texts by column.
class HostRows : public IHostAppDataset {
public:
    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_HostDataSetInterface)
            return E_NOINTERFACE;
        *object = static_cast<IHostAppDataset*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    int32_t MoveToRow(int32_t row) override { return row < static_cast<int32_t>(rows.size()) ? 1 : 0; }
    int32_t GetValue(int32_t row, const CString& column, HostValue& value) override {
        auto it = rows[static_cast<size_t>(row)].find(column.ToUtf8());
        if (it != rows[static_cast<size_t>(row)].end()) {
            value.kind = HostValue::Kind::Text;
            value.text = CString::FromUtf8(it->second);
        }
        return 0;
    }
    int32_t Close() override { return 0; }
    std::vector<std::map<std::string, std::string>> rows;
    std::atomic<ULONG> refs{1};
};

class ControlDataSetupTest : public testing::Test {
protected:
    void SetUp() override {
        root = fs::canonical(scratch.Path()).string();
        allowed = root + "/allowed";
        outside = root + "/outside";
        fs::create_directories(allowed);
        fs::create_directories(outside);
        config = std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", root + "/cfg");
        fs::create_directories(root + "/cfg/ZelViewer");
        const std::string list = root + "/cfg/ZelViewer/allowed-folders.conf";
        // The control's own temp folder is where a page's data may have its
        // files deleted.
        WriteTextFile(list, allowed + "\n" + GetTempFolder().ToUtf8() + "\n");
        ::chmod(list.c_str(), 0600);
        ctrl = new CZelViewerXCtrl(zeltest::WithDoubles());
    }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }
    CString Write(const std::string& path, const std::string& text) {
        WriteTextFile(path, text);
        return CString::FromUtf8(path);
    }
    CString Dataset(const char* id) const {
        const CMap<CString, CString>* map = ctrl->RunData().FindDatasetTexts();
        CString text("<none>");
        if (map)
            map->Lookup(CString(id), text);
        return text;
    }

    ScratchFolder scratch;
    std::string root, allowed, outside;
    std::unique_ptr<ScopedEnv> config;
    platform::ApplicationScope app;
    RecordingMessageSink sink;
    platform::ScopedMessageSink scopedSink{&sink};
    CZelViewerXCtrl* ctrl = nullptr;
};

TEST_F(ControlDataSetupTest, TheTransferFormIsDecodedForDataSetTextsAndXml) {
    Call(ctrl, "SetVariable", {Variant("IsEncrypt64"), Variant("true")});
    ctrl->GetControlSettings().RunValues().IsMultiReport = 1;
    Call(ctrl, "SetDataset", {Variant(TransferForm("ds")), Variant(TransferForm("1|2^n3|4"))});
    Call(ctrl, "SetDataset", {Variant(TransferForm("empty")), Variant("")});
    EXPECT_EQ(Dataset("ds"), CString("1|2^n3|4"));
    EXPECT_EQ(Dataset("empty"), CString());
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().datasource, CString("ds#\"1|2^n3|4\"#empty#\"\"#"));
    EXPECT_TRUE(
        Call(ctrl, "SetDatasetXML", {Variant(TransferForm("x")), Variant(TransferForm(kXmlRows))}).Bool());
    EXPECT_EQ(ctrl->RunData().FindXmlDatasetIndex(CString("x")), 0);

    // Without the setting the texts are kept as they come.
    Call(ctrl, "SetVariable", {Variant("IsEncrypt64"), Variant("false")});
    Call(ctrl, "SetDataset", {Variant("plain"), Variant(TransferForm("a"))});
    EXPECT_EQ(Dataset("plain"), TransferForm("a"));
}

TEST_F(ControlDataSetupTest, SetArgReplacesTheWholeArgumentMap) {
    Call(ctrl, "SetArgument", {Variant("early"), Variant("1")});
    Call(ctrl, "setArg", {Variant("#a#1")});
    ASSERT_NE(ctrl->RunData().FindArgumentMap(), nullptr);
    EXPECT_EQ(*ctrl->RunData().FindArgumentMap(), (CMap<CString, CString>{{CString("a"), CString("1")}}));
    EXPECT_EQ(ctrl->GetControlSettings().RunValues().arg, CString("#a#1"));
    // A plug-in's multi-report page sets its arguments one by one: the text
    // builds no map, and the first SetArgument starts one.
    Call(ctrl, "SetVariable", {Variant("isPlugin"), Variant("true")});
    ASSERT_EQ(Put(ctrl, "IsMultiReport", Variant::Bool(true)), S_OK);
    Call(ctrl, "setArg", {Variant("#a#1")});
    EXPECT_EQ(ctrl->RunData().FindArgumentMap(), nullptr);
    Call(ctrl, "SetArgument", {Variant("a.1"), Variant("x")});
    EXPECT_EQ(*ctrl->RunData().FindArgumentMap(), (CMap<CString, CString>{{CString("a.1"), CString("x")}}));
}

TEST_F(ControlDataSetupTest, EveryXmlDataSetTakesASlotAndTheLastOfAnIdWins) {
    EXPECT_EQ(ctrl->RunData().FindXmlDatasetIndex(CString("x")), -1);
    EXPECT_EQ(ctrl->RunData().FindAppDatasetIndex(CString("x")), -1); // no list yet
    EXPECT_TRUE(ctrl->SetDatasetXML(CString("x"), CString::FromUtf8(kXmlRows)));
    // A text with its own declaration gets a second one, which does not load.
    EXPECT_FALSE(ctrl->SetDatasetXML(CString("y"), CString("<?xml version=\"1.0\"?><d/>")));
    EXPECT_TRUE(ctrl->SetDatasetXML(CString("x"), CString("<d/>")));
    EXPECT_EQ(ctrl->RunData().FindXmlDatasetIndex(CString("x")), 2);
    EXPECT_EQ(ctrl->RunData().FindXmlDatasetIndex(CString("y")), 1);
    EXPECT_EQ(ctrl->RunData().FindXmlDatasetIndex(CString("X")), -1); // ids compare exactly
    const auto& slots = ctrl->RunData().GetXmlDatasets();
    EXPECT_EQ(slots[1], nullptr);
    ASSERT_NE(slots[2], nullptr);
    EXPECT_EQ(slots[2]->GetRowCount(), 0);
    EXPECT_TRUE(ctrl->RunData().IsXmlDatasetSource());
    EXPECT_EQ(ctrl->RunData().FindAppDatasetIndex(CString("x")), -1);

    // Past the last slot nothing is kept and the call fails.
    for (int i = 3; i < ControlRunData::kHostDatasetSlots; ++i)
        ASSERT_TRUE(ctrl->RunData().AddXmlDataset(CString("fill"), nullptr));
    EXPECT_FALSE(ctrl->SetDatasetXML(CString("late"), CString("<d/>")));
    EXPECT_EQ(ctrl->RunData().GetXmlDatasetIds()->GetSize(), ControlRunData::kHostDatasetSlots);
    EXPECT_EQ(ctrl->RunData().FindXmlDatasetIndex(CString("late")), -1);
}

TEST_F(ControlDataSetupTest, FilesTheMethodsNameAreReadOnlyInsideTheAllowedFolders) {
    const CString inside = Write(allowed + "/data.txt", "a|b");
    const CString elsewhere = Write(outside + "/data.txt", "secret");
    Call(ctrl, "SetDatasetFile", {Variant("in"), Variant(inside), Variant(int16_t{0})});
    Call(ctrl, "SetDatasetFile", {Variant("out"), Variant(elsewhere), Variant(int16_t{0})});
    EXPECT_EQ(Dataset("in"), CString("a|b"));
    EXPECT_EQ(Dataset("out"), CString()); // a file it may not read is an empty text

    // A non-zero type deletes the file only where a page's data may have
    // files deleted; elsewhere it is read and kept.
    Call(ctrl, "SetDatasetFile", {Variant("kept"), Variant(inside), Variant(int16_t{1})});
    EXPECT_EQ(Dataset("kept"), CString("a|b"));
    EXPECT_TRUE(fs::exists(allowed + "/data.txt"));
    const CString work = MakeTempFilePath(CString("__$$data$$__"), CString("txt"));
    Write(work.ToUtf8(), "w|x");
    Call(ctrl, "SetDatasetFile", {Variant("work"), Variant(work), Variant(int16_t{1})});
    EXPECT_EQ(Dataset("work"), CString("w|x"));
    EXPECT_FALSE(fs::exists(work.ToUtf8()));

    const CString xml = Write(allowed + "/rows.xml", kXmlRows);
    const CString hiddenXml = Write(outside + "/rows.xml", kXmlRows);
    EXPECT_TRUE(Call(ctrl, "SetDatasetXMLFile", {Variant("X"), Variant(xml), Variant(int16_t{0})}).Bool());
    EXPECT_TRUE(
        Call(ctrl, "SetDatasetXMLFile", {Variant("H"), Variant(hiddenXml), Variant(int16_t{0})}).Bool());
    ASSERT_EQ(ctrl->RunData().GetXmlDatasetIds()->GetSize(), 2);
    EXPECT_EQ(ctrl->RunData().GetXmlDatasets()[0]->GetRowCount(), 2);
    EXPECT_EQ(ctrl->RunData().GetXmlDatasets()[1], nullptr); // an empty text does not load
    EXPECT_TRUE(sink.Texts().empty());
    // Type 1 is refused with its message, other types do nothing; all answer true.
    EXPECT_TRUE(Call(ctrl, "SetDatasetXMLFile", {Variant("T"), Variant(xml), Variant(int16_t{1})}).Bool());
    EXPECT_TRUE(Call(ctrl, "SetDatasetXMLFile", {Variant("T"), Variant(xml), Variant(int16_t{2})}).Bool());
    EXPECT_EQ(sink.Texts(), std::vector<CString>{CString("Do not Support 1 type [read and delete]")});
    EXPECT_EQ(ctrl->RunData().GetXmlDatasetIds()->GetSize(), 2);
    EXPECT_TRUE(fs::exists(allowed + "/rows.xml"));
}

TEST_F(ControlDataSetupTest, LayoutDescriptionsByLinesAndPieces) {
    // pipe2 in lower case acts; the header names the columns from its third
    // piece; a later line of the same key replaces the earlier one; a line
    // too short for its key and the last line without a line end are lost.
    const CString pipe2 =
        Write(allowed + "/meta2.txt", "H1|H2|NAME|SIZE\r\nA|1|n1|s1\r\nA|1|n2|s2\r\nshort\r\n\r\nB|2|n3|s3");
    Call(ctrl, "SetMetaInfo", {Variant("pipe2"), Variant(pipe2)});
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("A|1"), CString("NAME")), CString("n2"));
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("A|1"), CString("SIZE")), CString("s2"));
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("A|1"), 1), CString("s2"));
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("A|1"), 2), CString()); // one past the last value
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("A|1"), -1), CString());
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("A|1"), CString("OTHER")), CString());
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("B|2"), CString("NAME")), CString());
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("short|"), CString("NAME")), CString());

    // PIPE3 keys take three pieces, lines end at line feeds, no header.
    const CString pipe3 = Write(allowed + "/meta3.txt", "a|b|c|v0|v1\nx|y\nd|e|f|w0\n");
    Call(ctrl, "SetMetaInfo", {Variant("PIPE3"), Variant(pipe3)});
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("a|b|c"), 1), CString("v1"));
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("d|e|f"), 0), CString("w0"));
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("a|b|c"), CString("SIZE")), CString("v1"));

    // Other types, and a file outside the allowed folders, do nothing.
    const CString other = Write(allowed + "/meta4.txt", "k|l|m|z\n");
    const CString hidden = Write(outside + "/meta.txt", "H|H|C\nk|l|z\n");
    Call(ctrl, "SetMetaInfo", {Variant("PIPE4"), Variant(other)});
    Call(ctrl, "SetMetaInfo", {Variant("PIPE2"), Variant(hidden)});
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("k|l|m"), 0), CString());
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("k|l"), 0), CString());

    Call(ctrl, "SetVariable", {Variant("TR.InitMeta"), Variant("true")});
    EXPECT_EQ(ctrl->RunData().GetMetaValueAt(CString("a|b|c"), 1), CString());
    EXPECT_EQ(ctrl->RunData().GetMetaValue(CString("A|1"), CString("NAME")), CString());
}

TEST_F(ControlDataSetupTest, TrEntriesOnePerId) {
    Call(ctrl, "SetDatasetTR", {Variant("T1"), Variant("first")});
    Call(ctrl, "SetDatasetTR", {Variant("T1"), Variant("second")});
    Call(ctrl, "SetDatasetTRFile",
         {Variant("T2"), Variant(CString::FromUtf8(allowed + "/t2.dat")), Variant(int16_t{3})});
    const TrEntryMap& entries = ctrl->RunData().TrEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at(CString("T1"))->GetDataText(), CString("second"));
    EXPECT_FALSE(entries.at(CString("T1"))->IsFromFile());
    const TrDataEntry& file = *entries.at(CString("T2"));
    EXPECT_TRUE(file.IsFromFile());
    EXPECT_EQ(file.GetDeleteAfterRead(), 1); // type 3: type 1 with the second mode
    EXPECT_EQ(file.GetReadMode(), 1);
}

TEST_F(ControlDataSetupTest, ABitmapPictureBecomesACommonImageFile) {
    HostPicture bitmap(PICTYPE_BITMAP, 3, 2), icon(PICTYPE_ICON, 3, 2);
    Call(ctrl, "SetCommonImage",
         {Variant("../logo/x"), Variant(static_cast<IPicture*>(&bitmap), VT_DISPATCH)});
    Call(ctrl, "SetCommonImage", {Variant("icon"), Variant(static_cast<IPicture*>(&icon), VT_DISPATCH)});
    Call(ctrl, "SetCommonImage", {Variant("none"), Variant()});
    const auto* images = ctrl->RunData().FindCommonImages();
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->size(), 1u);
    const std::string path = images->at(CString("../logo/x")).ToUtf8();
    // The id names no folder: the file is in the temp folder itself.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(GetTempFolder().ToUtf8()));
    EXPECT_EQ(fs::path(path).filename().string().rfind("__$$.._logo_x$$__", 0), 0u) << path;
    EXPECT_EQ(fs::path(path).extension(), ".bmp");
    // The file as a BMP reader sees it: the magic, then the size in the header.
    const std::string bytes = ReadTextFile(path);
    ASSERT_GE(bytes.size(), 26u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    auto le32 = [&](size_t at) {
        return static_cast<int32_t>(static_cast<uint8_t>(bytes[at]) |
                                    static_cast<uint8_t>(bytes[at + 1]) << 8 |
                                    static_cast<uint8_t>(bytes[at + 2]) << 16 |
                                    static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
    };
    EXPECT_EQ(le32(18), 3);
    EXPECT_EQ(std::abs(le32(22)), 2);
    EXPECT_TRUE(ctrl->GetControlSettings().IsModified());

    // A new picture of the id replaces the file; the control's destruction
    // removes the last one.
    Call(ctrl, "SetCommonImage",
         {Variant("../logo/x"), Variant(static_cast<IPicture*>(&bitmap), VT_DISPATCH)});
    const std::string second = ctrl->RunData().FindCommonImages()->at(CString("../logo/x")).ToUtf8();
    EXPECT_NE(second, path);
    EXPECT_FALSE(fs::exists(path));
    ctrl->Release();
    ctrl = nullptr;
    EXPECT_FALSE(fs::exists(second));
    EXPECT_EQ(bitmap.refs, 1u);
    EXPECT_EQ(icon.refs, 1u);
}

TEST_F(ControlDataSetupTest, TransferModesAndFileChecks) {
    struct Case {
        bool deflater, unicode, base64;
        int mode;
    } cases[] = {{true, true, true, 0},   {true, true, false, 1},  {true, false, true, 2},
                 {true, false, false, 1}, {false, true, true, 3},  {false, true, false, 4},
                 {false, false, true, 5}, {false, false, false, 6}};
    for (const Case& c : cases)
        EXPECT_EQ(CZelViewerXCtrl::GetTransferMode(c.deflater, c.unicode, c.base64), c.mode)
            << c.deflater << c.unicode << c.base64;

    const CString file = Write(allowed + "/f.txt", "x");
    fs::create_directories(allowed + "/full/sub");
    fs::create_directories(allowed + "/empty");
    EXPECT_TRUE(CZelViewerXCtrl::FileExists(file));
    EXPECT_FALSE(CZelViewerXCtrl::FileExists(CString::FromUtf8(allowed)));
    EXPECT_FALSE(CZelViewerXCtrl::FileExists(CString::FromUtf8(allowed + "/missing")));
    EXPECT_FALSE(CZelViewerXCtrl::RemoveFolder(CString::FromUtf8(allowed + "/full")));
    EXPECT_FALSE(CZelViewerXCtrl::RemoveFolder(file));
    EXPECT_TRUE(CZelViewerXCtrl::RemoveFolder(CString::FromUtf8(allowed + "/empty")));
    EXPECT_FALSE(fs::exists(allowed + "/empty"));
    EXPECT_TRUE(fs::exists(allowed + "/full/sub"));
}

// ---- what a load gets ----

class ControlHostDataLoadTest : public ControlDataSetupTest {
protected:
    dbtest::Table Load(CReportForm& form, std::initializer_list<const char*> ids, const char* id) {
        DataContext context(pictures);
        context.settings.isLocalData = true;
        context.settings.trRecordCountLength = 3;
        ctrl->RunData().AddHostDataToContext(context);
        CStringArray list;
        for (const char* i : ids)
            list.Add(CString(i));
        DatasetMap target;
        CString error;
        EXPECT_TRUE(LoadFormData(context, form, list, target, error)) << error.ToUtf8();
        appSqlIds = context.settings.appSqlIds;
        std::shared_ptr<DATASET_DATAINFO> r;
        return target.Lookup(CString(id), r) ? dbtest::Rows(*r) : dbtest::Table{{"<none>"}};
    }
    ScratchFolder pictureFolder;
    CPictureStore pictures{CString::FromUtf8(pictureFolder.Path())};
    std::vector<CString> appSqlIds;
};

TEST_F(ControlHostDataLoadTest, TheHostsXmlAndOwnDataSetsReachTheLoad) {
    auto form = dbtest::MakeForm({{"X", {"A", "B"}, ""}, {"Q", {"A"}, ""}});
    // The later XML data set of an id is the one read.
    ctrl->SetDatasetXML(CString("X"), CString("<d><Rows><Row><Col id='A'>old</Col></Row></Rows></d>"));
    ctrl->SetDatasetXML(CString("X"), CString::FromUtf8(kXmlRows));
    EXPECT_EQ(Load(*form, {"X", "Q"}, "X"), (dbtest::Table{{"1", "x"}, {"2", "y"}}));
    // The readers are shared with the load: a second load reads them again.
    EXPECT_EQ(Load(*form, {"X"}, "X"), (dbtest::Table{{"1", "x"}, {"2", "y"}}));

    // The host's own objects, once it has handed one over last.
    HostRows rows, plain;
    rows.rows = {{{"A", "r1"}}, {{"A", "r2"}}};
    ctrl->SetDatasetFromApp(CString("Q"), &plain);
    ctrl->SetDatasetFromApp(CString("Q"), &rows);
    EXPECT_EQ(Load(*form, {"X", "Q"}, "Q"), (dbtest::Table{{"r1"}, {"r2"}}));
    EXPECT_EQ(Load(*form, {"X", "Q"}, "X"), (dbtest::Table{{"<none>"}}));
    EXPECT_EQ(appSqlIds, std::vector<CString>{CString("Q")});
    EXPECT_EQ(rows.refs, 2u); // the control's reference; the load's has gone
    Call(ctrl, "SetVariable", {Variant("InitData"), Variant("true")});
    EXPECT_EQ(rows.refs, 1u);
    EXPECT_EQ(Load(*form, {"Q"}, "Q"), (dbtest::Table{{"<none>"}}));
}

TEST_F(ControlHostDataLoadTest, TheHostsTrEntriesAndDataSetTextsReachTheLoad) {
    auto form = dbtest::MakeForm({});
    auto uds = std::make_unique<UdsInfoMap>();
    UdsFields fields;
    fields.id = CString("T1_A");
    fields.autotrim = CString("YES");
    (*uds)[CString("T1_A")] =
        std::make_unique<CUDSInfo>(UdsForm::Stream, fields, nullptr, nullptr,
                                   std::make_unique<CStringArray>(CStringArray{CString("3"), CString("2")}));
    form->SetUdsInfos(std::move(uds));
    Call(ctrl, "SetDatasetTR", {Variant("T1"), Variant("002abc12de 34")});
    EXPECT_EQ(Load(*form, {"T1"}, "T1_A"), (dbtest::Table{{"abc", "12"}, {"de", "34"}}));

    // The data-set texts are the payloads a load may read.
    Call(ctrl, "SetDataset", {Variant("S"), Variant("1|2")});
    DataContext context(pictures);
    ctrl->RunData().AddHostDataToContext(context);
    ASSERT_EQ(context.payloads, ctrl->RunData().FindDatasetTexts());
    EXPECT_EQ(context.payloads->at(CString("S")), CString("1|2"));
    EXPECT_EQ(context.trEntries, &ctrl->RunData().TrEntries());
    EXPECT_FALSE(context.hostDataStep); // the host handed no data-set object or XML
}

} // namespace
