#pragma once
// The program's log. It opens "./app.log" (relative to the working directory) for appending and
// writes nothing: the program keeps no log text, and the file only marks that the client ran.
// Owned by the application object; any thread.

#include <fstream>
#include <mutex>

class HvAppLog {
public:
    HvAppLog();

    template <typename... Args>
    void Log(const char* /*format*/, Args&&...)
    {
    }

private:
    std::mutex m_mutex;
    std::ofstream m_stream;
};
