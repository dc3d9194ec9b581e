#pragma once
// Lets a component header declare its Reflect function without the whole registry.
namespace tt {
template <class C> class Reflector;
template <class R> class RecordReflector;
template <class T> struct AssetTraits;
}  // namespace tt
