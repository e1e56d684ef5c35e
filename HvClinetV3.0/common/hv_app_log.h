#pragma once
// The program's log file: "./app.log" (relative to the working directory), opened for appending
// and held open while the object lives. The program writes no log text; the file only marks that
// the client ran, created empty when missing. A file that cannot be opened is left alone.
// Owned by the application object.

#include <fstream>

class HvAppLog {
public:
    HvAppLog();

private:
    std::ofstream m_stream;
};
