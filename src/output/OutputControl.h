#pragma once
// What the drawing layer reads of the control that owns the report: common
// fonts, the default face, the picture settings of exports, and where
// pictures may be read from. The control implements it and hands it down;
// the drawing layer never sees the control itself. Every member has the
// value a control without that setting has, so a caller without a control
// (tests, a page renderer) can pass a plain instance or none.

#include <cstdint>
#include <vector>

#include "platform/CString.h"

class IOutputControl {
public:
    virtual ~IOutputControl() = default;

    // The face under a common-font id; false when the control holds no common
    // fonts yet or not this id.
    virtual bool FindCommonFont(const CString& id, CString& face) const {
        (void)id;
        (void)face;
        return false;
    }
    // The face used when a common-font id is not found or names no face.
    virtual CString GetDefaultFontFace() const { return CString("Arial"); }

    // Exports receive each picture itself, cropped to its box.
    virtual bool GetExportAsOrgImage() const { return false; }
    // The factor by which PDF export renders composed pictures at a higher
    // resolution; -1 when not set.
    virtual double GetExportDS() const { return -1.0; }

    // Picture sources (see LoadImageFromSource):
    // the report server's origin ("https://host:port"); the session cookie is
    // sent only to addresses of this origin. Empty: no cookie is sent.
    virtual CString GetReportServerOrigin() const { return CString(); }
    // Folders local picture files may be read from: by default the per-user
    // data and temp folders and the report's own folder.
    virtual std::vector<CString> GetAllowedPictureFolders() const;
    // True when the local picture file `path` (absolute, links resolved) may
    // be read: by default when it lies in one of the allowed folders.
    virtual bool MayReadPictureFile(const CString& path) const;
    // The folder of the report definition when it came from a file; empty otherwise.
    virtual CString GetReportFolder() const { return CString(); }
    // The most bytes one downloaded picture may have.
    virtual uint64_t GetMaxPictureDownloadBytes() const { return uint64_t{64} << 20; }
    // The longest one picture request may take, in milliseconds: the time
    // the run has left, within the server request limit. 0: the request's
    // own default limit.
    virtual long GetPictureRequestLimitMs() const { return 0; }
    // True once the run is to end (stopped, or out of time): a picture
    // request in progress then ends.
    virtual bool IsRunCancelled() const { return false; }
};
