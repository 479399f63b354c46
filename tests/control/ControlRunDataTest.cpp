/*
 * Checks what a control keeps for a run and what each way of clearing it lets go: counts of shared
 * rows, four data-set maps, picture files, an image cache, and the objects and XML readers the
 * host hands over. Every test gets a fresh control, fills some stores directly or by dispatch
 * name, triggers a clearing and then looks at what went and what stayed. Ownership is watched from
 * outside, through weak pointers that expire and reference counts that fall back to their starting
 * value. TearDown releases whatever ctrl still points to, so a test that releases the control
 * itself has to null or replace the pointer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ControlTestSupport.h"
#include "supporter/TempFileManager.h"

using namespace zeltest;

namespace {

namespace fs = std::filesystem;

// The row and column counts are plain fields set by hand and have to agree with the one row of one
// cell added below. Tests move the result into a map, so that the map becomes the last owner.
std::shared_ptr<DATASET_DATAINFO> Record(const char* name) {
    std::shared_ptr<DATASET_DATAINFO> record = NewDataset();
    record->name = CString(name);
    record->rowCount = 1;
    record->columnCount = 1;
    record->rows.Add(std::make_shared<DatasetRow>(DatasetRow{CString("cell")}));
    return record;
}

// A host data-set object that may or may not offer the data-set interface.
class HostDataset : public IUnknown {
public:
    explicit HostDataset(bool offers) : m_offers(offers) {}
    HRESULT QueryInterface(const IID& iid, void** object) override {
        // IUnknown is answered in both cases; the data-set interface only when the object was
        // built with offers set. That lets a test hand over a valid object which the control can't
        // use as a data set.
        if (!(iid == IID_IUnknown || (m_offers && iid == IID_HostDataSetInterface)))
            return E_NOINTERFACE;
        *object = this;
        // A successful query hands out a reference that the asker has to release. The exact counts
        // in the tests below would show one that was kept by mistake.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    // Reaching zero deletes nothing, because the tests put these objects on the stack. Their
    // lifetime is the test's scope, and the count is only there to be read.
    ULONG Release() override { return --refs; }
    // Starts at 1 for the test's own hold, so a value of 1 after a clearing means that the control
    // holds no reference any more.
    std::atomic<ULONG> refs{1};

private:
    bool m_offers;
};

std::shared_ptr<XmlDatasetReader> XmlReader(const char* name) {
    return std::make_shared<XmlDatasetReader>(CString(name),
                                              XmlDatasetReader::LoadDatasetText(CString("<D/>")));
}

// A form double with a picture map that tests fill directly. It lets them see whether the control
// deletes the listed files when it gives up the form.
class PictureForm : public FakeForm {
public:
    const CMap<CString, CString>* GetResourcePictures() const override {
        // An empty map is reported as null, so a caller has to test the pointer before it walks
        // the pictures. The address is that of a member and is good only while the form lives.
        return pictures.empty() ? nullptr : &pictures;
    }
    void ForgetResourcePictures() override { pictures.clear(); }
    CMap<CString, CString> pictures;
};

// The application scope is a member, so it is constructed before SetUp makes the control and
// destroyed after TearDown has released it.
class ControlRunDataTest : public testing::Test {
protected:
    void SetUp() override { ctrl = new CZelViewerXCtrl(zeltest::WithDoubles()); }
    void TearDown() override {
        if (ctrl)
            ctrl->Release();
    }
    platform::ApplicationScope app;
    CZelViewerXCtrl* ctrl = nullptr;
};

// Counts are kept by the address of the array. Both arrays are on the stack, so the calls under
// test may only count; deleting at 0 is the caller's business.
TEST_F(ControlRunDataTest, SharedRowCounts) {
    RowInfoArray a, b;
    // An answer of -1 means there is no count for this array, which differs from 0, the answer to
    // the holder that was the last.
    EXPECT_EQ(ctrl->RunData().GetSharedRowsCount(&a), -1);
    EXPECT_EQ(ctrl->RunData().AddRefSharedRows(&a), -1); // never registered: the caller keeps it
    EXPECT_EQ(ctrl->RunData().ReleaseSharedRows(&a), -1);
    EXPECT_EQ(ctrl->RunData().RegisterSharedRows(&a), 1);
    EXPECT_EQ(ctrl->RunData().AddRefSharedRows(&a), 2);
    EXPECT_EQ(ctrl->RunData().AddRefSharedRows(&a), 3);
    EXPECT_EQ(ctrl->RunData().RegisterSharedRows(&a), 1); // registering again starts over
    EXPECT_EQ(ctrl->RunData().RegisterSharedRows(&b), 1);
    EXPECT_EQ(ctrl->RunData().ReleaseSharedRows(&a), 0); // the last holder deletes it
    // The entry outlives the last release with a count of 0, and the next release turns it into
    // -1. Since 0 is handed out once, two holders can't both take themselves for the last one and
    // delete the array twice.
    EXPECT_EQ(ctrl->RunData().GetSharedRowsCount(&a), 0);
    EXPECT_EQ(ctrl->RunData().ReleaseSharedRows(&a), -1); // once more: never 0 again
    EXPECT_EQ(ctrl->RunData().GetSharedRowsCount(&a), -1);
    EXPECT_EQ(ctrl->RunData().GetSharedRowsCount(&b), 1);
    ctrl->RunData().ForgetSharedRowCounts(); // no map: every operation answers -1
    // Registering does not bring the counts back once they have been forgotten, so even an array
    // that had a count of 1 a moment ago is now unknown.
    EXPECT_EQ(ctrl->RunData().RegisterSharedRows(&b), -1);
    EXPECT_EQ(ctrl->RunData().GetSharedRowsCount(&b), -1);
}

// Two clearings divide the four maps between them: ClearAllRunData takes the primary and third,
// ClearSecondary the secondary and fourth. ClearDatasets works on a narrower choice by number.
TEST_F(ControlRunDataTest, EachClearingReleasesItsMapsOnly) {
    struct Maps {
        std::weak_ptr<DATASET_DATAINFO> primary, secondary, third, fourth;
    };
    // Puts one new record into each map and returns weak pointers to them. It is called again
    // after the first round, because the clearings have emptied the maps by then.
    auto fill = [&] {
        Maps m;
        auto put = [](DatasetMap& map, const char* name, std::weak_ptr<DATASET_DATAINFO>& watch) {
            auto r = Record(name);
            // The weak pointer is taken before the record is moved away. Afterwards the map has
            // the only strong reference, so expired() tells exactly whether the map let go.
            watch = r;
            SetDataset(map, CString(name), std::move(r));
        };
        put(ctrl->RunData().PrimaryDatasets(), "p", m.primary);
        put(ctrl->RunData().SecondaryDatasets(), "s", m.secondary);
        put(ctrl->RunData().ThirdDatasets(), "t", m.third);
        put(ctrl->RunData().FourthDatasets(), "f", m.fourth);
        return m;
    };
    Maps m = fill();
    ctrl->ClearAllRunData();
    EXPECT_TRUE(m.primary.expired());
    EXPECT_TRUE(m.third.expired());
    EXPECT_FALSE(m.secondary.expired());
    EXPECT_FALSE(m.fourth.expired());
    EXPECT_TRUE(ctrl->RunData().PrimaryDatasets().empty());
    ctrl->RunData().ClearSecondary();
    EXPECT_TRUE(m.secondary.expired());
    EXPECT_TRUE(m.fourth.expired());

    m = fill();
    // Number 1 empties the secondary map and leaves the primary; number 0 empties the primary and
    // leaves the third, which ClearAllRunData would have taken as well.
    ctrl->RunData().ClearDatasets(1);
    EXPECT_TRUE(m.secondary.expired());
    EXPECT_FALSE(m.primary.expired());
    ctrl->RunData().ClearDatasets(0);
    EXPECT_TRUE(m.primary.expired());
    EXPECT_FALSE(m.third.expired());
    // Clearing what is empty or absent changes nothing.
    ctrl->RunData().ClearPrimaryDatasets();
    // Called twice in a row, so that the second call meets stores which are already empty.
    ctrl->ClearAllRunData();
    ctrl->ClearAllRunData();
    EXPECT_FALSE(ctrl->RunData().HasRunResources());

    // The image cache goes with the run data.
    static int marker;
    // No real picture is needed: the address of a static int poses as one, and the deleter does
    // nothing. This works only as long as the cache stores and drops the pointer without looking
    // behind it.
    ctrl->RunData().ImageCache().Put(
        CString("a.png"), std::shared_ptr<CxImage>(reinterpret_cast<CxImage*>(&marker), [](CxImage*) {}));
    EXPECT_EQ(ctrl->RunData().ImageCache().GetKeyCount(), 1);
    ctrl->ClearAllRunData();
    EXPECT_EQ(ctrl->RunData().ImageCache().GetKeyCount(), 0);
    EXPECT_EQ(ctrl->RunData().ImageCache().Get(CString("a.png")), nullptr);
}

TEST_F(ControlRunDataTest, RunPictureFilesAreDeletedOnlyInTheTempFolders) {
    // The entries of the run resource map come from the data stream: a
    // path to a file of the user, in whatever form, must never be deleted.
    char pattern[] = "/tmp/zelrun-XXXXXX";
    // mkdtemp writes the name it chose over the X's in the array, which is why pattern can't be a
    // constant. The folder lies outside the control's picture folders and plays the user's own
    // place.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Resolves links in the path, so that the comparisons work on the real location even where
    // /tmp is itself a link.
    fs::path scratch = fs::canonical(pattern);
    fs::path userFile = scratch / "precious.txt";
    std::ofstream(userFile) << "keep";

    fs::path temp = GetTempFolder().ToUtf8();
    // The process id in both folder names keeps test processes that run at the same time out of
    // each other's files.
    fs::path pictures = temp / ("run-" + std::to_string(::getpid()));
    fs::path kept = temp / ("run-kept-" + std::to_string(::getpid()));
    fs::create_directories(pictures);
    fs::create_directories(kept);
    for (const char* name : {"a.png", "b.png"})
        std::ofstream(pictures / name) << "png";
    std::ofstream(kept / "c.png") << "png";
    std::ofstream(kept / "other.dat") << "not listed";
    // The link lies inside a folder where deleting is allowed, but its target does not. Judging
    // the entry by its written path alone would accept it.
    fs::create_symlink(userFile, pictures / "link.png");

    auto& map = ctrl->RunData().GetRunResources();
    // The doubled slash is on purpose: a path written this way still names a.png in the picture
    // folder and has to be deleted.
    map[CString("p1")] = CString("LOCALFILE:") + CString::FromUtf8(pictures.string() + "//a.png");
    // Blanks in place of the LOCALFILE: mark also introduce a path, so b.png goes like a.png does.
    map[CString("p2")] = CString("          ") + CString::FromUtf8(pictures.string() + "/b.png");
    map[CString("p3")] = CString("LOCALFILE:") + CString::FromUtf8(pictures.string() + "/link.png");
    map[CString("p4")] = CString("LOCALFILE:") + CString::FromUtf8(kept.string() + "/c.png");
    map[CString("p5")] = CString("LOCALFILE:") + CString::FromUtf8(userFile.string());
    // The text begins with the picture folder's own path and then climbs out of it with "..". A
    // check of the beginning alone would take it for a picture of the run.
    map[CString("p6")] = CString("LOCALFILE:") + CString::FromUtf8(pictures.string() + "/../../../" +
                                                                   userFile.lexically_relative("/").string());
    // Has the same shape as p2, but under a BLOB name and with the user's file as its path. BLOB_2
    // has no path at all, only text that must not be mistaken for one.
    map[CString("BLOB_1")] = CString("          ") + CString::FromUtf8(userFile.string());
    map[CString("BLOB_2")] = CString("some cell content");

    ctrl->ClearAllRunData();
    EXPECT_FALSE(ctrl->RunData().HasRunResources());
    EXPECT_TRUE(fs::exists(userFile));
    EXPECT_FALSE(fs::exists(pictures / "a.png"));
    EXPECT_FALSE(fs::exists(pictures / "b.png"));
    EXPECT_FALSE(fs::exists(kept / "c.png"));
    // The link pointed outside: it stays, and so does its folder.
    EXPECT_TRUE(fs::is_symlink(pictures / "link.png"));
    // Removes the link itself, not the file it points to. The picture folder is empty from here
    // on, so the second round can expect it to disappear.
    fs::remove(pictures / "link.png");
    EXPECT_TRUE(fs::exists(kept / "other.dat")); // a folder with other files stays
    EXPECT_TRUE(fs::exists(temp));

    // Every emptied picture folder goes, not only the last one visited.
    auto& again = ctrl->RunData().GetRunResources(); // a new map after the clearing
    for (const char* name : {"x.png", "y.png"}) {
        // Creates the whole path as folders and then removes just the last one. The parent folder
        // is thereby sure to exist when the file of that name is written.
        fs::create_directories(pictures / name);
        fs::remove(pictures / name);
        std::ofstream(pictures / name) << "png";
        again[CString(name)] = CString("LOCALFILE:") + CString::FromUtf8((pictures / name).string());
    }
    again[CString("BLOB_9")] = CString("cell");
    // Called directly this time, without the rest of the clearing. Both files share one folder,
    // which can go only after the second of them is deleted.
    ctrl->RunData().DeleteRunTempFiles();
    EXPECT_FALSE(fs::exists(pictures));
    fs::remove_all(kept);
    fs::remove_all(scratch);
}

TEST_F(ControlRunDataTest, ReleasingTheFormRemovesItsPictures) {
    // The path comes back with the file already created, as the next line insists; otherwise its
    // absence at the end would prove nothing.
    fs::path file = MakeTempFilePath(CString("__$$resourceimg$$__"), CString("png")).ToUtf8();
    ASSERT_TRUE(fs::exists(file));
    auto form = std::make_unique<PictureForm>();
    form->pictures[CString("logo")] = CString::FromUtf8(file.string());
    form->pictures[CString("gone")] = CString("/nonexistent/picture.png"); // fails; the release goes on
    // The form moves into the control and the local pointer is empty afterwards. From here only
    // the file on disk can tell what happened to the pictures.
    ctrl->SetReportForm(std::move(form));
    ctrl->ReleaseReportForm();
    EXPECT_EQ(ctrl->GetReportForm(), nullptr);
    EXPECT_FALSE(fs::exists(file));
    ctrl->ReleaseReportForm(); // nothing left: nothing happens
}

// Setting the variable InitData to true is the host's way to start over. Unlike ClearAllRunData it
// also drops the host's objects, the XML readers, the data-set texts and the fourth map.
TEST_F(ControlRunDataTest, InitDataReleasesTheHostDataAndTheRunData) {
    HostDataset offers(true), plain(false);
    EXPECT_TRUE(
        Call(ctrl, "SetDatasetFromApp", {Variant("a"), Variant(static_cast<IUnknown*>(&offers), VT_UNKNOWN)})
            .Bool());
    EXPECT_TRUE(
        Call(ctrl, "SetDatasetFromApp", {Variant("b"), Variant(static_cast<IUnknown*>(&plain), VT_UNKNOWN)})
            .Bool());
    EXPECT_TRUE(
        Call(ctrl, "SetDatasetFromApp", {Variant("a"), Variant(static_cast<IUnknown*>(&offers), VT_UNKNOWN)})
            .Bool());
    ASSERT_NE(ctrl->RunData().GetAppDatasetIds(), nullptr);
    // Three calls with the names a, b and a give three ids; a repeated name does not replace the
    // earlier entry.
    EXPECT_EQ(ctrl->RunData().GetAppDatasetIds()->GetSize(), 3); // the same name takes a new slot
    EXPECT_EQ(ctrl->RunData().GetAppDatasets().size(), 10000u);
    EXPECT_EQ(ctrl->RunData().GetAppDatasets()[0], &offers);
    // The object without the data-set interface leaves its slot null, yet its id was counted. Ids
    // and slots stay in step by index that way, and the call still answers true.
    EXPECT_EQ(ctrl->RunData().GetAppDatasets()[1], nullptr);
    EXPECT_EQ(ctrl->RunData().GetAppDatasets()[2], &offers);
    // One reference is the test's own and two belong to slots 0 and 2. The references held by the
    // arguments during the calls are gone again.
    EXPECT_EQ(offers.refs, 3u);
    EXPECT_EQ(plain.refs, 1u);

    auto reader = XmlReader("x");
    std::weak_ptr<XmlDatasetReader> xml = reader;
    ctrl->RunData().AddXmlDataset(CString("x"), std::move(reader));
    // A null reader is accepted under its name, so the clearing below also has to cope with an
    // entry that has nothing to release.
    ctrl->RunData().AddXmlDataset(CString("y"), nullptr);
    Call(ctrl, "SetDataset", {Variant("d"), Variant("1|2")});
    auto primary = Record("p"), secondary = Record("s");
    std::weak_ptr<DATASET_DATAINFO> p = primary, s = secondary;
    SetDataset(ctrl->RunData().PrimaryDatasets(), CString("p"), std::move(primary));
    SetDataset(ctrl->RunData().FourthDatasets(), CString("s"), std::move(secondary));

    // The value decides, not the mere setting of the variable: with "false" the host's references
    // and the primary record are untouched.
    Call(ctrl, "SetVariable", {Variant("InitData"), Variant("false")});
    EXPECT_EQ(offers.refs, 3u);
    EXPECT_FALSE(p.expired());

    // Name and value are written in another case here and take effect all the same.
    Call(ctrl, "SetVariable", {Variant("INITDATA"), Variant("True")});
    EXPECT_EQ(offers.refs, 1u);
    EXPECT_EQ(ctrl->RunData().GetAppDatasetIds(), nullptr);
    EXPECT_TRUE(ctrl->RunData().GetAppDatasets().empty());
    EXPECT_TRUE(xml.expired());
    EXPECT_EQ(ctrl->RunData().GetXmlDatasetIds(), nullptr);
    EXPECT_TRUE(ctrl->RunData().GetXmlDatasets().empty());
    EXPECT_EQ(ctrl->RunData().FindDatasetTexts(), nullptr);
    EXPECT_TRUE(p.expired());
    EXPECT_TRUE(s.expired());
}

TEST_F(ControlRunDataTest, TheHostStoresHaveTenThousandSlots) {
    HostDataset offers(true);
    for (int i = 0; i < 10001; ++i)
        ctrl->SetDatasetFromApp(CString("id"), &offers);
    EXPECT_EQ(ctrl->RunData().GetAppDatasetIds()->GetSize(), 10000);
    // 1 for the test plus 10000 filled slots makes 10001. Call number 10001 finds no slot, so the
    // reference it got on the way must have been given back.
    EXPECT_EQ(offers.refs, 10001u); // the call past the last slot keeps nothing
    ctrl->Release();
    // Keeps TearDown from releasing the control a second time.
    ctrl = nullptr;
    EXPECT_EQ(offers.refs, 1u);
}

// An export by file is a job of its own beside the displayed report. When it ends, the maps it
// filled are emptied, while the primary map of the report on screen has to survive.
TEST_F(ControlRunDataTest, TheExportJobByFileTakesItsDataSetsAlong) {
    class Exporter : public IExportService {
    public:
        bool IsAvailable() const override { return true; }
        bool Export(IEngineContext& context, IReportForm*, const CString&, bool, CString&) override {
            // The exporter gets only an engine context; ControlOf leads back to the control behind
            // it, whose maps the job fills.
            CZelViewerXCtrl* c = &ControlOf(context);
            // The job's data sets, as the data layer left them for the exporter.
            SetDataset(c->RunData().SecondaryDatasets(), CString("job"), Record("job"));
            SetDataset(c->RunData().FourthDatasets(), CString("script"), Record("script"));
            return true;
        }
    } exporter;
    HoldingEngine engine;
    EngineServices s;
    s.model = &engine;
    s.viewer = &engine;
    s.exporter = &exporter;
    // Services are handed over at construction, so the fixture's control can't be given this
    // exporter later. It is replaced, and TearDown releases the new one.
    ctrl->Release();
    ctrl = new CZelViewerXCtrl(zeltest::WithDoubles(s));
    ASSERT_TRUE(ctrl->OnCreate());
    auto shown = Record("shown");
    std::weak_ptr<DATASET_DATAINFO> watch = shown;
    SetDataset(ctrl->RunData().PrimaryDatasets(), CString("shown"), std::move(shown));
    Call(ctrl, "exportsetReport", {Variant("a.jrf"), Variant(""), Variant("PDF")});
    EXPECT_TRUE(ctrl->RunData().SecondaryDatasets().empty());
    EXPECT_TRUE(ctrl->RunData().FourthDatasets().empty());
    EXPECT_FALSE(watch.expired()); // the displayed report keeps its data
}

// Uses three stores at once, an app object, an XML reader and a record in the third map, and calls
// no clearing first: the last Release has to do it all.
TEST_F(ControlRunDataTest, DestructionReleasesEverything) {
    HostDataset offers(true);
    ctrl->SetDatasetFromApp(CString("a"), &offers);
    auto reader = XmlReader("x");
    std::weak_ptr<XmlDatasetReader> xml = reader;
    ctrl->RunData().AddXmlDataset(CString("x"), std::move(reader));
    auto record = Record("p");
    std::weak_ptr<DATASET_DATAINFO> watch = record;
    SetDataset(ctrl->RunData().ThirdDatasets(), CString("p"), std::move(record));
    ctrl->Release();
    ctrl = nullptr;
    EXPECT_EQ(offers.refs, 1u);
    EXPECT_TRUE(xml.expired());
    EXPECT_TRUE(watch.expired());
}

} // namespace
