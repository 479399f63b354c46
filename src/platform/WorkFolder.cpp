#include "platform/WorkFolder.h"

#include <ftw.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/WorkLeftovers.h"

namespace platform {

namespace {

int RemoveWorkEntry(const char* path, const struct stat*, int, struct FTW*) {
    // Links are removed as links: FTW_PHYS never walks into what they name.
    std::remove(path);
    return 0;
}

} // namespace

std::unique_ptr<WorkFolder> WorkFolder::TryCreate(const CString& prefix, CString& error) {
    const CString temp = GetSystemTempPath();
    if (temp.IsEmpty()) {
        error = CString("No private temp folder could be found or made for the work files.");
        return nullptr;
    }
    // The owner's mark in the name lets a later process sweep what a killed
    // one left, and this one remove its own when it is ended outright.
    std::string pattern =
        (temp + prefix).ToUtf8() + std::string(kWorkFolderInfix) + OwnProcessMark() + "-XXXXXX";
    if (pattern.find('/', temp.ToUtf8().size()) != std::string::npos) {
        error = CString("The work folder prefix \"") + prefix + CString("\" is not a single name.");
        return nullptr;
    }
    SweepEndedWorkFolders(true);
    if (mkdtemp(pattern.data()) == nullptr) {
        error = CString("The work folder could not be made in ") + temp + CString(": ") +
                CString::FromUtf8(std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<WorkFolder>(new WorkFolder(CString::FromUtf8(pattern)));
}

WorkFolder::~WorkFolder() {
    const std::string native = m_path.ToUtf8();
    nftw(native.c_str(), RemoveWorkEntry, 16, FTW_DEPTH | FTW_PHYS);
}

int WorkFolder::TryMakeFoldersFor(const CString& name) const {
    const int slash = name.ReverseFind(u'/');
    if (slash < 0)
        return 0;
    return TryMakeFolders(PathOf(name.Left(slash)));
}

} // namespace platform
