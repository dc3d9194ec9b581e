#pragma once
// The persistent key-value store (ints, floats, strings) behind one SQLite database.
// Every set is its own committed transaction, so a crash never loses a write that returned.
// Nothing here throws: faults are logged and the caller gets the default.
#include <string>
#include <vector>

namespace tt {

class SettingsStore {
public:
    // Opens (creating when missing) the store file. A corrupt or unreadable file is moved aside
    // (renamed to "<file>.corrupt-<unix time>" and kept), a fresh store starts, and the fault is
    // logged with Log::error; the application still runs. Returns false only if not even a fresh
    // file could be made (then an in-memory store is used).
    static bool Open(const std::string& file);
    // Flushes and closes; afterwards an in-memory store is used.
    static void Close();
    static bool IsOpen();
    static std::string Path();  // "" while the in-memory store serves

    // A key has one type, that of its last set; another type's getter returns the default.
    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0.0f);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int v);
    static void SetFloat(const std::string& key, float v);
    static void SetString(const std::string& key, const std::string& v);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Checkpoints the write-ahead log into the main file; every set is already committed.
    static void Save();
    // Sorted; for diagnostics and tests.
    static std::vector<std::string> Keys();
};

}  // namespace tt
