#pragma once
// Report fonts the hosting page names: font files from the report server's
// "fonts/" folder, fetched when this machine lacks them and made usable by
// this process, so that the preview, printing and exports draw with the
// faces the report names.
//
// The files are kept in a private folder of the user (mode 0700) and loaded
// for the running process only; nothing is installed for other programs or
// users. Since a page decides what is fetched and where it goes:
// - only https sources are fetched;
// - a name must be one plain file name: it cannot reach outside the folder;
// - a reply must fit a size limit and start like a font file (TrueType,
//   OpenType or a collection) before anything of it is kept, and a file the
//   font layer cannot read is removed again.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/CString.h"

class ReportFontInstaller {
public:
    // The most bytes one font file may have; the large CJK fonts stay well
    // below it.
    static constexpr uint64_t kDefaultMaxFontBytes = uint64_t{64} << 20;

    ReportFontInstaller();

    // Where the fonts are kept; DefaultFontsFolder() unless set.
    void SetFontsFolder(const CString& folder) { m_folder = folder; }
    const CString& GetFontsFolder() const { return m_folder; }
    void SetMaxFontBytes(uint64_t bytes) { m_maxBytes = bytes; }
    // Receives one line about each name and each failure (the debug log).
    void SetLog(std::function<void(const CString&)> log) { m_log = std::move(log); }

    // Makes every font of the comma-separated list usable, fetching a missing
    // one from fileURL + "fonts/" + name. Failures are shown as messages: a
    // failed fetch or a file that is no usable font ends the whole run; the
    // success message comes only when a font was fetched and nothing failed.
    void Install(const CString& fontList, const CString& fileURL);

    // "<user data folder>/fonts"; empty when no user folder can be found.
    static CString DefaultFontsFolder();
    // True for a name that stays one file inside the folder: not empty, not
    // ".", and without '/', '\\', ':', "..", or control characters.
    static bool IsPlainFontFileName(const CString& name);
    // True when the bytes start like a TrueType, OpenType or collection file.
    static bool HasFontSignature(const uint8_t* data, size_t size);

private:
    enum class Step { Done, Skipped, Stop };
    Step InstallOne(const CString& name, const CString& base);
    // Makes a file of the folder usable; false after the failure message.
    bool LoadFontFile(const CString& path);
    void Log(const CString& line) const;

    CString m_folder;
    uint64_t m_maxBytes = kDefaultMaxFontBytes;
    std::function<void(const CString&)> m_log;
    bool m_installed = false;
};
