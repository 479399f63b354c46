#include "supporter/TempFileManager.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/Folders.h"
#include "platform/NamedMutex.h"
#include "supporter/Compression.h"
#include "supporter/FileSystemUtil.h"

namespace {

// Sets the reason when the caller asked for it.
void NoteFailure(CString* failure, const char16_t* message) {
    if (failure)
        *failure = CString(message);
}
const char16_t kNameMutex[] = u"ZelViewerX";

std::atomic<int32_t> g_lastTick{0};

// The named mutex orders the name steps of all processes; threads of this
// process also meet here first, so one of them failing to reach the lock file
// never lets two of them share a counter.
std::mutex g_nameMutex;

// How long a name step waits for another process holding the lock file: one
// that hangs must not stall temp-file naming everywhere.
constexpr int kNameLockTimeoutMs = 3000;

class NameLock {
public:
    NameLock() : m_local(g_nameMutex), m_named(CString(kNameMutex), kNameLockTimeoutMs) {}

private:
    std::lock_guard<std::mutex> m_local;
    // Without the lock file, or past the time-out, the names stay unique
    // anyway: each is created with O_EXCL, and a clash moves on to the next
    // counter.
    platform::NamedMutexLock m_named;
};

int32_t NextCounter() {
    return tempfile_detail::NameCounter().Next();
}

CString PerUserTempFolder(const CString& appData) {
    // Without an application-data folder the name would start at the root.
    if (appData.IsEmpty())
        return CString();
    return appData + CString("/ZelReport/ZelViewer4/temp/");
}

CString FallbackTempFolder() {
    CString system = platform::GetSystemTempPath();
    if (system.IsEmpty())
        return CString();
    return system + CString("ZelReport/ZelViewer4/temp/");
}

// The per-user temp folder, made when missing, or else the fallback one.
CString UsableTempFolder() {
    CString folder = PerUserTempFolder(platform::GetAppDataFolder());
    EnsureFolderExists(folder);
    if (!IsDirectory(folder)) {
        folder = FallbackTempFolder();
        EnsureFolderExists(folder);
    }
    return folder;
}

// Makes "<folder><prefix><counter>" as a new folder; 0 or the errno.
int CreateUniqueSubfolderIn(const CString& folder, const CString& prefix, CString& path) {
    if (folder.IsEmpty() || !IsDirectory(folder))
        return ENOENT;
    int err = EEXIST;
    for (int attempt = 0; attempt < tempfile_detail::kMaxNameAttempts && err == EEXIST; ++attempt) {
        path = FormatString(CString(u"%s%s%d"), folder, prefix, NextCounter());
        err = platform::TryMakeFolder(path);
    }
    return err;
}

} // namespace

namespace tempfile_detail {

namespace {

constexpr int32_t kLastCounter = 100000000;

} // namespace

TempNameCounter::TempNameCounter() {
    uint32_t random = 0;
    if (getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the system's random numbers the clock and the process
        // still tell two starts apart.
        random = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint32_t>(getpid()) << 16) ^
                 static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    }
    m_last = static_cast<int32_t>(random % static_cast<uint32_t>(kLastCounter + 1));
}

int32_t TempNameCounter::Wrap(int32_t value) {
    return value < 0 || value > kLastCounter ? 0 : value;
}

int32_t TempNameCounter::Next() {
    m_last = m_last == kLastCounter ? 0 : m_last + 1;
    return m_last;
}

TempNameCounter& NameCounter() {
    static TempNameCounter counter;
    return counter;
}

CString CreateUniqueFileIn(const CString& folder, const CString& prefix, const CString& extension,
                           int32_t tick, TempNameCounter& counter) {
    if (folder.IsEmpty() || !IsDirectory(folder))
        return CString();
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        CString path =
            FormatString(CString(u"%s%s%d_%d.%s"), folder, prefix, tick, counter.Next(), extension);
        int err = platform::TryCreateFileExclusive(path);
        if (err == 0)
            return path;
        if (err != EEXIST)
            break;
    }
    return CString();
}

} // namespace tempfile_detail

namespace {

// The builders' file in the folder, or the reason there is none.
CString CreateFileOrNote(const CString& folder, const CString& prefix, const CString& extension,
                         CString* failure) {
    const int32_t tick = static_cast<int32_t>(timeGetTime());
    CString path = tempfile_detail::CreateUniqueFileIn(folder, prefix, extension, tick);
    if (path.IsEmpty())
        NoteFailure(failure, folder.IsEmpty() || !IsDirectory(folder) ? kTempFolderFailedMessage
                                                                      : kTempFileFailedMessage);
    return path;
}

} // namespace

CString MakeTempFilePath(const CString& prefix, const CString& extension, CString* failure) {
    NameLock lock;
    return CreateFileOrNote(UsableTempFolder(), prefix, extension, failure);
}

CString MakeSystemTempFilePath(const CString& prefix, const CString& extension, CString* failure) {
    NameLock lock;
    CString folder = FallbackTempFolder();
    EnsureFolderExists(folder);
    return CreateFileOrNote(folder, prefix, extension, failure);
}

CString MakeTempSubfolderPath(const CString& prefix, CString* failure) {
    NameLock lock;
    CString path;
    CString folder = PerUserTempFolder(platform::GetAppDataFolder());
    EnsureFolderExists(folder);
    if (CreateUniqueSubfolderIn(folder, prefix, path) == 0)
        return path;
    folder = FallbackTempFolder();
    EnsureFolderExists(folder);
    if (CreateUniqueSubfolderIn(folder, prefix, path) == 0)
        return path;
    NoteFailure(failure, kTempFolderFailedMessage);
    return CString();
}

CString GetTempFolder() {
    CString folder = UsableTempFolder();
    return folder.IsEmpty() ? folder : folder.Left(folder.GetLength() - 1);
}

int EnsureFolderExists(const CString& path, CString* failure) {
    const int last = path.ReverseFind(u'/');
    // Only what comes before the last '/' is a folder; a path without one
    // names a file in the current folder and needs nothing made.
    int err = path.IsEmpty() ? ENOENT : last <= 0 ? 0 : platform::TryMakeFolders(path.Left(last));
    if (err != 0) {
        NoteFailure(failure, kTempFolderFailedMessage);
        return 0;
    }
    return 1;
}

CString GetWorkFolder(CString* failure) {
    CString appData = platform::GetAppDataFolder();
    if (appData.IsEmpty()) {
        NoteFailure(failure, kTempFolderFailedMessage);
        return CString();
    }
    CString folder = appData + CString("/ZelReport/");
    EnsureFolderExists(folder, failure);
    return folder;
}

CString BlobFilePath(const CString& prefix, CString* failure) {
    CString folder = GetWorkFolder(failure);
    if (folder.IsEmpty())
        return folder;
    return folder + prefix + CString("Blob.dat");
}

int32_t NextUniqueTick() {
    int32_t last = g_lastTick.load();
    int32_t tick;
    do {
        tick = static_cast<int32_t>(timeGetTime());
        if (last >= tick)
            tick = static_cast<int32_t>(static_cast<uint32_t>(last) + 1u);
    } while (!g_lastTick.compare_exchange_weak(last, tick));
    return tick;
}

CString MakeTimestampName(int32_t number) {
    // The precise clock, not time(): that one reads the kernel's coarse
    // clock, which can still show the last second after a file stamped by
    // the precise clock shows the next.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        throw CInvalidArgException();
    char buffer[128];
    size_t n = std::strftime(buffer, sizeof buffer, "%Y%m%d%H%M%S", &local);
    CString name = CString::FromUtf8(std::string_view(buffer, n)); // n is 0 when formatting failed
    name.AppendFormat(CString(u"%d"), number);
    return name;
}

int DeleteTempFile(const CString& path) {
    // The name is opened once, never through a link, and only that very file
    // is removed: a link planted at the name or a file put there meanwhile
    // survives.
    int fd = -1;
    int err = platform::TryOpenRegularFileNoFollow(path, O_WRONLY, fd);
    if (err != 0) {
        if (err != ENOENT)
            return 1;
        // No file yet: answer whether one could be made here, leaving none.
        if (platform::TryCreateFileExclusive(path) != 0)
            return 1;
        platform::TryRemoveRegularFile(path);
        return 0;
    }
    // The file is neither emptied nor truncated: when it turns out to be in
    // use, it must stay exactly as it was. Programs here do not open files
    // exclusively; a lock held on it is how one says it is in use.
    bool inUse = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!inUse) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK)
            inUse = true;
    }
    if (!inUse)
        platform::TryRemoveOpenedFile(path, fd);
    close(fd);
    return inUse ? 1 : 0;
}

std::vector<uint8_t> ReadFileBytes(const CString& path, int& length, bool deleteAfterRead) {
    length = 0;
    std::vector<uint8_t> bytes = deleteAfterRead
                                     ? platform::ReadWholeFileAndRemove(path, static_cast<uint64_t>(INT_MAX))
                                     : platform::ReadWholeFile(path, static_cast<uint64_t>(INT_MAX));
    length = static_cast<int>(bytes.size());
    return bytes;
}

void WriteFileBytes(const CString& path, const uint8_t* bytes, int count) {
    if (count < 0 || (bytes == nullptr && count > 0))
        throw CInvalidArgException();
    platform::WriteFileAtomically(path, bytes, static_cast<size_t>(count));
}

void DeflateFile(const CString& path) {
    int count = 0;
    std::vector<uint8_t> bytes = ReadFileBytes(path, count);
    int length = 0;
    std::vector<uint8_t> packed = DeflateBuffer(bytes.data(), count, length);
    std::vector<uint8_t>().swap(bytes);
    // Even no input deflates to a few bytes, so no length means failure; the
    // file must then keep its content rather than be emptied.
    if (length <= 0)
        throw CFileException(CFileException::genericException, 0, path);
    WriteFileBytes(path, packed.data(), length);
}

CString InflateZrfToTempFile(const CString& source) {
    // Read and expand first: a source that fails leaves no temp file behind.
    int count = 0;
    std::vector<uint8_t> packed = ReadFileBytes(source, count);
    int length = 0;
    std::vector<uint8_t> plain = InflateBuffer(packed.data(), count, length);
    std::vector<uint8_t>().swap(packed);
    // A damaged or cut stream gives nothing; so does an empty one, and an
    // empty document is no document either.
    if (length <= 0)
        throw CFileException(CFileException::invalidFile, 0, source);
    CString name = MakeTempFilePath(CString(u"__$$zrf$$__"), CString(u"zrf"));
    if (name.IsEmpty()) // the reason has been shown already
        throw CFileException(CFileException::genericException, 0, source);
    try {
        WriteFileBytes(name, plain.data(), length);
    } catch (...) {
        platform::TryRemoveRegularFile(name);
        throw;
    }
    return name;
}
