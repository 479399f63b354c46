#include "repository/ResourceImageFiles.h"

#include <cstdio>

ResourceImageFiles::~ResourceImageFiles() {
    for (const CString& path : m_paths)
        std::remove(path.ToUtf8().c_str());
}
