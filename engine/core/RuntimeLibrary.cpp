/*
 * Opens a shared library at run time and looks up functions in it, gathering what went wrong into
 * one error text that ok() tests.
 */
#include "engine/core/RuntimeLibrary.h"

#include <dlfcn.h>

namespace tt {

RuntimeLibrary::RuntimeLibrary(const char* soname) : name_(soname) {
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = name_ + " cannot be loaded (" + (why ? why : "not found") + ")";
    }
}

void* RuntimeLibrary::symbol(const char* name) {
    // Returns before touching error_, so the reason for the failed open is kept.
    if (!handle_) return nullptr;
    void* fn = dlsym(handle_, name);
    if (!fn) {
        missing_ += std::string(missing_.empty() ? "" : ", ") + name;
        error_ = name_ + " lacks " + missing_;
    }
    return fn;
}

}  // namespace tt
