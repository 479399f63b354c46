#include "script/QmxScript.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>

#include "db/DataContext.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "repository/CReportForm.h"
#include "script/ScriptParser.h"
#include "script/ScriptRunState.h"
#include "supporter/ErrorText.h"

namespace {

// The engine's one run context. The mutex is held from ScriptInit to
// ScriptCleanup by the thread that bound the form.
std::mutex g_runMutex;
std::atomic<std::thread::id> g_owner{};
ScriptRunState g_state;

bool OwnedByThisThread() {
    return g_owner.load() == std::this_thread::get_id();
}

void ReleaseState() {
    g_state.bytes.clear();
    g_state.bytes.shrink_to_fit();
    g_state.form = nullptr;
    g_state.environment = ScriptEnvironment();
    g_state.variables.clear();
    g_state.queryResults.clear();
    g_state.stringArrays.clear();
    g_state.steps = 0;
}

} // namespace

bool ScriptRunState::IsCancelled() const {
    if (environment.cancelled)
        return environment.cancelled();
    return environment.dataContext && environment.dataContext->cancelCheck &&
           environment.dataContext->cancelCheck();
}

void ScriptRunState::Output(const std::string& text) const {
    if (environment.output)
        environment.output(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

void ScriptRunState::ErrorOutput(const std::string& text) const {
    if (environment.errorOutput)
        environment.errorOutput(text);
    else
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void ScriptRunState::Warn(const CString& what) const {
    if (!environment.warning)
        return;
    const CString name = environment.name.IsEmpty() ? CString("query script") : environment.name;
    environment.warning(CString("The script ") + name + CString(" has ") + what + CString("."));
}

void ScriptInit(CReportForm* form, const CString& text) {
    ScriptInit(form, text, ScriptEnvironment());
}

void ScriptInit(CReportForm* form, const CString& text, const ScriptEnvironment& environment) {
    if (OwnedByThisThread()) {
        // A second init without cleanup starts over rather than deadlocking.
        ReleaseState();
    } else {
        g_runMutex.lock();
        g_owner.store(std::this_thread::get_id());
    }
    g_state.form = form;
    g_state.environment = environment;
    g_state.bytes = platform::WideToAnsiBytes(text.View());
}

int ScriptRun() {
    if (!OwnedByThisThread())
        return 1;
    ScriptRunState& state = g_state;
    state.steps = 0;
    std::string echoed;
    try {
        ScriptParseResult parsed = ParseScript(state.bytes, [&echoed](char c) { echoed.push_back(c); });
        if (!echoed.empty())
            state.Output(echoed);
        switch (parsed.status) {
        case ScriptParseStatus::StackOverflow:
            state.ErrorOutput("Syntax error: parser stack overflow\n");
            state.Warn(CString("parser stack overflow: it is nested too deeply to read; nothing of it ran"));
            return 2;
        case ScriptParseStatus::SyntaxError:
            state.ErrorOutput("Syntax error: parse error\n");
            state.Warn(
                FormatString(CString("a syntax error on line %d; nothing of it ran"), parsed.errorLine));
            return 1;
        default:
            break;
        }
        ScriptInterpreter interpreter(state);
        interpreter.Execute(*parsed.program);
        CNode::FreeTree(std::move(parsed.program));
        if (parsed.status == ScriptParseStatus::StoppedAtToken) {
            state.ErrorOutput("Syntax error: parse error\n");
            state.Warn(FormatString(CString("a syntax error on line %d; the statements before it ran, the "
                                            "rest did not"),
                                    parsed.errorLine));
            return 1;
        }
        return 0;
    } catch (const ScriptError&) {
        throw;
    } catch (const CException&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw CMemoryException();
    } catch (const std::exception&) {
        // An index the class library's arrays refused.
        throw CInvalidArgException();
    }
}

void ScriptCleanup() {
    if (!OwnedByThisThread())
        return;
    ReleaseState();
    g_owner.store(std::thread::id());
    g_runMutex.unlock();
}

int RunScriptHook(CReportForm& form, const CString& hookName, const ScriptEnvironment& environment,
                  ScriptHookErrors errors) {
    const ScriptInfoMap* scripts = form.GetScriptInfos();
    if (scripts == nullptr)
        return -1;
    auto it = scripts->find(hookName);
    if (it == scripts->end() || !it->second)
        return -1;
    const CString text = it->second->GetScriptText();
    struct Cleanup {
        ~Cleanup() { ScriptCleanup(); }
    };
    ScriptEnvironment named = environment;
    named.name = hookName;
    ScriptInit(&form, text, named);
    Cleanup cleanup;
    const CString shortName = hookName.Mid(3);
    const auto show = [&named](const CString& message) {
        if (named.showMessage)
            named.showMessage(message);
        else
            std::fprintf(stderr, "%s\n", message.ToUtf8().c_str());
    };
    try {
        return ScriptRun();
    } catch (const ScriptError& e) {
        if (errors != ScriptHookErrors::ShowAll)
            throw;
        // A script stopped with its job says so, and which script it was.
        ScriptRunState probe;
        probe.environment = named;
        // Why it stopped follows, where the script's error says (a run that
        // took too long, a stop of its job).
        show(CString("[") + shortName + CString("Script Error]\n") + e.GetMessage());
    } catch (const CException& e) {
        if (errors == ScriptHookErrors::PassAll)
            throw;
        show(FormatHResultError(CString(__FILE__), __LINE__, e));
    } catch (...) {
        if (errors != ScriptHookErrors::ShowAll)
            throw;
        show(shortName + CString("Script Error"));
    }
    return 3;
}
