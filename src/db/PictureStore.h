#pragma once
// Pictures that arrive with data: the control's map from picture names
// ("BLOB_" and a number) to where each picture is, and the files written for
// them.
//
// One name allocator serves every source (the data stream, embedded blocks,
// SSV pictures, host data sets), so a picture never takes over the name of
// another one. Files are written only below the store's own folder, and a
// "LOCALFILE:" entry that arrives with data is accepted only when it names a
// file there: data never gets the control to read or delete anything else.

#include <cstdint>
#include <vector>

#include "platform/CString.h"
#include "platform/Collections.h"

class CPictureStore {
public:
    // `rootFolder`: the control's own temp folder for pictures (created when
    // the first picture is written).
    explicit CPictureStore(const CString& rootFolder);
    CPictureStore(const CPictureStore&) = delete;
    CPictureStore& operator=(const CPictureStore&) = delete;

    // The report whose pictures follow: they go to a sub-folder named after it.
    void SetReportFileName(const CString& jrfFileName);
    // The file name of the report without folders and without its extension;
    // empty when no "." is left, or when the name would lead out of a folder.
    static CString ReportBaseName(const CString& jrfFileName);
    // The folder the next pictures are written to, with a trailing '/'.
    CString GetPictureFolder() const;
    const CString& GetRootFolder() const { return m_root; }

    // A name no entry uses yet: "BLOB_" and the number of entries, counting
    // up past names already taken.
    CString AllocateName();

    // Writes the bytes to a new file of the picture folder and maps the name
    // to "LOCALFILE:" and its path. False, and no entry, when the file could
    // not be written.
    bool SaveBlobImage(const CString& name, const uint8_t* bytes, size_t count);
    // The same in a folder of its own below the store's root (`subfolder`, one
    // plain folder name such as "ADOBLOB"); false for any other name.
    bool SaveBlobImageIn(const CString& subfolder, const CString& name, const uint8_t* bytes, size_t count);

    // Undoes the URL escaping (with `utfData`) and replaces each complete
    // <ZEL^BLOB>...</ZEL^BLOB> block by a new picture name mapped to the
    // block's content. An empty block leaves nothing; a "LOCALFILE:" block
    // that names a file outside the store's folder leaves nothing either.
    CString ResolveBlobMarkers(const CString& text, bool utfData);
    // False when ResolveBlobMarkers would give the text back as it is (no
    // escaping to undo, no block to replace), so that a caller holding a
    // large text can read it without a copy.
    static bool WouldResolveBlobMarkers(const CString& text, bool utfData);

    bool Lookup(const CString& name, CString& value) const { return m_entries.Lookup(name, value); }
    int GetCount() const { return m_entries.GetCount(); }
    const CMap<CString, CString>& GetEntries() const { return m_entries; }

    // The session's blob work file, in which cells that hold a byte offset
    // find their picture; empty (the default): such cells have none. The
    // control sets it from its session name; nothing here writes the file.
    void SetBlobFile(const CString& path) { m_blobFile = path; }
    const CString& GetBlobFile() const { return m_blobFile; }

    // True when a "LOCALFILE:" path lies inside the store's folder.
    bool IsOwnPicturePath(const CString& path) const;
    // The bytes of such a file, read through the folder opened by the check
    // (never through a link); empty when it is not one or cannot be read.
    std::vector<uint8_t> ReadOwnPicture(const CString& path) const;

    // Deletes the files this store wrote (and nothing else), empties the map.
    void Cleanup();

private:
    CString m_root;
    CString m_baseName;
    CString m_blobFile;
    bool WriteBlobFile(const CString& folder, const CString& name, const uint8_t* bytes, size_t count);

    CMap<CString, CString> m_entries;
    std::vector<CString> m_writtenFiles;
    std::vector<CString> m_subfolders;
    int m_nextNumber = 0;
};

// "ENTER", "TAB", "SPACE", "COLON", "SEMICOLON", "COMMA" (any case) to their
// character; any other text unchanged.
CString DelimiterWordToText(const CString& text);

// Percent-escapes of UTF-8 bytes back to text; '+' is a space.
CString UrlDecodeText(const CString& text);
