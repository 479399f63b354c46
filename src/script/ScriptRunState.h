#pragma once
// The state of one script run, shared by the interpreter and the built-in
// objects. Internal to the engine.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/CNode.h"
#include "script/QmxScript.h"
#include "script/ScriptValue.h"

class CReportForm;

struct ScriptRunState {
    CReportForm* form = nullptr;
    ScriptEnvironment environment;
    // One flat table for the whole script: blocks open no scope.
    std::map<CString, ScriptValue> variables;
    // Objects the run created; values only refer to them.
    std::vector<std::unique_ptr<CQueryResult>> queryResults;
    std::vector<std::unique_ptr<CStringArray>> stringArrays;
    // The script text in the legacy code page.
    std::string bytes;
    uint64_t steps = 0;

    CQueryResult* NewQueryResult(std::unique_ptr<DATASET_DATAINFO> data);
    CStringArray* NewStringArray();
    // The environment's cancel check, or its data context's.
    bool IsCancelled() const;
    void Output(const std::string& text) const;
    void ErrorOutput(const std::string& text) const;
    // What the script's warning receives: "The script NAME has " `what` ".".
    void Warn(const CString& what) const;
};

// Raises CMemoryException when a text of that length would be too long.
void CheckScriptTextLength(size_t length);

class ScriptInterpreter {
public:
    explicit ScriptInterpreter(ScriptRunState& state) : m_state(state) {}
    // Evaluates the node and leaves its value in its value slot.
    const ScriptValue& Execute(CNode& node, const CNode* parent = nullptr);

    ScriptValue ReadVariable(const CString& name) const;
    static bool Truth(const ScriptValue& v);

private:
    void Step();
    void ExecuteDeclaration(CNode& node);
    void ExecuteLogic(CNode& node);
    void ExecuteBinary(CNode& node);
    void ExecuteCast(CNode& node);
    void ExecuteUnary(CNode& node);
    void ExecuteName(CNode& node);
    void ExecuteControl(CNode& node);
    void ExecuteWrite(CNode& node);
    void ExecuteSwitch(CNode& node);
    // After a loop's body: true when the loop ends here (a break), clearing
    // a continue on the way.
    bool EndsLoop();
    void Declare(CNode& declarator, const CString& type);
    ScriptValue Assign(CNode& node);
    void IncDec(CNode& node, int32_t op, bool prefix);
    ScriptValue FormAccess(CNode& node);
    ScriptValue Call(CNode& node);
    // Evaluates the argument list; fewer than `needed` raises
    // CInvalidArgException.
    std::vector<ScriptValue> Arguments(CNode& node, int needed);

    ScriptRunState& m_state;
    // A break or continue on its way to the loop or switch it leaves; the
    // statements between are skipped.
    int32_t m_jump = 0;
};
