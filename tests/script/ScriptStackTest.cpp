// The deepest texts the parser accepts must parse, run and free within a
// worker thread's stack, also under the sanitizers' larger frames.

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "ScriptTestSupport.h"
#include "script/ScriptParser.h"

namespace {

struct Job {
    std::string script;
    std::string value;
};

void* RunJob(void* arg) {
    auto* job = static_cast<Job*>(arg);
    job->value = scripttest::ValueOf(job->script);
    return nullptr;
}

std::string RunOnSmallStack(const std::string& script) {
    Job job{script, {}};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 4u << 20);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attr, RunJob, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    return job.value;
}

TEST(ScriptStack, DeepestAcceptedTextsFitInAFourMegabyteStack) {
    // Just below the limits: nested parentheses, an else-if chain, a long
    // sum (a deep tree built by a flat loop) and nested blocks.
    const int parens = kScriptMaxNesting / 2 - 2;
    std::string elseIf;
    for (int i = 0; i < kScriptMaxNesting - 4; ++i)
        elseIf += "if (false) x = 1; else ";
    std::string sum = "x = 0";
    for (int i = 0; i < kScriptMaxTreeDepth - 10; ++i)
        sum += " + 1";
    const int blocks = kScriptMaxNesting - 4;
    const std::string cases[][2] = {
        {"x = " + std::string(static_cast<size_t>(parens), '(') + "7" +
             std::string(static_cast<size_t>(parens), ')') + ";",
         "7"},
        {elseIf + "x = 2;", "2"},
        {sum + ";", std::to_string(kScriptMaxTreeDepth - 10)},
        {std::string(static_cast<size_t>(blocks), '{') + "x = 3;" +
             std::string(static_cast<size_t>(blocks), '}'),
         "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunOnSmallStack(c[0]), c[1]) << c[0].substr(0, 40);
}

} // namespace
