// Feeds arbitrary bytes to the query-script engine as a script text: the
// scanner, the parser and, for texts that parse, the interpreter against an
// empty form. Runs are held to a small step budget so that loops end.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "script/QmxScript.h"
#include "script/ScriptParser.h"
#include "script/ScriptValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 16384)
        return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ParseScript(bytes, [](char) {});

    CReportForm form;
    ScriptEnvironment env;
    env.maxSteps = 20000;
    env.output = [](const std::string&) {};
    env.errorOutput = [](const std::string&) {};
    ScriptInit(&form, CString::FromUtf8(bytes), env);
    try {
        ScriptRun();
    } catch (const ScriptError&) {
    } catch (const CException&) {
    }
    ScriptCleanup();
    return 0;
}
