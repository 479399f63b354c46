#pragma once
// A ZIP archive written to a path. Entries are added from a file or from
// bytes under a UTF-8 name (backslashes become forward slashes), deflated or
// stored as they are; the entries keep the order they were added in, so a
// package whose first entry must be stored ("mimetype") adds it first.
// Every entry goes to the file as it is added, so the archive holds no
// entry's data once the call returns; only the data of file entries waits,
// as their paths, until the next entry is added or the archive is closed,
// and that of the few background entries still being deflated.
//
// Entries added whole (bytes, and files up to tens of MB) are deflated in
// one call each, faster than zlib for no more bytes; a larger file is
// deflated by zlib as it is read.
//
// Many generated entries in a row (the slides of a presentation) can be
// deflated, and even made, on threads of the archive's own while the caller
// makes the next ones (AddBytesInBackground, AddMadeInBackground); only a
// few wait at a time, and they are written in the order added like every
// other entry.
//
// A large generated entry is deflated straight into the archive as it is
// made (AddStreamed), so it is never held whole nor written to a file and
// read back; an entry can also come deflated already (ZipDeflater).
//
// Every step reports failure with a text naming what went wrong; after a
// failure the archive is abandoned and the file at the path is not left
// half written: the archive is made in a work file beside the path, which
// takes its place only when Close has written it whole. An archive
// destroyed without Close is discarded with its work file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/CString.h"

namespace platform {

enum class ZipStorage : uint8_t { Deflated = 0, Stored = 1 };

// The deflated bytes of one entry, made as its data comes in pieces.
class ZipDeflater {
public:
    // zlib's level: 1 fastest to 9 smallest.
    explicit ZipDeflater(int level);
    // Where the deflated bytes go as they are made, in order.
    using Sink = std::function<bool(const uint8_t* data, size_t size, CString& error)>;
    // Deflates as an archive's streamed entry is (AddStreamed): a chunk at
    // a time, on a thread of its own, each chunk's bytes handed to `sink`
    // there as they are made (TakeOutput has none). The sink is done with
    // once Wait returns or the deflater is gone.
    ZipDeflater(int level, Sink sink);
    // Deflates a chunk of about a megabyte at a time with libdeflate at
    // `level`, several chunks side by side on threads of its own (one a core
    // this process may run on, up to eight), so that a small level costs
    // the caller little more wall time than a fast one. The bytes keep their
    // order: handed to `sink` (on a thread of the deflater's) as each chunk
    // is done, or, without a sink, gathered for TakeOutput. Each chunk is
    // compressed without reference to those before it and ends on a byte
    // boundary. SyncFlush waits until what was written so far is deflated.
    struct InParallel {};
    ZipDeflater(int level, InParallel);
    ZipDeflater(int level, InParallel, Sink sink);
    // The size of the pieces a streamed or parallel deflater compresses at
    // a time. A writer that hands its text over so that no piece passes a
    // chunk's end spares the deflater growing and copying that chunk.
    static constexpr size_t kChunkSize = size_t{1} << 20;
    ~ZipDeflater();
    ZipDeflater(ZipDeflater&&) noexcept;
    ZipDeflater& operator=(ZipDeflater&&) noexcept;

    bool Write(const void* data, size_t size, CString& error);
    // Ends the data; nothing may be written after it.
    bool Finish(CString& error);

    // Brings what was written so far to a byte boundary without ending the
    // data, so that the bytes made so far can stand inside another
    // deflater's data (see Join). Writing may go on.
    bool SyncFlush(CString& error);
    // Moves the deflated bytes made so far to the end of `out`, so that a
    // long entry can be kept in a file while it is made.
    void TakeOutput(std::vector<uint8_t>& out);
    // Waits until what was written so far is deflated and handed on; false
    // with the reason when that failed.
    bool Wait(CString& error);
    // The CRC-32 and the count of the bytes written so far.
    uint32_t GetCrc() const;
    uint64_t GetSize() const;

    // Takes in another deflater's bytes (made after its SyncFlush, handed
    // in pieces in order) as if their `size` bytes of CRC `crc` had been
    // written here: BeginJoin, JoinBytes for each piece, EndJoin. What is
    // written after it is compressed without reference to what came before.
    bool BeginJoin(CString& error);
    bool JoinBytes(const void* data, size_t size, CString& error);
    void EndJoin(uint32_t crc, uint64_t size);

private:
    friend class ZipArchive;
    struct Stream;
    void StartPool(int level);
    // False with the reason once finished or when zlib could not start.
    bool IsOpen(CString& error) const;
    std::unique_ptr<Stream> m_stream;
};

// The data back from a ZipDeflater's bytes, handed in pieces in order.
class ZipInflater {
public:
    ZipInflater();
    ~ZipInflater();
    ZipInflater(const ZipInflater&) = delete;
    ZipInflater& operator=(const ZipInflater&) = delete;

    // Appends what the piece decodes to; false with the reason for data
    // that is not deflated.
    bool Inflate(const void* data, size_t size, std::string& out, CString& error);

private:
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
    // An entry with these bytes, deflated as AddBytes does but on another
    // thread while the caller goes on; the call waits only while a few
    // entries are still to be deflated (or many deflated ones wait behind
    // a long one). A failure to deflate it is reported by a later call (at
    // the latest Close) and abandons the archive.
    bool AddBytesInBackground(const CString& entryName, std::string bytes, CString& error);
    // As AddBytesInBackground, with the bytes made on that other thread too:
    // `make` appends them to the empty text it is given, and is let go of
    // there, so it may own what the bytes are made from. It must not touch
    // what the caller goes on changing.
    bool AddMadeInBackground(const CString& entryName, std::function<void(std::string&)> make,
                             CString& error);
    // The libdeflate level (1 fastest to 12 smallest) of the background
    // entries, 9 unless set; set on the open archive before the first of
    // them, and kept for all of them.
    void SetBackgroundLevel(int level);
    // An entry with the finished deflater's bytes, taken as they are.
    bool AddDeflated(const CString& entryName, ZipDeflater deflater, CString& error);
    // An entry deflated at `level` (1 fastest to 9 smallest) from what
    // `write` hands the deflater (which it must not finish), written out as
    // it is made. A failure, `write`'s own too, abandons the archive.
    bool AddStreamed(const CString& entryName, int level,
                     const std::function<bool(ZipDeflater&, CString&)>& write, CString& error);
    // As AddStreamed, deflated as a ZipDeflater InParallel does: chunks side
    // by side on threads of the archive's own, written in order.
    bool AddStreamedInParallel(const CString& entryName, int level,
                               const std::function<bool(ZipDeflater&, CString&)>& write, CString& error);
    // Reads the files still waiting, writes the directory and puts the
    // archive at its path.
    bool Close(CString& error);
    bool IsOpen() const;

private:
    struct Handle;
    // False with the reason when no entry can be added now; writes the
    // files waiting before the next entry.
    bool Check(const CString& entryName, CString& error);
    bool AddInBackground(const CString& entryName, std::string bytes, std::function<void(std::string&)> make,
                         CString& error);
    bool AddStreamedEntry(const CString& entryName, int level, bool parallel,
                          const std::function<bool(ZipDeflater&, CString&)>& write, CString& error);
    std::unique_ptr<Handle> m_handle;
    CString m_path;
};

} // namespace platform
