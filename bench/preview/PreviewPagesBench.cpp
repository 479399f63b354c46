// How soon does a big grouped report show its first page in the control's
// window, and how long does showing its last page take? A generated CSV
// data set (a group key, a Korean name, an amount) is retrieved by a real
// control with its embedded viewer on the offscreen platform, read from a
// local file as a page would have it read; the clock runs from the Retrieve
// call to the first page shown, and from the request for the last page to
// its display (the preview lays the pages before it out again, without
// drawing them).
//
// With --spool the report is retrieved as a spooled preview recorded by its
// own worker ("isPreviewThread"): the clock runs from the Retrieve call to
// page 1 shown while the later pages are still being laid out, and to the
// last page recorded.
//
//   PreviewPagesBench [--spool] [rows ...]   (default: 100000)

#include <sys/stat.h>

#include <QApplication>
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "control/ControlViewerService.h"
#include "control/ZelViewerXCtrl.h"
#include "engine/EngineLibrary.h"
#include "platform/Dispatch.h"
#include "preview/CPreview.h"

namespace {

const char* const kDefinition = R"(<?xml version="1.0" encoding="UTF-8"?>
<ZelReport VERSION="4.0">
  <General oscharset="UTF-8"/>
  <PageInfo pagesize="A4" orientation="Portrait"/>
  <FontInfos>
    <FontInfo name="Arial" size="10" style="0"/>
    <FontInfo name="굴림" size="10" style="0"/>
  </FontInfos>
  <BorderInfos>
    <BorderInfo/>
  </BorderInfos>
  <UDSInfo id="DB1" udstype="File" filetype="CSV" columndelimiter="," rowdelimiter="ENTER"/>
  <SQLInfo id="SALES" type="db" dbid="DB1">
    <Sql>SELECT dept, name, amount FROM sales</Sql>
    <ColumnInfo index="1" name="DEPT" type="VARCHAR"/>
    <ColumnInfo index="2" name="NAME" type="VARCHAR"/>
    <ColumnInfo index="3" name="AMOUNT" type="NUMBER"/>
  </SQLInfo>
  <BC type="BC" id="ROOT" rx="0" ry="0" rwidth="560" rheight="810">
    <Band id="PH" title="Page header" top="0" height="30">
      <Item id="TITLE" type="TEXT" x1="0" y1="0" x2="300" y2="30" font="0" border="0"><ItemValue>Sales</ItemValue></Item>
    </Band>
    <Band id="MP" title="Main" top="30" height="760">
      <Comp type="MDC" id="M" sqlid="SALES" rx="0" ry="0" rwidth="530" rheight="760" ly="0">
        <Band id="GH1" title="Dept header" groupid="G1" top="0" height="20" iteration="true">
          <GroupColumn>DEPT</GroupColumn>
          <Item id="G_DEPT" type="COLUMN" x1="0" y1="0" x2="200" y2="20" font="0" border="0" colname="DEPT"><ItemValue/></Item>
        </Band>
        <Band id="DA" title="Data" top="20" height="16">
          <Item id="D_NAME" type="COLUMN" x1="100" y1="0" x2="350" y2="16" font="1" border="0" colname="NAME"><ItemValue/></Item>
          <Item id="D_AMOUNT" type="COLUMN" x1="350" y1="0" x2="450" y2="16" font="0" border="0" colname="AMOUNT"><ItemValue/></Item>
        </Band>
        <Band id="GF1" title="Dept footer" groupid="G1" top="36" height="20">
          <Item id="F_SUM" type="USERCOLUMN" x1="350" y1="0" x2="450" y2="20" font="0" border="0">
            <ItemExpr prop="0">sum(:AMOUNT)</ItemExpr><ItemValue/>
          </Item>
        </Band>
      </Comp>
    </Band>
    <Band id="PT" title="Page tail" top="790" height="20"/>
  </BC>
</ZelReport>)";

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

HRESULT Invoke(IDispatch* d, const char* name, DISPFLAGS flags, std::vector<Variant> args, Variant* result) {
    CString n(name);
    DISPID id = 0;
    if (FAILED(d->GetIDsOfNames(&n, 1, 0, &id)))
        return E_FAIL;
    DISPPARAMS params{std::move(args)};
    return d->Invoke(id, 0, flags, params, result, nullptr);
}

void Put(IDispatch* d, const char* name, Variant v) {
    Invoke(d, name, DISPATCH_PROPERTYPUT, {std::move(v)}, nullptr);
}

Variant Call(IDispatch* d, const char* name, std::vector<Variant> args = {}) {
    Variant result;
    Invoke(d, name, DISPATCH_METHOD, std::move(args), &result);
    return result;
}

// Handles the window's events until the condition holds.
template <class Condition> void PumpUntil(Condition done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void RunSpooled(CZelViewerXCtrl* ctrl, int rows) {
    Call(ctrl, "SetVariable", {Variant("isPreviewThread"), Variant("true")});
    Put(ctrl, "IsZRF", Variant::Bool(true));
    Put(ctrl, "jrfFileName", Variant("sales.jrf"));
    const auto start = std::chrono::steady_clock::now();
    Call(ctrl, "Retrieve");
    const double returned = Seconds(start);
    auto* view = dynamic_cast<CPreview*>(ctrl->GetDisplay().Preview().get());
    PumpUntil([view] { return view && view->GetPicture() != nullptr && !view->IsSpoolPagePending(); });
    const double first = Seconds(start);
    // The page list grows with the pages recorded.
    auto* bar = ctrl->GetDisplay().ToolBar().get();
    const int pagesAtFirst = bar ? bar->GetPageCount() : -1;
    ctrl->GetJobs().WaitFor(CZelViewerXCtrl::SlotSpool);
    PumpUntil([ctrl] { return ctrl->GetJobs().IsBusy(CZelViewerXCtrl::SlotSpool) == false; });
    QCoreApplication::processEvents();
    const double last = Seconds(start);
    const int pages = Call(ctrl, "getTotalPage").I4();
    std::printf(
        "%8d rows %6d pages  spooled: Retrieve returned %6.2f s  first page %6.2f s (%d pages recorded "
        "then)  last page recorded %7.2f s\n",
        rows, pages, returned, first, pagesAtFirst, last);
    std::fflush(stdout);
}

void RunOnce(const EngineServices& services, const std::string& folder, int rows, bool spooled) {
    {
        std::ofstream csv(folder + "/sales.csv");
        for (int i = 0; i < rows; ++i)
            csv << "D" << (i / 500) << ",이름 " << i << "," << (i % 997) * 1.25 << "\n";
    }
    auto* ctrl = new CZelViewerXCtrl(services);
    Put(ctrl, "execType", Variant("TYPE0"));
    Put(ctrl, "toolbar", Variant::Bool(true));
    ctrl->OnCreate();
    ctrl->GetControlWindow()->resize(1000, 800);
    ctrl->GetControlWindow()->show();
    Put(ctrl, "isLocalFile", Variant::Bool(true));
    Put(ctrl, "isLocalData", Variant::Bool(true));
    Put(ctrl, "jrfFileDir", Variant(CString::FromUtf8(folder)));
    Put(ctrl, "jrfFileName", Variant("sales.xml"));
    Put(ctrl, "datasource", Variant(CString::FromUtf8("SALES#\"LRfile:" + folder + "/sales.csv\"")));

    if (spooled) {
        RunSpooled(ctrl, rows);
        ctrl->OnDestroy();
        ctrl->Release();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    Call(ctrl, "Retrieve");
    const double first = Seconds(start);
    auto* view = dynamic_cast<CPreview*>(ctrl->GetDisplay().Preview().get());
    const int pages = Call(ctrl, "getTotalPage").I4();
    const auto lastStart = std::chrono::steady_clock::now();
    Call(ctrl, "setPage", {Variant(pages)});
    const double last = Seconds(lastStart);
    std::printf("%8d rows %6d pages  first page %7.2f s  last page %7.2f s  (shown: %d)\n", rows, pages,
                first, last, view ? view->GetCurrentPage() : 0);
    std::fflush(stdout);
    ctrl->OnDestroy();
    ctrl->Release();
}

} // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::string folder = std::filesystem::temp_directory_path().string() + "/zel-preview-bench";
    std::filesystem::create_directories(folder + "/cfg/ZelViewer");
    // The control reads local files only from folders the user allowed.
    const std::string allowed = folder + "/cfg/ZelViewer/allowed-folders.conf";
    std::ofstream(allowed) << folder << "\n";
    ::chmod(allowed.c_str(), 0600);
    ::setenv("XDG_CONFIG_HOME", (folder + "/cfg").c_str(), 1);
    std::ofstream(folder + "/sales.xml") << kDefinition;
    std::ofstream(folder + "/sales.jrf") << kDefinition;
    const EngineServices services = GetControlLibraryServices();

    std::vector<int> sizes;
    bool spooled = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--spool")
            spooled = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes.push_back(100000);
    for (int rows : sizes)
        RunOnce(services, folder, rows, spooled);
    std::filesystem::remove_all(folder);
    return 0;
}
