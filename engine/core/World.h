#pragma once
// The world: scenes of objects, the frame loop and the lifecycle of components.
//
// Order in a frame (Step); "modules" run in the order of the module table (World.cpp):
//   1. clock             Time advances by the frame (scaled and unscaled)
//   2. input             touch records of this frame, then the modules' Input phase (UI, pointer)
//   3. Start             components enabled since the last Start pass (before any FixedUpdate)
//   4. fixed steps       0..8 times: the modules' Fixed phase (physics, triggers), then FixedUpdate
//   5. Start             components enabled during the fixed steps (before their first Update)
//   6. Update
//   7. scheduler         due sequence resumptions and delayed calls
//   8. tweens            the modules' Tween phase
//   9. animation         the modules' Animate phase (animators, skeletons, particles)
//  10. LateUpdate
//  11. end of frame      sequences waiting for the end of the frame, then the modules'
//                        EndOfFrame phase (UI layout, audio bookkeeping)
//  12. destroys          objects and components destroyed during the frame
//  13. background load   a scene loading in the background advances (a slice) or is swapped in
//  14. scene switch      a pending scene load replaces the active scene
// Drawing happens after Step, from the backend.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Macros.h"
#include "engine/core/Scheduler.h"

namespace tt {

class Scene {
public:
    std::string name;
    int buildIndex = -1;
    std::vector<std::unique_ptr<GameObject>> roots;
    bool isLoaded = true;
};

enum class Phase { Input, Fixed, Tween, Animate, EndOfFrame };

// Engine modules (physics, tweens, animation, audio, UI) hook into the frame through this.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void Run(Phase phase, float dt) = 0;
    // The active scene is about to be unloaded (its objects still exist).
    virtual void OnSceneUnloading(Scene&) {}
    // A background load has built `next` (asleep, in no scene); it waits for its activation.
    virtual void OnScenePrepared(Scene& /*next*/) {}
    // A fresh process starts (scenario `restart`): forget everything.
    virtual void OnReset() {}
    // How long, in unscaled seconds from now, the next frame may wait without this module
    // missing a moment it times: 0 while it changes something every frame, infinity while it
    // waits for nothing (World::SecondsUntilDue).
    virtual double SecondsUntilDue() const { return std::numeric_limits<double>::infinity(); }
};

// A scene loaded in the background. Progress is the share of the preparation done (reading,
// then building the objects), scaled to 0.9; at 0.9 the scene is ready and waits for
// allowSceneActivation; activating it only swaps it in (progress 1, isDone).
class AsyncOperation {
public:
    float progress = 0;               // rises to 0.9, then 1 once activated
    bool allowSceneActivation = true;
    bool isDone = false;
    std::string sceneName;
};

// A scene being made ready before it is shown: its data read (on a worker thread, touching no
// objects) and its objects built, asleep and in no scene, a slice at a time on the main thread.
class ScenePreparation {
public:
    virtual ~ScenePreparation() = default;  // stops and waits for any worker
    // Does a slice of the work on the calling (main) thread, about `budgetSeconds` of it; with a
    // negative budget all of it, waiting for the worker. Returns the share done, 0..1.
    virtual float Advance(double budgetSeconds) = 0;
    // Once Advance returned 1: hands over the built roots (not yet awake). False if the scene
    // could not be built (logged by the source).
    virtual bool Finish(Scene& scene) = 0;
};

// Turns scene data into objects; provided by the content module.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool HasScene(const std::string& name) const = 0;
    virtual std::string SceneNameAt(int buildIndex) const = 0;   // "" when out of range
    virtual int BuildIndexOf(const std::string& name) const = 0;  // -1 when not in the build list
    // Fills scene.roots; errors are logged by the source. False if the scene cannot be built.
    virtual bool Build(const std::string& name, Scene& scene) = 0;
    // A preparation of the scene for a background load; by default one that builds it all in
    // Finish.
    virtual std::unique_ptr<ScenePreparation> Prepare(const std::string& name);
};

// Engine modules register a subsystem factory once (TT_ENGINE_MODULE); every world creates and
// owns one of each. Within a phase they run in the order of the module table in World.cpp, where
// every module has its own place.
using ModuleFactory = std::unique_ptr<Subsystem> (*)();
bool RegisterEngineModule(const char* name, ModuleFactory make);
#define TT_ENGINE_MODULE(name, Type)                                                            \
    static const bool TT_CONCAT(tt_module_, __COUNTER__) = ::tt::RegisterEngineModule(         \
        name, [] { return std::unique_ptr<::tt::Subsystem>(new Type()); })
// The names of the module table, in running order.
std::span<const char* const> EngineModuleOrder();

// What a fresh process starts with.
struct ProcessStart {
    uint64_t seed = 1;
    int screenWidth = 1920, screenHeight = 1080;
};

// A world is one run of the process: creating it starts the clock, input, random generator,
// screen and every process-wide field over (StaticFields), so nothing else resets them by hand.
class World {
public:
    explicit World(const ProcessStart& start = {});
    ~World();
    static World& current();  // the running world (exactly one exists at a time)
    static bool exists();

    // ---- frame
    void Step(float dt);
    // How long, in unscaled seconds from now, the next frame may wait and still come no later
    // than anything timed is due: a sequence's Wait or WaitRealtime, a delayed call or destroy,
    // a module's own (0 while a tween runs, particles play or a voice waits for its clip); 0
    // while starts or a scene load wait; infinity when nothing is timed. What is looked at every
    // frame (Update and LateUpdate, sequences waiting for a frame or a condition, animators, a
    // voice's end) is seen whenever the next frame comes: a frame loop that waits longer on a
    // still screen (the window's) sees it that much later, with the time that passed meanwhile.
    double SecondsUntilDue() const;
    Scheduler& scheduler() { return scheduler_; }
    void AddSubsystem(Subsystem* s);     // not owned; runs after the modules, in the order added
    void RemoveSubsystem(Subsystem* s);
    // The world's instance of a module's subsystem.
    template <class T> T* module() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        return nullptr;
    }

    // ---- scenes
    void SetSceneSource(SceneSource* src) { source_ = src; }
    SceneSource* sceneSource() const { return source_; }
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return persistent_; }
    // Replaces the active scene at the end of this frame. False if the scene does not exist
    // (logged; the current scene stays).
    bool LoadScene(const std::string& name);
    bool LoadScene(int buildIndex);
    // Loads in the background; activation waits for allowSceneActivation at 90 %. One load runs
    // at a time: a second call replaces the first, which never completes.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // Whether background loads spread their work over frames and a worker thread (the window),
    // or do it all in their first frame (the default: headless runs stay frame-exact, the
    // scene being ready at 90 % in the frame of the call).
    void SetBackgroundLoading(bool on) { backgroundLoading_ = on; }
    bool backgroundLoading() const { return backgroundLoading_; }
    // The main thread's share of a frame a background load may take.
    static constexpr double kLoadSliceSeconds = 0.004;
    // Loads the scene now (used at start-up and by tests); false when it does not exist or cannot
    // be built (the current scene stays).
    bool LoadSceneImmediate(const std::string& name);
    bool scenePending() const { return pendingScene_.has_value() || async_ != nullptr; }
    // Runs f with the trees under `roots` (built, asleep, in no scene: a look ahead at a scene
    // still to come) shown as they will be once woken: their activation flags are set for the
    // call only and no hook runs, not even for a component added meanwhile. Nothing may keep
    // them.
    void Rehearse(std::span<GameObject* const> roots, const std::function<void()>& f);
    void DontDestroyOnLoad(GameObject* go);
    // Unloads everything, persistent objects included (process end).
    void Clear();

    // ---- objects
    GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Takes a built (not yet awake) tree and puts it in the active scene or under parent;
    // Awake/OnEnable run at once for the active part.
    GameObject* Adopt(std::unique_ptr<GameObject> tree, GameObject* parent = nullptr, bool worldPositionStays = false);
    void Destroy(GameObject* go, double delay = 0);
    void Destroy(Component* c);
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);

    // Depth first, active scene first, then persistent objects; inactive ones included.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive = true) const;
    GameObject* FindWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    void ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive = true) const;

    // ---- lifecycle plumbing used by GameObject and Component
    void OnActivationChanged(GameObject& go);
    void OnComponentEnabledChanged(Component& c);
    void OnComponentAdded(Component& c);
    // Calls a hook on a component; a throwing hook is logged with its object path.
    static void SafeCall(Component& c, const char* hook, const std::function<void()>& f);

private:
    void refreshActivation(GameObject& go, bool parentActive);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void runStarts();
    void compactBehaviours();
    void flushDestroys();
    void destroyNow(GameObject* go);
    void destroyComponentNow(Component* c);
    bool switchScene(const std::string& name);
    void installScene(std::unique_ptr<Scene> next);
    void stepAsync();
    void unloadActive();

    Scheduler scheduler_;
    std::vector<std::unique_ptr<Subsystem>> modules_;
    std::vector<Subsystem*> subsystems_;
    std::unique_ptr<Scene> active_;
    Scene persistent_;
    SceneSource* source_ = nullptr;
    std::optional<std::string> pendingScene_;
    std::shared_ptr<AsyncOperation> async_;
    std::unique_ptr<ScenePreparation> preparation_;  // async_'s, until it is swapped in
    std::unique_ptr<Scene> prepared_;                // built by preparation_, waiting for activation
    bool backgroundLoading_ = false;
    bool rehearsing_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Component*> behaviours_;  // enabled components of active objects, in enable order
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponentQueue_;
    struct Delayed { Ref<GameObject> go; double at; };
    std::vector<Delayed> delayedDestroys_;
    double fixedAccumulator_ = 0;
};

template <class T> T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    ForEachObject([&](GameObject& g) {
        if (!found) found = g.GetComponent<T>();
    }, includeInactive);
    return found;
}

template <class T> std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject([&](GameObject& g) {
        for (auto* c : g.GetComponents<T>()) out.push_back(c);
    }, includeInactive);
    return out;
}

}  // namespace tt
