#pragma once
// The data of a definition a person opens in the viewer. A report server
// reads the data files the definition's own file data sources name
// (`fileurl`); the viewer has no server, so it hands those files to the
// control itself, and says which queries it can give no rows.

#include <utility>
#include <vector>

#include "platform/CString.h"

struct ViewerDataFiles {
    // The id and the file of every delimited file source that names a file,
    // the path made absolute from the definition's folder.
    std::vector<std::pair<CString, CString>> delimitedFiles;
    // The query and the file of each query whose source is an XML data file.
    std::vector<std::pair<CString, CString>> xmlFiles;
    // One sentence, naming the definition, for each query that gets no rows
    // in the viewer and why.
    std::vector<CString> withoutRows;
};

// What the definition at `path` names; nothing when it does not read as
// XML (the control's retrieve then says why).
ViewerDataFiles FindViewerDataFiles(const CString& path);
