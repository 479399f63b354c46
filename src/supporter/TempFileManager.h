#pragma once
// Scratch files of the control: the per-user temp folder, unique work-file
// and sub-folder names, the blob work file, the session name, and whole-file
// read, write and delete helpers.
//
// Folders: the per-user temp folder is "<app data>/ZelReport/ZelViewer4/temp/",
// the fallback "<system temp path>ZelReport/ZelViewer4/temp/" (the system temp
// path is this user's private folder under $TMPDIR), the work folder
// "<app data>/ZelReport/". Every folder made here has mode 0700. Other
// programs open the files by these names, so the patterns stay as they are.

#include <cstdint>
#include <vector>

#include "platform/CString.h"

// Unique names "<folder><prefix><tick>_<counter>.<extension>". The file is
// created here, empty, with mode 0600 and never over an existing name, so the
// name is the caller's alone even when several processes ask at once; on a
// clash the next counter is taken. Empty text when no file could be created;
// `failure`, when given, then says why (kTempFolderFailedMessage: no temp
// folder could be made; kTempFileFailedMessage: none in it), for the caller
// to show or hand on.
CString MakeTempFilePath(const CString& prefix, const CString& extension, CString* failure = nullptr);
CString MakeSystemTempFilePath(const CString& prefix, const CString& extension, CString* failure = nullptr);

// The reasons the builders give.
inline constexpr char16_t kTempFolderFailedMessage[] = u"임시폴더를 생성할 수 없습니다.";
inline constexpr char16_t kTempFileFailedMessage[] = u"임시파일을 생성할 수 없습니다.";

// "<temp folder><prefix><counter>", created here (mode 0700) as a new folder
// of its own; no trailing '/'. Empty text when no folder could be created,
// `failure` then kTempFolderFailedMessage.
CString MakeTempSubfolderPath(const CString& prefix, CString* failure = nullptr);

// The per-user temp folder (or the fallback one) without its trailing '/'.
CString GetTempFolder();

// Creates every folder of `path` up to its last '/' (a last part without a
// trailing '/' is a file name). Non-zero when they all exist afterwards; 0
// when they do not, `failure` then kTempFolderFailedMessage.
int EnsureFolderExists(const CString& path, CString* failure = nullptr);

// The work folder with its trailing '/', created when missing; `failure`
// is kTempFolderFailedMessage when there is no application-data folder
// (empty text) or the folder could not be made.
CString GetWorkFolder(CString* failure = nullptr);

// Work folder + prefix + "Blob.dat"; nothing is created but the folder.
CString BlobFilePath(const CString& prefix, CString* failure = nullptr);

// A millisecond tick strictly greater than any this process handed out
// before (signed comparison).
int32_t NextUniqueTick();

// Local time as "%Y%m%d%H%M%S" followed by the number in "%d" form. Raises
// CInvalidArgException when the time cannot be converted.
CString MakeTimestampName(int32_t number);

// Clears the way for a file to be written at `path`: 1 when the file cannot be
// opened for writing or another program holds a lock on it (it stays as it
// was), 0 when it was deleted or could have been created.
int DeleteTempFile(const CString& path);

// The whole file; `length` gets its size. Raises CFileException (cause and
// file name) when it cannot be opened or read, or is too large for an int
// count. With `deleteAfterRead` the file is removed once read.
std::vector<uint8_t> ReadFileBytes(const CString& path, int& length, bool deleteAfterRead = false);

// Replaces the file with `count` bytes. The bytes are written to a new file in
// the same folder which then takes the old one's place, so a failure leaves the
// old file whole and no half-written one. Raises CFileException on failure,
// CInvalidArgException for a negative count or missing bytes.
void WriteFileBytes(const CString& path, const uint8_t* bytes, int count);

// Compresses the file in place (zlib, level 9). When the file cannot be read
// or compressed it is left as it was and CFileException is raised.
void DeflateFile(const CString& path);

// A new temp file ("__$$zrf$$__", "zrf") holding the decompressed content of
// `source`, which stays. Raises CFileException when the source cannot be read
// (its own cause), is no complete zlib stream or holds nothing (invalidFile),
// or the result cannot be written; then no new file is left behind.
CString InflateZrfToTempFile(const CString& source);

namespace tempfile_detail {

// How many names one builder tries before it gives up.
constexpr int kMaxNameAttempts = 1000;

// The counter part of the unique names: each value the one after the last,
// 1, 2, ..., 100000000, 0, 1, ... The host program and the control module
// share one copy of this library, but every process has its own, so a
// counter starts at a value drawn at random: two processes do not walk the
// same names one after the other (which every name's exclusive creation
// would survive only by trying one after another), and folders that an
// earlier process left do not stand in the way of the next one.
class TempNameCounter {
public:
    // Starts at a random value of the range.
    TempNameCounter();
    // Starts after `last` (tests).
    explicit TempNameCounter(int32_t last) : m_last(Wrap(last)) {}
    int32_t Next();
    int32_t Last() const { return m_last; }

private:
    static int32_t Wrap(int32_t value);
    int32_t m_last;
};

// The process's counter. The builders step it only while
// they hold the name lock; a test sets it between builder calls.
TempNameCounter& NameCounter();

// The creating step of the file-name builders at a given tick, its counters
// from `counter` (the process's by default); the caller holds the name lock.
// Empty text when no name could be created.
CString CreateUniqueFileIn(const CString& folder, const CString& prefix, const CString& extension,
                           int32_t tick, TempNameCounter& counter = NameCounter());

} // namespace tempfile_detail
