#pragma once
// A shared library opened at run time instead of linked, for the libraries the window's first
// frame does not need: the dynamic loader then binds them (and what they bring) on the thread
// that first uses them, not before main. The owner lists the functions it calls in a table of
// pointers, filled from `symbol`.
#include <string>

namespace tt {

class RuntimeLibrary {
public:
    // Opens it by its versioned name (e.g. "libfluidsynth.so.3"); failing, error() says why.
    explicit RuntimeLibrary(const char* soname);
    // The function `name` of the library or of the libraries it brings; nullptr when it lacks
    // one, which error() then names.
    void* symbol(const char* name);
    bool ok() const { return error_.empty(); }
    // E.g. "libfluidsynth.so.3 cannot be loaded (...)" or "libfluidsynth.so.3 lacks a, b".
    const std::string& error() const { return error_; }

private:
    std::string name_;
    void* handle_ = nullptr;  // stays open for the life of the process
    std::string missing_, error_;
};

}  // namespace tt
