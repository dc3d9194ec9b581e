#pragma once
// Content: the build list, scenes and object templates as JSON files, and the asset banks.
//
//   content/build.json            {"scenes": ["Splash", "SelectionScreenWithCards", ...]}  index 0 starts
//   content/settings.json         application settings (link addresses, ...)
//   content/scenes/NAME.json      {"objects": [object, ...]}
//   content/resources/PATH.json   one object (a template), loaded by resource path "PATH"
//   content/assets/*.json         asset banks, see engine/scene/Assets.h
//   content/activities/list.json  {"activities": ["BlueSeaFish", "DogBath", ...]}  sorted
//   content/activities/ID/        one folder per activity: manifest.json (an object, "id" = ID;
//                                 its meaning is the application's), scene.json (the scene named by
//                                 the manifest's "scene", appended to the build list), template.json
//                                 (the template at the manifest's "template" path), templates/P.json
//                                 (more templates, each at resource path "P"), assets/*.json
//                                 (asset banks; their files are relative to the folder), art/, music/
//
// An object: {"name", "tag", "layer", "active", "position", "rotation", "scale", "rect",
//             "components": [{"type": "Name", "enabled": true, field: value, ...}],
//             "children": [object, ...]}
// or a template instance: {"template": "PATH", name/active/transform as above, "components"
// (fields set on the template's component of that type, or added), "children" (added),
// "overrides": {"Child/Path": {same shape, applied to that object of the instance}}}.
// References are paths from the scene's roots ("Canvas/Panel"); inside a template file they are
// paths from the template's root object, which is named first ("DogBath/Tools/Soap").
//
// A child with "each" stands for one object per record of a list, in this form:
//   {"each": {"from": "activities", "where": {"category": "Games"}, "sort": "rotation"}, ...object}
// "from" is "activities" (the manifests, in list order) or "activities.FIELD" (every element of
// each manifest's list FIELD, with the manifest's fields under it); "where" keeps the records
// whose fields equal the given values; "sort" orders by a number field; "places" (optional) is
// a list whose n-th element the n-th record reads as "{place}". In the rest of the
// object, a string "{field}" becomes that field's value (of its type), "{field}" inside a longer
// string is replaced by its text, and "{#}" is the record's place in the list (0, 1, ...).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/core/World.h"

namespace tt {

class LoadContext;

class Content : public SceneSource {
public:
    Content();
    ~Content() override;
    static Content& current();  // the loaded content (one per process)
    static bool exists();

    // Reads build list, settings and asset banks. Errors name file and field.
    bool Load(const std::string& dir, std::vector<std::string>& errors);
    // A further folder of the same shape (tests/content: the test rooms): its build list follows
    // the loaded one, its banks add to the loaded ones, and its scenes and templates are found
    // where the main folder has none of the name. Settings stay the main folder's.
    bool AddFolder(const std::string& dir, std::vector<std::string>& errors);
    const std::string& dir() const { return dir_; }
    const std::vector<std::string>& buildList() const { return build_; }

    // ---- activities: the manifests in list order, and each one's folder
    struct Activity {
        std::string id;
        std::string folder;  // content/activities/ID
        Value manifest;
    };
    const std::vector<Activity>& activities() const { return activities_; }
    const Activity* FindActivity(const std::string& id) const;
    // Reads CONTENTDIR/activities (list, manifests, asset banks) and mounts the folders' scenes
    // and templates; Load does this for its own folder, tests for an in-memory content.
    void MountActivities(const std::string& contentDir, std::vector<std::string>& errors);
    // The records an "each" reads (see the format above); errors name the offending part.
    std::vector<Value> Records(const Value& each, std::string& error) const;

    // ---- SceneSource
    bool HasScene(const std::string& name) const override;
    std::string SceneNameAt(int buildIndex) const override;
    int BuildIndexOf(const std::string& name) const override;
    bool Build(const std::string& name, Scene& scene) override;
    // Reads the scene's file and every template it names on a worker thread (pure data: no
    // objects), then builds its roots a few at a time; errors are logged as Build logs them.
    std::unique_ptr<ScenePreparation> Prepare(const std::string& name) override;

    // ---- templates (object templates by resource path)
    bool HasTemplate(const std::string& path) const;
    // Builds a tree that is not yet in the world; nullptr (logged) when the template is missing or broken.
    std::unique_ptr<GameObject> BuildTemplate(const std::string& path, std::vector<std::string>* errors = nullptr);
    // Builds and puts it in the active scene (or under parent); Awake/OnEnable run at once.
    GameObject* Instantiate(const std::string& path, GameObject* parent = nullptr);

    // ---- settings: "links.privacyPolicy" walks nested objects; null when missing.
    Value Setting(const std::string& dottedKey) const;
    std::string SettingString(const std::string& dottedKey, const std::string& def = "") const;

    // Builds every scene and template, resolving every reference, and checks the resource
    // names the code asks for. Returns the number of errors (all in `errors`).
    int ValidateAll(std::vector<std::string>& errors);

    // Template paths the code relies on, checked by ValidateAll (TT_REQUIRES_RESOURCE).
    static bool RequireResource(const char* path);

    // Puts a child under a parent of a tree that is not yet in the world.
    static void attachChild(GameObject& parent, std::unique_ptr<GameObject> child);

    // Every string in the scene's data and in the templates it names, theirs too: the names of
    // what its build will look up, to read ahead.
    std::vector<std::string> SceneStrings(const std::string& name);

    // Scene data in memory, for tests: replaces or adds a scene / template from JSON text.
    void AddSceneText(const std::string& name, const std::string& json, bool appendToBuildList = true);
    void AddTemplateText(const std::string& path, const std::string& json);

private:
    const Value* sceneData(const std::string& name, std::vector<std::string>* errors, std::string& file);
    const Value* templateData(const std::string& path, std::vector<std::string>* errors, std::string& file);
    // A scene's list of objects, with `ctx` set up to build them (file, errors); null when the
    // scene has no data or no list (reported to `errors`, or logged when null).
    const Value* sceneObjects(const std::string& name, std::vector<std::string>* errors, LoadContext& ctx);
    struct Builder;
    class Preparation;
    bool buildScene(const std::string& name, Scene& scene, std::vector<std::string>* errors);
    std::unique_ptr<GameObject> buildTemplate(const std::string& path, LoadContext& outer, std::vector<std::string>& stack);

    std::string dir_;
    std::vector<std::string> build_;
    std::vector<Activity> activities_;
    std::map<std::string, std::string> sceneFiles_, templateFiles_;  // mounted from activity folders
    Value settings_;
    std::map<std::string, Value> sceneCache_, templateCache_;
    std::map<std::string, std::string> sceneText_, templateText_;
    uint64_t generation_ = 0;  // changes whenever cached scene or template data may go
};

#define TT_REQUIRES_RESOURCE(path) \
    static const bool TT_CONCAT(tt_req_res_, __COUNTER__) = ::tt::Content::RequireResource(path)

}  // namespace tt
