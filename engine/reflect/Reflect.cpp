/*
 * Turns parsed Values into C++ fields and back, and runs component operations that data names as
 * text. Registration fills two process-wide tables, one of types and one of static fields, which
 * the lookups search by name. While fields are read, a LoadContext carries the current place for
 * error messages and queues references, which take effect only when runFixups is called.
 * ResolveOperation checks a call's name and argument; a Binding keeps the resolved type and
 * operation, so Invoke goes straight to the target.
 */
#include "engine/reflect/Reflect.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace tt {

// ---- load context

std::string LoadContext::where() const {
    std::string w = file.empty() ? std::string("(runtime)") : file;
    if (!objectPath.empty()) w += ": " + objectPath;
    if (!field.empty()) w += ": " + field;
    return w;
}

void LoadContext::error(const std::string& message) {
    ++errorCount_;
    std::string line = where() + ": " + message;
    if (errors) errors->push_back(line);
    else Log::error(line);
}

void LoadContext::defer(std::function<void()> f) {
    // The place is copied now, because the reader will have moved on by the time the fixup runs.
    // While f runs the context shows that saved place, and afterwards the former one returns. The
    // fixup captures this, so the context must stay at its address until runFixups is done.
    fixups.push_back([this, f = std::move(f), place = std::array<std::string, 3>{file, objectPath, field}] {
        std::array<std::string, 3> now{file, objectPath, field};
        file = place[0];
        objectPath = place[1];
        field = place[2];
        f();
        file = now[0];
        objectPath = now[1];
        field = now[2];
    });
}

void LoadContext::runFixups() {
    // A fixup may queue more (a list of records holding references).
    for (size_t i = 0; i < fixups.size(); ++i) {
        // Moved out before the call: if f queues another fixup the vector may reallocate, which
        // would move a function that is still running. The loop goes by index and rereads size()
        // for the same reason.
        auto f = std::move(fixups[i]);
        f();
    }
    fixups.clear();
}

// ---- codecs

const char* KindName(Value::Kind k) { return Value::kindName(k); }

bool CodecTypeError(const Value& v, const char* want, LoadContext& ctx) {
    ctx.error(std::string("expected ") + want + ", found " + KindName(v.kind()) + " " + ToJson(v));
    return false;
}

// Fills up to n consecutive floats from an object or a list, the first minN of them required. A
// vector3 passes n 3 and minN 2, so [4, 5] sets two floats and leaves the third as the caller
// prepared it. On failure, floats read before the bad one are already stored.
bool ReadFloats(const Value& v, float* out, int n, int minN, LoadContext& ctx, const char* kind) {
    if (v.isObject()) {
        static const char* const keys[] = {"x", "y", "z", "w"};
        static const char* const rectKeys[] = {"x", "y", "width", "height"};
        for (int i = 0; i < n; ++i) {
            const Value* e = v.find(keys[i]);
            // Four floats may be a rect, so a missing "z" or "w" is looked up again as "width" or
            // "height".
            if (!e && n == 4) e = v.find(rectKeys[i]);
            if (!e) {
                if (i < minN) return CodecTypeError(v, kind, ctx);
                continue;
            }
            if (!e->isNumber()) return CodecTypeError(v, kind, ctx);
            if (!Codec<float>::read(*e, out[i], ctx)) return false;
        }
        return true;
    }
    if (!v.isArray() || static_cast<int>(v.size()) < minN || static_cast<int>(v.size()) > n)
        return CodecTypeError(v, kind, ctx);
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].isNumber()) return CodecTypeError(v, kind, ctx);
        if (!Codec<float>::read(v[i], out[i], ctx)) return false;
    }
    return true;
}

// out is written only once the whole value has parsed, so a failure leaves the former colour in
// place.
bool ParseColor(const Value& v, Color& out, std::string* error) {
    if (v.isString()) {
        const std::string& s = v.asString();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                float ch[4] = {1, 1, 1, 1};
                bool ok = true;
                // Each pass takes one pair of digits: "#FF8000" has 7 characters, so i runs from 0
                // to 2 and gives 1, 128/255 and 0, while alpha keeps its preset 1. With 9
                // characters a fourth pass sets alpha.
                for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
                    int hi = hex(s[1 + i * 2]), lo = hex(s[2 + i * 2]);
                    if (hi < 0 || lo < 0) ok = false;
                    else ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
                }
                if (ok) {
                    out = {ch[0], ch[1], ch[2], ch[3]};
                    return true;
                }
            }
        }
    } else if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
        float ch[4] = {1, 1, 1, 1};
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].isNumber()) ok = false;
            else ch[i] = static_cast<float>(v[i].asNumber());
        }
        if (ok) {
            out = {ch[0], ch[1], ch[2], ch[3]};
            return true;
        }
    }
    if (error) *error = "expected a colour (\"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]), found " + ToJson(v);
    return false;
}

GameObject* ResolveRef(const std::string& ref, LoadContext& ctx) {
    GameObject* go = ctx.resolve ? ctx.resolve(ref) : (World::exists() ? World::current().Find(ref) : nullptr);
    if (!go) ctx.error("no object \"" + ref + "\"");
    return go;
}

Value RefToValue(const GameObject* go) { return go ? Value(go->path()) : Value(); }

std::string ComponentTypeName(std::type_index t) {
    const TypeInfo* ti = TypeRegistry::Find(t);
    return ti ? ti->name : std::string("required");
}

bool ReadRecordFields(void* self, const std::vector<FieldInfo>& fields, const Value& v, LoadContext& ctx,
                      const char*) {
    if (!v.isObject()) return CodecTypeError(v, "record", ctx);
    bool ok = true;
    // Kept so that nested names grow and shrink correctly: inside "items[2]" the key "name" is
    // reported as "items[2].name", and the caller gets its own path back. Fields that the data
    // doesn't mention keep their value.
    std::string outer = ctx.field;
    for (auto& [key, val] : v.asObject()) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
        ctx.field = outer + "." + key;
        if (it == fields.end()) {
            ctx.error("unknown field");
            ok = false;
            continue;
        }
        // The read stands left of && so that it runs even after an earlier failure; one load then
        // reports faults in later fields too.
        ok = it->read(self, val, ctx) && ok;
    }
    ctx.field = outer;
    return ok;
}

Value WriteRecordFields(const void* self, const std::vector<FieldInfo>& fields) {
    Value::Object o;
    for (auto& f : fields) o.emplace_back(f.name, f.write(self));
    return Value(std::move(o));
}

// ---- type registry

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

namespace {
// byName owns the entries and byType points at the same ones. Behind unique_ptr their addresses
// hold while more types are added, which a Binding relies on when it stores a TypeInfo pointer.
struct Registry {
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
};
// A local static is built on first use, so components that register from static initialisers in
// other source files find the registry ready, whatever order those files start in.
Registry& registry() {
    static Registry r;
    return r;
}
struct StaticTable {
    std::map<std::string, StaticFieldInfo, std::less<>> fields;
    bool snapshotTaken = false;
};
StaticTable& statics() {
    static StaticTable t;
    return t;
}
}  // namespace

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index t) {
    auto& r = registry();
    auto it = r.byType.find(t);
    return it == r.byType.end() ? nullptr : it->second;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index t) {
    auto& r = registry();
    auto& slot = r.byName[name];
    if (slot) {
        std::fprintf(stderr, "error: component type %s registered twice\n", name.c_str());
        std::abort();  // a programming error, found by every test run
    }
    slot = std::make_unique<TypeInfo>();
    slot->name = std::move(name);
    r.byType[t] = slot.get();
    return *slot;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [_, t] : registry().byName) out.push_back(t.get());
    return out;
}

void StaticFields::Add(StaticFieldInfo info) {
    auto& t = statics();
    // Copied first, because info is moved away in the statement that needs the key. Adding a name
    // again replaces the earlier entry.
    std::string n = info.name;
    t.fields[n] = std::move(info);
}

const StaticFieldInfo* StaticFields::Find(std::string_view name) {
    auto& t = statics();
    auto it = t.fields.find(name);
    return it == t.fields.end() ? nullptr : &it->second;
}

std::vector<const StaticFieldInfo*> StaticFields::All() {
    std::vector<const StaticFieldInfo*> out;
    for (auto& [_, f] : statics().fields) out.push_back(&f);
    return out;
}

void StaticFields::SnapshotAll() {
    auto& t = statics();
    if (t.snapshotTaken) return;
    t.snapshotTaken = true;
    for (auto& [_, f] : t.fields) f.snapshot();
}

void StaticFields::ResetAll() {
    // Makes sure there are values to return to. If no snapshot was taken before, the present
    // values become the start values and this reset changes nothing.
    SnapshotAll();
    for (auto& [_, f] : statics().fields) f.reset();
}

// ---- operations and bindings

// "GameObject.SetActive" shows or hides a binding's target, as scene data often needs.
[[maybe_unused]] const bool kObjectOperations = [] {
    TypeInfo& t = TypeRegistry::Add("GameObject", typeid(GameObject));
    // No component matches this entry, since its operation works on the object itself through
    // onObject.
    t.isInstance = [](const Component&) { return false; };
    OpInfo setActive;
    setActive.name = "SetActive";
    setActive.arg = ArgKind::Bool;
    setActive.onObject = [](GameObject& g, const Value& v) { g.SetActive(v.isBool() && v.asBool()); };
    t.ops.push_back(std::move(setActive));
    return true;
}();

const char* ArgKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Object: return "an object";
    }
    return "?";
}

namespace {
bool argFits(ArgKind k, const Value& v) {
    switch (k) {
        case ArgKind::None: return true;  // an argument given to a no-argument call is ignored
        // A double fits when it holds a whole number: 2.0 does, 2.5 doesn't.
        case ArgKind::Int: return v.isInt() || (v.isNumber() && v.asNumber() == static_cast<double>(v.asInt()));
        case ArgKind::Float: return v.isNumber();
        case ArgKind::String: return v.isString() || v.isNull();
        case ArgKind::Bool: return v.isBool();
        case ArgKind::Object: return v.isString() || v.isNull();
    }
    return false;
}
}  // namespace

bool ResolveOperation(const std::string& call, const Value& arg, const TypeInfo*& type, const OpInfo*& op,
                      std::string* error) {
    // The last dot splits the text, so whatever stands before it is the component name. type and
    // op are set as far as the lookup gets, so they are complete only when the result is true.
    auto dot = call.rfind('.');
    if (dot == std::string::npos) {
        if (error) *error = "\"" + call + "\" is not of the form Component.Operation";
        return false;
    }
    std::string tn = call.substr(0, dot), on = call.substr(dot + 1);
    type = TypeRegistry::Find(tn);
    if (!type) {
        if (error) *error = "unknown component \"" + tn + "\"";
        return false;
    }
    op = type->findOp(on);
    if (!op) {
        if (error) *error = "component " + tn + " has no operation \"" + on + "\"";
        return false;
    }
    // An operation of two arguments needs a list of exactly two, each checked against its own
    // kind: for a string and a float, ["Walk", 0.5] fits and "Walk" alone is refused.
    bool fits = op->arg2 == ArgKind::None
                    ? argFits(op->arg, arg)
                    : arg.isArray() && arg.size() == 2 && argFits(op->arg, arg[0]) && argFits(op->arg2, arg[1]);
    if (!fits) {
        std::string takes = ArgKindName(op->arg);
        if (op->arg2 != ArgKind::None) takes = "[" + takes + ", " + ArgKindName(op->arg2) + "]";
        if (error) *error = call + " takes " + takes + ", given " + ToJson(arg);
        return false;
    }
    return true;
}

bool CallOperation(GameObject& go, const std::string& call, const Value& arg, GameObject* objectArg,
                   std::string* error) {
    const TypeInfo* type;
    const OpInfo* op;
    if (!ResolveOperation(call, arg, type, op, error)) return false;
    if (op->onObject) {
        op->onObject(go, arg);
        return true;
    }
    Component* c = go.GetComponent(*type);
    if (!c) {
        if (error) *error = "object " + go.path() + " has no " + type->name + " component";
        return false;
    }
    World::SafeCall(*c, op->name.c_str(), [&] { op->call(*c, arg, objectArg); });
    return true;
}

// Uses the type and operation resolved at load, so no text is parsed here and the argument isn't
// checked again. The component is looked up on each call, as the target may have lost it since
// loading.
void Binding::Invoke() const {
    GameObject* go = target.get();
    if (!go || !type || !op) return;  // a destroyed target counts as unset
    if (op->onObject) {
        op->onObject(*go, arg);
        return;
    }
    Component* c = go->GetComponent(*type);
    if (!c) {
        Log::warn("binding ", text, ": target has no ", type->name);
        return;
    }
    World::SafeCall(*c, op->name.c_str(), [&] { op->call(*c, arg, objectArg.get()); });
}

void Bindings::Invoke() const {
    // Copies: a call may change the list (a button that rebinds itself).
    auto b = bindings;
    for (auto& one : b) one.Invoke();
    // Copied after the bindings ran, so a listener that a binding has just added is still called
    // now, whereas one added by a listener waits for the next Invoke.
    auto l = listeners_;
    for (auto& f : l) f();
}

bool Codec<Binding>::read(const Value& v, Binding& out, LoadContext& ctx) {
    // {"target": "Path", "call": "Component.Operation", "arg": value}
    if (!v.isObject()) return CodecTypeError(v, "binding {\"target\", \"call\", \"arg\"}", ctx);
    const Value* target = v.find("target");
    const Value* call = v.find("call");
    Value arg = v.find("arg") ? *v.find("arg") : Value();
    if (!target || !target->isString() || !call || !call->isString()) {
        ctx.error("a binding needs \"target\" and \"call\" strings");
        return false;
    }
    std::string err;
    if (!ResolveOperation(call->asString(), arg, out.type, out.op, &err)) {
        ctx.error(err);
        return false;
    }
    out.arg = arg;
    out.text = target->asString() + ":" + call->asString();
    // Fixups are queued in the order target, object argument, component check, so the check below
    // finds the target already set. out must stay at its address until they have run.
    bool ok = Codec<Ref<GameObject>>::read(*target, out.target, ctx);
    if (out.op->arg == ArgKind::Object && arg.isString()) ok = Codec<Ref<GameObject>>::read(arg, out.objectArg, ctx) && ok;
    // The target must carry the component once the tree exists.
    ctx.defer([b = &out, c = &ctx] {
        if (b->target && !b->op->onObject && !b->target->GetComponent(*b->type))
            c->error("binding target " + b->target->path() + " has no " + b->type->name + " component");
    });
    return ok;
}

Value Codec<Binding>::write(const Binding& b) {
    Value::Object o;
    o.emplace_back("target", RefToValue(b.target.get()));
    o.emplace_back("call", Value(b.type && b.op ? b.type->name + "." + b.op->name : std::string()));
    if (!b.arg.isNull()) o.emplace_back("arg", b.arg);
    return Value(std::move(o));
}

}  // namespace tt
