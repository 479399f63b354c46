#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "platform/Dispatch.h"
#include "support/FakeDispatch.h"

namespace {

DispatchTable SampleTable() {
    DispatchTable t;
    t.Add({1, CString("UtfData"), DispKind::Property, DispType::Bool, {}, CString("utfData")});
    t.Add({2, CString("exportDS"), DispKind::Property, DispType::R8, {}, CString("exportDS")});
    t.Add({58,
           CString("SetDataset"),
           DispKind::Method,
           DispType::Void,
           {{CString("sqlid"), DispType::Bstr}, {CString("data"), DispType::Bstr}},
           CString("SetDataset")});
    t.Add({71,
           CString("setPage"),
           DispKind::Method,
           DispType::Void,
           {{CString("page"), DispType::I4}},
           CString("setPage")});
    t.Add({158, CString("showSearchWindow"), DispKind::Method, DispType::Void, {}, CString()});
    return t;
}

TEST(DispatchTest, NamesAreFoundInAnyCase) {
    DispatchTable t = SampleTable();
    struct {
        const char* name;
        LCID lcid;
        DISPID id;
    } cases[] = {
        {"setdataset", 0, 58},
        {"SETDATASET", 1033, 58},
        {"utfdata", 0, 1},
        {"UTFDATA", 1033, 1},
        // only a lookup with locale 0 sees what the type library leaves out
        {"SHOWSEARCHWINDOW", 0, 158},
        {"showSearchWindow", 1033, DISPID_UNKNOWN},
        {"nosuch", 0, DISPID_UNKNOWN},
    };
    for (const auto& c : cases) {
        CString name(c.name);
        DISPID id = 0;
        HRESULT hr = t.GetIDsOfNames(&name, 1, c.lcid, &id);
        EXPECT_EQ(id, c.id) << c.name << " lcid " << c.lcid;
        EXPECT_EQ(hr, c.id == DISPID_UNKNOWN ? DISP_E_UNKNOWNNAME : S_OK) << c.name;
    }
    // Further names are the member's parameters, by index.
    CString names[] = {CString("SetDataset"), CString("DATA"), CString("sqlid"), CString("bogus")};
    DISPID ids[4];
    EXPECT_EQ(t.GetIDsOfNames(names, 4, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 58);
    EXPECT_EQ(ids[1], 1);
    EXPECT_EQ(ids[2], 0);
    EXPECT_EQ(ids[3], DISPID_UNKNOWN);
}

TEST(DispatchTest, ArgumentsAreCheckedAndConverted) {
    DispatchTable t = SampleTable();
    const DispEntry* setDataset = t.FindById(58);
    const DispEntry* setPage = t.FindById(71);
    const DispEntry* exportDS = t.FindById(2);
    std::vector<Variant> args;
    unsigned argErr = 99;

    // Text parameters take numbers as text and empty or null as empty text.
    DISPPARAMS p1{{Variant(int32_t{7}), Variant::Null()}};
    ASSERT_EQ(DispatchTable::NormalizeArguments(*setDataset, DISPATCH_METHOD, p1, args, &argErr), S_OK);
    EXPECT_EQ(args[0].Text(), CString("7"));
    EXPECT_EQ(args[1].Type(), VT_BSTR);
    EXPECT_TRUE(args[1].Text().IsEmpty());

    DISPPARAMS p2{{Variant("12")}};
    ASSERT_EQ(DispatchTable::NormalizeArguments(*setPage, DISPATCH_METHOD, p2, args, &argErr), S_OK);
    EXPECT_EQ(args[0].Type(), VT_I4);
    EXPECT_EQ(args[0].I4(), 12);

    DISPPARAMS p3{{Variant("twelve")}};
    EXPECT_EQ(DispatchTable::NormalizeArguments(*setPage, DISPATCH_METHOD, p3, args, &argErr),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 0u);

    DISPPARAMS p4{{Variant("a")}};
    EXPECT_EQ(DispatchTable::NormalizeArguments(*setDataset, DISPATCH_METHOD, p4, args, &argErr),
              DISP_E_BADPARAMCOUNT);
    DISPPARAMS p5{{Variant("a"), Variant::Missing()}};
    EXPECT_EQ(DispatchTable::NormalizeArguments(*setDataset, DISPATCH_METHOD, p5, args, &argErr),
              DISP_E_PARAMNOTFOUND);
    EXPECT_EQ(argErr, 1u);

    // Properties: get without arguments, put with exactly one, no plain method call.
    DISPPARAMS none;
    EXPECT_EQ(DispatchTable::NormalizeArguments(*exportDS, DISPATCH_PROPERTYGET, none, args, &argErr), S_OK);
    DISPPARAMS put{{Variant("-0.5")}};
    ASSERT_EQ(DispatchTable::NormalizeArguments(*exportDS, DISPATCH_PROPERTYPUT, put, args, &argErr), S_OK);
    EXPECT_EQ(args[0].R8(), -0.5);
    EXPECT_EQ(DispatchTable::NormalizeArguments(*exportDS, DISPATCH_METHOD, none, args, &argErr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(DispatchTable::NormalizeArguments(*setPage, DISPATCH_PROPERTYPUT, p2, args, &argErr),
              DISP_E_MEMBERNOTFOUND);
}

using Sink = zeltest::FakeDispatch;

TEST(DispatchTest, EventsReachEverySinkEvenWhenOneFails) {
    Sink failing(Sink::Answer::Fail), throwing(Sink::Answer::Throw), good;
    platform::EventSinkList list;
    DWORD c1 = 0, c2 = 0, c3 = 0;
    ASSERT_EQ(list.Advise(&failing, &c1), S_OK);
    ASSERT_EQ(list.Advise(&throwing, &c2), S_OK);
    ASSERT_EQ(list.Advise(&good, &c3), S_OK);
    EXPECT_EQ(good.refs, 2u);
    list.Fire(4, {Variant(int32_t{3})});
    EXPECT_EQ(failing.events, std::vector<DISPID>{4});
    EXPECT_EQ(throwing.events, std::vector<DISPID>{4});
    ASSERT_EQ(good.events, std::vector<DISPID>{4});
    EXPECT_EQ(good.args[0].at(0).I4(), 3);

    EXPECT_EQ(list.Unadvise(c3), S_OK);
    EXPECT_EQ(list.Unadvise(c3), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(good.refs, 1u);
    list.Fire(1, {});
    EXPECT_EQ(good.events.size(), 1u);
    list.UnadviseAll();
    EXPECT_EQ(failing.refs, 1u);
    EXPECT_EQ(list.Count(), 0);
}

} // namespace
