/*
 * Drives the static SettingsStore through its public calls, first on the in-memory store and then
 * on SQLite files that are missing, damaged, locked, read-only or cut off by a kill. The store and
 * the log sink are shared by the whole process, so the fixture resets the store around each test
 * and ErrorCapture puts the old sink back when it goes out of scope. The helpers look at the files
 * from outside: raw bytes, a separate SQLite connection, and the list of copies moved aside. Tests
 * that fork or compare a store file's bytes close the store first, so that no open connection is
 * involved.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/SettingsStore.h"

namespace fs = std::filesystem;
using tt::SettingsStore;

namespace {

// Collects error lines for the lifetime of the object.
struct ErrorCapture {
    std::vector<std::string> errors;
    // The sink that was in place before. Captures that overlap must end in reverse order, or a
    // finished one is put back as the sink.
    tt::Log::Sink old;
    ErrorCapture() {
        // The lambda holds this, so the object must stay where it was built. It passes nothing on
        // to the old sink, and lines below Error are dropped.
        old = tt::Log::setSink([this](tt::LogLevel l, std::string_view line) {
            if (l == tt::LogLevel::Error) errors.emplace_back(line);
        });
    }
    // The destructor body runs before the members go, so the sink is never left pointing at a dead
    // vector.
    ~ErrorCapture() { tt::Log::setSink(old); }
};

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on a file with a connection of the test's own.
std::vector<std::string> Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        // The result code is not looked at: failing SQL shows up only as missing rows. Only the
        // first column of each row is kept.
        sqlite3_exec(
            db, sql.c_str(),
            [](void* out, int, char** cols, char**) {
                static_cast<std::vector<std::string>*>(out)->push_back(cols[0] ? cols[0] : "NULL");
                // Anything but 0 would make SQLite stop the query after this row.
                return 0;
            },
            &rows, nullptr);
    }
    // Outside the if because sqlite3_open can hand back a handle even when it fails. Closing a
    // null handle does nothing.
    sqlite3_close(db);
    return rows;
}

// Files next to `file` that hold a moved-aside store ("<file>.corrupt-<digits>[-n]").
std::vector<fs::path> AsideCopies(const fs::path& file) {
    std::vector<fs::path> out;
    std::string prefix = file.filename().string() + ".corrupt-";
    for (auto& e : fs::directory_iterator(file.parent_path())) {
        std::string name = e.path().filename().string();
        // rfind with position 0 can only match at the start, so this is a "starts with" test that
        // skips the store itself.
        if (name.rfind(prefix, 0) != 0) continue;
        std::string rest = name.substr(prefix.size());
        // The WAL and shared-memory files belong to a copy already counted; without this skip one
        // moved store could count as up to three.
        if (rest.ends_with("-wal") || rest.ends_with("-shm")) continue;
        EXPECT_NE(rest.find_first_of("0123456789"), std::string::npos) << name;
        out.push_back(e.path());
    }
    return out;
}

// Gives each test a closed, empty store and a folder of its own under /tmp.
class SettingsStoreTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // Close comes before DeleteAll, so that what gets emptied is the in-memory store and not a
        // file some earlier test left open.
        SettingsStore::Close();
        SettingsStore::DeleteAll();
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/tt-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        SettingsStore::Close();
        std::error_code ec;
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        fs::remove_all(dir, ec);
    }
};

}  // namespace

// Nothing is opened here, so the in-memory store answers. The same goes for the next three tests.
TEST_F(SettingsStoreTest, MissingKeysReadAsDefaults) {
    EXPECT_EQ(SettingsStore::GetInt("none"), 0);
    EXPECT_EQ(SettingsStore::GetInt("none", 7), 7);
    EXPECT_EQ(SettingsStore::GetFloat("none"), 0.0f);
    EXPECT_EQ(SettingsStore::GetFloat("none", 2.5f), 2.5f);
    EXPECT_EQ(SettingsStore::GetString("none"), "");
    EXPECT_EQ(SettingsStore::GetString("none", "dflt"), "dflt");
    EXPECT_FALSE(SettingsStore::HasKey("none"));
    SettingsStore::DeleteKey("none");  // deleting a missing key is harmless
    EXPECT_TRUE(SettingsStore::Keys().empty());
}

TEST_F(SettingsStoreTest, EachKeyHasTheTypeOfItsLastSet) {
    SettingsStore::SetInt("i", 5);
    SettingsStore::SetFloat("f", 1.5f);
    SettingsStore::SetString("s", "text");
    // Another type's getter gives that getter's default.
    EXPECT_EQ(SettingsStore::GetInt("i"), 5);
    // No conversion takes place: the stored 5 is not read as 5.0, the caller's 9.0 comes back.
    EXPECT_EQ(SettingsStore::GetFloat("i", 9.0f), 9.0f);
    EXPECT_EQ(SettingsStore::GetString("i", "d"), "d");
    EXPECT_EQ(SettingsStore::GetFloat("f"), 1.5f);
    EXPECT_EQ(SettingsStore::GetInt("f"), 0);
    EXPECT_EQ(SettingsStore::GetString("f"), "");
    EXPECT_EQ(SettingsStore::GetString("s"), "text");
    EXPECT_EQ(SettingsStore::GetInt("s", -1), -1);
    EXPECT_EQ(SettingsStore::GetFloat("s"), 0.0f);

    // A set replaces the type along with the value: the integer 5 is gone, and "i" still appears
    // once among the keys.
    SettingsStore::SetString("i", "now text");
    EXPECT_EQ(SettingsStore::GetInt("i"), 0);
    EXPECT_EQ(SettingsStore::GetString("i"), "now text");
    // The keys were set in the order i, f, s and are expected back sorted.
    EXPECT_EQ(SettingsStore::Keys(), (std::vector<std::string>{"f", "i", "s"}));
}

TEST_F(SettingsStoreTest, KeysAreCaseSensitive) {
    SettingsStore::SetInt("Privacy", 1);
    EXPECT_EQ(SettingsStore::GetInt("privacy"), 0);
    EXPECT_FALSE(SettingsStore::HasKey("PRIVACY"));
    SettingsStore::SetInt("privacy", 2);
    EXPECT_EQ(SettingsStore::GetInt("Privacy"), 1);
    SettingsStore::DeleteKey("privacy");
    EXPECT_TRUE(SettingsStore::HasKey("Privacy"));
}

TEST_F(SettingsStoreTest, ValuesRoundTripExactly) {
    // The explicit length keeps the zero byte and the b after it; without it the string would end
    // at "a".
    const std::string nul("a\0b", 3);
    const std::string longText(100000, 'z');
    for (int v : {INT_MIN, -1, 0, INT_MAX}) {
        SettingsStore::SetInt("int", v);
        // The default of 42 is none of the values tried, so a lost value cannot pass for a stored
        // one.
        EXPECT_EQ(SettingsStore::GetInt("int", 42), v);
    }
    for (float v : {0.1f, -3.25e-30f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity()}) {
        SettingsStore::SetFloat("float", v);
        EXPECT_EQ(SettingsStore::GetFloat("float", 42.0f), v);
    }
    SettingsStore::SetFloat("float", std::nanf(""));
    // NaN is not equal to itself, so EXPECT_EQ could not check it. A missing key would give 0 and
    // fail here too.
    EXPECT_TRUE(std::isnan(SettingsStore::GetFloat("float")));
    // The quote in the last value would end an SQL literal early if values were pasted into the
    // statement text.
    for (const std::string& v : {std::string(), nul, std::string("Ünïcødé ♪ 🎵"), longText, std::string("'; DROP")}) {
        SettingsStore::SetString("string", v);
        EXPECT_EQ(SettingsStore::GetString("string", "dflt"), v);
    }
    SettingsStore::SetInt("", 3);  // an empty key is a key like any other
    EXPECT_EQ(SettingsStore::GetInt(""), 3);
    SettingsStore::SetInt(nul, 4);
    // If keys were cut at the zero byte, "a" would read 4 here.
    EXPECT_EQ(SettingsStore::GetInt("a"), 0);
    EXPECT_EQ(SettingsStore::GetInt(nul), 4);
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    fs::path file = dir / "settings.db";
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("a", 1);
    SettingsStore::SetString("b", "x");
    SettingsStore::DeleteAll();
    EXPECT_TRUE(SettingsStore::Keys().empty());
    EXPECT_FALSE(SettingsStore::HasKey("a"));
    SettingsStore::SetInt("c", 3);
    SettingsStore::Close();
    ASSERT_TRUE(SettingsStore::Open(file));
    // Only "c" after reopening shows that DeleteAll reached the file and did not merely hide the
    // old keys.
    EXPECT_EQ(SettingsStore::Keys(), std::vector<std::string>{"c"});
}

TEST_F(SettingsStoreTest, PersistsAcrossCloseAndOpen) {
    fs::path file = dir / "new" / "folder" / "settings.db";  // missing folders are made
    ErrorCapture log;
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_TRUE(SettingsStore::IsOpen());
    EXPECT_EQ(SettingsStore::Path(), file.string());
    SettingsStore::SetInt("Privacy", 1);
    SettingsStore::SetFloat("Volume", 0.75f);
    SettingsStore::SetString("Mode", "Piano");
    SettingsStore::SetInt("gone", 1);
    SettingsStore::DeleteKey("gone");
    SettingsStore::Save();
    SettingsStore::Close();

    // Closed: an empty in-memory store serves, the file is untouched.
    EXPECT_FALSE(SettingsStore::IsOpen());
    EXPECT_EQ(SettingsStore::Path(), "");
    EXPECT_EQ(SettingsStore::GetInt("Privacy"), 0);
    // Set while no file is open, so it must not turn up in the file once that is opened again.
    SettingsStore::SetInt("memory only", 1);

    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("Privacy"), 1);
    EXPECT_EQ(SettingsStore::GetFloat("Volume"), 0.75f);
    EXPECT_EQ(SettingsStore::GetString("Mode"), "Piano");
    EXPECT_FALSE(SettingsStore::HasKey("gone"));
    EXPECT_FALSE(SettingsStore::HasKey("memory only"));
    // WAL mode is recorded in the database file itself, so a second connection reports it as well.
    EXPECT_EQ(Sql(file, "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(SettingsStoreTest, EmptyFileIsANewStoreNotAFault) {
    fs::path file = dir / "settings.db";
    // SQLite takes a file of zero bytes for an empty database, so there is nothing to move aside.
    WriteFile(file, "");
    ErrorCapture log;
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("a", 1);
    EXPECT_EQ(SettingsStore::GetInt("a"), 1);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_TRUE(AsideCopies(file).empty());
}

// Each case spoils the path in its own way, then expects the same outcome: one error line, one
// untouched copy aside, an empty store on the old path, and a second Open without complaint.
TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndAFreshStoreWorks) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"random bytes",
         [](const fs::path& f) {
             // The fixed seed gives the same bytes on every run.
             std::mt19937 rng(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = static_cast<char>(rng());
             WriteFile(f, bytes);
         }},
        {"short text", [](const fs::path& f) { WriteFile(f, "not a database"); }},
        {"damaged pages",
         [](const fs::path& f) {
             SettingsStore::Open(f);
             // 200 values of 100 characters are at least 20,000 bytes, well over the 8192 checked
             // below, so there are pages after the first to damage.
             for (int i = 0; i < 200; ++i) SettingsStore::SetString("key" + std::to_string(i), std::string(100, 'v'));
             SettingsStore::Close();
             std::string bytes = ReadFile(f);
             // A failed ASSERT leaves only this lambda; the test itself goes on with the file
             // undamaged.
             ASSERT_GT(bytes.size(), 8192u);
             // The start of the file still looks like a sound database, so the fault lies past the
             // header.
             for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);  // all but page 1
             WriteFile(f, bytes);
         }},
        {"foreign database", [](const fs::path& f) { Sql(f, "CREATE TABLE other(x); INSERT INTO other VALUES(1)"); }},
        {"look-alike table", [](const fs::path& f) { Sql(f, "CREATE TABLE settings(key, kind, value)"); }},
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name doubles as a folder name, so copies from one case are not counted in the
        // next.
        fs::path sub = dir / c.name;
        fs::create_directories(sub);
        fs::path file = sub / "settings.db";
        c.damage(file);
        // Must be noted before Open, because afterwards the path names the fresh store.
        bool folder = fs::is_directory(file);
        std::string before = folder ? "" : ReadFile(file);
        {
            ErrorCapture log;
            ASSERT_TRUE(SettingsStore::Open(file));
            EXPECT_EQ(log.errors.size(), 1u);
        }
        EXPECT_TRUE(SettingsStore::IsOpen());
        EXPECT_TRUE(SettingsStore::Keys().empty());
        auto copies = AsideCopies(file);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(fs::is_directory(copies[0]), folder);
        if (!folder) {
            // EXPECT_TRUE on the comparison keeps thousands of raw bytes out of the failure
            // message.
            EXPECT_TRUE(ReadFile(copies[0]) == before) << "the copy differs from the file";  // kept as it was
        }

        SettingsStore::SetInt("fresh", 7);
        SettingsStore::Close();
        ErrorCapture log;
        // Opening a second time shows that the replacement is a sound store on disk and is not
        // itself taken for damaged.
        ASSERT_TRUE(SettingsStore::Open(file));
        EXPECT_EQ(SettingsStore::GetInt("fresh"), 7);
        EXPECT_TRUE(log.errors.empty());
        SettingsStore::Close();
    }
}

TEST_F(SettingsStoreTest, RepeatedFaultsKeepEveryCopy) {
    fs::path file = dir / "settings.db";
    // The three faults follow each other at once, so the names of the copies must differ even
    // within one moment. A clash would leave fewer than three texts below.
    for (int i = 0; i < 3; ++i) {
        WriteFile(file, "garbage " + std::to_string(i));
        ErrorCapture log;
        ASSERT_TRUE(SettingsStore::Open(file));
        SettingsStore::Close();
    }
    std::vector<std::string> kept;
    for (auto& p : AsideCopies(file)) kept.push_back(ReadFile(p));
    // A directory is listed in no particular order.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"garbage 0", "garbage 1", "garbage 2"}));
}

TEST_F(SettingsStoreTest, LockedFileIsLeftAloneAndMemoryServes) {
    fs::path file = dir / "settings.db";
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("kept", 1);
    SettingsStore::Close();

    // Another process holding the file exclusively is not a damaged file.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still lets others read. The exclusive locking mode, set
    // before the first access to the file, shuts readers out too.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT 1 FROM settings;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    {
        ErrorCapture log;
        EXPECT_FALSE(SettingsStore::Open(file));
        EXPECT_EQ(log.errors.size(), 1u);
    }
    EXPECT_FALSE(SettingsStore::IsOpen());
    SettingsStore::SetInt("memory", 2);
    EXPECT_EQ(SettingsStore::GetInt("memory"), 2);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode COMMIT keeps the file lock; closing the connection releases it,
    // and the Open below needs that.
    sqlite3_close(other);

    EXPECT_TRUE(AsideCopies(file).empty());
    ASSERT_TRUE(SettingsStore::Open(file));
    EXPECT_EQ(SettingsStore::GetInt("kept"), 1);
}

// A data folder that cannot be written (a read-only mount, a locked-down account) still holds
// the child's settings: they are read, and changes live in memory.
TEST_F(SettingsStoreTest, ReadOnlyFolderIsReadAndMemoryTakesTheWrites) {
    fs::path file = dir / "settings.db";
    ASSERT_TRUE(SettingsStore::Open(file));
    SettingsStore::SetInt("Privacy", 1);
    SettingsStore::SetString("Name", "Little One");
    SettingsStore::Close();
    std::string before = ReadFile(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // The execute bits stay, since without them the files inside could not be reached at all.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    // Permissions do not bind root: the check runs in a child that gives root up.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        tt::Log::setSink([](tt::LogLevel, std::string_view) {});
        bool opened = SettingsStore::Open(file);
        // Open reports failure, yet the values from the file must be readable.
        int ok = !opened && !SettingsStore::IsOpen() && SettingsStore::GetInt("Privacy") == 1 &&
                 SettingsStore::GetString("Name") == "Little One";
        SettingsStore::SetInt("Privacy", 2);
        ok = ok && SettingsStore::GetInt("Privacy") == 2;
        // _exit skips the rest of the test program; a plain return would let the child run
        // TearDown and the remaining tests as well.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Write access has to come back before TearDown, which could not empty the folder otherwise.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the values were not read or not writable in memory; 2: no unprivileged user";
    // The child set Privacy to 2, so unchanged bytes show that its write stayed in memory.
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_TRUE(AsideCopies(file).empty());
}

TEST_F(SettingsStoreTest, NoFileAtAllFallsBackToMemory) {
    ErrorCapture log;
    // Folders cannot be created under /proc, not even by root, so this fails for every user.
    EXPECT_FALSE(SettingsStore::Open("/proc/tt-no-such-folder/settings.db"));
    EXPECT_FALSE(SettingsStore::Open(""));
    // One error line for each failed Open.
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_FALSE(SettingsStore::IsOpen());
    SettingsStore::SetString("s", "still works");
    EXPECT_EQ(SettingsStore::GetString("s"), "still works");
}

// A child writes in a loop and reports each set after it returns; it is killed at random
// moments, and every reported write must be in the reopened store.
TEST_F(SettingsStoreTest, EveryReturnedWriteSurvivesAKill) {
    const std::string file = (dir / "settings.db").string();
    // The seed fixes the waits drawn below, but where a kill lands still depends on the machine's
    // timing.
    std::mt19937 rng(20240611);
    std::vector<int> reported;  // every index any child reported, in order
    int reportsInRun = 0, runsWithReports = 0;
    // The text follows from the index, so it can be worked out again when checking: 43 gives three
    // x's and then "43".
    auto text = [](int i) { return std::string(static_cast<size_t>(i % 40), 'x') + std::to_string(i); };

    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // No connection may cross the fork.
        SettingsStore::Close();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        // Continues after the last report. If 57 was reported and 58 was stored but not reported,
        // the next child starts at 58 and writes the same values over it.
        const int start = reported.empty() ? 0 : reported.back() + 1;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SettingsStore::Open(file);
            for (int i = start;; ++i) {
                SettingsStore::SetInt("i" + std::to_string(i), i);
                SettingsStore::SetString("s" + std::to_string(i), text(i));
                SettingsStore::SetFloat("f" + std::to_string(i), static_cast<float>(i) / 8);
                // Set last in each round, so a counter of i means the three values of i were set
                // before it.
                SettingsStore::SetInt("counter", i);
                int32_t rec = i;  // one pipe write below PIPE_BUF: whole or absent
                if (write(fds[1], &rec, sizeof rec) != sizeof rec) _exit(2);
            }
        }
        // The parent must drop its writing end, or the draining loop below would never see the end
        // of the pipe and would hang.
        close(fds[1]);
        // Kill at a random point, but only once the child is writing: a busy machine may take
        // longer to fork and open than any fixed delay.
        int32_t rec;
        reportsInRun = 0;
        int before = std::uniform_int_distribution<int>(0, 20)(rng);
        // read blocks until a report comes, and returns 0 if the child has died, which ends the
        // wait early.
        while (reportsInRun < before && read(fds[0], &rec, sizeof rec) == sizeof rec) {
            reported.push_back(rec);
            ++reportsInRun;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting until the child is gone also means its file locks are released before the store
        // is opened here.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The child's loop has no normal end; an exit code of 2 means that its write to the pipe
        // failed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own: " << status;
        // Reports still in the pipe outlive the child. Their writes had returned, so they count as
        // well.
        while (read(fds[0], &rec, sizeof rec) == sizeof rec) {
            reported.push_back(rec);
            ++reportsInRun;
        }
        close(fds[0]);
        runsWithReports += reportsInRun > 0;

        {
            ErrorCapture log;
            ASSERT_TRUE(SettingsStore::Open(file));
            EXPECT_TRUE(log.errors.empty()) << log.errors[0];
        }
        // Covers the reports of all runs so far, so a later recovery that lost older values would
        // be noticed.
        for (int i : reported) {
            ASSERT_EQ(SettingsStore::GetInt("i" + std::to_string(i), -1), i);
            ASSERT_EQ(SettingsStore::GetString("s" + std::to_string(i)), text(i));
            ASSERT_EQ(SettingsStore::GetFloat("f" + std::to_string(i), -1), static_cast<float>(i) / 8);
        }
        // The write after the last report may have committed before the kill.
        int last = reported.empty() ? -1 : reported.back();
        int counter = SettingsStore::GetInt("counter", -1);
        // With 57 as the last report, 57 and 58 are both right: the kill may fall between setting
        // the counter and reporting it. Before any report, that means -1 or 0.
        EXPECT_TRUE(counter == last || counter == last + 1) << counter << " after report " << last;
        SettingsStore::Close();
        // SQLite answers with the single row "ok" when it finds no fault.
        EXPECT_EQ(Sql(file, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        ASSERT_TRUE(AsideCopies(file).empty());
    }
    // Guards against passing without proof: had the children been killed before reporting
    // anything, the checks above would have had nothing to compare.
    EXPECT_GE(runsWithReports, 10);
}
