#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "db/HostDataset.h"
#include "support/ReportServerFixture.h"
#include "support/ScratchFolder.h"

using namespace dbtest;

namespace {

// A host data set over a table of values; a negative status on request.
struct FakeHost : IHostDataset {
    std::vector<std::map<std::string, HostValue>> rows;
    int failAtRow = -1;
    int closed = 0;
    int32_t MoveToRow(int32_t row) override {
        if (row == failAtRow)
            return -5;
        return row < static_cast<int32_t>(rows.size()) ? 1 : 0;
    }
    int32_t GetValue(int32_t row, const CString& column, HostValue& value) override {
        auto it = rows[static_cast<size_t>(row)].find(column.ToUtf8());
        if (it != rows[static_cast<size_t>(row)].end())
            value = it->second;
        return 0;
    }
    int32_t Close() override {
        ++closed;
        return 0;
    }
};

HostValue Text(const char* t) {
    HostValue v;
    v.kind = HostValue::Kind::Text;
    v.text = CString::FromUtf8(t);
    return v;
}
HostValue Bytes(std::vector<uint8_t> b) {
    HostValue v;
    v.kind = HostValue::Kind::Bytes;
    v.bytes = std::move(b);
    return v;
}

class HostTest : public ::testing::Test {
protected:
    zeltest::ScratchFolder temp;
    CPictureStore pictures{CString::FromUtf8(temp.Path())};
    DataContext context{pictures};
    DatasetMap target;
    CString error;
};

TEST_F(HostTest, HostObjectsAreReadFilteredAndPicturesSaved) {
    auto form =
        MakeForm({{"Q", {"A", "B", "P:BLOB"}, "SELECT A FROM T WHERE A = 'X' "}, {"EMPTY", {"A"}, ""}});
    auto args = std::make_unique<CArgInfo>();
    args->SetArgNames(std::make_unique<CStringArray>(CStringArray{CString("X")}));
    args->SetArgValues(std::make_unique<CStringArray>(CStringArray{CString("7")}));
    args->SetArgTypes(std::make_unique<CStringArray>(CStringArray{CString("STRING")}));
    form->SetArgInfo(std::move(args));
    auto host = std::make_shared<FakeHost>();
    host->rows = {{{"A", Text("7")}, {"B", Text("x\r\ny\rz")}, {"P", Bytes({1})}},
                  {{"A", Text("8")}, {"B", Text("dropped")}},
                  {{"B", Text("number A")}, {"P", Bytes({})}}};
    auto empty = std::make_shared<FakeHost>();
    HostDatasetMap objects{{CString("Q"), host}, {CString("EMPTY"), empty}, {CString("UNKNOWN"), host}};
    ASSERT_TRUE(MakeDatasetInfoAppData(context, *form, objects, target, error)) << error.ToUtf8();
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(target.Lookup(CString("Q"), r));
    Table rows = Rows(*r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1], "x\ny\nz");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"", "number A", ""}));
    CString v;
    ASSERT_TRUE(pictures.Lookup(CString::FromUtf8(rows[0][2]), v));
    EXPECT_EQ(zeltest::ReadFileBytes(v.ToUtf8().substr(10)), std::string("\x01"));
    ASSERT_TRUE(target.Lookup(CString("EMPTY"), r));
    EXPECT_EQ(r->rowCount, 0);
    EXPECT_EQ(host->closed, 1);

    host->failAtRow = 1;
    DatasetMap fresh;
    EXPECT_FALSE(MakeDatasetInfoAppData(context, *form, objects, fresh, error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(fresh.Lookup(CString("Q"), r));
}

TEST_F(HostTest, XmlDocumentsBecomeDataSets) {
    auto form = MakeForm({{"X", {"A", "PIC:BLOB"}, ""}});
    auto reader = std::make_shared<XmlDatasetReader>(
        CString("X"), XmlDatasetReader::LoadDatasetText(CString::FromUtf8(
                          "<d><ColumnInfo/><Rows><Row><Col id='A'>한</Col><Col id='PIC'>QU\nJD</Col></Row>"
                          "<Row><Col id='A'>b</Col><Col id='PIC'></Col></Row></Rows></d>")));
    ASSERT_TRUE(MakeDatasetInfoAppDataXML(context, *form, {{CString("X"), reader}}, target, error));
    std::shared_ptr<DATASET_DATAINFO> r;
    ASSERT_TRUE(target.Lookup(CString("X"), r));
    Table rows = Rows(*r);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], "한");
    CString v;
    ASSERT_TRUE(pictures.Lookup(CString::FromUtf8(rows[0][1]), v));
    EXPECT_EQ(zeltest::ReadFileBytes(v.ToUtf8().substr(10)), "ABC");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"b", ""}));
}

} // namespace
