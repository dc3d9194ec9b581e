#pragma once
// Lets a header declare its Reflect function, and name an enum's values, without the whole
// registry.
#include <span>

namespace tt {
template <class C> class Reflector;
template <class R> class RecordReflector;
template <class T> struct AssetTraits;

// Enums list their names: TT_ENUM_NAMES(ResType, "iphone6", "iphonex", "tab");
template <class E> struct EnumNames;
}  // namespace tt

#define TT_ENUM_NAMES(E, ...)                                                          \
    template <> struct tt::EnumNames<E> {                                              \
        static std::span<const char* const> names() {                                  \
            static const char* const n[] = {__VA_ARGS__};                              \
            return n;                                                                  \
        }                                                                              \
    }
