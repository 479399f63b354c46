#pragma once
// The helper program's work for the control that started it: the six
// methods, called by name or dispatch id over the inherited channel, one at
// a time, until the control closes the channel.

#include <string>
#include <vector>

#include "helper/FileMoves.h"
#include "platform/Variant.h"

namespace helper {

// The dispatch ids of the methods.
enum HelperMethod : int32_t {
    kFileMove = 1,
    kFileMoveUAC = 2,
    kHtmlToImage = 3,
    kHtmlToImage4 = 4,
    kConvertRtfToDoc = 5,
    kConvertRtfToDocUAC = 6,
};

// The method's dispatch id (any case), or 0 for a name the helper lacks.
int32_t FindHelperMethod(const CString& name);

// What the helper runs, from its environment: never from the control's
// channel, so a page driving the control cannot choose a program.
struct HelperSettings {
    // This program's own absolute path, for the elevated half.
    std::string selfPath;
    // The program that raises rights: pkexec, or a stand-in.
    std::string elevator = "pkexec";
    // The office suite that turns RTF into Word documents.
    std::string docConverter = "soffice";
    // The browser that renders HTML pages.
    std::string browser = "chromium";
    // Another target folder list, honoured only without root rights.
    std::string targetFoldersOverride;

    static HelperSettings FromEnvironment();
};

// One call's outcome.
struct CallResult {
    HRESULT status = S_OK;
    std::string reason;
};

class HelperMethods {
public:
    HelperMethods(HelperSettings settings, std::string token);

    // Runs method `id` with the arguments in declaration order.
    CallResult Invoke(int32_t id, const std::vector<Variant>& args);

    // The rules moves with the caller's own rights follow.
    bool OwnRules(MoveRules& rules, std::string& reason) const;

private:
    bool TokenMatches(const Variant& key) const;
    CallResult MoveElevated(const std::string& sources, const std::string& destinations);
    CallResult MoveOwn(const std::string& sources, const std::string& destinations);
    CallResult ConvertRtfToDoc(const std::string& source, const std::string& destination, bool elevated);
    CallResult HtmlToImage(const std::string& source, const std::string& destination, int width, int height,
                           bool contentWidth);

    HelperSettings m_settings;
    std::string m_token;
};

// Serves the channel: the control's hello with its token first, then calls
// until the channel closes. Returns the program's exit status.
int ServeChannel(int fd, const HelperSettings& settings);

// The elevated half: a move request on standard input, the outcome on
// standard output. Returns the exit status.
int RunElevatedHalf(const HelperSettings& settings);

// The line the elevated half ends its report with, and the lines of its
// problems.
extern const char* const kElevatedStatusLine;
extern const char* const kElevatedProblemLine;

} // namespace helper
