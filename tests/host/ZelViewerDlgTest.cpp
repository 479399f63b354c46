// The host's command messages against a stand-in control that records every
// call by dispatch name, and a window that records its placements.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostProtocol.h"
#include "host/ZelViewerDlg.h"
#include "platform/Notifier.h"
#include "support/FakeDispatch.h"
#include "supporter/Compression.h"

namespace {

// Records "name(arg,arg)" for methods and "name=arg" for property puts.
class RecordingControl final : public zeltest::FakeDispatch {
public:
    RecordingControl() {
        unknownNames = {"unknownName"};
        onInvoke = [this](DISPID id, DISPFLAGS flags, const std::vector<Variant>& args, Variant* result) {
            const std::string name = NameOf(id);
            std::ostringstream s;
            s << name;
            if (flags == DISPATCH_PROPERTYPUT) {
                s << "=" << Describe(args.at(0));
            } else {
                s << "(";
                for (size_t i = 0; i < args.size(); ++i)
                    s << (i ? "," : "") << Describe(args[i]);
                s << ")";
            }
            calls.push_back(s.str());
            if (result && name == "getPrintStatus")
                *result = Variant(int32_t{-999});
            if (result && name == "getVariable")
                *result = Variant(exportPath);
            if (result && name == "GetVariable") {
                const CString key = args.at(0).Text();
                *result = Variant(key == CString("retrieveStatus")     ? retrieveStatus
                                  : key == CString("retrieveError")    ? retrieveError
                                  : key == CString("retrieveWarnings") ? retrieveWarnings
                                  : key == CString("exportError")      ? exportError
                                  : key == CString("printError")       ? failure
                                                                       : CString());
            }
            if (result && name == "RetrieveBind")
                *result = Variant::Bool(bindResult);
            // A print or export that raises its end event inside the call, as the control's do.
            if (onEnd && (name == "print" || name == "ExportFile"))
                onEnd(name == "print");
        };
    }
    static std::string Describe(const Variant& v) {
        switch (v.Type()) {
        case VT_I2:
            return "i2:" + std::to_string(v.I2());
        case VT_I4:
            return "i4:" + std::to_string(v.I4());
        case VT_BOOL:
            return v.Bool() ? "true" : "false";
        default:
            return "'" + v.Text().ToUtf8() + "'";
        }
    }
    std::vector<std::string> calls;
    CString exportPath;
    CString retrieveStatus = CString("0");
    CString retrieveError, retrieveWarnings, exportError;
    // What "printError" says.
    CString failure;
    bool bindResult = true;
    std::function<void(bool print)> onEnd;
};

class RecordingSite final : public IControlSite {
public:
    bool CreateControl() override {
        ++creations;
        present = canCreate;
        return canCreate;
    }
    void DestroyControl() override {
        if (present)
            ++destructions;
        present = false;
    }
    IDispatch* GetControl() override { return present ? &control : nullptr; }
    RecordingControl control;
    bool canCreate = true;
    bool present = false;
    int creations = 0, destructions = 0;
};

class RecordingWindow final : public IHostWindow {
public:
    void ShowMaximized() override { log.push_back("max"); }
    void ShowMinimized() override { log.push_back("min"); }
    void Hide() override { log.push_back("hide"); }
    void PostShowWindowHide() override { log.push_back("post-hide"); }
    void RestoreAt(int l, int t, int w, int h) override {
        log.push_back("at " + std::to_string(l) + "," + std::to_string(t) + " " + std::to_string(w) + "x" +
                      std::to_string(h));
    }
    int GetScreenHeight() override { return 1080; }
    std::vector<std::string> log;
};

struct Reply {
    std::string to;
    uint64_t code;
    std::vector<uint8_t> bytes;
};

CString Request(std::initializer_list<std::pair<const char*, const char*>> records, bool trailingRs = true) {
    std::u16string s;
    size_t i = 0;
    for (const auto& [k, v] : records) {
        s += CString::FromUtf8(k).Str();
        s += kUnitSeparator;
        s += CString::FromUtf8(v).Str();
        if (trailingRs || ++i < records.size())
            s += kRecordSeparator;
    }
    return CString(s);
}

class ZelViewerDlgTest : public testing::Test {
protected:
    ZelViewerDlgTest()
        : dlg(window, site,
              [this](const CString& to, uint64_t code, const std::vector<uint8_t>& bytes) {
                  replies.push_back({to.ToUtf8(), code, bytes});
                  return requesterPresent;
              }),
          scoped(&messages) {
        site.CreateControl();
    }
    std::vector<std::string>& Calls() { return site.control.calls; }
    void Send(uint64_t code, const CString& text, const char* sender = "bridge") {
        dlg.OnCopyData(CString(sender), code, MakeWidePayload(text));
    }
    RecordingWindow window;
    RecordingSite site;
    std::vector<Reply> replies;
    bool requesterPresent = true;
    CZelViewerDlg dlg;
    RecordingMessageSink messages;
    platform::ScopedMessageSink scoped;
};

} // namespace

TEST_F(ZelViewerDlgTest, RequestRecordsGoToTheirForwarders) {
    struct {
        CString request;
        std::vector<std::string> calls;
    } cases[] = {
        {Request({{"reqtype", "retrieve"}, {"fileUrl", "http://x/"}}), {"setFileURL('http://x/')"}},
        {Request({{"JRFFILENAME", "a.jrf"}}, false), {"setJrfFileName('a.jrf')"}},
        {Request({{"jrfFileName", ""}, {"exportFileName", ""}}), {"exportFileName=''"}},
        {Request({{"sheetName", "Data"}, {"args", "a#b"}}),
         {"SetVariable('sheetName','Data')", "SetVariable('args','a#b')"}},
        {Request({{"scale", "120"}, {"zelserverUrl", "http://z/"}, {"printCopies", "2"}}),
         {"setPageScale('120')", "ZelServerUrl='http://z/'", "printcopies='2'"}},
        {Request({{"isDRM", "TRUE"}, {"isDRM", "yes"}}), {"DrmStart()"}},
        {Request({{"arg", "p1#p2"}, {"dataSource", "DS"}}), {"setArg('p1#p2')", "setDatasource('DS')"}},
        // A carriage return before RS is not part of the record; a record without US is all value.
        {CString(u"DocName\x1F"
                 u"doc\r\x1E"
                 u"novalue\x1E"),
         {"DocName='doc'", "SetVariable('','novalue')"}},
    };
    for (auto& c : cases) {
        Calls().clear();
        dlg.SetReportInfos(c.request);
        EXPECT_EQ(Calls(), c.calls) << c.request.ToUtf8();
    }
}

TEST_F(ZelViewerDlgTest, PackingFlagsFollowTheirRecordsAndStay) {
    const CString packed = DeflateToEscapedText(CString("http://packed/"));
    const std::string p = packed.ToUtf8();
    // Flag after the value: passed on as it is; the flag then stays for the next request.
    dlg.SetReportInfos(Request({{"fileUrl", p.c_str()}, {"IsEncrypt", "TRUE"}}));
    EXPECT_EQ(Calls()[0], "setFileURL('" + p + "')");
    EXPECT_EQ(Calls()[1], "IsEncrypt='TRUE'");
    Calls().clear();
    dlg.SetReportInfos(Request({{"fileUrl", p.c_str()}}));
    EXPECT_EQ(Calls(), std::vector<std::string>{"setFileURL('http://packed/')"});
    // "IsEncrypt64" true clears the escaped flag; "IsEncrypt" TRUE leaves the hex flag.
    dlg.SetReportInfos(Request({{"IsEncrypt64", "true"}}));
    EXPECT_FALSE(dlg.IsEscapedDeflate());
    EXPECT_TRUE(dlg.IsHexBase64());
    dlg.SetReportInfos(Request({{"IsEncrypt", "TRUE"}}));
    EXPECT_TRUE(dlg.IsEscapedDeflate());
    EXPECT_TRUE(dlg.IsHexBase64());
    Calls().clear();
    // Both set: the escaped form wins; a value that does not decode is passed on empty.
    dlg.SetReportInfos(Request({{"jrfFileDir", p.c_str()}, {"servletRootUrl", "not packed"}}));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"setJrfFileDir('http://packed/')", "setServletRootURL('')"}));
}

TEST_F(ZelViewerDlgTest, ResizeListsAndPlacement) {
    struct {
        const char* resize;
        std::string log;
    } cases[] = {
        {"max#", "max"},
        {"MIN#", "min"},
        {"hide#", "hide post-hide"},
        {"10#20#800#600#", "at 20,10 800x600"},
        {"10#20#800#600", "at 20,10 800x0"},
        {"0#0#0#0#", "min post-hide"},
        {"5#", "min post-hide"}, // one '#': the others read "0"
        {"1#2#3#4#5#6#", "at 2,1 3x4"},
        {"1#\r#300#400#", "at 0,1 300x400"},
    };
    for (const auto& c : cases) {
        window.log.clear();
        dlg.SetReportInfos(Request({{"resize", c.resize}}));
        std::string joined;
        for (const auto& l : window.log)
            joined += (joined.empty() ? "" : " ") + l;
        EXPECT_EQ(joined, c.log) << c.resize;
    }
    // A string list (code 9) with its four entries, extra ones ignored.
    window.log.clear();
    dlg.OnCopyData(
        CString("b"), 9,
        MakeStringListPayload({CString("0"), CString("0"), CString("900"), CString("700"), CString("x")}));
    EXPECT_EQ(window.log, std::vector<std::string>{"at 0,0 900x700"});
}

TEST_F(ZelViewerDlgTest, RetrievePlacesRepliesAndRemembersTheRequester) {
    dlg.OnCopyData(CString("bridge"), 8, {});
    EXPECT_EQ(window.log, std::vector<std::string>{"at 0,0 900x1045"});
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Retrieve()", "GetVariable('retrieveStatus')",
                                                 "GetVariable('retrieveWarnings')"}));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].to, "bridge");
    EXPECT_EQ(replies[0].code, 100u);
    EXPECT_EQ(ReadWideText(replies[0].bytes), CString("RetrieveEnd"));
    EXPECT_EQ(dlg.GetRequester(), CString("bridge"));
    EXPECT_FALSE(dlg.IsPlacementApplied());

    // A placement before the next retrieve suppresses the default one, once.
    window.log.clear();
    dlg.OnCopyData(CString("b"), 9, MakeStringListPayload({CString("max")}));
    dlg.OnCopyData(CString("other"), 24, {});
    dlg.OnCopyData(CString("other"), 25, MakeWidePayload(CString("http://x/a.zrf")));
    EXPECT_EQ(window.log, (std::vector<std::string>{"max", "at 0,0 900x1045"}));
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"Retrieve()", "GetVariable('retrieveStatus')",
                                        "GetVariable('retrieveWarnings')", "RetrieveBind()",
                                        "GetVariable('retrieveWarnings')", "RetrieveZrf('http://x/a.zrf')",
                                        "GetVariable('retrieveStatus')", "GetVariable('retrieveWarnings')"}));
    EXPECT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[2].to, "other");
    EXPECT_EQ(dlg.GetRequester(), CString("bridge")); // kept from the first

    // Results go to the first requester, four bytes per character.
    replies.clear();
    site.control.exportPath = CString("/tmp/out.pdf");
    dlg.SendExportStatus();
    site.control.exportPath = CString();
    dlg.SendExportStatus();
    dlg.SendPrintStatus();
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].code, 101u);
    EXPECT_EQ(ReadWideText(replies[0].bytes), CString("/tmp/out.pdf"));
    EXPECT_EQ(replies[0].bytes.size(), 4u * 12);
    EXPECT_EQ(ReadWideText(replies[1].bytes), CString("0"));
    EXPECT_EQ(replies[2].code, 102u);
    EXPECT_EQ(ReadWideText(replies[2].bytes), CString("-999"));
    // A failed export carries the reason the control kept, on one line.
    replies.clear();
    site.control.exportError = CString("No report is loaded\nto export.");
    dlg.SendExportStatus();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(ReadWideText(replies[0].bytes), CString("0#No report is loaded to export."));
    site.control.exportError = CString();
}

// `ZelViewer4 FILE`: a person's own export or print that worked ends
// without a box, since no program waits for its result; what they save
// keeps its pictures.
TEST_F(ZelViewerDlgTest, APersonsViewerShowsNoBoxForItsOwnResults) {
    ASSERT_TRUE(dlg.OpenFile(CString("/tmp/report.zrf"), true));
    site.control.exportPath = CString("/tmp/out.pdf");
    dlg.SendExportStatus();
    dlg.SendPrintStatus();
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_NE(std::find(Calls().begin(), Calls().end(), "SetVariable('includeImage','true')"), Calls().end());
}

TEST_F(ZelViewerDlgTest, WithoutSenderOrRequesterNothingIsSent) {
    dlg.OnCopyData(CString(), 8, {});
    EXPECT_TRUE(replies.empty());
    EXPECT_TRUE(dlg.GetRequester().IsEmpty());
    dlg.SendPrintStatus();
    EXPECT_TRUE(replies.empty());
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], CString("error!!"));
    // Unknown codes do nothing and answer 0.
    Calls().clear();
    EXPECT_EQ(dlg.OnCopyData(CString("b"), 3, {}), 0);
    EXPECT_EQ(dlg.OnCopyData(CString("b"), 150, {}), 0);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ZelViewerDlgTest, CommandPayloadForms) {
    struct {
        uint64_t code;
        std::vector<uint8_t> payload;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {}, {"setExecType('TYPE4')"}},
        {1, {'d', 'i', 'r', 0, 'x'}, {"setJrfFileDir('dir')"}},
        {4,
         MakeWidePayload(CString(u"reqtype\x1Fsetdataset\x1E"
                                 u"DS1#a#b")),
         {"SetDataset('DS1','a#b')"}},
        // The sub-command record ends at its RS, as the page closes every
        // record: no phantom row, no separator in a setting.
        {4,
         MakeWidePayload(CString(u"reqtype\x1Fsetdataset\x1E"
                                 u"DS1#A^t1^nB^t2^n\x1E")),
         {"SetDataset('DS1','A^t1^nB^t2^n')"}},
        {4,
         MakeWidePayload(CString(u"reqtype\x1Fsetdataset\x1E"
                                 u"DS1#\x1E")),
         {"SetDataset('DS1','')"}},
        {98,
         MakeWidePayload(CString(u"reqtype\x1Fsetvariable_nexacro\x1E"
                                 u"ClientType#nexacro\x1E")),
         {"SetVariable('ClientType','nexacro')"}},
        // Data with records of its own keeps them; only the closing RS goes.
        {4,
         MakeWidePayload(CString(u"reqtype\x1Fsetdataset\x1E"
                                 u"DS#SSV:utf-8\x1E"
                                 u"Dataset:DS\x1E\x1E")),
         {"SetDataset('DS','SSV:utf-8\x1E"
          "Dataset:DS\x1E')"}},
        {98, MakeWidePayload(CString("noseparator")), {"SetVariable('','noseparator')"}},
        {88, MakeWidePayload(CString("btnPrint#false")), {"SetVisibleTbButton('btnPrint','false')"}},
        {23, MakeWidePayload(CString("t.jrf")), {"setJrfFileDir('')", "LoadTemplet('t.jrf')"}},
        {20,
         MakeWidePayload(Request({{"jrfFileName", "r.jrf"}, {"ARGS", "a"}, {"exporttype", "PDF"}})),
         {"setJrfFileName('r.jrf')", "SetVariable('ARGS','a')", "SetVariable('exporttype','PDF')",
          "exportReport('r.jrf','a','PDF')", "GetVariable('exportError')"}},
        {26,
         MakeWidePayload(Request({{"TOTALPAGE", "10"}, {"CURRENTPAGE", "3"}, {"ZRFURL", "u"}})),
         {"SetVariable('TOTALPAGE','10')", "SetVariable('CURRENTPAGE','3')", "SetVariable('ZRFURL','u')",
          "printHtmlZrf(i2:1,true,i4:10,i4:3,'u')", "GetVariable('printError')"}},
        {26, MakeWidePayload(Request({{"isstreaming", ""}})), {"printHtmlZrf(i2:1,false,i4:0,i4:0,'')"}},
        {27,
         MakeWidePayload(Request({{"isstreaming", "TRUE"}})),
         {"SetVariable('isstreaming','TRUE')", "exportHtmlZrf(i2:11,true,i4:0,i4:0,'')"}},
        // A wide text without its NUL ends with the payload.
        {94, {'3', 0, '4'}, {"setPage('3')"}},
        {300, {}, {"aboutBox()"}},
    };
    for (auto& c : cases) {
        Calls().clear();
        dlg.OnCopyData(CString("b"), c.code, c.payload);
        EXPECT_EQ(Calls(), c.calls) << c.code;
    }
    EXPECT_EQ(site.creations, 2); // the fixture's and code 0's
    EXPECT_EQ(site.destructions, 1);
}

TEST_F(ZelViewerDlgTest, StartWithARequestAndControlFailures) {
    RecordingSite other;
    RecordingWindow win;
    CZelViewerDlg started(win, other,
                          [](const CString&, uint64_t, const std::vector<uint8_t>&) { return true; });
    started.OnInitDialog(Request({{"reqtype", "drmstart"}, {"isDRM", "true"}}));
    EXPECT_EQ(win.log, std::vector<std::string>{"min"});
    EXPECT_EQ(other.control.calls, (std::vector<std::string>{"setExecType('TYPE4')", "DrmStart()"}));

    other.canCreate = false;
    started.OnCopyData(CString("b"), 0, {});
    ASSERT_EQ(messages.Entries().size(), 1u);
    EXPECT_EQ(messages.Entries()[0].text, CString("ERROR!!"));
    EXPECT_EQ(messages.Entries()[0].caption, CString("Could not place control"));
    // Without a control nothing is called and the results read as empty.
    EXPECT_EQ(started.getPrintStatus(), 0);
    EXPECT_TRUE(started.getExportFilePath().IsEmpty());
}

TEST_F(ZelViewerDlgTest, RetrieveReplyCarriesTheOutcome) {
    const CString packedWrong = CString("not packed");
    struct {
        const char* name;
        uint64_t code;
        std::function<void()> arrange;
        const char* reply;
    } cases[] = {
        {"retrieve with a report", 8, [] {}, "RetrieveEnd"},
        {"retrieve with warnings", 8, [&] { site.control.retrieveWarnings = CString("W1\nW2"); },
         "RetrieveEnd#W1\nW2"},
        {"retrieve without one", 8,
         [&] {
             site.control.retrieveStatus = CString("1");
             site.control.retrieveError = CString("The data file \"x\" cannot be read.");
             site.control.retrieveWarnings = CString("W1");
         },
         "RetrieveFail#The data file \"x\" cannot be read.\nW1"},
        {"retrieve failing without a reason", 8, [&] { site.control.retrieveStatus = CString("1"); },
         "RetrieveFail#The viewer shows no report: the control gave no reason."},
        {"bound retrieve failing", 24,
         [&] {
             site.control.bindResult = false;
             site.control.retrieveError = CString("MakePage ERROR!");
         },
         "RetrieveFail#MakePage ERROR!"},
        {"zrf document", 25, [] {}, "RetrieveEnd"},
        {"no control", 8, [&] { site.DestroyControl(); },
         "RetrieveFail#The viewer's report control did not take the retrieve."},
        {"control refuses the call", 8, [&] { site.control.unknownNames = {"Retrieve"}; },
         "RetrieveFail#The viewer's report control did not take the retrieve."},
        {"packed value that does not decode", 8,
         [&] {
             dlg.SetReportInfos(Request({{"IsEncrypt", "TRUE"}, {"fileUrl", "not packed"}}));
         },
         "RetrieveFail#A value of the request could not be decoded as its IsEncrypt or IsEncrypt64 record "
         "says, so the report was not retrieved."},
    };
    for (auto& c : cases) {
        site.CreateControl();
        site.control.retrieveStatus = CString("0");
        site.control.retrieveError = site.control.retrieveWarnings = CString();
        site.control.bindResult = true;
        site.control.unknownNames = {"unknownName"};
        c.arrange();
        replies.clear();
        dlg.OnCopyData(CString("bridge"), c.code, MakeWidePayload(CString("http://x/a.zrf")));
        ASSERT_EQ(replies.size(), 1u) << c.name;
        EXPECT_EQ(replies[0].code, 100u) << c.name;
        EXPECT_EQ(ReadWideText(replies[0].bytes), CString(c.reply)) << c.name;
    }
    // The failed decoding counts for that request's retrieve only.
    dlg.SetReportInfos(Request({{"IsEncrypt", "FALSE"}}));
    replies.clear();
    dlg.OnCopyData(CString("bridge"), 8, {});
    EXPECT_EQ(ReadWideText(replies.at(0).bytes), CString("RetrieveEnd"));
}

TEST_F(ZelViewerDlgTest, EveryPrintAndExportGetsItsResult) {
    dlg.OnCopyData(CString("bridge"), 8, {});
    // Calls that raise no end event (nothing loaded, say) still answer.
    struct {
        uint64_t code;
        std::vector<uint8_t> payload;
        uint64_t resultCode;
        const char* result;
    } cases[] = {
        {12, MakeWidePayload(CString("PDF")), 101, "0"},
        {13, {}, 101, "0"},
        {15, {}, 102, "1"},
        {16, {}, 102, "1"},
        {17, MakeWidePayload(Request({{"jrfFileName", "r.jrf"}})), 102, "1"},
        {20, MakeWidePayload(Request({{"exporttype", "PDF"}})), 101, "0"},
    };
    for (auto& c : cases) {
        replies.clear();
        dlg.OnCopyData(CString("bridge"), c.code, c.payload);
        ASSERT_EQ(replies.size(), 1u) << c.code;
        EXPECT_EQ(replies[0].code, c.resultCode) << c.code;
        EXPECT_EQ(ReadWideText(replies[0].bytes), CString(c.result)) << c.code;
    }
    // A call that raises its event is answered by the event alone.
    site.control.onEnd = [&](bool print) {
        if (print)
            dlg.SendPrintStatus();
        else
            dlg.SendExportStatus();
    };
    site.control.exportPath = CString("/tmp/r.pdf");
    replies.clear();
    dlg.OnCopyData(CString("bridge"), 14, {});
    dlg.OnCopyData(CString("bridge"), 12, MakeWidePayload(CString("PDF")));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(ReadWideText(replies[0].bytes), CString("-999"));
    EXPECT_EQ(ReadWideText(replies[1].bytes), CString("/tmp/r.pdf"));
}

TEST_F(ZelViewerDlgTest, AResultWithoutItsRunSaysWhy) {
    dlg.OnCopyData(CString("bridge"), 8, {});
    struct {
        const char* name;
        uint64_t code;
        std::vector<uint8_t> payload;
        const char* failure;
        uint64_t resultCode;
        const char* result;
    } cases[] = {
        {"the control's reason",
         15,
         {},
         "The page 2 could not be printed.",
         102,
         "1#The page 2 could not be printed."},
        {"streamed pages without their address", 26, MakeWidePayload(Request({{"TOTALPAGE", "2"}})), "", 102,
         "1#No page address is given: the request's ZRFURL is empty."},
        {"no pages", 27,
         MakeWidePayload(Request({{"ZRFURL", "u"}, {"TOTALPAGE", "0"}, {"CURRENTPAGE", "1"}})), "", 101,
         "0#The pages are not given: TOTALPAGE is 0 and CURRENTPAGE 1, and both must be 1 or more."},
        {"a hidden window asked for a file name", 12, MakeWidePayload(CString("PDF")), "", 101,
         "0#No file to export to is given: the request's exportFileName is empty, and the hidden viewer "
         "shows no dialog to choose one."},
    };
    dlg.SetReportInfos(Request({{"resize", "hide#"}, {"exportFileName", ""}}));
    for (auto& c : cases) {
        site.control.failure = CString(c.failure);
        Calls().clear();
        replies.clear();
        dlg.OnCopyData(CString("bridge"), c.code, c.payload);
        ASSERT_EQ(replies.size(), 1u) << c.name;
        EXPECT_EQ(replies[0].code, c.resultCode) << c.name;
        EXPECT_EQ(ReadWideText(replies[0].bytes), CString(c.result)) << c.name;
    }
    // A hidden window with a file to export to, and a shown one without, call the control.
    for (const CString& records : {Request({{"exportFileName", "/tmp/a.pdf"}}),
                                   Request({{"resize", "0#0#900#700#"}, {"exportFileName", ""}})}) {
        dlg.SetReportInfos(records);
        Calls().clear();
        dlg.OnCopyData(CString("bridge"), 12, MakeWidePayload(CString("PDF")));
        EXPECT_EQ(Calls().at(0), "ExportFile('PDF')");
    }
}

TEST_F(ZelViewerDlgTest, AGoneRequesterGivesWayToTheNextSender) {
    dlg.OnCopyData(CString("first"), 8, {});
    requesterPresent = false;
    dlg.SendPrintStatus();
    EXPECT_TRUE(dlg.GetRequester().IsEmpty());
    requesterPresent = true;
    dlg.OnCopyData(CString("second"), 8, {});
    EXPECT_EQ(dlg.GetRequester(), CString("second"));
    replies.clear();
    dlg.SendPrintStatus();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].to, "second");
}
