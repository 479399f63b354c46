#pragma once
// The host run from the command line: one report definition, its data
// source, arguments and settings in, one or more export files out, all
// through the report control and the engine behind it. The exit code is 0
// only when every export file was written, 1 when the run failed (with the
// control's or the loader's message on standard error) and 2 for a command
// line that cannot be run; in every failure the files at the output paths
// stay as they were.

// True when the arguments are a command-line run rather than a request text
// for the window: some argument looks like an option, whatever the others
// hold. The bridge hands its request over as the one argument, which begins
// with a key, so it never counts as one.
bool IsCommandLineRun(int argc, char** argv);

// ZelViewer4 --report <definition> --out <file> [--format <type>] [--data <source>] [--arg <arguments>]
//            [--set KEY=VALUE]... [--time-limit <seconds>] [--quiet];
// ZelViewer4 --help | --version | --list-formats
int RunCommandLineReport(int argc, char** argv);
