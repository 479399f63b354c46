#pragma once
// The host run from the command line: one report definition, its data
// source and arguments in, one export file out. The exit code is 0 only when
// the export file was written; otherwise a clear message goes to standard
// error.

// ZelViewer4 --report <definition> --out <file> [--format <type>] [--data <source>] [--arg <arguments>]
int RunCommandLineReport(int argc, char** argv);
