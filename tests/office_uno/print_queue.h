#pragma once
// The print queue of the printing test program (the suite's default printer through LPDEST).

#include <string>

std::string TestPrintQueue();
