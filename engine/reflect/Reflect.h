/*
 * Templates turn member pointers into tables of type-erased functions, so that code holding only a
 * name and a Value can read, write, copy or call. A class's Reflect runs against a Reflector,
 * which picks a Codec and a FieldCopy by each field's C++ type and stores them as lambdas in the
 * TypeInfo. Records build a similar table on first use. Reading has two steps: codecs store plain
 * values at once and queue object references in the LoadContext, then runFixups fills those in.
 * Until then the fields being read and the context must stay where they are in memory.
 */
#pragma once
// Reflection: scene data, bindings, tests and scenario scripts reach fields and operations
// of components by name through one registry.
//
//   static void Reflect(Reflector<LoadingHandler>& r) {
//       r.field("IsHome", &LoadingHandler::IsHome)
//        .op("OnCheckLoad", &LoadingHandler::OnCheckLoad)
//        .staticField("backPressed", &LoadingHandler::backPressed);
//   }
//   TT_COMPONENT(LoadingHandler);   // in the .cpp
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Macros.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Value.h"
#include "engine/reflect/ReflectFwd.h"

namespace tt {

// ---- load context ----------------------------------------------------------------------

// Names the place being read (file, object path, field) and resolves object references.
class LoadContext {
public:
    // These three name the place now being read. The codecs for lists and records extend field
    // while they are inside an element and put it back when done.
    std::string file;
    std::string objectPath;
    std::string field;
    std::vector<std::string>* errors = nullptr;  // nullptr: errors go to the log
    // Finds an object by reference text; set by whoever builds the objects.
    std::function<GameObject*(const std::string& ref)> resolve;
    // References are resolved once the whole tree exists.
    std::vector<std::function<void()>> fixups;
    // Queues a fixup that runs at the place (file, object, field) of this moment, so that its
    // errors name where the reference was written.
    void defer(std::function<void()> f);

    void error(const std::string& message);
    std::string where() const;  // "file: object: field"
    void runFixups();
    int errorCount() const { return errorCount_; }

private:
    // Counts errors on both routes, so a caller can detect failures even when the messages went to
    // the log.
    int errorCount_ = 0;
};

// ---- codecs: how a C++ field kind reads from and writes to a Value ----------------------

template <class T, class = void> struct Codec;  // undefined: the kind cannot be reflected
template <class T, class = void> struct FieldCopy;  // below: how Instantiate copies a field

// Asset kinds (sprites, clips, skeletons, ...) specialise this to be referenced by name:
//   static const T* Find(const std::string&); static std::string Name(const T*); static constexpr const char* kind;
template <class T> concept HasAssetTraits = requires(const std::string& s) {
    { AssetTraits<T>::Find(s) } -> std::convertible_to<const T*>;
};
// Components have a Reflect too, so they are shut out here; otherwise a component type would count
// as a plain record and be read in place like data.
template <class T> concept IsRecord = requires { T::Reflect; } && !std::is_base_of_v<Component, T>;

const char* KindName(Value::Kind k);
bool CodecTypeError(const Value& v, const char* want, LoadContext& ctx);

template <> struct Codec<bool> {
    static constexpr const char* kind = "bool";
    static bool read(const Value& v, bool& out, LoadContext& ctx) {
        if (v.isBool()) { out = v.asBool(); return true; }
        // Integers count as flags, 0 being false and the rest true; a value held as a double is
        // refused.
        if (v.isInt()) { out = v.asInt() != 0; return true; }
        return CodecTypeError(v, kind, ctx);
    }
    static Value write(bool b) { return Value(b); }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr const char* kind = "int";
    static bool read(const Value& v, T& out, LoadContext& ctx) {
        // A double passes if it has no fraction: 3.0 is read as 3, while 3.5 is a type error. NaN
        // fails as well, because it doesn't equal itself.
        if (!v.isNumber() || (!v.isInt() && v.asNumber() != std::trunc(v.asNumber()))) return CodecTypeError(v, kind, ctx);
        // Whole doubles beyond int64 clamp to its ends, which no narrower field takes either.
        int64_t i = v.asInt();
        // in_range compares by true value whatever the signs, so both -1 and 300 are refused for
        // an 8-bit unsigned field. The second test matters for 64-bit fields: a double of 1e19
        // clamps to the int64 maximum, which fits there and would pass as a wrong number.
        if (!std::in_range<T>(i) || (!v.isInt() && std::fabs(v.asNumber()) >= 0x1p63)) {
            ctx.error("number " + v.toString() + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) +
                      " to " + std::to_string(std::numeric_limits<T>::max()) + ")");
            return false;
        }
        out = static_cast<T>(i);
        return true;
    }
    static Value write(T i) { return Value(static_cast<int64_t>(i)); }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr const char* kind = "float";
    static bool read(const Value& v, T& out, LoadContext& ctx) {
        if (!v.isNumber()) return CodecTypeError(v, kind, ctx);
        // Checked before the cast, because converting a double beyond the target's range is
        // undefined behaviour. For a float the limit is about 3.4e38, so 1e39 is refused.
        if (std::fabs(v.asNumber()) > static_cast<double>(std::numeric_limits<T>::max())) {
            ctx.error("number " + v.toString() + " is out of range for a " + kind);
            return false;
        }
        out = static_cast<T>(v.asNumber());
        return true;
    }
    static Value write(T f) { return Value(static_cast<double>(f)); }
};

template <> struct Codec<std::string> {
    static constexpr const char* kind = "string";
    static bool read(const Value& v, std::string& out, LoadContext& ctx) {
        if (v.isString()) { out = v.asString(); return true; }
        return CodecTypeError(v, kind, ctx);
    }
    static Value write(const std::string& s) { return Value(s); }
};

template <> struct Codec<std::optional<std::string>> {
    static constexpr const char* kind = "optional string";
    static bool read(const Value& v, std::optional<std::string>& out, LoadContext& ctx) {
        // Null clears the optional, which is how data says that there is no string at all; write
        // gives null back for it.
        if (v.isNull()) { out.reset(); return true; }
        if (v.isString()) { out = v.asString(); return true; }
        return CodecTypeError(v, kind, ctx);
    }
    static Value write(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kind = "enum";
    static bool read(const Value& v, E& out, LoadContext& ctx) {
        auto names = EnumNames<E>::names();
        if (v.isInt()) {
            // A number is an index into names, so this suits enums counted from 0 without gaps:
            // with three names, 2 is taken and 3 is refused.
            if (v.asInt() >= 0 && static_cast<uint64_t>(v.asInt()) < names.size()) {
                out = static_cast<E>(v.asInt());
                return true;
            }
            ctx.error("enum number " + v.toString() + " is out of range (0 to " + std::to_string(names.size() - 1) + ")");
            return false;
        }
        if (v.isString()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (v.asString() == names[i]) { out = static_cast<E>(i); return true; }
            std::string all;
            for (auto* n : names) all += std::string(all.empty() ? "" : ", ") + n;
            ctx.error("unknown value \"" + v.asString() + "\" (one of: " + all + ")");
            return false;
        }
        return CodecTypeError(v, kind, ctx);
    }
    static Value write(E e) {
        auto names = EnumNames<E>::names();
        auto i = static_cast<size_t>(e);
        // A value without a name is written as its number so that it still shows in the output,
        // but read refuses that number as out of range.
        return i < names.size() ? Value(names[i]) : Value(static_cast<int64_t>(i));
    }
};

bool ReadFloats(const Value& v, float* out, int n, int minN, LoadContext& ctx, const char* kind);

template <> struct Codec<Vec2> {
    static constexpr const char* kind = "vector2";
    // &out.x serves as the start of an array, so x and y must be adjacent floats in that order.
    // The vector3 and rect codecs count on the same layout.
    static bool read(const Value& v, Vec2& out, LoadContext& ctx) { return ReadFloats(v, &out.x, 2, 2, ctx, kind); }
    static Value write(Vec2 p) { return Value(Value::Array{p.x, p.y}); }
};
template <> struct Codec<Vec3> {
    static constexpr const char* kind = "vector3";
    static bool read(const Value& v, Vec3& out, LoadContext& ctx) {
        // z may be left out of the data, so it is cleared first: [4, 5] gives (4, 5, 0) whatever
        // the field held before.
        out.z = 0;
        return ReadFloats(v, &out.x, 3, 2, ctx, kind);
    }
    static Value write(Vec3 p) { return Value(Value::Array{p.x, p.y, p.z}); }
};
// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] in 0..1.
bool ParseColor(const Value& v, Color& out, std::string* error);
template <> struct Codec<Color> {
    static constexpr const char* kind = "colour";
    static bool read(const Value& v, Color& out, LoadContext& ctx) {
        std::string err;
        if (ParseColor(v, out, &err)) return true;
        ctx.error(err);
        return false;
    }
    // Written as floats and not as hex digits, which would round each channel to steps of 1/255.
    static Value write(Color c) { return Value(Value::Array{c.r, c.g, c.b, c.a}); }
};
template <> struct Codec<Rect> {
    static constexpr const char* kind = "rect";
    static bool read(const Value& v, Rect& out, LoadContext& ctx) { return ReadFloats(v, &out.x, 4, 4, ctx, kind); }
    static Value write(Rect r) { return Value(Value::Array{r.x, r.y, r.w, r.h}); }
};

// Object and component references: a path in the scene ("Canvas/Panel") or null.
GameObject* ResolveRef(const std::string& ref, LoadContext& ctx);
std::string ComponentTypeName(std::type_index t);
Value RefToValue(const GameObject* go);

template <class T> struct Codec<Ref<T>> {
    static constexpr const char* kind = "reference";
    static bool read(const Value& v, Ref<T>& out, LoadContext& ctx) {
        if (v.isNull()) { out.reset(); return true; }
        if (!v.isString()) return CodecTypeError(v, kind, ctx);
        std::string ref = v.asString();
        // The object may not exist yet, so only its path is kept for later. The text is copied
        // into the fixup, but out and the context are held by address, so the field must not move
        // before runFixups. A true result therefore says only that the value had the right form,
        // not that the object was found.
        ctx.defer([&out, ref, c = &ctx] {
            GameObject* go = ResolveRef(ref, *c);
            if (!go) return;
            if constexpr (std::is_same_v<T, GameObject>) {
                out = go;
            } else {
                T* comp = go->GetComponent<T>();
                if (!comp) c->error("object \"" + ref + "\" has no " + ComponentTypeName(typeid(T)) + " component");
                // Without the component the field becomes null, whereas an object that wasn't
                // found leaves it as it was.
                out = comp;
            }
        });
        return true;
    }
    // A component reference is written as the path of its object; on reading, T tells which
    // component to fetch there.
    static Value write(const Ref<T>& r) {
        if constexpr (std::is_same_v<T, GameObject>) return RefToValue(r.get());
        else return RefToValue(r ? r->gameObject() : nullptr);
    }
};

template <class T> struct Codec<const T*, std::enable_if_t<HasAssetTraits<T>>> {
    static constexpr const char* kind = AssetTraits<T>::kind;
    static bool read(const Value& v, const T*& out, LoadContext& ctx) {
        if (v.isNull()) { out = nullptr; return true; }
        if (!v.isString()) return CodecTypeError(v, kind, ctx);
        // Looked up at once, since an asset is found by name and needs no object tree. An unknown
        // name leaves the field null.
        out = AssetTraits<T>::Find(v.asString());
        if (!out) ctx.error(std::string("unknown ") + kind + " \"" + v.asString() + "\"");
        return out != nullptr;
    }
    static Value write(const T* a) { return a ? Value(AssetTraits<T>::Name(a)) : Value(); }
};

template <class T> struct Codec<std::vector<T>> {
    static constexpr const char* kind = "list";
    static bool read(const Value& v, std::vector<T>& out, LoadContext& ctx) {
        if (!v.isArray()) return CodecTypeError(v, kind, ctx);
        // Sized first: deferred references point into the elements.
        out.clear();
        // After clear() the elements are fresh defaults, so nothing of the former list shows where
        // the data leaves out a record's field. Resizing the list again before runFixups could
        // leave queued references pointing at freed memory.
        out.resize(v.size());
        bool ok = true;
        std::string field = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            // Goes on after a bad element so that later ones are reported too. In a field "points"
            // the third element is named "points[2]".
            ok = Codec<T>::read(v[i], out[i], ctx) && ok;
        }
        ctx.field = field;
        return ok;
    }
    static Value write(const std::vector<T>& list) {
        Value::Array a;
        for (auto& e : list) a.push_back(Codec<T>::write(e));
        return Value(std::move(a));
    }
};

// ---- type information -------------------------------------------------------------------

// Objects and components of a copied tree and their copies (Instantiate): references into the
// tree become references to the copy, references out of it stay.
struct CopyMap {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* object(GameObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* component(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

struct FieldInfo {
    std::string name;
    std::string kind;
    // `self` is a Component* for components, the record itself for records.
    std::function<bool(void* self, const Value&, LoadContext&)> read;
    std::function<Value(const void* self)> write;
    // The field's value from one instance into another, references through the map.
    std::function<void(const void* from, void* to, const CopyMap&)> copy;
};

enum class ArgKind { None, Int, Float, String, Bool, Object };
const char* ArgKindName(ArgKind k);

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // An operation of two arguments takes them as a list of two: "arg": ["Walk", 0.5].
    ArgKind arg2 = ArgKind::None;
    // Expects an argument that ResolveOperation has accepted: the form with two arguments indexes
    // arg[0] and arg[1] without a check of its own. objectArg matters only to an operation that
    // takes an object.
    std::function<void(Component&, const Value& arg, GameObject* objectArg)> call;
    // Operations of the object itself ("GameObject.SetActive"): called on the target object.
    std::function<void(GameObject&, const Value& arg)> onObject;
};

struct StaticFieldInfo {
    std::string name;  // "Class.field"
    std::string kind;
    std::function<bool(const Value&, LoadContext&)> read;
    std::function<Value()> write;
    std::function<void()> snapshot;  // remembers the start-of-process value
    std::function<void()> reset;     // restores it
};

// A Binding points at a TypeInfo and at an element of its ops, so the list has to be complete
// before the first binding is resolved; a later push_back could move the operations.
struct TypeInfo {
    std::string name;
    // Empty for an abstract class and for the "GameObject" entry, so test it before calling.
    std::function<std::unique_ptr<Component>()> create;  // components only
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
};

class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index t);
    // Returns the new, still empty entry for the caller to fill. A name that is already taken ends
    // the process.
    static TypeInfo& Add(std::string name, std::type_index t);
    static std::vector<const TypeInfo*> All();
};

class StaticFields {
public:
    static void Add(StaticFieldInfo info);
    static const StaticFieldInfo* Find(std::string_view qualifiedName);
    static std::vector<const StaticFieldInfo*> All();
    // Called once at process start, before anything runs.
    static void SnapshotAll();
    // A fresh process: every process-wide field back to its start value.
    static void ResetAll();
};

namespace detail {
template <class C> C* cast(void* self) {
    // The void* was made from a Component*, so it must go back to exactly that type before the
    // step down to C. A direct cast would skip the address adjustment needed when Component isn't
    // at the start of C.
    if constexpr (std::is_base_of_v<Component, C>) return static_cast<C*>(static_cast<Component*>(self));
    else return static_cast<C*>(self);
}
template <class C> const C* cast(const void* self) {
    if constexpr (std::is_base_of_v<Component, C>) return static_cast<const C*>(static_cast<const Component*>(self));
    else return static_cast<const C*>(self);
}
// bool is tested first because it is an integral type too and would otherwise be taken for Int.
// Enums count as Int, so an operation's enum argument is given by number, while an enum field also
// accepts a name.
template <class A> constexpr ArgKind argKind() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string>) return ArgKind::String;
    else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>) return ArgKind::Object;
    else static_assert(sizeof(A) == 0, "operation argument kind not supported");
}
// Converts to the exact parameter type without reporting errors. argFits has checked the kind of
// the argument but not its size, so numbers too large for the parameter are brought into range
// here. For an object parameter the value is ignored and the already resolved obj is passed.
template <class A> std::remove_cvref_t<A> argFrom(const Value& v, GameObject* obj) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return v.isBool() ? v.asBool() : (v.isNumber() && v.asNumber() != 0);
    else if constexpr (std::is_integral_v<D>) return v.isNumber() ? ClampToInt<D>(v.asNumber()) : D{};
    else if constexpr (std::is_enum_v<D>)
        return v.isNumber() ? static_cast<D>(ClampToInt<std::underlying_type_t<D>>(v.asNumber())) : D{};
    else if constexpr (std::is_floating_point_v<D>) {
        // For a float this is about 3.4e38, so an argument of 1e300 becomes that maximum instead
        // of going through an undefined cast.
        constexpr double top = std::numeric_limits<D>::max();
        return v.isNumber() ? static_cast<D>(std::clamp(v.asNumber(), -top, top)) : D{};
    }
    else if constexpr (std::is_same_v<D, std::string>) return v.isString() ? v.asString() : v.isNull() ? std::string() : v.toString();
    else return D(obj);
}
// Only declared here, because the definition needs RecordReflector, which comes later.
template <class R> struct RecordTable {
    static std::vector<FieldInfo>& fields();
};
}  // namespace detail

template <class C>
class Reflector {
public:
    explicit Reflector(TypeInfo& info) : info_(info) {}

    template <class T> Reflector& field(std::string name, T C::*member) {
        info_.fields.push_back(makeField(std::move(name), member));
        return *this;
    }
    // Takes non-const member functions only, as a const one has a different pointer type. The
    // stored lambda hides the signature: it unpacks the arguments with argFrom and drops the
    // return value.
    template <class R, class... A> Reflector& op(std::string name, R (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 2, "operations take at most two arguments");
        OpInfo o;
        o.name = std::move(name);
        if constexpr (sizeof...(A) == 0) {
            o.arg = ArgKind::None;
            o.call = [fn](Component& c, const Value&, GameObject*) { (static_cast<C&>(c).*fn)(); };
        } else if constexpr (sizeof...(A) == 1) {
            using A0 = std::tuple_element_t<0, std::tuple<A...>>;
            o.arg = detail::argKind<A0>();
            o.call = [fn](Component& c, const Value& v, GameObject* obj) {
                (static_cast<C&>(c).*fn)(detail::argFrom<A0>(v, obj));
            };
        } else {
            using A0 = std::tuple_element_t<0, std::tuple<A...>>;
            using A1 = std::tuple_element_t<1, std::tuple<A...>>;
            o.arg = detail::argKind<A0>();
            o.arg2 = detail::argKind<A1>();
            // There is a single objectArg per call, resolved from an argument that is itself a
            // path, so a list of two has no way to carry an object.
            static_assert(detail::argKind<A0>() != ArgKind::Object && detail::argKind<A1>() != ArgKind::Object,
                          "an object argument comes alone");
            o.call = [fn](Component& c, const Value& v, GameObject*) {
                (static_cast<C&>(c).*fn)(detail::argFrom<A0>(v[0], nullptr), detail::argFrom<A1>(v[1], nullptr));
            };
        }
        info_.ops.push_back(std::move(o));
        return *this;
    }
    // A process-wide field, reached as "Class.name".
    template <class T> Reflector& staticField(const std::string& name, T* ptr) {
        StaticFieldInfo s;
        // Built from the type being registered. When base() runs a base's Reflect, its static
        // field thus appears under the derived class's name as well, with the entries sharing one
        // variable.
        s.name = info_.name + "." + name;
        s.kind = Codec<T>::kind;
        s.read = [ptr](const Value& v, LoadContext& ctx) {
            bool ok = Codec<T>::read(v, *ptr, ctx);
            // Resolves references right here, without waiting for the caller, and runs whatever
            // else the context has queued. ok was set before that, so a path that isn't found
            // shows only in the context's errors.
            ctx.runFixups();
            return ok;
        };
        s.write = [ptr] { return Codec<T>::write(*ptr); };
        // snapshot and reset share this slot, and so do copies of the StaticFieldInfo. It is empty
        // until the snapshot is taken, and while it is empty reset leaves the field alone.
        auto saved = std::make_shared<std::optional<T>>();
        s.snapshot = [ptr, saved] { *saved = *ptr; };
        s.reset = [ptr, saved] {
            if (*saved) *ptr = **saved;
        };
        StaticFields::Add(std::move(s));
        return *this;
    }
    // Fields and operations of a base class.
    template <class B> Reflector& base() {
        static_assert(std::is_base_of_v<B, C>);
        // B fills the same TypeInfo, so its entries are appended to those of C. Lookup takes the
        // first match, so a field or operation registered before base() hides the base's entry of
        // the same name.
        Reflector<B> rb(info_);
        B::Reflect(rb);
        return *this;
    }

    // Static, so that RecordReflector can build the same entries without having a TypeInfo.
    template <class T> static FieldInfo makeField(std::string name, T C::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec<T>::kind;
        f.read = [member](void* self, const Value& v, LoadContext& ctx) {
            return Codec<T>::read(v, detail::cast<C>(self)->*member, ctx);
        };
        f.write = [member](const void* self) { return Codec<T>::write(detail::cast<C>(self)->*member); };
        f.copy = [member](const void* from, void* to, const CopyMap& m) {
            FieldCopy<T>::copy(detail::cast<C>(from)->*member, detail::cast<C>(to)->*member, m);
        };
        return f;
    }

private:
    TypeInfo& info_;
};

// Plain records (`AnimSpriteSet`, pools, ...): static void Reflect(RecordReflector<R>&).
template <class R>
class RecordReflector {
public:
    explicit RecordReflector(std::vector<FieldInfo>& f) : fields_(f) {}
    template <class T> RecordReflector& field(std::string name, T R::*member) {
        fields_.push_back(Reflector<R>::makeField(std::move(name), member));
        return *this;
    }

private:
    std::vector<FieldInfo>& fields_;
};

template <class R> std::vector<FieldInfo>& detail::RecordTable<R>::fields() {
    // Built once per record type, on its first read, write or copy.
    static std::vector<FieldInfo> table = [] {
        std::vector<FieldInfo> f;
        RecordReflector<R> r(f);
        R::Reflect(r);
        return f;
    }();
    return table;
}

bool ReadRecordFields(void* self, const std::vector<FieldInfo>& fields, const Value& v, LoadContext& ctx,
                      const char* recordName);
Value WriteRecordFields(const void* self, const std::vector<FieldInfo>& fields);

template <class R> struct Codec<R, std::enable_if_t<IsRecord<R>>> {
    static constexpr const char* kind = "record";
    static bool read(const Value& v, R& out, LoadContext& ctx) {
        return ReadRecordFields(&out, detail::RecordTable<R>::fields(), v, ctx, typeid(R).name());
    }
    static Value write(const R& r) { return WriteRecordFields(&r, detail::RecordTable<R>::fields()); }
};

// ---- bindings: a button's click, a named event, an animation event ----------------------

// One call of a registered operation on a component of a target object.
struct Binding {
    Ref<GameObject> target;
    // type and op belong to the registry, not to the binding. While either is null, Invoke does
    // nothing.
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    Value arg;
    Ref<GameObject> objectArg;
    std::string text;  // "Target:Component.Operation", for messages

    void Invoke() const;
};

// A list of bindings from the scene data plus listeners added in code, called in that order.
class Bindings {
public:
    std::vector<Binding> bindings;
    void AddListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    // Leaves the bindings from the scene data in place. Listeners have no handle, so a single one
    // can't be removed.
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;
    bool empty() const { return bindings.empty() && listeners_.empty(); }
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

// Parses "Component.Operation" and checks the operation exists and takes `arg`.
bool ResolveOperation(const std::string& call, const Value& arg, const TypeInfo*& type, const OpInfo*& op,
                      std::string* error);
// Calls a registered operation by name on the first matching component of `go`.
bool CallOperation(GameObject& go, const std::string& call, const Value& arg, GameObject* objectArg,
                   std::string* error);

// ---- copying field values (Instantiate) -----------------------------------------------------

template <class T, class> struct FieldCopy {
    static void copy(const T& from, T& to, const CopyMap&) { to = from; }
};
template <class T> struct FieldCopy<Ref<T>> {
    // The map holds plain Component pointers, so a copied component has to be cast back to T; the
    // result is null if it is of another type.
    static void copy(const Ref<T>& from, Ref<T>& to, const CopyMap& m) {
        if constexpr (std::is_same_v<T, GameObject>) to = m.object(from.get());
        else to = dynamic_cast<T*>(m.component(from.get()));
    }
};
template <class T> struct FieldCopy<std::vector<T>> {
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CopyMap& m) {
        // Goes element by element instead of assigning the list, because references inside the
        // elements need the map. Otherwise a copied list of records would still point into the
        // original tree.
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCopy<T>::copy(from[i], to[i], m);
    }
};
template <class R> struct FieldCopy<R, std::enable_if_t<IsRecord<R>>> {
    static void copy(const R& from, R& to, const CopyMap& m) {
        // Only reflected fields are carried over; other members of the record keep what the target
        // had.
        for (auto& f : detail::RecordTable<R>::fields()) f.copy(&from, &to, m);
    }
};
// The scene data's bindings; listeners added in code belong to the original.
template <> struct FieldCopy<Bindings> {
    static void copy(const Bindings& from, Bindings& to, const CopyMap& m) {
        // The assignment brings type, op, arg and text along, which are the same for the copy;
        // only the two object references then go through the map. A button that targets its own
        // panel thus calls the copied panel, while a target outside the tree stays the same
        // object.
        to.bindings = from.bindings;
        for (Binding& b : to.bindings) {
            b.target = m.object(b.target.get());
            b.objectArg = m.object(b.objectArg.get());
        }
    }
};

template <> struct Codec<Binding> {
    static constexpr const char* kind = "binding";
    static bool read(const Value& v, Binding& out, LoadContext& ctx);
    static Value write(const Binding& b);
};
template <> struct Codec<Bindings> {
    static constexpr const char* kind = "bindings";
    static bool read(const Value& v, Bindings& out, LoadContext& ctx) {
        // Null reads as an empty list, so it clears the bindings. Listeners aren't touched.
        return Codec<std::vector<Binding>>::read(v.isNull() ? Value(Value::Array{}) : v, out.bindings, ctx);
    }
    static Value write(const Bindings& b) { return Codec<std::vector<Binding>>::write(b.bindings); }
};

// ---- registration ------------------------------------------------------------------------

template <class C> concept HasReflect = requires(Reflector<C>& r) { C::Reflect(r); };

template <class C> const TypeInfo& RegisterComponent(const char* name) {
    TypeInfo& t = TypeRegistry::Add(name, typeid(C));
    // An abstract class can't be constructed, so it gets no create, but its entry still makes its
    // fields and operations known by name.
    if constexpr (!std::is_abstract_v<C>) t.create = [] { return std::unique_ptr<Component>(new C()); };
    t.isInstance = [](const Component& c) { return ComponentCast<const C>(&c) != nullptr; };
    if constexpr (HasReflect<C>) {
        Reflector<C> r(t);
        C::Reflect(r);
    }
    return t;
}

// Use it once per class and in a .cpp: the variable is static, so from a header each source file
// would register the class again, and Add aborts on the second time. __COUNTER__ gives each use
// its own variable name. The registered name is the text written between the parentheses.
#define TT_COMPONENT(C) \
    static const ::tt::TypeInfo& TT_CONCAT(tt_component_, __COUNTER__) = ::tt::RegisterComponent<C>(#C)

}  // namespace tt
