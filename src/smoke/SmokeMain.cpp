// Smoke run of the main job until reports can be rendered: exercises the
// platform layer and writes a small result file.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/CString.h"
#include "platform/CodePage.h"

int main(int argc, char** argv) {
    std::string outDir = argc > 1 ? argv[1] : ".";
    CString text = FormatString(CString("ZelViewer %d.%d smoke: %s"), 4, 0, CString(u"보고서"));
    std::string ansi = platform::WideToAnsiBytes(text.View());
    CString back = platform::AnsiBytesToWide(ansi);
    if (back != text) {
        std::fprintf(stderr, "code-page round trip failed\n");
        return 1;
    }
    std::string path = outDir + "/smoke.txt";
    std::ofstream out(path, std::ios::binary);
    out << text.ToUtf8() << "\n";
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("wrote %s\n", path.c_str());
    return 0;
}
