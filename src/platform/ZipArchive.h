#pragma once
// A ZIP archive written to a path. Entries are added from a file or from
// bytes under a UTF-8 name (backslashes become forward slashes), deflated or
// stored as they are; the entries keep the order they were added in, so a
// package whose first entry must be stored ("mimetype") adds it first. The
// data of file entries is read when the archive is closed.
//
// An entry can also come deflated already (ZipDeflater): its bytes are
// compressed as they are made, so a large generated entry is never held
// whole nor written to a file and read back.
//
// Every step reports failure with a text naming what went wrong; after a
// failure the archive is abandoned and the file at the path is not left
// half written. An archive destroyed without Close is discarded.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/CString.h"

namespace platform {

enum class ZipStorage : uint8_t { Deflated = 0, Stored = 1 };

// The deflated bytes of one entry, made as its data comes in pieces.
class ZipDeflater {
public:
    // zlib's level: 1 fastest to 9 smallest.
    explicit ZipDeflater(int level);
    ~ZipDeflater();
    ZipDeflater(ZipDeflater&&) noexcept;
    ZipDeflater& operator=(ZipDeflater&&) noexcept;

    bool Write(const void* data, size_t size, CString& error);
    // Ends the data; nothing may be written after it.
    bool Finish(CString& error);

private:
    friend class ZipArchive;
    struct Stream;
    std::unique_ptr<Stream> m_stream;
};

class ZipArchive {
public:
    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Creates the archive at `path`, replacing a file already there.
    bool Create(const CString& path, CString& error);
    // An entry with the content of the file `sourcePath`.
    bool AddFile(const CString& entryName, const CString& sourcePath, ZipStorage storage, CString& error);
    // An entry with these bytes (the archive keeps its own copy).
    bool AddBytes(const CString& entryName, std::vector<uint8_t> bytes, ZipStorage storage, CString& error);
    // An entry with the finished deflater's bytes, taken as they are.
    bool AddDeflated(const CString& entryName, ZipDeflater deflater, CString& error);
    // Writes the archive out; the entries' data is read now.
    bool Close(CString& error);
    bool IsOpen() const;

private:
    struct Handle;
    bool AddSource(const CString& entryName, void* source, ZipStorage storage, CString& error);
    std::unique_ptr<Handle> m_handle;
    CString m_path;
};

} // namespace platform
