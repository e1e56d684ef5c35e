/*
 * Exercises the key-value store that keeps values in one SQLite file. Single-process tests cover
 * round trips of awkward values, empty and absent keys, replacement, what is left on disk after
 * closing, and stores that cannot open the file or find it damaged. A file system layer registered
 * as SQLite's default counts flushes, showing that a Set is on disk when it returns. Forked
 * children write and are killed or run side by side; the parent then reopens the file to check
 * what was kept. The queue test shows SetLater answering reads at once and writing in the
 * background until WaitForQueued or the store's end.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <fstream>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/program_location.h"
#include "services/hv_local_store.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace {

using namespace std::string_literals;

struct RoundTripCase {
    const char* name;
    std::string value;
};

class LocalStoreRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(LocalStoreRoundTrip, ValueSurvivesReopeningTheFile)
{
    ScratchFolder folder;
    {
        HvLocalStore store(folder.File("vks.dat"));
        ASSERT_TRUE(store.Set("key", GetParam().value));
        EXPECT_EQ(store.Get("key"), GetParam().value);
    }
    // Opened only after the first store's block has ended, so the value must come from the file.
    HvLocalStore reopened(folder.File("vks.dat"));
    EXPECT_EQ(reopened.Get("key"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, LocalStoreRoundTrip,
                         testing::Values(RoundTripCase{"Empty", ""}, RoundTripCase{"Ascii", "v"},
                                         RoundTripCase{"Chinese", "中文值"}, RoundTripCase{"InnerNul", "a\0b\0"s},
                                         RoundTripCase{"OneMiB", std::string(1 << 20, 'x')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalStore, AbsentKeyAndEmptyKey)
{
    ScratchFolder folder;
    HvLocalStore store(folder.File("vks.dat"));
    // An absent key reads as empty text, the same as an empty value.
    EXPECT_EQ(store.Get("never-set"), "");
    // The empty key is refused, and reading it gives empty text.
    EXPECT_FALSE(store.Set("", "v"));
    EXPECT_EQ(store.Get(""), "");
}

TEST(LocalStore, SecondSetReplacesTheFirst)
{
    ScratchFolder folder;
    HvLocalStore store(folder.File("vks.dat"));
    ASSERT_TRUE(store.Set("k", "first"));
    ASSERT_TRUE(store.Set("k", "second"));
    EXPECT_EQ(store.Get("k"), "second");
}

TEST(LocalStore, LeavesOnlyTheDataFileOnceClosed)
{
    ScratchFolder folder;
    {
        HvLocalStore store(folder.File("vks.dat"));
        ASSERT_TRUE(store.Set("k", "v"));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // Only the data file remains once the store is closed, and a new store still reads the value
    // from it.
    EXPECT_EQ(names, std::vector<std::string>{"vks.dat"});
    EXPECT_EQ(HvLocalStore(folder.File("vks.dat")).Get("k"), "v");
}

// Counts the flushes SQLite asks of the files it opens: a file system layer over the default one
// whose files count their syncs, a directory sync on deleting a file counting as one too.
class FlushCounter {
public:
    // Copies the default file system's table under a new name, points open and delete at the
    // counting versions and registers it as the new default, so a store that opens without naming
    // a file system goes through it.
    FlushCounter()
    {
        // The callbacks are plain function pointers with no place for state, so they reach the
        // counter through this static; only one counter may live at a time.
        s_counter = this;
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "hv-flush-counter";
        // SQLite gives each open file szOsFile bytes: the wrapper's File comes first, and the
        // default system's own file follows it, which is where Real points.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_base->szOsFile;
        m_vfs.xOpen = &Open;
        // A delete that also syncs the directory counts as one flush.
        m_vfs.xDelete = [](sqlite3_vfs*, const char* name, int syncDir) {
            s_counter->flushes += syncDir ? 1 : 0;
            return s_counter->m_base->xDelete(s_counter->m_base, name, syncDir);
        };
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FlushCounter()
    {
        // Unregistered before the counter goes, so no later open reaches this table.
        sqlite3_vfs_unregister(&m_vfs);
        s_counter = nullptr;
    }

    int flushes = 0;

private:
    // Kept first in the block SQLite hands over, so the sqlite3_file pointer can be cast to File.
    struct File {
        sqlite3_file file;
        sqlite3_io_methods methods;
        sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static File* Of(sqlite3_file* file) { return reinterpret_cast<File*>(file); }
    static const sqlite3_io_methods& RealMethods(sqlite3_file* file) { return *Of(file)->Real()->pMethods; }

    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        File* wrapped = Of(file);
        sqlite3_file* real = wrapped->Real();
        const int status = s_counter->m_base->xOpen(s_counter->m_base, name, real, flags, outFlags);
        // When the default open left no methods, the wrapper has none either, so SQLite will not
        // call xClose on a file that was never opened.
        if (!real->pMethods) {
            file->pMethods = nullptr;
            return status;
        }
        // Every method goes to the real file; the sync is counted on its way.
        wrapped->methods = *real->pMethods;
        wrapped->methods.xClose = [](sqlite3_file* f) {
            const int closed = RealMethods(f).xClose(Of(f)->Real());
            // Cleared after closing so the file no longer counts as open.
            f->pMethods = nullptr;
            return closed;
        };
        wrapped->methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
            return RealMethods(f).xRead(Of(f)->Real(), p, n, at);
        };
        wrapped->methods.xWrite = [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            return RealMethods(f).xWrite(Of(f)->Real(), p, n, at);
        };
        wrapped->methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
            return RealMethods(f).xTruncate(Of(f)->Real(), size);
        };
        wrapped->methods.xSync = [](sqlite3_file* f, int syncFlags) {
            ++s_counter->flushes;
            return RealMethods(f).xSync(Of(f)->Real(), syncFlags);
        };
        wrapped->methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return RealMethods(f).xFileSize(Of(f)->Real(), size);
        };
        wrapped->methods.xLock = [](sqlite3_file* f, int level) { return RealMethods(f).xLock(Of(f)->Real(), level); };
        wrapped->methods.xUnlock = [](sqlite3_file* f, int level) {
            return RealMethods(f).xUnlock(Of(f)->Real(), level);
        };
        wrapped->methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return RealMethods(f).xCheckReservedLock(Of(f)->Real(), out);
        };
        wrapped->methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return RealMethods(f).xFileControl(Of(f)->Real(), op, arg);
        };
        wrapped->methods.xSectorSize = [](sqlite3_file* f) { return RealMethods(f).xSectorSize(Of(f)->Real()); };
        wrapped->methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return RealMethods(f).xDeviceCharacteristics(Of(f)->Real());
        };
        wrapped->methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return RealMethods(f).xShmMap(Of(f)->Real(), region, size, extend, out);
        };
        wrapped->methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return RealMethods(f).xShmLock(Of(f)->Real(), offset, n, flags);
        };
        wrapped->methods.xShmBarrier = [](sqlite3_file* f) { RealMethods(f).xShmBarrier(Of(f)->Real()); };
        wrapped->methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return RealMethods(f).xShmUnmap(Of(f)->Real(), deleteFlag);
        };
        wrapped->methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return RealMethods(f).xFetch(Of(f)->Real(), at, n, out);
        };
        wrapped->methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
            return RealMethods(f).xUnfetch(Of(f)->Real(), at, p);
        };
        file->pMethods = &wrapped->methods;
        return status;
    }

    static inline FlushCounter* s_counter = nullptr;
    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs m_vfs{};
};

// A value is on disk when Set returns, at the cost of one flush, for a new key and a changed value
// alike.
TEST(LocalStore, ASetCostsOneFlush)
{
    ScratchFolder folder;
    FlushCounter counter;
    HvLocalStore store(folder.File("vks.dat"));
    // This first Set opens and prepares the file; its flushes are not counted.
    ASSERT_TRUE(store.Set("first", "opens and sets up the file"));
    for (const auto& [key, value] : {std::pair{"k", "new"}, std::pair{"k", "changed"}, std::pair{"other", "new"}}) {
        const int before = counter.flushes;
        ASSERT_TRUE(store.Set(key, value));
        // Exactly one flush each for a new key, a changed value of that key, and another new key.
        EXPECT_EQ(counter.flushes - before, 1) << key << "=" << value;
    }
}

TEST(LocalStore, UnopenableStoreFailsQuietlyAndIsTriedAgain)
{
    ScratchFolder folder;
    // The folder does not exist yet, so the file cannot be created.
    HvLocalStore store(folder.File("later/vks.dat"));
    EXPECT_FALSE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "");

    std::filesystem::create_directory(folder.Path() / "later");
    // The failed open is not final: once the folder exists, the next Set opens the file.
    EXPECT_TRUE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "v");
}

TEST(LocalStore, DamagedFileIsNeitherUsedNorOverwritten)
{
    ScratchFolder folder;
    const std::string garbage(4096, '\x5a');
    // 4096 copies of one byte, which is not a database file.
    ASSERT_TRUE(WriteFile(folder / "vks.dat", garbage));

    HvLocalStore store(folder.File("vks.dat"));
    // The store refuses both writing and reading rather than replacing the file.
    EXPECT_FALSE(store.Set("k", "v"));
    EXPECT_EQ(store.Get("k"), "");

    // The file's bytes are left unchanged.
    EXPECT_EQ(ReadFile(folder / "vks.dat"), garbage);
}

TEST(LocalStore, ProgramsStoreLiesNextToTheProgram)
{
    // The folder text is used with the name appended directly, so it carries its trailing slash,
    // as "/opt/hv/" gives "/opt/hv/vks.dat".
    EXPECT_EQ(HvLocalStore::PathNextTo(ProgramLocation::Current()), ProgramLocation::Current().folder + "vks.dat");
    EXPECT_EQ(HvLocalStore::PathNextTo(ProgramLocation{"/opt/hv/HvClinetV3.0", "/opt/hv/"}), "/opt/hv/vks.dat");
}

// Runs `work` in a child process and returns its exit status (or the signal that ended it).
template <typename Work>
pid_t RunInChild(Work work)
{
    // In the parent, fork returns the child's pid, and RunInChild returns that pid; WaitFor gives
    // the status.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // After the work, _exit ends the child without running the exit handlers and static
        // destructors it shares with the parent's test run.
        work();
        ::_exit(0);
    }
    return pid;
}

int WaitFor(pid_t pid)
{
    // Blocks until the child ends; the raw status is read with WIFSIGNALED, and 0 means a normal
    // exit with code 0.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST(LocalStore, ValueIsDurableWhenTheProcessIsKilledRightAfterSet)
{
    ScratchFolder folder;
    const std::string path = folder.File("vks.dat");
    // A failed Set exits with code 1, which the WIFSIGNALED check tells apart from the kill;
    // SIGKILL ends the child with no destructor of the store, so only what Set already put on disk
    // can survive.
    const pid_t child = RunInChild([&] {
        HvLocalStore store(path);
        if (!store.Set("k", "kept"))
            ::_exit(1);
        ::raise(SIGKILL);
    });
    const int status = WaitFor(child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // A fresh store in the parent reads the file the killed child left.
    EXPECT_EQ(HvLocalStore(path).Get("k"), "kept");
}

// What SQLite's own check says of the file: "ok" when it is sound.
std::string IntegrityCheck(const std::string& path)
{
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    // Opened read-only so the check leaves the file as it is.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        sqlite3_finalize(check);
    }
    // Outside the if, since a failed open may still give a handle that must be closed; closing a
    // null handle does nothing.
    sqlite3_close(db);
    return result;
}

// A writer that is killed while it sets value after value has lost none that Set acknowledged, and
// the file passes SQLite's integrity check.
TEST(LocalStore, NoAcknowledgedValueIsLostWhenTheProcessIsKilledWhileWriting)
{
    ScratchFolder folder;
    const std::string path = folder.File("vks.dat");
    // The child sends each acknowledged index through the pipe, so the parent learns the last
    // value Set confirmed.
    int acks[2];
    ASSERT_EQ(::pipe(acks), 0);
    const pid_t child = RunInChild([&] {
        ::close(acks[0]);
        HvLocalStore store(path);
        // Fifty keys in rotation, each value the index followed by 300 'v's, so std::stoul later
        // reads the index back from the leading digits.
        for (std::uint32_t i = 0;; ++i) {
            if (!store.Set("k" + std::to_string(i % 50), std::to_string(i) + std::string(300, 'v')))
                ::_exit(1);
            // The index is sent only after Set has returned true.
            if (::write(acks[1], &i, sizeof i) != sizeof i)
                ::_exit(1);
        }
    });
    ::close(acks[1]);
    std::uint32_t last = 0;
    // A writer that failed ends the pipe early; the check below then finds it did not die by the kill.
    for (int read = 0; read < 200 && ::read(acks[0], &last, sizeof last) == sizeof last;)
        ++read;
    ::kill(child, SIGKILL);
    // After the kill the child's end of the pipe is closed, and the parent closed its own copy
    // earlier, so reading to end of file leaves the last acknowledged index in last.
    while (::read(acks[0], &last, sizeof last) == sizeof last) {
    }
    ::close(acks[0]);
    ASSERT_TRUE(WIFSIGNALED(WaitFor(child)));

    // The file must pass the check even if the kill came in the middle of a write.
    EXPECT_EQ(IntegrityCheck(path), "ok");
    HvLocalStore store(path);
    // Checks the last 50 indices, one for each key: with last 120, i runs from 71 to 120, and key
    // k21 must hold 71 or a later value such as 121.
    for (std::uint32_t i = last > 49 ? last - 49 : 0; i <= last; ++i) {
        const std::string value = store.Get("k" + std::to_string(i % 50));
        // The acknowledged value or a later one that was written before the kill.
        EXPECT_GE(std::stoul(value), i) << i;
    }
}

TEST(LocalStore, TwoProcessesWritingAtOnceLoseNothing)
{
    ScratchFolder folder;
    const std::string path = folder.File("vks.dat");
    constexpr int kWrites = 40;
    // Returns a child body; prefix is copied since writer's argument ends with the call, while
    // path is used by reference, which the forked copy still holds.
    auto writer = [&](const std::string& prefix) {
        return [&, prefix] {
            HvLocalStore store(path);
            for (int i = 0; i < kWrites; ++i)
                if (!store.Set(prefix + std::to_string(i), std::to_string(i)))
                    ::_exit(1);
        };
    };
    const pid_t first = RunInChild(writer("a"));
    const pid_t second = RunInChild(writer("b"));
    // A zero status means every Set in that child succeeded while the other process wrote the same
    // file.
    ASSERT_EQ(WaitFor(first), 0);
    ASSERT_EQ(WaitFor(second), 0);

    HvLocalStore store(path);
    // Each child's forty keys must all be present with their values.
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(store.Get("a" + std::to_string(i)), std::to_string(i));
        EXPECT_EQ(store.Get("b" + std::to_string(i)), std::to_string(i));
    }
}

} // namespace

namespace {

// Values queued for the writer thread: what the store answers holds the order of the calls, and what
// is queued is written before the store goes.
TEST(LocalStoreQueue, AnswersInTheOrderOfTheCallsAndWritesEverythingQueued)
{
    ScratchFolder folder;
    {
        HvLocalStore store(folder.File("vks.dat"));
        ASSERT_TRUE(store.Set("replaced", "stored"));
        // SetLater after a Set queues a replacement that reads back at once.
        store.SetLater("replaced", "queued");
        store.SetLater("twice", "first");
        store.SetLater("twice", "second");
        store.SetLater("set after", "queued");
        // A Set after a queued value for the same key wins, in reads now and in the file later.
        ASSERT_TRUE(store.Set("set after", "set"));
        EXPECT_EQ(store.Get("replaced"), "queued");
        EXPECT_EQ(store.Get("twice"), "second");
        EXPECT_EQ(store.Get("set after"), "set");
        // Index i goes to key many(i%7), so the last value of many1 is 99 and that of many0 is 98.
        for (int i = 0; i < 100; ++i)
            store.SetLater("many" + std::to_string(i % 7), std::to_string(i));
        // Waits until the writer thread has written everything queued so far, so a second store on
        // the same file sees it.
        store.WaitForQueued();
        HvLocalStore other(folder.File("vks.dat"));
        EXPECT_EQ(other.Get("replaced"), "queued");
        EXPECT_EQ(other.Get("twice"), "second");
        EXPECT_EQ(other.Get("set after"), "set");
        EXPECT_EQ(other.Get("many1"), "99");
        // Queued just before the store ends; the reopened file must hold all 50, so ending the
        // store writes what is still queued.
        for (int i = 0; i < 50; ++i)
            store.SetLater("last" + std::to_string(i), std::string(1000, 'x'));
    }
    HvLocalStore reopened(folder.File("vks.dat"));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(reopened.Get("last" + std::to_string(i)), std::string(1000, 'x')) << i;
    EXPECT_EQ(reopened.Get("many0"), "98");
}

} // namespace
