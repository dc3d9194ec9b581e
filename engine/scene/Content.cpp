/*
 * Turns a content folder of JSON files into scenes and object trees. Load fills the build list,
 * settings, asset banks and tables of mounted files, and AddFolder adds to them. sceneData and
 * templateData parse on demand into two caches, preferring text registered in memory over a file,
 * and Builder makes objects from the parsed data. References between objects are settled by
 * runFixups once the tree they point into stands. Preparation does the same build in slices, with
 * the parsing on a thread, and compares generation_ to notice that the data it relies on was
 * replaced.
 */
#include "engine/scene/Content.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Assets.h"

namespace fs = std::filesystem;

namespace tt {
namespace {
Content* g_content = nullptr;
// The vector is a function-local static, so it is constructed on first use. RequireResource can
// therefore be called while other globals are still being initialised, whatever order the
// translation units run in.
std::vector<std::string>& requiredResources() {
    static std::vector<std::string> v;
    return v;
}

// Resolves a reference such as "Menu/Panel/Title": the part before the first slash, "Menu", has to
// equal a root's name, and the rest, "Panel/Title", goes to that root's Find. A reference without
// a slash names the root itself. The result is null when nothing matches.
GameObject* findInRoots(const std::vector<std::unique_ptr<GameObject>>& roots, const std::string& ref) {
    auto slash = ref.find('/');
    std::string first = ref.substr(0, slash);
    // Roots may share a name. If the rest of the path is not found under the first match, the loop
    // goes on to the next root of that name instead of giving up.
    for (auto& r : roots)
        if (r->name == first) {
            if (slash == std::string::npos) return r.get();
            if (auto* g = r->Find(std::string_view(ref).substr(slash + 1))) return g;
        }
    return nullptr;
}
}  // namespace

// Records the path without looking at it; ValidateAll later reports those that HasTemplate cannot
// find. The constant result lets a call stand as the initialiser of a global variable.
bool Content::RequireResource(const char* path) {
    requiredResources().push_back(path);
    return true;
}

// The instance constructed last becomes the current one.
Content::Content() { g_content = this; }
// The pointer is cleared only if it still refers to this instance, so destroying an older Content
// leaves a newer one current.
Content::~Content() {
    if (g_content == this) g_content = nullptr;
}
// Dereferences the pointer without a check, so the caller has to know that an instance exists;
// exists() answers that.
Content& Content::current() { return *g_content; }
bool Content::exists() { return g_content != nullptr; }

namespace {
// Passes each top-level section of each file to the loader registered under its key. A file that
// cannot be parsed or a key without a loader adds an error and is skipped, while the remaining
// files and sections still load. The files are taken in the order given, which is why callers sort
// them first.
void loadBanks(const std::vector<fs::path>& bankFiles, std::vector<std::string>& errors) {
    for (auto& p : bankFiles) {
        JsonError e2;
        Value v = ReadJsonFile(p.string(), &e2);
        if (!e2.message.empty()) {
            errors.push_back(e2.message);
            continue;
        }
        if (!v.isObject()) {
            errors.push_back(p.string() + ": expected an object of asset banks");
            continue;
        }
        for (auto& [key, section] : v.asObject()) {
            const BankLoader* loader = AssetBanks::Find(key);
            if (!loader) {
                errors.push_back(p.string() + ": " + key + ": unknown asset bank");
                continue;
            }
            (*loader)(section, p.string(), errors);
        }
    }
}
}  // namespace

// Replaces what an earlier Load read from disk, but leaves text given through AddSceneText and
// AddTemplateText in place. Problems are collected rather than ending the load, so one run can
// report several. The result is true when this call added no error; messages already in the list
// do not count.
bool Content::Load(const std::string& dir, std::vector<std::string>& errors) {
    dir_ = dir;
    build_.clear();
    // The clears below destroy parsed values that a running Preparation may point into. The new
    // number makes it fetch its data again before it uses that pointer.
    ++generation_;
    sceneCache_.clear();
    templateCache_.clear();
    sceneFiles_.clear();
    templateFiles_.clear();
    // Remembered so that the return value compares against the messages the caller passed in, not
    // against an empty list.
    size_t before = errors.size();
    JsonError err;
    std::string buildFile = dir + "/build.json";
    Value b = ReadJsonFile(buildFile, &err);
    if (!err.message.empty()) {
        errors.push_back(err.message);
    } else if (const Value* scenes = b.find("scenes"); scenes && scenes->isArray()) {
        // Entries that are not strings are reported with their index and left out, so later scenes
        // move up: ["A", 5, "B"] puts "B" at build index 1, not 2.
        for (size_t i = 0; i < scenes->size(); ++i) {
            if ((*scenes)[i].isString()) build_.push_back((*scenes)[i].asString());
            else errors.push_back(buildFile + ": scenes[" + std::to_string(i) + "]: expected a scene name");
        }
    } else {
        errors.push_back(buildFile + ": scenes: expected a list of scene names");
    }
    if (fs::exists(dir + "/settings.json")) {
        settings_ = ReadJsonFile(dir + "/settings.json", &err);
        if (!err.message.empty()) errors.push_back(err.message);
    }
    // Banks are emptied before the loaders run, so entries from a previous folder do not mix with
    // the new ones.
    AssetBanks::ClearAll();
    std::vector<fs::path> bankFiles;
    std::error_code ec;
    // With the error code passed in, a missing assets folder gives an empty range instead of an
    // exception, so a project may do without one.
    for (auto& e : fs::directory_iterator(dir + "/assets", ec))
        if (e.path().extension() == ".json") bankFiles.push_back(e.path());
    // Directory iteration has no specified order, so the sort is what makes the loading order the
    // same on every machine. A file that others depend on has to sort before them.
    std::sort(bankFiles.begin(), bankFiles.end());
    // Banks load in a fixed order (sprites before what refers to them), the activities' last.
    loadBanks(bankFiles, errors);
    // Has to follow the clearing of build_, sceneFiles_ and templateFiles_ above, since the
    // activities add their own entries to all three.
    MountActivities(dir, errors);
    return errors.size() == before;
}

// Adds a second content folder on top of what is loaded. Existing entries win: a scene name
// already in the build list is an error, and a template path that already resolves keeps its
// present source without a message. Bank files go through the same loaders, and nothing is cleared
// first.
bool Content::AddFolder(const std::string& dir, std::vector<std::string>& errors) {
    size_t before = errors.size();
    JsonError err;
    std::string buildFile = dir + "/build.json";
    Value b = ReadJsonFile(buildFile, &err);
    // Stays null when build.json could not be parsed, so the loop over the scenes does nothing,
    // but the folder's templates and banks are still taken in.
    const Value* scenes = err.message.empty() ? b.find("scenes") : nullptr;
    if (!err.message.empty()) errors.push_back(err.message);
    else if (!scenes || !scenes->isArray()) errors.push_back(buildFile + ": scenes: expected a list of scene names");
    std::error_code ec;
    for (size_t i = 0; scenes && scenes->isArray() && i < scenes->size(); ++i) {
        std::string where = buildFile + ": scenes[" + std::to_string(i) + "]";
        if (!(*scenes)[i].isString()) {
            errors.push_back(where + ": expected a scene name");
            continue;
        }
        const std::string& name = (*scenes)[i].asString();
        std::string file = dir + "/scenes/" + name + ".json";
        // Tested before the file so that a name clash is reported as such. It also catches a name
        // listed twice in this same build.json, because the first occurrence has been appended by
        // then.
        if (HasScene(name)) errors.push_back(where + ": \"" + name + "\" is in the build list already");
        else if (!fs::exists(file, ec)) errors.push_back(where + ": no " + file);
        else {
            build_.push_back(name);
            // Without this entry sceneData would look for the scene under dir_, the folder given
            // to Load, and not in this one.
            sceneFiles_[name] = file;
        }
    }
    for (auto& e : fs::recursive_directory_iterator(dir + "/resources", ec)) {
        if (e.path().extension() != ".json") continue;
        // The key is the path below resources without its extension and with forward slashes on
        // each platform: resources/ui/Button.json becomes "ui/Button", the form that "template"
        // values use.
        std::string rel = fs::relative(e.path(), dir + "/resources").replace_extension().generic_string();
        if (!HasTemplate(rel)) templateFiles_[rel] = e.path().string();
    }
    std::vector<fs::path> bankFiles;
    for (auto& e : fs::directory_iterator(dir + "/assets", ec))
        if (e.path().extension() == ".json") bankFiles.push_back(e.path());
    std::sort(bankFiles.begin(), bankFiles.end());
    loadBanks(bankFiles, errors);
    return errors.size() == before;
}

// ---- activities

void Content::MountActivities(const std::string& contentDir, std::vector<std::string>& errors) {
    activities_.clear();
    std::string root = contentDir + "/activities";
    std::string listFile = root + "/list.json";
    std::error_code ec;
    // A content folder without the list simply has no activities; that is not an error.
    if (!fs::exists(listFile, ec)) return;
    JsonError err;
    Value list = ReadJsonFile(listFile, &err);
    if (!err.message.empty()) {
        errors.push_back(err.message);
        return;
    }
    const Value* ids = list.find("activities");
    if (!ids || !ids->isArray()) {
        errors.push_back(listFile + ": activities: expected a list of activity folder names");
        return;
    }
    // Holds the ids seen so far, including those whose manifest is then rejected, so the folder
    // check at the end does not report such a folder a second time.
    std::set<std::string> listed;
    for (size_t i = 0; i < ids->size(); ++i) {
        std::string where = listFile + ": activities[" + std::to_string(i) + "]";
        if (!(*ids)[i].isString()) {
            errors.push_back(where + ": expected a folder name");
            continue;
        }
        std::string id = (*ids)[i].asString();
        // Compares with the largest id so far. For ["count", "abc", "dots"], "abc" is reported
        // because it is below "count", while "dots" passes. An id out of order is still mounted;
        // only a repeated one is skipped by the insert below.
        if (!listed.empty() && id <= *listed.rbegin())
            errors.push_back(where + ": \"" + id + "\" is out of order or twice (the list is sorted)");
        if (!listed.insert(id).second) continue;
        std::string folder = root + "/" + id;
        std::string manifestFile = folder + "/manifest.json";
        if (!fs::exists(manifestFile, ec)) {
            errors.push_back(where + ": no " + manifestFile);
            continue;
        }
        JsonError e2;
        Value m = ReadJsonFile(manifestFile, &e2);
        if (!e2.message.empty()) {
            errors.push_back(e2.message);
            continue;
        }
        const Value* mid = m.find("id");
        // The manifest has to repeat the folder's name as its id, which exposes a folder that was
        // copied or renamed without editing its manifest.
        if (!m.isObject() || !mid || !mid->isString() || mid->asString() != id) {
            errors.push_back(manifestFile + ": id: expected \"" + id + "\", the folder's name");
            continue;
        }
        // Both the manifest's name and scene.json are needed for a mount. The mounted file takes
        // precedence over scenes/NAME.json, and a name already in the build list keeps its
        // position there.
        if (const Value* scene = m.find("scene"); scene && scene->isString() && fs::exists(folder + "/scene.json", ec)) {
            sceneFiles_[scene->asString()] = folder + "/scene.json";
            if (!HasScene(scene->asString())) build_.push_back(scene->asString());
        }
        if (const Value* tp = m.find("template"); tp && tp->isString() && fs::exists(folder + "/template.json", ec))
            templateFiles_[tp->asString()] = folder + "/template.json";
        // These are keyed by file name alone, without the activity's id, so the names share one
        // space with all other templates and a later activity replaces an equal name from an
        // earlier one.
        for (auto& e : fs::directory_iterator(folder + "/templates", ec))
            if (e.path().extension() == ".json") templateFiles_[e.path().stem().string()] = e.path().string();
        std::vector<fs::path> banks;
        for (auto& e : fs::directory_iterator(folder + "/assets", ec))
            if (e.path().extension() == ".json") banks.push_back(e.path());
        std::sort(banks.begin(), banks.end());
        loadBanks(banks, errors);
        // The manifest is moved last because mid, scene and tp point into it until here.
        activities_.push_back({id, folder, std::move(m)});
    }
    // The opposite check: a folder on disk that the list does not name is an error, so a new
    // activity cannot be forgotten silently.
    for (auto& e : fs::directory_iterator(root, ec))
        if (e.is_directory() && !listed.count(e.path().filename().string()))
            errors.push_back(e.path().string() + ": an activity folder missing from " + listFile);
}

// Returns a pointer into activities_, which MountActivities clears and refills; do not keep it
// across another Load.
const Content::Activity* Content::FindActivity(const std::string& id) const {
    for (auto& a : activities_)
        if (a.id == id) return &a;
    return nullptr;
}

namespace {
// The record's fields as they are, then the owner's fields it does not have.
Value mergedOver(const Value& record, const Value& owner) {
    Value::Object out = record.asObject();
    for (auto& [k, v] : owner.asObject())
        if (!record.find(k)) out.emplace_back(k, v);
    return Value(std::move(out));
}
}  // namespace

// Evaluates an "each" query: "from" selects the manifests or the items of one of their list
// fields, "where" filters, "sort" orders. On a fault it sets error and returns an empty list. It
// does not reset error, so the caller passes an empty string and tests that string, since an empty
// result is also a valid answer.
std::vector<Value> Content::Records(const Value& each, std::string& error) const {
    std::vector<Value> out;
    if (!each.isObject()) {
        error = "expected {\"from\": ..., \"where\": {...}, \"sort\": FIELD}";
        return out;
    }
    // A misspelt key is refused rather than ignored, because an ignored "where" would quietly
    // yield too many records. "places" is accepted here but applied by eachChild.
    for (auto& [k, _] : each.asObject())
        if (k != "from" && k != "where" && k != "sort" && k != "places") {
            error = "unknown key \"" + k + "\" (from, where, sort, places)";
            return out;
        }
    const Value* from = each.find("from");
    std::string src = from && from->isString() ? from->asString() : "";
    std::string nested;
    // 11 is the length of "activities.", so "activities.levels" leaves "levels", the manifest
    // field whose items become the records.
    if (src.rfind("activities.", 0) == 0) nested = src.substr(11);
    else if (src != "activities") {
        error = "from: expected \"activities\" or \"activities.FIELD\"";
        return out;
    }
    for (auto& a : activities_) {
        if (nested.empty()) {
            out.push_back(a.manifest);
            continue;
        }
        const Value* list = a.manifest.find(nested);
        // An activity without the field just contributes no records, whereas one whose field is
        // not a list ends the query with an error.
        if (!list) continue;
        if (!list->isArray()) {
            error = a.folder + "/manifest.json: " + nested + ": expected a list";
            return {};
        }
        // Items that are not objects are dropped without a message. The others are merged with
        // their activity's fields: the item {"title": "One"} of an activity with id "dots" and
        // title "Dots" keeps "One" and gains the id "dots".
        for (auto& r : list->asArray())
            if (r.isObject()) out.push_back(mergedOver(r, a.manifest));
    }
    if (const Value* where = each.find("where")) {
        if (!where->isObject()) {
            error = "where: expected an object of field values";
            return {};
        }
        // A record stays if all the fields in "where" are present and equal. Equality is tested on
        // the JSON text, so lists and objects can be compared as well as plain values, and 1 does
        // not match "1".
        std::erase_if(out, [&](const Value& r) {
            for (auto& [k, v] : where->asObject()) {
                const Value* f = r.find(k);
                if (!f || ToJson(*f) != ToJson(v)) return true;
            }
            return false;
        });
    }
    if (const Value* sort = each.find("sort")) {
        if (!sort->isString()) {
            error = "sort: expected a field name";
            return {};
        }
        // Checked for all records before sorting, because the comparison below dereferences the
        // field without a test. Records removed by "where" are gone by now and need no sort field.
        for (auto& r : out)
            if (const Value* f = r.find(sort->asString()); !f || !f->isNumber()) {
                const Value* id = r.find("id");
                error = "sort: record \"" + (id && id->isString() ? id->asString() : "?") + "\" has no number \"" +
                        sort->asString() + "\"";
                return {};
            }
        // The sort is stable, so equal numbers keep the order of the activity list: a=2, b=1, c=2
        // gives b, a, c.
        std::stable_sort(out.begin(), out.end(), [&](const Value& a, const Value& b) {
            return a.find(sort->asString())->asNumber() < b.find(sort->asString())->asNumber();
        });
    }
    return out;
}

// ---- scenes

bool Content::HasScene(const std::string& name) const {
    return std::find(build_.begin(), build_.end(), name) != build_.end();
}

// An index outside the build list, negative ones included, gives an empty string instead of
// undefined access.
std::string Content::SceneNameAt(int i) const {
    return i >= 0 && i < static_cast<int>(build_.size()) ? build_[i] : std::string();
}

// The position of the first match, or -1 for a name that is not in the build list, which
// SceneNameAt in turn maps to an empty string.
int Content::BuildIndexOf(const std::string& name) const {
    auto it = std::find(build_.begin(), build_.end(), name);
    return it == build_.end() ? -1 : static_cast<int>(it - build_.begin());
}

// Registers a scene as text, which from now on hides a file of the same name. The parsed copy has
// to be dropped, or cachedParse would go on returning the old one, and the new generation tells a
// running Preparation to start again. Without append a new name can be built but stays out of the
// build list.
void Content::AddSceneText(const std::string& name, const std::string& json, bool append) {
    sceneText_[name] = json;
    ++generation_;
    sceneCache_.erase(name);
    if (append && !HasScene(name)) build_.push_back(name);
}

// Drops the parsed copy of this one template. Other templates that use it need no such step, since
// a cached template holds parsed JSON with the path in it, not the built objects.
void Content::AddTemplateText(const std::string& path, const std::string& json) {
    templateText_[path] = json;
    ++generation_;
    templateCache_.erase(path);
}

namespace {
// Returns the cached value, or parses the text if there is one and the file otherwise. Failures
// are not cached, so a later call tries again and reports again. Messages go to the errors list,
// or to the log when that is null.
const Value* cachedParse(std::map<std::string, Value>& cache, const std::map<std::string, std::string>& texts,
                         const std::string& key, const std::string& file, std::vector<std::string>* errors) {
    if (auto it = cache.find(key); it != cache.end()) return &it->second;
    JsonError err;
    Value v;
    if (auto t = texts.find(key); t != texts.end()) {
        v = ParseJson(t->second, &err);
        if (!err.message.empty()) err.message = file + ": " + err.message;
    } else {
        v = ReadJsonFile(file, &err);
    }
    if (!err.message.empty()) {
        if (errors) errors->push_back(err.message);
        else Log::error(err.message);
        return nullptr;
    }
    // The nodes of a std::map do not move, so the pointer survives later insertions. That matters
    // because building one template may parse others into the same cache while the first is still
    // being read. Erasing the entry ends its life.
    return &(cache[key] = std::move(v));
}
}  // namespace

// Chooses the source in the order memory text, mounted file, file under dir_, and returns its name
// in file for use in messages. The order has to agree with cachedParse, which also looks at the
// texts first, and with the constructor of Preparation.
const Value* Content::sceneData(const std::string& name, std::vector<std::string>* errors, std::string& file) {
    auto mounted = sceneFiles_.find(name);
    file = sceneText_.count(name)      ? "scene " + name
           : mounted != sceneFiles_.end() ? mounted->second
                                          : dir_ + "/scenes/" + name + ".json";
    return cachedParse(sceneCache_, sceneText_, name, file, errors);
}

const Value* Content::templateData(const std::string& path, std::vector<std::string>* errors, std::string& file) {
    auto mounted = templateFiles_.find(path);
    file = templateText_.count(path)         ? "template " + path
           : mounted != templateFiles_.end() ? mounted->second
                                             : dir_ + "/resources/" + path + ".json";
    return cachedParse(templateCache_, templateText_, path, file, errors);
}

// Tests for a source without parsing it, so true does not mean that the template can be built.
bool Content::HasTemplate(const std::string& path) const {
    return templateText_.count(path) || templateCache_.count(path) || templateFiles_.count(path) ||
           fs::exists(dir_ + "/resources/" + path + ".json");
}

// ---- building objects

struct Content::Builder {
    Content& content;
    LoadContext& ctx;
    std::vector<std::string>& stack;  // templates being built, to catch cycles

    // Lists all keys an object may have, including those that apply, build and children deal with,
    // so that props does not call them unknown. A new key has to be added here as well as handled.
    static bool isObjectKey(const std::string& k) {
        static const std::set<std::string> keys = {"name", "tag", "layer", "active", "position", "rotation",
                                                   "scale", "rect", "components", "children", "template",
                                                   "overrides", "comment"};
        return keys.count(k) > 0;
    }

    // Writes the object's own properties. Keys that are absent leave the object as it is, which is
    // what lets a template instance or an override patch change a single property.
    void props(GameObject& go, const Value& o) {
        for (auto& [k, v] : o.asObject()) {
            ctx.field = k;
            if (k == "name") {
                if (v.isString()) go.name = v.asString();
                else ctx.error("expected a string");
            } else if (k == "tag") {
                if (v.isString()) go.tag = v.asString();
                else ctx.error("expected a string");
            } else if (k == "layer") {
                Codec<int>::read(v, go.layer, ctx);
            } else if (k == "active") {
                if (v.isBool()) go.SetActive(v.asBool());
                else ctx.error("expected true or false");
            } else if (k == "position") {
                Codec<Vec3>::read(v, go.localPosition, ctx);
            } else if (k == "rotation") {
                // A bare number is a turn about z, as 2D content needs: 90 becomes {0, 0, 90}.
                // Anything else is read as a vector.
                float z;
                if (!v.isNumber()) Codec<Vec3>::read(v, go.localEulerAngles, ctx);
                else if (Codec<float>::read(v, z, ctx)) go.localEulerAngles = {0, 0, z};
            } else if (k == "scale") {
                // A number scales x and y but leaves z at 1: 2 becomes {2, 2, 1}.
                float s;
                if (v.isNumber()) {
                    if (Codec<float>::read(v, s, ctx)) go.localScale = {s, s, 1};
                } else {
                    // Starts from ones so that whatever the read leaves untouched is 1, not the
                    // scale inherited from a template. A list of two, such as [2, 3], is then
                    // fixed to {2, 3, 1}.
                    go.localScale = {1, 1, 1};
                    Codec<Vec3>::read(v, go.localScale, ctx);
                    if (v.isArray() && v.size() == 2) go.localScale.z = 1;
                }
            } else if (!isObjectKey(k)) {
                ctx.error("unknown object property");
            }
        }
        ctx.field.clear();
    }

    // Writes the entry's keys into the component through the type's reflected fields. "enabled"
    // goes through its setter instead, and a bad key is reported without stopping the rest. Errors
    // name the field as TYPE.KEY.
    void setFields(Component& c, const TypeInfo& t, const Value& entry) {
        for (auto& [k, v] : entry.asObject()) {
            if (k == "type" || k == "comment") continue;
            ctx.field = t.name + "." + k;
            if (k == "enabled") {
                if (v.isBool()) c.setEnabled(v.asBool());
                else ctx.error("expected true or false");
                continue;
            }
            const FieldInfo* f = t.findField(k);
            if (!f) {
                ctx.error("unknown field");
                continue;
            }
            f->read(static_cast<void*>(&c), v, ctx);
        }
        ctx.field.clear();
    }

    // With merge, an entry changes the component of that type that the object already has, and
    // adds one only if there is none. That is how an instance adjusts what its template made.
    // Without merge, AddComponent runs for each entry, so a plain object may list a type twice.
    void components(GameObject& go, const Value& list, bool merge) {
        if (!list.isArray()) {
            ctx.field = "components";
            ctx.error("expected a list of components");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            const Value& e = list[i];
            ctx.field = "components[" + std::to_string(i) + "]";
            const Value* type = e.find("type");
            if (!e.isObject() || !type || !type->isString()) {
                ctx.error("a component needs a \"type\"");
                continue;
            }
            const TypeInfo* t = TypeRegistry::Find(type->asString());
            if (!t || !t->create) {
                ctx.field = "components[" + std::to_string(i) + "].type";
                ctx.error("unknown component \"" + type->asString() + "\"");
                continue;
            }
            Component* c = merge ? go.GetComponent(*t) : nullptr;
            if (!c) c = go.AddComponent(*t);
            setFields(*c, *t, e);
        }
        ctx.field.clear();
    }

    // "rect" is a shorthand for the fields of RectTransform, without a "type". It reuses an
    // existing component whether or not the caller merges, so a second one is not added to an
    // instance whose template has it.
    void rect(GameObject& go, const Value& r) {
        const TypeInfo* t = TypeRegistry::Find("RectTransform");
        ctx.field = "rect";
        if (!t) {
            ctx.error("rect transforms are not available");
            return;
        }
        if (!r.isObject()) {
            ctx.error("expected an object");
            return;
        }
        Component* c = go.GetComponent(*t);
        if (!c) c = go.AddComponent(*t);
        setFields(*c, *t, r);
    }

    // The order is fixed here and does not depend on the order of the keys in the file:
    // properties, then the rect, then the components.
    void apply(GameObject& go, const Value& o, bool merge) {
        props(go, o);
        if (const Value* r = o.find("rect")) rect(go, *r);
        if (const Value* cs = o.find("components")) components(go, *cs, merge);
    }

    // Builds one object with everything below it and returns it without a parent. Null means that
    // the error was already reported, and callers leave the object out and go on with its
    // siblings. An instance is made in layers: the template's tree, the instance's own values, the
    // overrides, then its extra children.
    std::unique_ptr<GameObject> build(const Value& o, const std::string& parentPath) {
        if (!o.isObject()) {
            ctx.objectPath = parentPath;
            ctx.field.clear();
            ctx.error("expected an object");
            return nullptr;
        }
        // Used for the path in error messages and, for a plain object, as its name. An instance
        // that gives no name keeps the one from its template, because props changes the name only
        // when the key is present.
        std::string name = o.find("name") && o.find("name")->isString() ? o.find("name")->asString() : "GameObject";
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.objectPath = path;
        std::unique_ptr<GameObject> go;
        if (const Value* tp = o.find("template")) {
            ctx.field = "template";
            if (!tp->isString()) {
                ctx.error("expected a resource path");
                return nullptr;
            }
            go = content.buildTemplate(tp->asString(), ctx, stack);
            if (!go) return nullptr;
            ctx.objectPath = path;
            apply(*go, o, true);
            // Paths are looked up from the instance's root, so "Panel/Title" is the Title below
            // its Panel. This runs before the instance's own children are attached, so a path
            // finds the template's objects or children added by an earlier patch. A path that
            // fails is reported and the other patches still apply.
            if (const Value* ov = o.find("overrides")) {
                if (!ov->isObject()) {
                    ctx.field = "overrides";
                    ctx.error("expected an object of paths");
                } else {
                    for (auto& [p, patch] : ov->asObject()) {
                        ctx.objectPath = path + "/" + p;
                        GameObject* target = go->Find(p);
                        if (!target) {
                            ctx.field = "overrides";
                            ctx.error("the template has no object \"" + p + "\"");
                            continue;
                        }
                        if (!patch.isObject()) {
                            ctx.error("expected an object");
                            continue;
                        }
                        apply(*target, patch, true);
                        if (const Value* ch = patch.find("children")) children(*target, *ch, path + "/" + p);
                    }
                }
            }
        } else {
            go = std::make_unique<GameObject>(name);
            apply(*go, o, false);
        }
        if (const Value* ch = o.find("children")) children(*go, *ch, path);
        return go;
    }

    // One object per record: the entry without "each", with the record's fields put in.
    void eachChild(GameObject& parent, const Value& entry, const Value& each, const std::string& path) {
        std::string error;
        std::vector<Value> records = content.Records(each, error);
        if (!error.empty()) {
            ctx.objectPath = path;
            ctx.field = "each";
            ctx.error(error);
            return;
        }
        // places[n] becomes the field "place" of record n, after filtering and sorting. With 3
        // records a list of 2 is an error, because one record would have no place, while a list of
        // 5 leaves the last 2 unused.
        const Value* places = each.find("places");
        if (places && (!places->isArray() || places->size() < records.size())) {
            ctx.objectPath = path;
            ctx.field = "each";
            ctx.error("places: expected a list of at least " + std::to_string(records.size()) + " places, one per record");
            return;
        }
        // "each" has to be taken out of the copy, since props would report it as an unknown
        // property.
        Value::Object shape;
        for (auto& [k, v] : entry.asObject())
            if (k != "each") shape.emplace_back(k, v);
        for (size_t n = 0; n < records.size(); ++n) {
            std::string missing;
            if (places) {
                Value::Object r = records[n].asObject();
                r.emplace_back("place", (*places)[n]);
                records[n] = Value(std::move(r));
            }
            Value one = fillIn(Value(shape), records[n], n, missing);
            if (!missing.empty()) {
                ctx.objectPath = path;
                ctx.field = "each";
                const Value* id = records[n].find("id");
                ctx.error("record \"" + (id && id->isString() ? id->asString() : std::to_string(n)) +
                          "\" has no field \"" + missing + "\"");
                continue;
            }
            if (auto child = build(one, path)) content.attachChild(parent, std::move(child));
        }
    }

    // Returns a copy of v with the {FIELD} parts of its strings replaced; object keys are left as
    // they are. It descends into the whole entry, so an "each" further down is filled from this
    // outer record before its own query runs.
    static Value fillIn(const Value& v, const Value& record, size_t n, std::string& missing) {
        if (v.isArray()) {
            Value::Array out;
            for (auto& e : v.asArray()) out.push_back(fillIn(e, record, n, missing));
            return Value(std::move(out));
        }
        if (v.isObject()) {
            Value::Object out;
            for (auto& [k, e] : v.asObject()) out.emplace_back(k, fillIn(e, record, n, missing));
            return Value(std::move(out));
        }
        if (!v.isString()) return v;
        const std::string& s = v.asString();
        // "{#}" is the record's zero-based position, so the first is 0. Only the first missing
        // name is kept, as that is enough for the message.
        auto field = [&](const std::string& name) -> std::optional<Value> {
            if (name == "#") return Value(static_cast<int64_t>(n));
            if (const Value* f = record.find(name)) return *f;
            if (missing.empty()) missing = name;
            return std::nullopt;
        };
        // A string that is one placeholder and nothing else takes the field's value with its type:
        // with level = 3, "{level}" becomes the number 3, while "Level {level}" becomes the string
        // "Level 3". The search for a second brace sends "{a}{b}" to the general case below.
        if (s.size() > 2 && s.front() == '{' && s.back() == '}' && s.find('{', 1) == std::string::npos) {
            auto f = field(s.substr(1, s.size() - 2));
            return f ? *f : v;
        }
        std::string out;
        for (size_t i = 0; i < s.size();) {
            // Both are npos when no complete placeholder is left, and the rest of the string, a
            // lone brace included, is copied unchanged.
            size_t open = s.find('{', i), close = open == std::string::npos ? open : s.find('}', open);
            if (close == std::string::npos) {
                out += s.substr(i);
                break;
            }
            out += s.substr(i, open - i);
            auto f = field(s.substr(open + 1, close - open - 1));
            // Strings go in without quotes and other values as their JSON text. A missing field
            // adds nothing here, and eachChild drops the record anyway.
            out += !f ? "" : f->isString() ? f->asString() : ToJson(*f);
            i = close + 1;
        }
        return Value(out);
    }

    void children(GameObject& parent, const Value& list, const std::string& path) {
        if (!list.isArray()) {
            ctx.objectPath = path;
            ctx.field = "children";
            ctx.error("expected a list of objects");
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            // The test for an object comes first, and an entry that is none falls through to
            // build, which reports it.
            if (const Value* each = list[i].isObject() ? list[i].find("each") : nullptr) {
                eachChild(parent, list[i], *each, path);
                continue;
            }
            auto child = build(list[i], path);
            if (!child) continue;
            // Not in the world yet: plain ownership, no hooks.
            content.attachChild(parent, std::move(child));
        }
    }
};

// Links both directions at once: the parent owns the child, and the child points back without
// owning.
void Content::attachChild(GameObject& parent, std::unique_ptr<GameObject> child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
}

// Builds the tree of one template with a context of its own, so errors carry the template's file
// name and references are resolved inside the template. Problems with finding the template are
// reported in the outer context, where the path was written.
std::unique_ptr<GameObject> Content::buildTemplate(const std::string& path, LoadContext& outer,
                                                   std::vector<std::string>& stack) {
    // The stack holds the templates under construction, not all those used, so a template may
    // appear twice side by side. If A uses B and B uses A, the stack is [A, B] when A comes up
    // again, and the recursion ends here.
    if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
        outer.error("template \"" + path + "\" contains itself");
        return nullptr;
    }
    std::string file;
    const Value* data = templateData(path, outer.errors, file);
    if (!data) {
        outer.error("no template \"" + path + "\"");
        return nullptr;
    }
    stack.push_back(path);
    LoadContext ctx;
    ctx.file = file;
    ctx.errors = outer.errors;
    std::unique_ptr<GameObject> root;
    std::string rootName;
    // The references start with the root's name as written in the template. That still matches
    // because the fixups run before the caller applies the instance's own name. While root is
    // empty nothing can be found, so runFixups has to wait until the build has returned.
    ctx.resolve = [&](const std::string& ref) -> GameObject* {
        if (!root) return nullptr;
        if (ref == rootName) return root.get();
        if (ref.rfind(rootName + "/", 0) == 0) return root->Find(std::string_view(ref).substr(rootName.size() + 1));
        return nullptr;
    };
    Builder b{*this, ctx, stack};
    // The object may be the file's top level or sit under an "object" key.
    const Value& obj = data->find("object") ? *data->find("object") : *data;
    root = b.build(obj, "");
    if (root) rootName = root->name;
    ctx.runFixups();
    // Balances the push above; the early returns come before it. Without the pop a second use of
    // the template would be taken for a cycle.
    stack.pop_back();
    return root;
}

std::unique_ptr<GameObject> Content::BuildTemplate(const std::string& path, std::vector<std::string>* errors) {
    LoadContext ctx;
    ctx.file = "resource " + path;
    ctx.errors = errors;
    std::vector<std::string> stack;
    return buildTemplate(path, ctx, stack);
}

// Builds the tree outside the world and then hands ownership to it. The result is null if the
// build fails or there is no world.
GameObject* Content::Instantiate(const std::string& path, GameObject* parent) {
    auto tree = BuildTemplate(path);
    if (!tree || !World::exists()) return nullptr;
    return World::current().Adopt(std::move(tree), parent);
}

// Returns the scene's object list, which stays owned by the scene cache, and prepares the context
// for building it.
const Value* Content::sceneObjects(const std::string& name, std::vector<std::string>* errors, LoadContext& ctx) {
    std::string file;
    const Value* data = sceneData(name, errors, file);
    if (!data) return nullptr;
    const Value* objects = data->find("objects");
    if (!objects || !objects->isArray()) {
        std::string msg = file + ": objects: expected a list of objects";
        if (errors) errors->push_back(msg);
        else Log::error(msg);
        return nullptr;
    }
    // The context is replaced as a whole, so a caller has to set resolve after this call, not
    // before.
    ctx = LoadContext();
    ctx.file = file;
    ctx.errors = errors;
    return objects;
}

// Collects the string values, not the keys, of a scene and of the templates reachable from it, for
// instance names and template paths as well as visible text. A template is read once however often
// it is used, which also ends cycles, but equal strings are not merged.
std::vector<std::string> Content::SceneStrings(const std::string& name) {
    std::vector<std::string> out, templates;
    std::set<std::string> seen;
    auto walk = [&](auto& self, const Value& v) -> void {
        if (v.isString()) out.push_back(v.asString());
        else if (v.isArray())
            for (size_t i = 0; i < v.size(); ++i) self(self, v[i]);
        else if (v.isObject())
            for (auto& [key, child] : v.asObject()) {
                if (key == "template" && child.isString() && seen.insert(child.asString()).second)
                    templates.push_back(child.asString());
                self(self, child);
            }
    };
    std::string file;
    std::vector<std::string> errors;  // the build reports them
    if (const Value* data = sceneData(name, &errors, file)) walk(walk, *data);
    while (!templates.empty()) {
        std::string path = std::move(templates.back());
        templates.pop_back();
        if (const Value* data = templateData(path, &errors, file)) walk(walk, *data);
    }
    return out;
}

// Builds all roots in one go. Errors inside objects are reported but do not change the result:
// false means only that the scene's list could not be read.
bool Content::buildScene(const std::string& name, Scene& scene, std::vector<std::string>* errors) {
    LoadContext ctx;
    const Value* objects = sceneObjects(name, errors, ctx);
    if (!objects) return false;
    // Looks the roots up by name at the time of the call, so runFixups below can find objects in
    // any root, including those built after the one holding the reference.
    ctx.resolve = [&](const std::string& ref) { return findInRoots(scene.roots, ref); };
    std::vector<std::string> stack;
    Builder b{*this, ctx, stack};
    for (size_t i = 0; i < objects->size(); ++i)
        if (auto go = b.build((*objects)[i], "")) scene.roots.push_back(std::move(go));
    ctx.runFixups();
    return true;
}

bool Content::Build(const std::string& name, Scene& scene) { return buildScene(name, scene, nullptr); }

// ---- background preparation

namespace {
// What the worker reads: a copy of everything it needs, made on the main thread, so the worker
// touches no member of the content and no object.
struct ReadJob {
    std::optional<std::string> sceneText;       // the scene's text when it lives in memory
    std::string sceneFile;                      // else its file
    bool sceneCached = false;
    std::set<std::string> cachedTemplates;
    std::map<std::string, std::string> templateTexts, templateFiles;
    std::string dir;
};
struct ReadResult {
    std::optional<Value> scene;
    std::map<std::string, Value> templates;
};

// Parses a file or text; nullopt on any error (the build reads it again and reports it).
std::optional<Value> readQuietly(const std::optional<std::string>& text, const std::string& file) {
    JsonError err;
    Value v = text ? ParseJson(*text, &err) : ReadJsonFile(file, &err);
    if (!err.message.empty()) return std::nullopt;
    return v;
}

// Every "template" path the data names: template instances and template prefab fields.
void templatePaths(const Value& v, std::vector<std::string>& out) {
    if (v.isArray()) {
        for (auto& e : v.asArray()) templatePaths(e, out);
    } else if (v.isObject()) {
        for (auto& [k, e] : v.asObject()) {
            if (k == "template" && e.isString()) out.push_back(e.asString());
            else templatePaths(e, out);
        }
    }
}

// Parses the scene and the templates it leads to, without building anything. It is a head start
// and not a requirement: whatever cannot be read here is left out and parsed on demand during the
// build.
void runRead(const ReadJob& job, ReadResult& out) {
    std::vector<std::string> queue;
    if (!job.sceneCached) {
        out.scene = readQuietly(job.sceneText, job.sceneFile);
        if (out.scene) templatePaths(*out.scene, queue);
    }
    // Templates that were cached when the job was made count as seen and are not parsed again.
    // Inserting each path before reading it also keeps a cycle or a bad file from being tried
    // twice.
    std::set<std::string> seen = job.cachedTemplates;
    while (!queue.empty()) {
        std::string path = std::move(queue.back());
        queue.pop_back();
        if (!seen.insert(path).second) continue;
        auto text = job.templateTexts.find(path);
        auto file = job.templateFiles.find(path);
        std::optional<Value> v =
            readQuietly(text != job.templateTexts.end() ? std::optional<std::string>(text->second) : std::nullopt,
                        file != job.templateFiles.end() ? file->second : job.dir + "/resources/" + path + ".json");
        if (!v) continue;
        templatePaths(*v, queue);
        out.templates.emplace(path, std::move(*v));
    }
}
}  // namespace

// A scene build spread over calls to Advance. The states run Start, Reading, Merge, Building,
// Built, with Failed if the scene's list cannot be obtained. Objects are built on the thread that
// calls Advance, and the worker touches just job_, read_ and readDone_. It holds a reference to
// the content, which therefore has to outlive it.
class Content::Preparation : public ScenePreparation {
public:
    // Takes the copies and the generation together, so that the number tells which state of the
    // content the copies came from. The choice of sceneFile follows sceneData.
    Preparation(Content& content, std::string name) : content_(content), name_(std::move(name)) {
        if (auto t = content.sceneText_.find(name_); t != content.sceneText_.end()) job_.sceneText = t->second;
        auto mounted = content.sceneFiles_.find(name_);
        job_.sceneFile = mounted != content.sceneFiles_.end() ? mounted->second : content.dir_ + "/scenes/" + name_ + ".json";
        job_.sceneCached = content.sceneCache_.count(name_) > 0;
        for (auto& [k, _] : content.templateCache_) job_.cachedTemplates.insert(k);
        job_.templateTexts = content.templateText_;
        job_.templateFiles = content.templateFiles_;
        job_.dir = content.dir_;
        generation_ = content.generation_;
    }
    // The worker uses members of this object, and destroying a std::thread that is still joinable
    // ends the program, so an abandoned preparation waits for it.
    ~Preparation() override {
        if (worker_.joinable()) worker_.join();
    }

    // Does work for about budget seconds and returns the progress from 0 to 1. A negative budget
    // finishes everything within the call. The result 1 covers failure too; Finish tells the two
    // apart.
    float Advance(double budget) override {
        auto start = std::chrono::steady_clock::now();
        if (state_ == State::Start) {
            // With no limit there is nothing to gain from a thread, so the read runs here and
            // Reading is skipped.
            if (budget < 0) {
                runRead(job_, read_);
                state_ = State::Merge;
            } else {
                worker_ = std::thread([this] {
                    runRead(job_, read_);
                    readDone_.store(true, std::memory_order_release);
                });
                state_ = State::Reading;
            }
        }
        if (state_ == State::Reading) {
            // The acquire load pairs with the worker's release store, so a true flag means that
            // read_ is complete. With a negative budget the flag is passed over and join does the
            // waiting.
            if (budget >= 0 && !readDone_.load(std::memory_order_acquire)) return 0;
            worker_.join();
            state_ = State::Merge;
        }
        if (state_ == State::Merge) {
            // Data that changed meanwhile (scenes and templates given as text) is read again.
            if (generation_ == content_.generation_) {
                // emplace leaves an entry that was cached in the meantime alone, so pointers into
                // it stay valid.
                if (read_.scene) content_.sceneCache_.emplace(name_, std::move(*read_.scene));
                for (auto& [k, v] : read_.templates) content_.templateCache_.emplace(k, std::move(v));
            }
            read_ = {};
            beginBuild();
        }
        while (state_ == State::Building) {
            // Has to come before objects_ is used, because the change may have destroyed the value
            // it points to. beginBuild may end in Built or Failed, hence the second look at the
            // state.
            if (generation_ != content_.generation_) beginBuild();  // its data went: start over
            if (state_ != State::Building) break;
            if (next_ < objects_->size()) {
                Builder b{content_, ctx_, stack_};
                if (auto go = b.build((*objects_)[next_], "")) roots_.push_back(std::move(go));
                ++next_;
            }
            if (next_ == objects_->size()) {
                // Waits for the last root, since a reference may point from the first root into
                // the last. The clock is tested after an object is built, so even a budget of 0
                // advances by one root per call.
                ctx_.runFixups();
                state_ = State::Built;
            } else if (budget >= 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budget) {
                break;
            }
        }
        // Reading and merging count as the first fifth: with 5 of 10 roots built this gives 0.2 +
        // 0.8 * 0.5 = 0.6. The list cannot be empty here, as beginBuild takes an empty one
        // straight to Built.
        if (state_ == State::Building) return 0.2f + 0.8f * static_cast<float>(next_) / static_cast<float>(objects_->size());
        return 1;
    }

    // Moves the roots into the scene if the build is complete, and otherwise returns false and
    // leaves the scene alone. Moving the unique_ptrs does not move the objects, so the resolved
    // references stay valid.
    bool Finish(Scene& scene) override {
        if (state_ != State::Built) return false;
        for (auto& r : roots_) scene.roots.push_back(std::move(r));
        roots_.clear();
        return true;
    }

private:
    enum class State { Start, Reading, Merge, Building, Built, Failed };

    // Starts or restarts the build: discards the roots made so far and fetches the list through
    // the cache, which parses it again if the merge did not supply it. The generation is noted
    // anew, or Advance would restart in each round.
    void beginBuild() {
        roots_.clear();
        next_ = 0;
        generation_ = content_.generation_;
        objects_ = content_.sceneObjects(name_, nullptr, ctx_);
        if (!objects_) {
            state_ = State::Failed;
            return;
        }
        // Set after sceneObjects, which resets the context. It searches roots_, as the scene gets
        // the objects only in Finish.
        ctx_.resolve = [this](const std::string& ref) { return findInRoots(roots_, ref); };
        stack_.clear();
        state_ = objects_->size() ? State::Building : State::Built;
        if (state_ == State::Built) ctx_.runFixups();
    }

    Content& content_;
    std::string name_;
    State state_ = State::Start;
    ReadJob job_;
    ReadResult read_;  // the worker's until readDone_
    std::atomic<bool> readDone_{false};
    std::thread worker_;
    uint64_t generation_ = 0;
    // Points into the content's scene cache and is good only while generation_ matches the
    // content's.
    const Value* objects_ = nullptr;
    size_t next_ = 0;
    LoadContext ctx_;
    std::vector<std::string> stack_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Copies what the read needs but starts no work; the thread begins with the first Advance.
std::unique_ptr<ScenePreparation> Content::Prepare(const std::string& name) {
    return std::make_unique<Preparation>(*this, name);
}

// ---- settings

Value Content::Setting(const std::string& key) const {
    const Value* v = &settings_;
    size_t start = 0;
    while (v && start <= key.size()) {
        auto dot = key.find('.', start);
        v = v->find(key.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return v ? *v : Value();
}

// The default also stands in for a setting that exists but is not a string, such as a number.
std::string Content::SettingString(const std::string& key, const std::string& def) const {
    Value v = Setting(key);
    return v.isString() ? v.asString() : def;
}

// ---- validation

int Content::ValidateAll(std::vector<std::string>& errors) {
    size_t before = errors.size();
    AssetBanks::CompleteAll(errors);  // the entries left for their first use, with their errors here
    std::set<std::string> done;
    auto checkScene = [&](const std::string& name) {
        // A scene can be in both the build list and the folder; the set keeps it from being built
        // and reported twice.
        if (!done.insert(name).second) return;
        Scene s;
        s.name = name;
        buildScene(name, s, &errors);
    };
    // Covers scenes that have no file in the folder below, such as mounted ones and those given as
    // text.
    for (auto& n : build_) checkScene(n);
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir_ + "/scenes", ec)) {
        if (e.path().extension() != ".json") continue;
        std::string n = e.path().stem().string();
        // An unlisted scene is reported and still checked, so its own errors appear in the same
        // run.
        if (!HasScene(n)) errors.push_back(e.path().string() + ": scene is not in the build list");
        checkScene(n);
    }
    for (auto& e : fs::recursive_directory_iterator(dir_ + "/resources", ec)) {
        if (e.path().extension() != ".json") continue;
        std::string rel = fs::relative(e.path(), dir_ + "/resources").replace_extension().generic_string();
        BuildTemplate(rel, &errors);
    }
    // Mounted templates lie outside dir_/resources, so the walk above does not reach them.
    for (auto& [path, file] : templateFiles_) BuildTemplate(path, &errors);
    for (auto& p : requiredResources())
        if (!HasTemplate(p)) errors.push_back("the code needs resource \"" + p + "\", which does not exist");
    return static_cast<int>(errors.size() - before);
}

}  // namespace tt
