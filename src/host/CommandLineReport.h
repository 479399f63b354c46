#pragma once
// The host run from the command line: one report definition, its data
// source and arguments in, one export file out, all through the report
// control and the engine behind it. The exit code is 0 only when the export
// file was written; otherwise a clear message (the loader's own for a
// definition it cannot read) goes to standard error and an earlier file at
// the output path stays as it was. Until pages can be laid out the format
// "model", the default, writes the model the definition builds; every other
// format fails with a "not available yet" message.

// ZelViewer4 --report <definition> --out <file> [--format <type>] [--data <source>] [--arg <arguments>]
int RunCommandLineReport(int argc, char** argv);
