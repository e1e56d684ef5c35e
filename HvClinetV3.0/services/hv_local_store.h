#pragma once
// The local key-value file "vks.dat": opaque byte keys to byte values, kept across runs.
//
// SQLite file, one table. Every Set is its own transaction with synchronous=FULL and the rollback
// journal deleted after each commit, so a value is on disk when Set returns and the process may end
// at any moment. Another client instance may use the same file at the same time: a locked file is
// waited for (busy timeout) rather than failed.
//
// Lives on the GUI thread; owned by whoever makes it (the client's assembly, tests, benchmarks).

#include <string>
#include <string_view>

struct ProgramLocation;
struct sqlite3;
struct sqlite3_stmt;

class HvLocalStore {
public:
    // The store file lies next to the program, whatever the working directory is.
    static constexpr const char* kFileName = "vks.dat";

    // The program's store: <program folder>/vks.dat.
    static std::string PathNextTo(const ProgramLocation& program);

    // A store at `path`; nothing is opened before the first Get or Set.
    explicit HvLocalStore(std::string path);
    ~HvLocalStore();
    HvLocalStore(const HvLocalStore&) = delete;
    HvLocalStore& operator=(const HvLocalStore&) = delete;

    // The stored bytes; empty when the key is absent or the store cannot be read.
    std::string Get(std::string_view key);
    // Stores and commits; false when nothing was stored (store unavailable, empty key, disk error).
    bool Set(std::string_view key, std::string_view value);

    const std::string& Path() const { return m_path; }

private:
    // Opens the file when it is not open yet; a failed open is tried again on the next call.
    bool EnsureOpen();
    void Close();

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;
};
