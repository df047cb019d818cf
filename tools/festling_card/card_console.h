// The console side of the command-line personaliser, alike on Linux and
// Windows: arguments and output are UTF-8 text on both.
#pragma once
#include <stdio.h>

#include <string>
#include <vector>

// The command line as UTF-8 text (on Windows taken from the system's wide
// form, so any character of a message or file name arrives whole).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Lets a Windows console show the UTF-8 output for as long as the program
// runs; nothing elsewhere.
void UseUtf8Output();

bool IsTerminal(FILE* stream);

// Seconds from a fixed point, for measuring how long a batch takes.
double SecondsNow();
