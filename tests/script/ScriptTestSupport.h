#pragma once
// Runs one script the way the hook runners do and collects what it shows.

#include <string>

#include "platform/Exceptions.h"
#include "script/QmxScript.h"
#include "script/ScriptValue.h"

namespace scripttest {

struct Outcome {
    int code = -1;      // ScriptRun's result; -1 when it raised
    std::string out;    // standard output
    std::string err;    // standard error
    std::string raised; // "ScriptError", "CInvalidArgException", "CMemoryException", ...
    int scriptErrorCode = 0;
};

inline Outcome RunScript(const std::string& utf8, CReportForm* form = nullptr, ScriptEnvironment env = {}) {
    Outcome o;
    env.output = [&o](const std::string& s) { o.out += s; };
    env.errorOutput = [&o](const std::string& s) { o.err += s; };
    ScriptInit(form, CString::FromUtf8(utf8), env);
    try {
        o.code = ScriptRun();
    } catch (const ScriptError& e) {
        o.raised = "ScriptError";
        o.scriptErrorCode = e.GetCode();
    } catch (const CInvalidArgException&) {
        o.raised = "CInvalidArgException";
    } catch (const CMemoryException&) {
        o.raised = "CMemoryException";
    } catch (...) {
        o.raised = "other";
    }
    ScriptCleanup();
    return o;
}

// The text a "write x;" appended to the script shows for x.
inline std::string ValueOf(const std::string& script, const std::string& name = "x") {
    Outcome o = RunScript(script + " write " + name + ";");
    if (!o.raised.empty())
        return "<" + o.raised + ">";
    if (o.code != 0)
        return "<code " + std::to_string(o.code) + ">";
    const std::string prefix = "Value of " + name + " : ";
    if (o.out.rfind(prefix, 0) != 0 || o.out.empty() || o.out.back() != '\n')
        return "<output " + o.out + ">";
    return o.out.substr(prefix.size(), o.out.size() - prefix.size() - 1);
}

} // namespace scripttest
