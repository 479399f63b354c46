#pragma once
// Reads a query script into its syntax tree.

#include <functional>
#include <memory>
#include <string_view>

#include "script/CNode.h"

enum class ScriptParseStatus {
    // The whole text made a program.
    Complete,
    // A program, then a token that can begin no statement: the program runs,
    // then the text counts as a syntax error.
    StoppedAtToken,
    // An error inside a statement, or no statement at all: nothing runs.
    SyntaxError,
    // Nesting too deep to read.
    StackOverflow,
};

struct ScriptParseResult {
    ScriptParseStatus status = ScriptParseStatus::SyntaxError;
    // The statement list of the program; null unless there is one to run.
    std::unique_ptr<CNode> program;
    // For a syntax error or a stop at a token: the line of the token the
    // parser could not take, from 1.
    int errorLine = 0;
};

// The deepest nesting the parser follows and the deepest tree it builds;
// beyond them the text is given up as a stack overflow. Both keep the
// recursive parse, run and free of a tree within a thread's stack.
constexpr int kScriptMaxNesting = 256;
constexpr int kScriptMaxTreeDepth = 2000;

// Never throws for any input (short of exhausted memory). `echo` receives
// the bytes that start no token; empty: the standard output stream.
ScriptParseResult ParseScript(std::string_view bytes, std::function<void(char)> echo = {});
