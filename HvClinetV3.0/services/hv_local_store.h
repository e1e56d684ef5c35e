#pragma once
// The local key-value file "vks.dat": opaque byte keys to byte values, kept across runs.
//
// SQLite file, one table, write-ahead log with synchronous=FULL: every Set is its own transaction
// and costs one flush (of the log), and a value is on disk when Set returns, so the process may end
// at any moment. The log and its index ("-wal", "-shm") lie beside the file while it is open.
// Another client instance may use the same file at the same time: a locked file is waited for (busy
// timeout) rather than failed.
//
// SetLater hands a value to a writer thread of the store's own, which writes such values one after
// another in the order given, so that the caller never waits for the disk. What the store answers
// holds the order of all calls: a Get sees a value queued before it, a Set replaces a value of its
// key queued before it, and queued values are written before the store goes.
//
// Get, Set and SetLater from one thread at a time (the GUI thread in the client); owned by whoever
// makes it (the client's assembly, tests, benchmarks).

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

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
    // Writes what is still queued first.
    ~HvLocalStore();
    HvLocalStore(const HvLocalStore&) = delete;
    HvLocalStore& operator=(const HvLocalStore&) = delete;

    // The stored bytes; empty when the key is absent or the store cannot be read.
    std::string Get(std::string_view key);
    // Stores and commits; false when nothing was stored (store unavailable, empty key, disk error).
    bool Set(std::string_view key, std::string_view value);
    // Queues the value for the writer thread and returns at once. A value that cannot be stored
    // when its turn comes is dropped, as Set would refuse it.
    void SetLater(std::string key, std::string value);
    // Returns once every value queued before has been written (or dropped).
    void WaitForQueued();

    const std::string& Path() const { return m_path; }

private:
    // The rest need m_mutex held.
    // Opens the file when it is not open yet; a failed open is tried again on the next call.
    bool EnsureOpen();
    void Close();
    bool Write(std::string_view key, std::string_view value);
    void WriteQueued();

    std::string m_path;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_get = nullptr;
    sqlite3_stmt* m_set = nullptr;

    std::mutex m_mutex; // the connection, the queue and the flags below
    std::condition_variable m_changed;
    std::deque<std::pair<std::string, std::string>> m_queue;
    bool m_ending = false;
    std::thread m_writer; // started by the first SetLater
};
