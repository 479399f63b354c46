#pragma once
// The temp files a form's embedded pictures were written to. The files live
// as long as some form still maps them: copies of a form share them, and
// the last one to go deletes them, so a report leaves no pictures behind.

#include <memory>
#include <vector>

#include "platform/CString.h"

class ResourceImageFiles {
public:
    ResourceImageFiles() = default;
    ResourceImageFiles(const ResourceImageFiles&) = delete;
    ResourceImageFiles& operator=(const ResourceImageFiles&) = delete;
    ~ResourceImageFiles();

    void Add(const CString& path) { m_paths.push_back(path); }
    const std::vector<CString>& GetPaths() const { return m_paths; }

private:
    std::vector<CString> m_paths;
};
