// The program that owns the test programs' shared precompiled header
// (tests/CMakeLists.txt): an executable, so the header is built with the same
// position-independent flags as the test programs that reuse it.
int main() {
    return 0;
}
