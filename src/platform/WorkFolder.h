#pragma once
// A private folder for the work files of one job: made fresh (mkdtemp, mode
// 0700) under the per-user temp folder, so that two jobs never share or
// empty each other's files, and removed with everything in it when its
// owner lets it go, after a failure too.

#include <memory>

#include "platform/CString.h"

namespace platform {

class WorkFolder {
public:
    // A new folder named `prefix`, its owner's mark (WorkLeftovers.h) and six
    // random characters; null with the reason when it cannot be made.
    static std::unique_ptr<WorkFolder> TryCreate(const CString& prefix, CString& error);
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // Without a trailing '/'.
    const CString& GetPath() const { return m_path; }
    // The path of a name inside the folder ("a/b.xml" allowed).
    CString PathOf(const CString& name) const { return m_path + CString(u"/") + name; }
    // Makes the folders along a name inside the folder; 0 or the errno.
    int TryMakeFoldersFor(const CString& name) const;

private:
    explicit WorkFolder(CString path) : m_path(std::move(path)) {}
    CString m_path;
};

} // namespace platform
