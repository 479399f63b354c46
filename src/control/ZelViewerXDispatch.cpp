// The dispatch interface of the control: its properties (from the property
// table), its methods and its events, and the calls that route a dispatch
// call to the member that answers it.

#include <functional>

#include "control/ZelViewerXCtrl.h"

namespace {

using C = CZelViewerXCtrl;
using Args = std::vector<Variant>;
using Getter = std::function<Variant(C&, Args&)>;

struct Member {
    DispEntry entry;
    Getter call;
};

DispParam P(const char* name, DispType type) {
    return DispParam{CString(name), type};
}

constexpr DispType BSTR_ = DispType::Bstr;
constexpr DispType BOOL_ = DispType::Bool;
constexpr DispType I2_ = DispType::I2;
constexpr DispType I4_ = DispType::I4;
constexpr DispType R8_ = DispType::R8;
constexpr DispType VOID_ = DispType::Void;

Variant Bstr(const CString& s) {
    return Variant(s);
}
Variant Flag(BOOL b) {
    return Variant::Bool(b != 0);
}
Variant Int(int v) {
    return Variant(static_cast<int32_t>(v));
}
Variant None() {
    return Variant();
}

class MemberList {
public:
    void Method(DISPID id, const char* name, DispType result, std::vector<DispParam> params, Getter call,
                bool inTypeLibrary = true) {
        Member m;
        m.entry.id = id;
        m.entry.name = CString(name);
        m.entry.kind = DispKind::Method;
        m.entry.type = result;
        m.entry.params = std::move(params);
        m.entry.typeLibName = inTypeLibrary ? CString(name) : CString();
        m.call = std::move(call);
        members.push_back(std::move(m));
    }
    std::vector<Member> members;
};

std::vector<Member> BuildMembers() {
    MemberList l;
    // Methods 58-158.
    l.Method(58, "Retrieve", VOID_, {}, [](C& c, Args&) { return c.Retrieve(), None(); });
    l.Method(59, "SetDataset", VOID_, {P("sqlid", BSTR_), P("data", BSTR_)},
             [](C& c, Args& a) { return c.SetDataset(a[0].Text(), a[1].Text()), None(); });
    l.Method(60, "SetArgument", VOID_, {P("name", BSTR_), P("value", BSTR_)},
             [](C& c, Args& a) { return c.SetArgument(a[0].Text(), a[1].Text()), None(); });
    l.Method(61, "SetADOConnection", VOID_,
             {P("provider", BSTR_), P("datasource", BSTR_), P("userid", BSTR_), P("password", BSTR_)},
             [](C& c, Args& a) {
                 return c.SetADOConnection(a[0].Text(), a[1].Text(), a[2].Text(), a[3].Text()), None();
             });
    l.Method(62, "SetSql", VOID_, {P("sqlid", BSTR_), P("sql", BSTR_)},
             [](C& c, Args& a) { return c.SetSql(a[0].Text(), a[1].Text()), None(); });
    l.Method(63, "refreshFrame", VOID_, {P("filename", BSTR_), P("argument", BSTR_), P("type", BSTR_)},
             [](C& c, Args& a) { return c.refreshFrame(a[0].Text(), a[1].Text(), a[2].Text()), None(); });
    l.Method(64, "ExportFile", VOID_, {P("type", BSTR_)},
             [](C& c, Args& a) { return c.ExportFile(a[0].Text()), None(); });
    l.Method(65, "print", VOID_, {}, [](C& c, Args&) { return c.print(), None(); });
    l.Method(66, "printset", VOID_, {}, [](C& c, Args&) { return c.printset(), None(); });
    l.Method(67, "firstPage", I4_, {}, [](C& c, Args&) { return Int(c.firstPage()); });
    l.Method(68, "previousPage", I4_, {}, [](C& c, Args&) { return Int(c.previousPage()); });
    l.Method(69, "nextPage", I4_, {}, [](C& c, Args&) { return Int(c.nextPage()); });
    l.Method(70, "lastPage", I4_, {}, [](C& c, Args&) { return Int(c.lastPage()); });
    l.Method(71, "setPage", VOID_, {P("page", I4_)},
             [](C& c, Args& a) { return c.setPage(a[0].I4()), None(); });
    l.Method(72, "exportset", VOID_, {}, [](C& c, Args&) { return c.exportset(), None(); });
    l.Method(73, "printReport", VOID_, {P("filename", BSTR_), P("arg", BSTR_)},
             [](C& c, Args& a) { return c.printReport(a[0].Text(), a[1].Text()), None(); });
    l.Method(
        74, "printReportResizing", VOID_, {P("filename", BSTR_), P("arg", BSTR_), P("sizestr", BSTR_)},
        [](C& c, Args& a) { return c.printReportResizing(a[0].Text(), a[1].Text(), a[2].Text()), None(); });
    l.Method(75, "zoomIn", VOID_, {}, [](C& c, Args&) { return c.zoomIn(), None(); });
    l.Method(76, "zoomOut", VOID_, {}, [](C& c, Args&) { return c.zoomOut(), None(); });
    l.Method(77, "exportReport", VOID_, {P("filename", BSTR_), P("arg", BSTR_), P("type", BSTR_)},
             [](C& c, Args& a) { return c.exportReport(a[0].Text(), a[1].Text(), a[2].Text()), None(); });
    l.Method(78, "exportsetReport", VOID_, {P("filename", BSTR_), P("arg", BSTR_), P("type", BSTR_)},
             [](C& c, Args& a) { return c.exportsetReport(a[0].Text(), a[1].Text(), a[2].Text()), None(); });
    l.Method(79, "directPrint", VOID_, {}, [](C& c, Args&) { return c.directPrint(), None(); });
    l.Method(80, "getCurrPage", I4_, {}, [](C& c, Args&) { return Int(c.getCurrPage()); });
    l.Method(81, "printsetReport", VOID_, {P("filename", BSTR_), P("arg", BSTR_), P("page", I4_)},
             [](C& c, Args& a) { return c.printsetReport(a[0].Text(), a[1].Text(), a[2].I4()), None(); });
    l.Method(82, "setArg", VOID_, {P("arg", BSTR_)},
             [](C& c, Args& a) { return c.setArg(a[0].Text()), None(); });
    l.Method(83, "setApp", VOID_, {P("isapp", I4_)},
             [](C& c, Args& a) { return c.setApp(a[0].I4() != 0), None(); });
    l.Method(84, "getTotalPage", I4_, {}, [](C& c, Args&) { return Int(c.getTotalPage()); });
    l.Method(85, "setPageScale", VOID_, {P("scale", I4_)},
             [](C& c, Args& a) { return c.setPageScale(a[0].I4()), None(); });
    // Accessor methods 86-119.
    l.Method(86, "setFileURL", VOID_, {P("fileURL", BSTR_)},
             [](C& c, Args& a) { return c.setFileURL(a[0].Text()), None(); });
    l.Method(87, "getFileURL", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getFileURL()); });
    l.Method(88, "setServletURL1", VOID_, {P("servletURL1", BSTR_)},
             [](C& c, Args& a) { return c.setServletURL1(a[0].Text()), None(); });
    l.Method(89, "getServletURL1", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getServletURL1()); });
    l.Method(90, "setServletURL2", VOID_, {P("servletURL2", BSTR_)},
             [](C& c, Args& a) { return c.setServletURL2(a[0].Text()), None(); });
    l.Method(91, "getServletURL2", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getServletURL2()); });
    l.Method(92, "setJrfFileDir", VOID_, {P("jrfFileDir", BSTR_)},
             [](C& c, Args& a) { return c.setJrfFileDir(a[0].Text()), None(); });
    l.Method(93, "getJrfFileDir", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getJrfFileDir()); });
    l.Method(94, "setJrfFileName", VOID_, {P("jrfFileName", BSTR_)},
             [](C& c, Args& a) { return c.setJrfFileName(a[0].Text()), None(); });
    l.Method(95, "getJrfFileName", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getJrfFileName()); });
    l.Method(96, "setDatasource", VOID_, {P("datasource", BSTR_)},
             [](C& c, Args& a) { return c.setDatasource(a[0].Text()), None(); });
    l.Method(97, "getDatasource", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getDatasource()); });
    l.Method(98, "setProgress", VOID_, {P("progress", I4_)},
             [](C& c, Args& a) { return c.setProgress(a[0].I4() != 0), None(); });
    l.Method(99, "getProgress", BOOL_, {}, [](C& c, Args&) { return Flag(c.getProgress()); });
    l.Method(100, "setMargin", VOID_, {P("isMargin", I4_)},
             [](C& c, Args& a) { return c.setMargin(a[0].I4() != 0), None(); });
    l.Method(101, "getMargin", BOOL_, {}, [](C& c, Args&) { return Flag(c.getMargin()); });
    l.Method(102, "setToolbar", VOID_, {P("isToolbar", I4_)},
             [](C& c, Args& a) { return c.setToolbar(a[0].I4() != 0), None(); });
    l.Method(103, "getToolbar", BOOL_, {}, [](C& c, Args&) { return Flag(c.getToolbar()); });
    l.Method(104, "setPageBackground", VOID_, {P("background", BSTR_)},
             [](C& c, Args& a) { return c.setPageBackground(a[0].Text()), None(); });
    l.Method(105, "getPageBackground", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getPageBackground()); });
    l.Method(106, "setExecType", VOID_, {P("execType", BSTR_)},
             [](C& c, Args& a) { return c.setExecType(a[0].Text()), None(); });
    l.Method(107, "getExecType", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getExecType()); });
    l.Method(108, "setIsUnicode", VOID_, {P("IsUnicode", I4_)},
             [](C& c, Args& a) { return c.setIsUnicode(a[0].I4() != 0), None(); });
    l.Method(109, "getIsUnicode", BOOL_, {}, [](C& c, Args&) { return Flag(c.getIsUnicode()); });
    l.Method(110, "setInvisibletoolbar", VOID_, {P("invisibletoolbar", BSTR_)},
             [](C& c, Args& a) { return c.setInvisibletoolbar(a[0].Text()), None(); });
    l.Method(111, "setRowdim", VOID_, {P("rowdim", BSTR_)},
             [](C& c, Args& a) { return c.setRowdim(a[0].Text()), None(); });
    l.Method(112, "getRowdim", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getRowdim()); });
    l.Method(113, "setColdim", VOID_, {P("coldim", BSTR_)},
             [](C& c, Args& a) { return c.setColdim(a[0].Text()), None(); });
    l.Method(114, "getColdim", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getColdim()); });
    l.Method(115, "setServletRootURL", VOID_, {P("servletRootURL", BSTR_)},
             [](C& c, Args& a) { return c.setServletRootURL(a[0].Text()), None(); });
    l.Method(116, "getServletRootURL", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getServletRootURL()); });
    l.Method(117, "setCopyfonts", VOID_, {P("copyfonts", BSTR_)},
             [](C& c, Args& a) { return c.setCopyfonts(a[0].Text()), None(); });
    l.Method(118, "setFontElement", VOID_, {P("fontElement", BSTR_)},
             [](C& c, Args& a) { return c.setFontElement(a[0].Text()), None(); });
    l.Method(119, "getFontElement", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getFontElement()); });
    l.Method(120, "getPageScale", I4_, {}, [](C& c, Args&) { return Int(c.getPageScale()); });
    l.Method(121, "changeMargin", VOID_, {}, [](C& c, Args&) { return c.changeMargin(), None(); });
    l.Method(122, "changeScale", VOID_, {P("scale", I4_)},
             [](C& c, Args& a) { return c.changeScale(a[0].I4()), None(); });
    l.Method(123, "SetDatasetFromApp", BOOL_, {P("sqlid", BSTR_), P("p", DispType::Unknown)},
             [](C& c, Args& a) { return Flag(c.SetDatasetFromApp(a[0].Text(), a[1].Unknown())); });
    l.Method(124, "SetCommonValue", VOID_, {P("id", BSTR_), P("value", BSTR_)},
             [](C& c, Args& a) { return c.SetCommonValue(a[0].Text(), a[1].Text()), None(); });
    l.Method(125, "SetCommonImage", VOID_, {P("id", BSTR_), P("image", DispType::PictureDisp)},
             [](C& c, Args& a) { return c.SetCommonImage(a[0].Text(), a[1].Unknown()), None(); });
    l.Method(126, "SetCommonFont", VOID_, {P("id", BSTR_), P("value", BSTR_)},
             [](C& c, Args& a) { return c.SetCommonFont(a[0].Text(), a[1].Text()), None(); });
    l.Method(127, "setInVisibleExportTypes", VOID_, {P("invisibleexporttypes", BSTR_)},
             [](C& c, Args& a) { return c.setInVisibleExportTypes(a[0].Text()), None(); });
    l.Method(128, "SaveClipBoardImage", BOOL_, {P("imageName", BSTR_)},
             [](C& c, Args& a) { return Flag(c.SaveClipBoardImage(a[0].Text())); });
    l.Method(129, "ExistDir", BOOL_, {P("str", BSTR_)},
             [](C& c, Args& a) { return Flag(c.ExistDir(a[0].Text())); });
    l.Method(130, "CreateDir", BOOL_, {P("str", BSTR_)},
             [](C& c, Args& a) { return Flag(c.CreateDir(a[0].Text())); });
    l.Method(131, "DeleteDir", BOOL_, {P("str", BSTR_)},
             [](C& c, Args& a) { return Flag(c.DeleteDir(a[0].Text())); });
    l.Method(132, "DeleteFile", BOOL_, {P("str", BSTR_)},
             [](C& c, Args& a) { return Flag(c.DeleteFile(a[0].Text())); });
    l.Method(133, "ExistFile", BOOL_, {P("str", BSTR_)},
             [](C& c, Args& a) { return Flag(c.ExistFile(a[0].Text())); });
    l.Method(134, "RetrieveZrf", VOID_, {P("filename", BSTR_)},
             [](C& c, Args& a) { return c.RetrieveZrf(a[0].Text()), None(); });
    l.Method(135, "LoadTemplet", BOOL_, {P("filename", BSTR_)},
             [](C& c, Args& a) { return Flag(c.LoadTemplet(a[0].Text())); });
    l.Method(
        136, "AddTextItem", BOOL_,
        {P("compid", BSTR_), P("bandid", BSTR_), P("text", BSTR_), P("x1", I4_), P("y1", I4_), P("x2", I4_),
         P("y2", I4_), P("halign", I4_), P("valign", I4_), P("font", BSTR_), P("border", BOOL_)},
        [](C& c, Args& a) {
            return Flag(c.AddTextItem(a[0].Text(), a[1].Text(), a[2].Text(), a[3].I4(), a[4].I4(), a[5].I4(),
                                      a[6].I4(), a[7].I4(), a[8].I4(), a[9].Text(), a[10].Bool()));
        });
    l.Method(137, "AddColumnItem", BOOL_,
             {P("compid", BSTR_), P("bandid", BSTR_), P("colid", BSTR_), P("coltype", BSTR_), P("x1", I4_),
              P("y1", I4_), P("x2", I4_), P("y2", I4_), P("halign", I4_), P("valign", I4_),
              P("format", BSTR_), P("font", BSTR_), P("border", BOOL_), P("isSuppress", BOOL_)},
             [](C& c, Args& a) {
                 return Flag(c.AddColumnItem(a[0].Text(), a[1].Text(), a[2].Text(), a[3].Text(), a[4].I4(),
                                             a[5].I4(), a[6].I4(), a[7].I4(), a[8].I4(), a[9].I4(),
                                             a[10].Text(), a[11].Text(), a[12].Bool(), a[13].Bool()));
             });
    l.Method(138, "AddGroupBand", BSTR_, {P("compid", BSTR_)},
             [](C& c, Args& a) { return Bstr(c.AddGroupBand(a[0].Text())); });
    l.Method(139, "MakeSqlBind", BOOL_, {P("sqlid", BSTR_), P("compid", BSTR_)},
             [](C& c, Args& a) { return Flag(c.MakeSqlBind(a[0].Text(), a[1].Text())); });
    l.Method(140, "RetrieveBind", BOOL_, {}, [](C& c, Args&) { return Flag(c.RetrieveBind()); });
    l.Method(141, "getPrintStatus", I4_, {}, [](C& c, Args&) { return Int(c.getPrintStatus()); });
    l.Method(142, "getReportTitle", BSTR_, {}, [](C& c, Args&) { return Bstr(c.getReportTitle()); });
    l.Method(143, "setReportTitle", VOID_, {P("title", BSTR_)},
             [](C& c, Args& a) { return c.setReportTitle(a[0].Text()), None(); });
    l.Method(144, "SetVisibleTbButton", VOID_, {P("id", BSTR_), P("flag", BOOL_)},
             [](C& c, Args& a) { return c.SetVisibleTbButton(a[0].Text(), a[1].Bool()), None(); });
    l.Method(145, "DrmStart", BOOL_, {}, [](C& c, Args&) { return Flag(c.DrmStart()); });
    l.Method(146, "setExportDS", VOID_, {P("exportDS", R8_)},
             [](C& c, Args& a) { return c.setExportDS(a[0].R8()), None(); });
    l.Method(147, "SetExportParams", VOID_, {P("key", BSTR_), P("value", BSTR_)},
             [](C& c, Args& a) { return c.SetExportParams(a[0].Text(), a[1].Text()), None(); });
    l.Method(148, "SetVariable", VOID_, {P("key", BSTR_), P("value", BSTR_)},
             [](C& c, Args& a) { return c.SetVariable(a[0].Text(), a[1].Text()), None(); });
    l.Method(149, "GetVariable", BSTR_, {P("key", BSTR_)},
             [](C& c, Args& a) { return Bstr(c.GetVariable(a[0].Text())); });
    l.Method(150, "SetDatasetTR", VOID_, {P("trid", BSTR_), P("data", BSTR_)},
             [](C& c, Args& a) { return c.SetDatasetTR(a[0].Text(), a[1].Text()), None(); });
    l.Method(151, "SetDatasetTRFile", VOID_, {P("trid", BSTR_), P("filepath", BSTR_), P("type", I2_)},
             [](C& c, Args& a) { return c.SetDatasetTRFile(a[0].Text(), a[1].Text(), a[2].I2()), None(); });
    l.Method(152, "SetDatasetXML", BOOL_, {P("sqlid", BSTR_), P("data", BSTR_)},
             [](C& c, Args& a) { return Flag(c.SetDatasetXML(a[0].Text(), a[1].Text())); });
    l.Method(153, "SetDatasetXMLFile", BOOL_, {P("sqlid", BSTR_), P("filepath", BSTR_), P("type", I2_)},
             [](C& c, Args& a) { return Flag(c.SetDatasetXMLFile(a[0].Text(), a[1].Text(), a[2].I2())); });
    l.Method(154, "SetMetaInfo", VOID_, {P("type", BSTR_), P("str", BSTR_)},
             [](C& c, Args& a) { return c.SetMetaInfo(a[0].Text(), a[1].Text()), None(); });
    l.Method(155, "SetDatasetFile", VOID_, {P("sqlid", BSTR_), P("filepath", BSTR_), P("type", I2_)},
             [](C& c, Args& a) { return c.SetDatasetFile(a[0].Text(), a[1].Text(), a[2].I2()), None(); });
    l.Method(156, "printHtmlZrf", VOID_,
             {P("type", I2_), P("isStreaming", BOOL_), P("totalPage", I4_), P("currentPage", I4_),
              P("zrfUrl", BSTR_)},
             [](C& c, Args& a) {
                 return c.printHtmlZrf(a[0].I2(), a[1].Bool(), a[2].I4(), a[3].I4(), a[4].Text()), None();
             });
    l.Method(157, "exportHtmlZrf", VOID_,
             {P("exporttype", I2_), P("isStreaming", BOOL_), P("totalPage", I4_), P("currentPage", I4_),
              P("zrfUrl", BSTR_)},
             [](C& c, Args& a) {
                 return c.exportHtmlZrf(a[0].I2(), a[1].Bool(), a[2].I4(), a[3].I4(), a[4].Text()), None();
             });
    // In the dispatch table only: the type library does not list it.
    l.Method(
        158, "showSearchWindow", VOID_, {}, [](C& c, Args&) { return c.showSearchWindow(), None(); }, false);
    l.Method(DISPID_REFRESH, "refresh", VOID_, {}, [](C& c, Args&) { return c.refresh(), None(); });
    l.Method(DISPID_ABOUTBOX, "AboutBox", VOID_, {}, [](C& c, Args&) { return c.AboutBox(), None(); });
    return std::move(l.members);
}

const std::vector<Member>& Members() {
    static const std::vector<Member> members = BuildMembers();
    return members;
}

const Member* FindMember(DISPID id) {
    for (const auto& m : Members())
        if (m.entry.id == id)
            return &m;
    return nullptr;
}

DispatchTable MakeTable() {
    DispatchTable t;
    // The properties first, as their table gives them, then the methods.
    for (const ControlProperty& p : GetControlPropertyTable()) {
        DispEntry e;
        e.id = p.id;
        e.name = CString(p.name);
        e.kind = DispKind::Property;
        e.type = p.GetDispType();
        e.typeLibName = CString(p.typeLibName ? p.typeLibName : p.name);
        t.Add(std::move(e));
    }
    for (const auto& m : Members())
        t.Add(m.entry);
    return t;
}

DispatchTable MakeEventTable() {
    DispatchTable t;
    auto ev = [&](DISPID id, const char* name, std::vector<DispParam> params) {
        DispEntry e;
        e.id = id;
        e.name = CString(name);
        e.kind = DispKind::Method;
        e.type = DispType::Void;
        e.params = std::move(params);
        e.typeLibName = CString(name);
        t.Add(std::move(e));
    };
    ev(EVENTID_PrintEnd, "PrintEnd", {});
    ev(EVENTID_LinkButtonDown, "LinkButtonDown", {P("filename", BSTR_), P("argument", BSTR_)});
    ev(EVENTID_OnKeyDown, "OnKeyDown",
       {P("nChar", I2_), P("bShift", BOOL_), P("bCtrl", BOOL_), P("bAlt", BOOL_)});
    ev(EVENTID_OnPageMove, "OnPageMove", {P("page", I4_)});
    ev(EVENTID_ExportEnd, "ExportEnd", {});
    return t;
}

} // namespace

const DispatchTable& CZelViewerXCtrl::GetDispatchTable() {
    static const DispatchTable table = MakeTable();
    return table;
}

const DispatchTable& CZelViewerXCtrl::GetEventTable() {
    static const DispatchTable table = MakeEventTable();
    return table;
}

HRESULT CZelViewerXCtrl::GetIDsOfNames(const CString* names, unsigned count, LCID lcid, DISPID* ids) {
    return GetDispatchTable().GetIDsOfNames(names, count, lcid, ids);
}

HRESULT CZelViewerXCtrl::GetTypeInfo(LCID, const DispatchTable** table) {
    if (!table)
        return E_POINTER;
    *table = &GetDispatchTable();
    return S_OK;
}

HRESULT CZelViewerXCtrl::InvokeEntry(const DispEntry& entry, DISPFLAGS flags, std::vector<Variant>& args,
                                     Variant* result) {
    if (entry.kind == DispKind::Property) {
        const ControlProperty* property = FindProperty(entry.id);
        if (!property)
            return DISP_E_MEMBERNOTFOUND;
        if (flags & DISPATCH_PROPERTYPUT) {
            PutProperty(*property, args[0]);
            if (result)
                result->Clear();
            return S_OK;
        }
        if (result)
            *result = GetProperty(*property);
        return S_OK;
    }
    const Member* m = FindMember(entry.id);
    if (!m)
        return DISP_E_MEMBERNOTFOUND;
    Variant r = m->call(*this, args);
    if (result)
        *result = std::move(r);
    return S_OK;
}

HRESULT CZelViewerXCtrl::Invoke(DISPID id, LCID, DISPFLAGS flags, DISPPARAMS& params, Variant* result,
                                unsigned* argError) {
    // The control lives in its host's UI thread; calls from elsewhere are refused.
    if (HRESULT hr = CheckCallerThread(); FAILED(hr))
        return hr;
    const DispEntry* entry = GetDispatchTable().FindById(id);
    if (!entry)
        return DISP_E_MEMBERNOTFOUND;
    std::vector<Variant> args;
    HRESULT hr = DispatchTable::NormalizeArguments(*entry, flags, params, args, argError);
    if (FAILED(hr))
        return hr;
    // A host may drop its last reference from inside a wait of this call;
    // the control stays alive until the call has returned.
    platform::ComPtr<CZelViewerXCtrl> self(this);
    try {
        return InvokeEntry(*entry, flags, args, result);
    } catch (CException&) {
        return DISP_E_EXCEPTION;
    } catch (std::exception&) {
        return DISP_E_EXCEPTION;
    }
}
