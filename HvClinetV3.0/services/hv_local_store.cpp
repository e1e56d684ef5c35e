#include "services/hv_local_store.h"

#include <algorithm>

#include <sqlite3.h>

#include "platform/program_location.h"

namespace {

// Long enough for another instance's commit (a flush or two), short enough that a page stuck
// behind a hung instance gets an answer.
constexpr int kBusyTimeoutMs = 5000;

// The write-ahead log takes one flush per commit where the rollback journal takes four, and keeps
// every acknowledged commit as well.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS kv (k BLOB PRIMARY KEY NOT NULL, v BLOB NOT NULL) WITHOUT ROWID;";

// A zero-length blob must not be bound from a null pointer: SQLite would store NULL.
const char* BlobData(std::string_view bytes)
{
    return bytes.data() ? bytes.data() : "";
}

// Longer blobs cannot be bound (an int length); SQLite's own limit is lower still.
constexpr size_t kMaxBytes = 0x7fffffff;

// Resets the statement for its next use, whatever happened to it.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

} // namespace

std::string HvLocalStore::PathNextTo(const ProgramLocation& program)
{
    return program.folder + kFileName;
}

HvLocalStore::HvLocalStore(std::string path) : m_path(std::move(path)) {}

HvLocalStore::~HvLocalStore()
{
    {
        const std::lock_guard lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    if (m_writer.joinable())
        m_writer.join();
    Close();
}

bool HvLocalStore::EnsureOpen()
{
    if (m_db)
        return true;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // A damaged or foreign file fails here (SQLITE_NOTADB) and is left as it is.
    if (sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, "SELECT v FROM kv WHERE k = ?1", -1, &m_get, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(m_db, "INSERT INTO kv (k, v) VALUES (?1, ?2) ON CONFLICT (k) DO UPDATE SET v = excluded.v",
                           -1, &m_set, nullptr) != SQLITE_OK) {
        Close();
        return false;
    }
    return true;
}

void HvLocalStore::Close()
{
    sqlite3_finalize(m_get);
    sqlite3_finalize(m_set);
    sqlite3_close_v2(m_db);
    m_get = m_set = nullptr;
    m_db = nullptr;
}

std::string HvLocalStore::Get(std::string_view key)
{
    if (key.empty() || key.size() > kMaxBytes)
        return {};
    const std::lock_guard lock(m_mutex);
    const auto queued = std::find_if(m_queue.rbegin(), m_queue.rend(), [key](const auto& e) { return e.first == key; });
    if (queued != m_queue.rend())
        return queued->second;
    if (!EnsureOpen())
        return {};
    std::string value;
    int status;
    {
        const StatementReset reset{m_get};
        sqlite3_bind_blob(m_get, 1, BlobData(key), static_cast<int>(key.size()), SQLITE_STATIC);
        status = sqlite3_step(m_get);
        if (status == SQLITE_ROW) {
            const void* bytes = sqlite3_column_blob(m_get, 0);
            const int size = sqlite3_column_bytes(m_get, 0);
            if (bytes && size > 0)
                value.assign(static_cast<const char*>(bytes), static_cast<size_t>(size));
        }
    }
    // A failure other than a lock that outlasted the timeout may mean the file went away or broke:
    // open it afresh on the next call.
    if (status != SQLITE_ROW && status != SQLITE_DONE && status != SQLITE_BUSY)
        Close();
    return value;
}

bool HvLocalStore::Set(std::string_view key, std::string_view value)
{
    const std::lock_guard lock(m_mutex);
    // This value comes after the queued ones of its key: they need not be written at all.
    std::erase_if(m_queue, [key](const auto& e) { return e.first == key; });
    return Write(key, value);
}

void HvLocalStore::SetLater(std::string key, std::string value)
{
    if (key.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_queue.emplace_back(std::move(key), std::move(value));
        if (!m_writer.joinable())
            m_writer = std::thread([this] { WriteQueued(); });
    }
    m_changed.notify_all();
}

void HvLocalStore::WaitForQueued()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty(); });
}

void HvLocalStore::WriteQueued()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
        if (m_queue.empty())
            return;
        // Written under the lock, so that no Get or Set sees the value neither queued nor stored.
        const auto [key, value] = std::move(m_queue.front());
        m_queue.pop_front();
        Write(key, value);
        m_changed.notify_all();
    }
}

bool HvLocalStore::Write(std::string_view key, std::string_view value)
{
    if (key.empty() || !EnsureOpen())
        return false;
    int status;
    {
        const StatementReset reset{m_set};
        // A value beyond SQLite's length limit is refused here, before anything is written.
        if (key.size() > kMaxBytes || value.size() > kMaxBytes ||
            sqlite3_bind_blob(m_set, 1, BlobData(key), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK ||
            sqlite3_bind_blob(m_set, 2, BlobData(value), static_cast<int>(value.size()), SQLITE_STATIC) != SQLITE_OK)
            return false;
        status = sqlite3_step(m_set);
    }
    if (status != SQLITE_DONE && status != SQLITE_BUSY)
        Close();
    return status == SQLITE_DONE;
}
