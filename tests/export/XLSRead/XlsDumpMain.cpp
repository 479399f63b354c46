// xls_dump [--values] file.xls: prints what the workbook reader reads, or
// the reason it refused the file (exit status 1).

#include "WorkbookDump.h"

#include "export/XLS/read/WorkbookParser.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    bool values = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--values") == 0)
            values = true;
        else
            path = argv[i];
    }
    if (!path) {
        std::fprintf(stderr, "usage: xls_dump [--values] file.xls\n");
        return 2;
    }
    try {
        auto workbook = OpenWorkbookFile(path);
        std::fputs(xlsdump::Dump(*workbook, values).c_str(), stdout);
        return 0;
    } catch (CException& e) {
        std::fprintf(stderr, "xls_dump: %s\n", e.GetErrorMessage().ToUtf8().c_str());
        return 1;
    }
}
