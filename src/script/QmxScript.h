#pragma once
// The query-script engine: runs the scripts a report definition carries
// ("sqlPre" before the data load, "sqlPost" after it, "sqlPrintEnd" after a
// print job) against the report form they are bound to.
//
// One script runs at a time per process: ScriptInit takes the engine for the
// calling thread until ScriptCleanup gives it back, so a second control's
// run waits rather than interleaving with the first.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/CString.h"

class CReportForm;
class DataContext;
struct DatasetMaps;

// What a run needs beyond its form: the control's data-set maps (fetched
// copies and data sets stored by scripts), the data layer for the script's
// own queries, and where its output goes. Without maps, "getDataset" finds
// nothing and "setCompData" stores nothing; without a data context,
// "Statement.executeQuery" gives an empty result.
// Steps a run may take before it is ended with a ScriptError: far more than
// any real script needs, so a loop that never ends cannot hang the control.
constexpr uint64_t kScriptMaxSteps = 100'000'000;

struct ScriptEnvironment {
    DatasetMaps* datasets = nullptr;
    // The form runs as the control's secondary run.
    bool secondaryRun = false;
    DataContext* dataContext = nullptr;
    // Standard output (write statements, bytes that start no token) and
    // standard error (syntax errors); the process's own streams when empty.
    std::function<void(const std::string&)> output;
    std::function<void(const std::string&)> errorOutput;
    // Steps before the run is stopped (see kScriptMaxSteps).
    uint64_t maxSteps = 0;
    // True once the job that runs the script is to end (stopped, or out of
    // its time): the script then stops within a moment. Unset: the data
    // context's cancel check, when there is one.
    std::function<bool()> cancelled;
    // The script's name, for the message of a script that was stopped.
    CString name;
    // The message of an error the caller's policy swallows, for the control
    // to show in a box; on standard error when unset.
    std::function<void(const CString&)> showMessage;
    // A script the parser gave up on, said to the person: which script, the
    // line it could not read, and what of it ran. The run goes on after it.
    // Only standard error has it when unset.
    std::function<void(const CString&)> warning;
};

void ScriptInit(CReportForm* form, const CString& text);
void ScriptInit(CReportForm* form, const CString& text, const ScriptEnvironment& environment);
// 0: the text was read to its end and ran; 1: a syntax error stopped the
// reading (statements complete before it have run); 2: nesting too deep.
// A program that fails while it runs raises ScriptError or the class
// library's CException (CInvalidArgException, CMemoryException).
int ScriptRun();
void ScriptCleanup();

// Objects ("getDataset", "executeQuery", "copyDataset", "split") one run may
// create, and the longest text it may build (UTF-16 units); beyond them the
// run ends with CMemoryException.
constexpr size_t kScriptMaxTemporaries = 1'000'000;
constexpr size_t kScriptMaxTextLength = size_t{1} << 26;

// How a caller treats a failed hook.
enum class ScriptHookErrors {
    // The preview: every error is shown in a message box and swallowed.
    ShowAll,
    // Printing: class-library errors are shown and swallowed; others pass.
    ShowLibraryErrors,
    // Export: every error passes to the caller.
    PassAll,
};

// Runs the form's script of that name (exact), if it has one: init, run,
// cleanup (also when the run fails). Returns the run's result code, or -1
// when the form has no such script; an error the policy swallows gives 3.
int RunScriptHook(CReportForm& form, const CString& hookName, const ScriptEnvironment& environment,
                  ScriptHookErrors errors);
