#pragma once
// The process-wide logger. It opens "./app.log" (relative to the working directory) for appending
// and writes nothing: the program keeps no log text, and the file only marks that the client ran.

#include <fstream>
#include <mutex>

class HvAppLog {
public:
    static HvAppLog& Instance();

    template <typename... Args>
    void Log(const char* /*format*/, Args&&...) {}

private:
    HvAppLog();

    std::mutex m_mutex;
    std::ofstream m_stream;
};
