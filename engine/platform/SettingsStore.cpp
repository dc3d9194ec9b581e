#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <mutex>

#include "engine/core/Log.h"

namespace tt {
namespace {
namespace fs = std::filesystem;

// Stamped into the database header so a foreign SQLite file at our path is not taken for a store.
constexpr int kApplicationId = 0x54547374;  // "TTst"
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

struct Store {
    std::mutex mu;
    sqlite3* db = nullptr;
    std::string path;  // "" while the in-memory store serves
    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* set = nullptr;
    sqlite3_stmt* has = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* delAll = nullptr;
    sqlite3_stmt* keys = nullptr;

    void close() {
        for (sqlite3_stmt** st : {&get, &set, &has, &del, &delAll, &keys}) {
            sqlite3_finalize(*st);
            *st = nullptr;
        }
        sqlite3_close_v2(db);  // the last connection checkpoints and removes the WAL
        db = nullptr;
        path.clear();
    }
    ~Store() { close(); }
};

Store& S() {
    static Store s;
    return s;
}

// Leaves a statement ready for its next use and drops bindings that point into callers' strings.
struct Done {
    sqlite3_stmt* st;
    ~Done() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
};

// Runs one statement to the end; the first column of the rows goes to `rows` when given.
int Run(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && rows) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            rows->push_back(text ? text : "");
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int RunInt(sqlite3* db, const char* sql, int& out) {
    std::vector<std::string> rows;
    int rc = Run(db, sql, &rows);
    out = rows.empty() ? 0 : std::atoi(rows[0].c_str());
    return rc;
}

enum class Verdict { Ok, Damaged, Unavailable };

struct Attempt {
    Verdict verdict = Verdict::Ok;
    std::string why;
    sqlite3* db = nullptr;
};

// Busy, full or out of memory says nothing about the file itself, so it must not be moved aside.
Verdict Classify(int rc, const std::string& path) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT: return Verdict::Unavailable;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: {
        std::error_code ec;
        return fs::exists(fs::symlink_status(path, ec)) ? Verdict::Damaged : Verdict::Unavailable;
    }
    default: return Verdict::Damaged;
    }
}

Attempt Fail(sqlite3* db, int rc, const std::string& path, std::string why = "") {
    if (why.empty()) why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return {Classify(rc, path), why, nullptr};
}

// SQLITE_OK when the file holds our schema, SQLITE_NOTADB when it holds something else.
int CheckOurs(sqlite3* db) {
    int appId = 0;
    std::vector<std::string> cols;
    int rc = RunInt(db, "PRAGMA application_id", appId);
    if (rc == SQLITE_OK) rc = Run(db, "SELECT name FROM pragma_table_info('settings') ORDER BY cid", &cols);
    if (rc != SQLITE_OK) return rc;
    return appId == kApplicationId && cols == std::vector<std::string>{"key", "kind", "value"} ? SQLITE_OK
                                                                                              : SQLITE_NOTADB;
}

std::string NotOurs(int rc) { return rc == SQLITE_NOTADB ? "not a settings store" : ""; }

// Creates the schema when the file is new. The check repeats inside the write transaction so a
// second process creating the same store at the same moment is not mistaken for a foreign file.
int EnsureSchema(sqlite3* db, bool stamp) {
    int tables = 0;
    int rc = RunInt(db, "SELECT count(*) FROM sqlite_schema", tables);
    if (rc != SQLITE_OK || tables > 0) return rc;
    if ((rc = Run(db, "BEGIN IMMEDIATE")) != SQLITE_OK) return rc;
    rc = RunInt(db, "SELECT count(*) FROM sqlite_schema", tables);
    if (rc == SQLITE_OK && tables == 0) {
        rc = Run(db, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                     "WITHOUT ROWID");
        if (rc == SQLITE_OK && stamp)
            rc = Run(db, ("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
    }
    if (rc == SQLITE_OK) rc = Run(db, "COMMIT");
    if (rc != SQLITE_OK) Run(db, "ROLLBACK");
    return rc;
}

Attempt TryOpen(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return Fail(db, rc, path);
    // Another instance may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 1000);

    std::vector<std::string> check;
    if ((rc = Run(db, "PRAGMA quick_check", &check)) != SQLITE_OK) return Fail(db, rc, path);
    if (check != std::vector<std::string>{"ok"})
        return Fail(db, SQLITE_CORRUPT, path, "integrity check: " + (check.empty() ? "no answer" : check[0]));

    // Judge the file before changing anything in it: a foreign file is moved aside as it was.
    int tables = 0;
    if ((rc = RunInt(db, "SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_OK) return Fail(db, rc, path);
    if (tables > 0 && (rc = CheckOurs(db)) != SQLITE_OK) return Fail(db, rc, path, NotOurs(rc));

    std::vector<std::string> mode;
    if ((rc = Run(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return Fail(db, rc, path);
    if (mode.empty() || mode[0] != "wal")
        Log::warn("settings: \"", path, "\" cannot use write-ahead logging; writes will be slower");
    // With WAL, NORMAL keeps every commit across a process crash; only power loss may drop the latest.
    if ((rc = Run(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return Fail(db, rc, path);

    if ((rc = EnsureSchema(db, true)) != SQLITE_OK) return Fail(db, rc, path);
    if ((rc = CheckOurs(db)) != SQLITE_OK) return Fail(db, rc, path, NotOurs(rc));
    return {Verdict::Ok, "", db};
}

// Renames the file to "<file>.corrupt-<unix time>", with its side files: the WAL may hold the
// latest commits, so the kept copy is only whole with it. Returns the new name, or "" on failure.
std::string MoveAside(const std::string& file) {
    std::error_code ec;
    std::string base = file + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string aside = base;
    // Never replace an earlier copy: two faults may land in the same second.
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return "";
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::string from = file + side;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, aside + side, ec);
        if (ec) fs::remove(from, ec);
    }
    return aside;
}

bool Prepare(Store& s) {
    struct {
        sqlite3_stmt** st;
        const char* sql;
    } all[] = {
        {&s.get, "SELECT kind, value FROM settings WHERE key=?1"},
        {&s.set, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&s.has, "SELECT 1 FROM settings WHERE key=?1"},
        {&s.del, "DELETE FROM settings WHERE key=?1"},
        {&s.delAll, "DELETE FROM settings"},
        {&s.keys, "SELECT key FROM settings ORDER BY key"},
    };
    for (auto& [st, sql] : all)
        if (sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
            Log::error("settings: cannot prepare \"", sql, "\": ", sqlite3_errmsg(s.db));
            return false;
        }
    return true;
}

// The store to work on: the open file, or else the in-memory store, made on first use.
bool Ready(Store& s) {
    if (s.db) return true;
    if (sqlite3_open_v2(":memory:", &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        EnsureSchema(s.db, false) != SQLITE_OK || !Prepare(s)) {
        Log::error("settings: cannot make an in-memory store", s.db ? ": " : "", s.db ? sqlite3_errmsg(s.db) : "");
        s.close();
        return false;
    }
    return true;
}

// A store that cannot be opened for writing (a read-only folder or file) is still read: its
// values are copied into the in-memory store, which takes the writes. False when the file
// cannot be read as a good store either.
bool ReadInto(Store& s, const std::string& file) {
    std::string uri = "file:";
    for (char c : file) {
        if (c == '%' || c == '?' || c == '#') {
            char esc[4];
            std::snprintf(esc, sizeof esc, "%%%02X", static_cast<unsigned char>(c));
            uri += esc;
        } else {
            uri += c;
        }
    }
    // Without a writable folder the write-ahead log's index cannot be made: then the file is
    // read as it stands ("immutable"), but never while another process holds it.
    sqlite3* src = nullptr;
    for (const char* mode : {"?mode=ro", "?mode=ro&immutable=1"}) {
        int rc = sqlite3_open_v2((uri + mode).c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        std::vector<std::string> check;
        if (rc == SQLITE_OK) rc = Run(src, "PRAGMA quick_check", &check);
        if (rc == SQLITE_OK && check == std::vector<std::string>{"ok"} && CheckOurs(src) == SQLITE_OK) break;
        sqlite3_close_v2(src);
        src = nullptr;
        if (Classify(rc, file) == Verdict::Unavailable) break;  // busy or locked
    }
    if (!src || !Ready(s)) {
        sqlite3_close_v2(src);
        return false;
    }
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(src, "SELECT key, kind, value FROM settings", -1, &rows, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(rows)) == SQLITE_ROW) {
        Done done{s.set};
        for (int i = 0; i < 3; ++i) sqlite3_bind_value(s.set, i + 1, sqlite3_column_value(rows, i));
        rc = sqlite3_step(s.set) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    }
    sqlite3_finalize(rows);
    sqlite3_close_v2(src);
    return rc == SQLITE_DONE;
}

void Fault(Store& s, const char* what, const std::string& key) {
    Log::error("settings: cannot ", what, " \"", key, "\": ", sqlite3_errmsg(s.db));
}

// Positions the get statement on the key's row when it holds a value of that kind.
bool Find(Store& s, const std::string& key, int kind) {
    sqlite3_bind_text64(s.get, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(s.get);
    if (rc == SQLITE_ROW) return sqlite3_column_int(s.get, 0) == kind;
    if (rc != SQLITE_DONE) Fault(s, "read", key);
    return false;
}

template <class Bind> void Write(const std::string& key, int kind, Bind bind) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return;
    Done done{s.set};
    sqlite3_bind_text64(s.set, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int(s.set, 2, kind);
    bind(s.set);
    if (sqlite3_step(s.set) != SQLITE_DONE) Fault(s, "write", key);
}

}  // namespace

bool SettingsStore::Open(const std::string& file) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    s.close();
    if (file.empty()) {
        Log::error("settings: no store file given; settings live in memory only");
        return false;
    }
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    Attempt a = TryOpen(file);
    if (a.verdict == Verdict::Damaged) {
        std::string aside = MoveAside(file);
        if (aside.empty()) {
            if (ReadInto(s, file)) {
                Log::error("settings: store \"", file, "\" cannot be written (", a.why,
                           "); its settings are read, changes live in memory only");
                return false;
            }
            s.close();
            Log::error("settings: store \"", file, "\" is unusable (", a.why,
                       ") and cannot be moved aside; settings live in memory only");
            return false;
        }
        Log::error("settings: store \"", file, "\" is unusable (", a.why, "); kept as \"", aside,
                   "\", starting a fresh store");
        a = TryOpen(file);
    }
    if (a.verdict != Verdict::Ok) {
        if (fs::exists(file, ec) && ReadInto(s, file)) {
            Log::error("settings: cannot open store \"", file, "\" for writing (", a.why,
                       "); its settings are read, changes live in memory only");
            return false;
        }
        s.close();
        Log::error("settings: cannot open store \"", file, "\" (", a.why, "); settings live in memory only");
        return false;
    }
    s.db = a.db;
    if (!Prepare(s)) {
        s.close();
        return false;
    }
    s.path = file;
    return true;
}

void SettingsStore::Close() {
    Store& s = S();
    std::lock_guard lock(s.mu);
    s.close();
}

bool SettingsStore::IsOpen() {
    Store& s = S();
    std::lock_guard lock(s.mu);
    return s.db && !s.path.empty();
}

std::string SettingsStore::Path() {
    Store& s = S();
    std::lock_guard lock(s.mu);
    return s.path;
}

int SettingsStore::GetInt(const std::string& key, int def) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return def;
    Done done{s.get};
    return Find(s, key, kInt) ? sqlite3_column_int(s.get, 1) : def;
}

float SettingsStore::GetFloat(const std::string& key, float def) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return def;
    Done done{s.get};
    if (!Find(s, key, kFloat)) return def;
    // SQLite keeps NaN as NULL.
    if (sqlite3_column_type(s.get, 1) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(sqlite3_column_double(s.get, 1));
}

std::string SettingsStore::GetString(const std::string& key, const std::string& def) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return def;
    Done done{s.get};
    if (!Find(s, key, kString)) return def;
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get, 1));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s.get, 1))) : std::string();
}

void SettingsStore::SetInt(const std::string& key, int v) {
    Write(key, kInt, [v](sqlite3_stmt* st) { sqlite3_bind_int(st, 3, v); });
}

void SettingsStore::SetFloat(const std::string& key, float v) {
    Write(key, kFloat, [v](sqlite3_stmt* st) { sqlite3_bind_double(st, 3, static_cast<double>(v)); });
}

void SettingsStore::SetString(const std::string& key, const std::string& v) {
    Write(key, kString, [&v](sqlite3_stmt* st) {
        sqlite3_bind_text64(st, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
    });
}

bool SettingsStore::HasKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return false;
    Done done{s.has};
    sqlite3_bind_text64(s.has, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(s.has);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) Fault(s, "read", key);
    return rc == SQLITE_ROW;
}

void SettingsStore::DeleteKey(const std::string& key) {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return;
    Done done{s.del};
    sqlite3_bind_text64(s.del, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (sqlite3_step(s.del) != SQLITE_DONE) Fault(s, "delete", key);
}

void SettingsStore::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!Ready(s)) return;
    Done done{s.delAll};
    if (sqlite3_step(s.delAll) != SQLITE_DONE) Log::error("settings: cannot delete all keys: ", sqlite3_errmsg(s.db));
}

void SettingsStore::Save() {
    Store& s = S();
    std::lock_guard lock(s.mu);
    if (!s.db || s.path.empty()) return;
    // Passive: a reader elsewhere may hold part of the log back; the rest is still copied.
    int rc = sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) Log::warn("settings: cannot flush: ", sqlite3_errmsg(s.db));
}

std::vector<std::string> SettingsStore::Keys() {
    Store& s = S();
    std::lock_guard lock(s.mu);
    std::vector<std::string> out;
    if (!Ready(s)) return out;
    Done done{s.keys};
    int rc;
    while ((rc = sqlite3_step(s.keys)) == SQLITE_ROW) {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.keys, 0));
        out.emplace_back(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s.keys, 0)));
    }
    if (rc != SQLITE_DONE) Log::error("settings: cannot list keys: ", sqlite3_errmsg(s.db));
    return out;
}

}  // namespace tt
