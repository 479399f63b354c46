#include "platform/DocConverter.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>

#include "platform/AtomicFileWriter.h"
#include "platform/Exceptions.h"
#include "platform/ExternalProgram.h"
#include "platform/FileIO.h"
#include "platform/WorkFolder.h"

namespace platform {

const char* const kDefaultDocConverter = "soffice";

namespace {

// The largest Word document read back from the converter.
constexpr uint64_t kMaxDocBytes = uint64_t{4} << 30;

// The converter's last line of output, for the message.
CString LastLine(const std::string& output) {
    std::string text = output;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    const size_t start = text.find_last_of('\n');
    return CString::FromUtf8(start == std::string::npos ? text : text.substr(start + 1));
}

// What the converter said last, after ": ", when it said anything.
CString SaidLast(const std::string& output) {
    const CString line = LastLine(output);
    return line.IsEmpty() ? CString() : CString(": ") + line;
}

} // namespace

bool IsCompoundFile(const std::vector<uint8_t>& bytes) {
    static const uint8_t kMagic[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return bytes.size() >= sizeof kMagic && std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin());
}

bool ConvertRtfToDoc(const std::string& converter, const std::vector<uint8_t>& rtf, std::vector<uint8_t>& doc,
                     CString& reason, const DocConversionLimits& limits) {
    const CString name = CString::FromUtf8(converter);
    // Started by its absolute path: what PATH names now is what runs.
    const std::string program = FindProgramPath(converter);
    if (program.empty()) {
        reason = CString("no converter: ") + name + CString(" was not found; install LibreOffice");
        return false;
    }
    CString workError;
    std::unique_ptr<WorkFolder> work = WorkFolder::TryCreate(CString("doc-"), workError);
    if (!work) {
        reason = CString("no work folder: ") + workError;
        return false;
    }
    const std::string folder = work->GetPath().ToUtf8();
    const std::string source = folder + "/report.rtf";
    if (const int err = TryWriteFileAtomically(CString::FromUtf8(source), rtf.data(), rtf.size())) {
        reason = CString("the work file could not be written: ") + CString::FromUtf8(std::strerror(err));
        return false;
    }
    // A profile of its own, so that a running office or a locked user
    // profile does not take the conversion over.
    const std::vector<std::string> arguments = {"--headless",
                                                "--norestore",
                                                "-env:UserInstallation=file://" + folder + "/profile",
                                                "--convert-to",
                                                "doc:MS Word 97",
                                                "--outdir",
                                                folder,
                                                source};
    const ProgramResult result = RunProgram(program, arguments, limits.limit, limits.cancelled);
    if (result.startError) {
        reason =
            name + CString(" could not be started: ") + CString::FromUtf8(std::strerror(result.startError));
        return false;
    }
    if (result.timedOut) {
        reason = name + CString(" did not finish in time");
        return false;
    }
    if (result.cancelled) {
        reason = name + CString(" was stopped with the run");
        return false;
    }
    if (result.exitStatus != 0) {
        reason = name +
                 CString::FromUtf8(result.termSignal ? " " + result.DescribeEnd()
                                                     : " failed with " + result.DescribeEnd()) +
                 SaidLast(result.output);
        return false;
    }
    try {
        doc = ReadWholeFile(CString::FromUtf8(folder + "/report.doc"), kMaxDocBytes);
    } catch (const CException&) {
        doc.clear();
    }
    if (!IsCompoundFile(doc)) {
        doc.clear();
        reason = name + CString(" made no Word document") + SaidLast(result.output);
        return false;
    }
    return true;
}

} // namespace platform
