#pragma once
// Stands in for the desktop's opener (xdg-open) while it lives: a program
// of that name first on PATH that records each file it is asked to open
// and ends as told (0: opened). The control starts the opener without
// waiting for it, so a test waits for the files it expects.

#include <sys/stat.h>

#include <QUrl>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/EventPump.h"
#include "support/ScratchFolder.h"

namespace zeltest {

class FakeDesktopOpener {
public:
    explicit FakeDesktopOpener(int exitStatus = 0) {
        const std::string bin = m_folder.Path() + "/bin";
        std::filesystem::create_directories(bin);
        m_log = m_folder.Path() + "/opened.txt";
        WriteTextFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + m_log + "'\nexit " +
                                             std::to_string(exitStatus) + "\n");
        ::chmod((bin + "/xdg-open").c_str(), 0700);
        const char* path = std::getenv("PATH");
        m_path = std::make_unique<ScopedEnv>("PATH", bin + (path ? ":" + std::string(path) : std::string()));
    }

    // The files opened so far, after waiting until there are `atLeast`.
    std::vector<QUrl> Urls(size_t atLeast = 0) const {
        std::vector<QUrl> urls;
        PumpEventsUntil([&] {
            urls.clear();
            std::ifstream in(m_log);
            for (std::string line; std::getline(in, line);)
                urls.push_back(QUrl::fromLocalFile(QString::fromStdString(line)));
            return urls.size() >= atLeast;
        });
        return urls;
    }

private:
    ScratchFolder m_folder;
    std::string m_log;
    std::unique_ptr<ScopedEnv> m_path;
};

} // namespace zeltest
