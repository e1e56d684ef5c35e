// Sets and gets per second of HvLocalStore beside the same statements on a bare SQLite connection
// with the same durability settings, both on files next to this program (where vks.dat lives), and
// sets beside the floor of any durable write: a record of the same size appended to a file and
// flushed (fdatasync), once per write.
// Run: build/bench/bench_local_store  (the "ratio" lines are ours / the reference's operations per second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <sqlite3.h>

#include "common/hv_md5.h"
#include "platform/program_location.h"
#include "ratio_reporter.h"
#include "services/hv_local_store.h"

namespace {

constexpr int kKeys = 64;
const std::string kValue(200, 'v'); // a typical small page value

// A value that differs from the one stored before, so that every set writes a page and commits
// for real (setting the same bytes again lets SQLite skip the write).
const std::string& NextValue(std::string& value, size_t i)
{
    value.replace(0, 20, std::to_string(i).append(20, ' ').substr(0, 20));
    return value;
}

// Store keys as the bridge makes them: 32 hexadecimal digits.
const std::vector<std::string>& Keys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i)
            out.push_back(HvMd5::Of("https//bench.example/k" + std::to_string(i)));
        return out;
    }();
    return keys;
}

// A fresh, empty file path in a folder next to the program.
std::string FreshPath(const std::string& name)
{
    const std::filesystem::path folder = ProgramLocation::Current().folder + "bench-local-store";
    std::filesystem::create_directories(folder);
    std::filesystem::remove(folder / name);
    return (folder / name).string();
}

// The reference: one connection, the same schema, pragmas and statements, nothing else.
class BareSqlite {
public:
    explicit BareSqlite(const std::string& path)
    {
        sqlite3_open(path.c_str(), &m_db);
        sqlite3_exec(m_db,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                     "CREATE TABLE kv (k BLOB PRIMARY KEY NOT NULL, v BLOB NOT NULL) WITHOUT ROWID;",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(m_db, "INSERT INTO kv (k, v) VALUES (?1, ?2) ON CONFLICT (k) DO UPDATE SET v = excluded.v",
                           -1, &m_set, nullptr);
        sqlite3_prepare_v2(m_db, "SELECT v FROM kv WHERE k = ?1", -1, &m_get, nullptr);
    }
    ~BareSqlite()
    {
        sqlite3_finalize(m_set);
        sqlite3_finalize(m_get);
        sqlite3_close(m_db);
    }
    void Set(const std::string& key, const std::string& value)
    {
        sqlite3_bind_blob(m_set, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(m_set, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        sqlite3_step(m_set);
        sqlite3_reset(m_set);
    }
    std::string Get(const std::string& key)
    {
        sqlite3_bind_blob(m_get, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        std::string value;
        if (sqlite3_step(m_get) == SQLITE_ROW)
            value.assign(static_cast<const char*>(sqlite3_column_blob(m_get, 0)),
                         static_cast<size_t>(sqlite3_column_bytes(m_get, 0)));
        sqlite3_reset(m_get);
        return value;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_get = nullptr;
};

// The physical reference: each write appends its key and value to a file and flushes it.
class AppendAndFlush {
public:
    explicit AppendAndFlush(const std::string& path) : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600))
    {
    }
    ~AppendAndFlush() { ::close(m_fd); }
    void Set(const std::string& key, const std::string& value)
    {
        m_record.assign(key).append(value);
        if (::write(m_fd, m_record.data(), m_record.size()) != static_cast<ssize_t>(m_record.size()) ||
            ::fdatasync(m_fd) != 0)
            std::abort();
    }

private:
    int m_fd;
    std::string m_record;
};

template <typename Store>
void RunSets(benchmark::State& state, Store& store)
{
    std::string value = kValue;
    size_t i = 0;
    for (auto _ : state) {
        store.Set(Keys()[i % kKeys], NextValue(value, i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

template <typename Store>
void RunGets(benchmark::State& state, Store& store)
{
    for (const std::string& key : Keys())
        store.Set(key, kValue);
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.Get(Keys()[i++ % kKeys]));
    state.SetItemsProcessed(state.iterations());
}

void BM_HvStoreSet(benchmark::State& state)
{
    HvLocalStore store(FreshPath("ours-set.dat"));
    RunSets(state, store);
}

void BM_SqliteSet(benchmark::State& state)
{
    BareSqlite store(FreshPath("bare-set.dat"));
    RunSets(state, store);
}

// The store's set beside the floor, one write of each in turn, so that both meet the disk as it is
// at the same moments (a busy disk's flush time drifts more between two benchmarks than within one).
// Its ratio, ours / the floor's writes per second, is printed by main().
double& StoreSetFlushFloorRatio()
{
    static double ratio = 0;
    return ratio;
}

void BM_StoreSetBesideFlushFloor(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    HvLocalStore store(FreshPath("ours-beside-floor.dat"));
    AppendAndFlush floor(FreshPath("append-flush.dat"));
    std::string value = kValue;
    size_t i = 0;
    Clock::duration ours{}, reference{};
    for (auto _ : state) {
        const std::string& key = Keys()[i % kKeys];
        NextValue(value, i++);
        const Clock::time_point start = Clock::now();
        store.Set(key, value);
        const Clock::time_point between = Clock::now();
        floor.Set(key, value);
        reference += Clock::now() - between;
        ours += between - start;
    }
    StoreSetFlushFloorRatio() = ours.count() > 0 ? static_cast<double>(reference.count()) / ours.count() : 0;
    state.counters["ours_per_second"] =
        benchmark::Counter(static_cast<double>(i) / std::chrono::duration<double>(ours).count());
    state.counters["floor_per_second"] =
        benchmark::Counter(static_cast<double>(i) / std::chrono::duration<double>(reference).count());
}

void BM_HvStoreGet(benchmark::State& state)
{
    HvLocalStore store(FreshPath("ours-get.dat"));
    RunGets(state, store);
}

void BM_SqliteGet(benchmark::State& state)
{
    BareSqlite store(FreshPath("bare-get.dat"));
    RunGets(state, store);
}

// Real time: a durable commit waits for the disk, which CPU time does not show.
BENCHMARK(BM_HvStoreSet)->UseRealTime();
BENCHMARK(BM_SqliteSet)->UseRealTime();
BENCHMARK(BM_StoreSetBesideFlushFloor)->UseRealTime();
BENCHMARK(BM_HvStoreGet)->UseRealTime();
BENCHMARK(BM_SqliteGet)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"StoreSet", "BM_HvStoreSet/real_time", "BM_SqliteSet/real_time"},
                            {"StoreGet", "BM_HvStoreGet/real_time", "BM_SqliteGet/real_time"}},
                           "items_per_second", "bare SQLite");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (StoreSetFlushFloorRatio() > 0)
        std::printf("ratio %-18s ours/one flush per write = %.2f\n", "StoreSetFlushFloor", StoreSetFlushFloorRatio());
    benchmark::Shutdown();
    std::filesystem::remove_all(ProgramLocation::Current().folder + "bench-local-store");
    return 0;
}
