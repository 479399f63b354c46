#pragma once
// Maps the face names report items use (Windows face names) to font files,
// so that the PDF export embeds the real font of every face.
//
// Two sources answer, in this order:
// - the platform's font lookup, which resolves a face through the project's
//   fontconfig file exactly as the preview does, so the PDF embeds the very
//   file the preview measured (a collection member keeps its index). Only
//   faces with TrueType outlines are taken from it: the PDF embeds glyf
//   outlines only;
// - the names read from font files by ScanFolder or given to AddFontNames,
//   looked up exactly (case-sensitive, no trimming).
// A face neither source knows falls back to the default face.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "export/PDF/BaseFont.h"
#include "platform/CString.h"

// What the registry knows about one face: enough to create the font.
struct _BaseFontParameters {
    CString fontFile; // a path, or a collection's path, "," and the member index
    CString encoding;
    bool embedded = false;
    bool cached = false;
    FontBytes fontBytes;
    FontBytes extraBytes;

    bool IsEmpty() const { return fontFile.IsEmpty(); }
};

class PdfFontRegistry {
public:
    // The default face is the system's interface face; the platform lookup
    // is on.
    PdfFontRegistry();
    ~PdfFontRegistry();

    // Registers the fonts of every .ttf, .otf and .ttc file in the folder
    // (not its subfolders); the number of files taken. A file that cannot be
    // read is still counted and its reader's message kept in GetScanErrors.
    int ScanFolder(const CString& folder);
    const std::vector<CString>& GetScanErrors() const { return m_scanErrors; }
    void AddFontNames(const FontFileNames& names, const CString& fontFile);
    // The record of a face from the scanned names; empty when unknown.
    _BaseFontParameters GetParameters(const CString& face) const;
    // The font for a face (shared through the font cache); none when
    // neither the face nor the default face can be found. A face found is
    // kept for the pages after, until the faces known change.
    std::shared_ptr<BaseFont> CreateFontForFace(const CString& face);

    // The font of one face of a font file (a collection's member by its
    // index), for the faces fallback picks for characters the item's face
    // lacks; none when the file is not a TrueType file the writer can embed
    // or cannot be read. A font made is kept for the pages after.
    std::shared_ptr<BaseFont> CreateFontForFile(const std::string& path, int index);

    const CString& GetDefaultFace() const { return m_defaultFace; }
    void SetDefaultFace(const CString& face) {
        m_defaultFace = face;
        m_faceFonts.clear();
    }
    // Off: only scanned and added names answer (as on a system whose fonts
    // folder is the only source).
    void SetPlatformLookup(bool on) {
        m_platformLookup = on;
        m_faceFonts.clear();
    }
    bool GetPlatformLookup() const { return m_platformLookup; }

    // The record the platform's font lookup gives for a face; empty when it
    // finds no font file with TrueType outlines.
    static _BaseFontParameters PlatformParameters(const CString& face);

private:
    _BaseFontParameters ParametersForFace(const CString& face) const;

    std::map<CString, _BaseFontParameters> m_faces;
    std::map<CString, CString> m_aliases;
    CString m_defaultFace;
    bool m_platformLookup = true;
    std::vector<CString> m_scanErrors;
    // The fonts found so far, which every page asks for again.
    std::map<CString, std::shared_ptr<BaseFont>> m_faceFonts;
    std::map<std::pair<std::string, int>, std::shared_ptr<BaseFont>> m_fileFonts;
};
