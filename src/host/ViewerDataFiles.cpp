#include "host/ViewerDataFiles.h"

#include <filesystem>
#include <map>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/XmlDom.h"
#include "supporter/DefinitionText.h"
#include "supporter/HttpURLUtil.h"

namespace {

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeType;

CString Attribute(const XmlNode& e, const char* name) {
    return e.GetAttribute(CString(name)).value_or(CString());
}

// The elements named `name` right below the definition's root, as the
// loader reads them.
std::vector<XmlNode> Children(const XmlNode& root, const char* name) {
    std::vector<XmlNode> found;
    for (const XmlNode& child : root.ChildNodes())
        if (child.NodeType() == XmlNodeType::Element && child.NodeName() == CString(name))
            found.push_back(child);
    return found;
}

struct FileSource {
    bool xml = false;
    CString file; // absolute; empty when the source names none
};

} // namespace

ViewerDataFiles FindViewerDataFiles(const CString& path) {
    ViewerDataFiles found;
    CString text;
    try {
        CString reason;
        if (!DefinitionTextOfBytes(platform::ReadWholeFile(path, kMaxLoadedTextBytes), text, reason,
                                   kMaxLoadedTextBytes))
            return found;
    } catch (const CException&) {
        return found;
    }
    const XmlDocument document = XmlDocument::Parse(text);
    if (!document)
        return found;
    const XmlNode root = document.DocumentElement();
    const std::filesystem::path folder = std::filesystem::path(path.ToUtf8()).parent_path();
    const CString name = CString::FromUtf8(std::filesystem::path(path.ToUtf8()).filename().string());

    // The loader keeps only delimited and XML files of the "File" kind; the
    // other kinds are a server's to read.
    std::map<CString, FileSource> files;
    for (const XmlNode& e : Children(root, "UDSInfo")) {
        const CString type = Attribute(e, "filetype");
        if (Attribute(e, "udstype") != CString("File") ||
            (type != CString("CSV") && type != CString("TXT") && type != CString("XML")))
            continue;
        FileSource source;
        source.xml = type == CString("XML");
        if (const CString file = Attribute(e, "fileurl"); !file.IsEmpty())
            source.file = CString::FromUtf8((folder / file.ToUtf8()).lexically_normal().string());
        const CString id = Attribute(e, "id");
        files[id] = source;
        if (!source.xml && !source.file.IsEmpty())
            found.delimitedFiles.emplace_back(id, source.file);
    }

    const CString hint = CString(" (its rows can be given with ZelViewer4 --report ") + name +
                         CString(" --data QUERY=FILE --out FILE)");
    for (const char* kind : {"SQLInfo", "MetaInfo"}) {
        for (const XmlNode& e : Children(root, kind)) {
            const CString query = Attribute(e, "id");
            const CString dbid = Attribute(e, "dbid");
            const auto source = files.find(dbid);
            if (dbid.IsEmpty()) {
                found.withoutRows.push_back(name + CString(": the query ") + query +
                                            CString(" shows no rows: it names no data source (dbid)") + hint);
            } else if (source == files.end()) {
                found.withoutRows.push_back(
                    name + CString(": the query ") + query + CString(" shows no rows: its data source ") +
                    dbid +
                    CString(" is no data file of the definition's, and the viewer reaches no "
                            "database or report server") +
                    hint);
            } else if (source->second.file.IsEmpty()) {
                found.withoutRows.push_back(name + CString(": the query ") + query +
                                            CString(" shows no rows: its data source ") + dbid +
                                            CString(" names no data file (fileurl)") + hint);
            } else if (source->second.xml) {
                found.xmlFiles.emplace_back(query, source->second.file);
            }
        }
    }
    return found;
}
