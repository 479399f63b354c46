#pragma once
// Shared pieces of the loader tests: a host that records what the loader
// asks of the control, and loading from text or from a file.

#include <fstream>
#include <sstream>
#include <string>

#include "file/ILoaderHost.h"
#include "file/XMLManager.h"
#include "repository/CReportForm.h"

class FakeLoaderHost : public ILoaderHost {
public:
    CString GetServletRootURL() const override { return servletRootURL; }
    CString GetFileURL() const override { return fileURL; }
    bool IsFastMode() const override { return fastMode; }
    bool IsLogOn() const override { return logOn; }
    void WriteLog(const CString& text) override { log.push_back(text); }
    const CMapStringToString* GetCommonFontMap() const override { return hasFontMap ? &fontMap : nullptr; }
    CString GetDefaultFontName() const override { return CString("Arial"); }
    CString GetFontElement() const override { return fontElement; }

    CString servletRootURL;
    CString fileURL;
    bool fastMode = false;
    bool logOn = false;
    std::vector<CString> log;
    bool hasFontMap = false;
    CMapStringToString fontMap;
    CString fontElement;
};

// Texts compared as UTF-8, so a failure prints them readably.
inline std::string U8(const CString& s) {
    return s.ToUtf8();
}

inline std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct LoadResult {
    ReportLoadStatus status;
    std::unique_ptr<CReportForm> form;
};

inline LoadResult LoadText(const CString& text, ILoaderHost* host = nullptr,
                           const IExpressionParser* parser = nullptr) {
    LoadResult r;
    r.form = std::make_unique<CReportForm>();
    XMLManager loader(host, parser);
    r.status = loader.LoadReportDefinition(*r.form, text);
    return r;
}

inline LoadResult LoadFile(const std::string& path, ILoaderHost* host = nullptr) {
    return LoadText(CString::FromUtf8(ReadTextFile(path)), host);
}

// A minimal definition around the given BC content, with two fonts and two
// borders.
inline CString Definition(const std::string& body, const std::string& infos = std::string(),
                          const std::string& version = "4.0") {
    std::string text = "<R VERSION=\"" + version +
                       "\"><General/><PageInfo/>"
                       "<FontInfos><FontInfo name=\"Arial\" size=\"10\" style=\"1\"/>"
                       "<FontInfo name=\"Tahoma\" size=\"12\" style=\"2\"/></FontInfos>"
                       "<BorderInfos><BorderInfo/><BorderInfo><Property id=\"T\" type=\"0\"/></BorderInfo>"
                       "</BorderInfos>" +
                       infos + "<BC type=\"BC\" id=\"ROOT\">" + body + "</BC></R>";
    return CString::FromUtf8(text);
}
