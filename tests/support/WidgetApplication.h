#pragma once
// One widget application on the offscreen platform for a test program whose
// windows need one; it must be the program's first Qt application, and it
// is gone before the leak check. A program registers it once:
//   const auto* const kApp = ::testing::AddGlobalTestEnvironment(new zeltest::WidgetApplication("name"));

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>

namespace zeltest {

class WidgetApplication : public ::testing::Environment {
public:
    explicit WidgetApplication(std::string name) : m_name(std::move(name)) {}
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        m_argv[0] = m_name.data();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::string m_name;
    int m_argc = 1;
    char* m_argv[2] = {nullptr, nullptr};
    std::unique_ptr<QApplication> m_app;
};

} // namespace zeltest
