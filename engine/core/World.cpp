/*
 * Owns the scenes, the engine modules and the scheduler, and drives them through one frame at a
 * time in Step. Component hooks run through SafeCall, and because they may create, disable or
 * destroy objects, lists are walked by index, disabled behaviours leave a null entry, and ordinary
 * destruction is queued until the end of the frame. Scenes are built detached from the world and
 * woken only in installScene, after the old scene has been torn down. Activation passes through
 * refreshActivation, which decides when Awake, OnEnable and OnDisable run.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"

namespace tt {
namespace {
// The most recently constructed world. A destructor clears it only if it still points to that
// world.
World* g_world = nullptr;
struct ModuleEntry {
    const char* name;
    ModuleFactory make;
};
std::vector<ModuleEntry>& moduleList() {
    // Constructed on first use, so modules can register during static initialisation, whatever the
    // order of the files.
    static std::vector<ModuleEntry> m;
    return m;
}

// Every engine module in the order it runs within a phase (each module's phases in brackets).
constexpr const char* kModuleOrder[] = {
    "ui",         // [Input] UI events, before the pointer on colliders; [EndOfFrame] layout
    "audio",      // [EndOfFrame] mixer bookkeeping, after the layout
    "physics2d",  // [Input] pointer on colliders; [Fixed] simulation and triggers
    "tween",      // [Tween]
    "animators",  // [Animate]
    "skeletons",  // [Animate]
    "particles",  // [Animate]
};
}  // namespace

bool RegisterEngineModule(const char* name, ModuleFactory make) {
    // Only the name pointer is stored, so the string must outlive the list; a literal does.
    moduleList().push_back({name, make});
    return true;
}

std::span<const char* const> EngineModuleOrder() { return kModuleOrder; }

World::World(const ProcessStart& start) {
    if (g_world) Log::error("a second world was created; the newest one is current");
    // Set before the module factories run, so World::current() already works inside them.
    g_world = this;
    Time::Reset();
    Input::Reset();
    Random::Seed(start.seed);
    Screen::width = start.screenWidth;
    Screen::height = start.screenHeight;
    StaticFields::ResetAll();  // the first world takes the start values
    auto& list = moduleList();
    // The outer loop follows the table, so the order of registration does not affect the order in
    // which modules run.
    for (const char* name : kModuleOrder)
        for (auto& m : list)
            if (std::string_view(m.name) == name) modules_.push_back(m.make());
    for (auto& m : list)
        if (std::find_if(std::begin(kModuleOrder), std::end(kModuleOrder),
                         [&](const char* n) { return std::string_view(m.name) == n; }) == std::end(kModuleOrder))
            Log::error("engine module \"", m.name, "\" has no place in the module table; it does not run");
    // modules_ owns, subsystems_ only borrows. Modules come first, and whatever AddSubsystem
    // brings runs after them.
    for (auto& m : modules_) subsystems_.push_back(m.get());
    active_ = std::make_unique<Scene>();
    active_->name = "";
    persistent_.name = "DontDestroyOnLoad";
}

World::~World() {
    // Objects go while the modules still exist, because Clear notifies the subsystems. The
    // borrowed pointers are then dropped before their owners.
    Clear();
    for (auto& m : modules_) m->OnReset();  // the process ends: modules let go of what they hold
    subsystems_.clear();
    modules_.clear();
    if (g_world == this) g_world = nullptr;
}

// Needs an existing world; exists() tells.
World& World::current() { return *g_world; }
bool World::exists() { return g_world != nullptr; }

void World::AddSubsystem(Subsystem* s) {
    // Adding the same subsystem twice has no effect, so it runs once per phase.
    if (std::find(subsystems_.begin(), subsystems_.end(), s) == subsystems_.end()) subsystems_.push_back(s);
}
void World::RemoveSubsystem(Subsystem* s) { std::erase(subsystems_, s); }

// Logs what a hook throws and carries on, so one failing component does not end the frame for the
// others.
void World::SafeCall(Component& c, const char* hook, const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::error(c.path(), " ", c.typeName(), ".", hook, " failed: ", e.what());
    } catch (...) {
        Log::error(c.path(), " ", c.typeName(), ".", hook, " failed");
    }
}

// ---- frame

void World::Step(float dt) {
    // The clock moves before anything reads it. With dt 0.02 and a time scale of 0.5, game time
    // gains 0.01 and unscaled time 0.02. The higher frame count is what makes waits registered
    // last frame eligible in the scheduler.
    Time::unscaledDeltaTime = dt;
    Time::deltaTime = dt * Time::timeScale;
    Time::unscaledTime += dt;
    Time::realtimeSinceStartup += dt;
    Time::time += Time::deltaTime;
    ++Time::frameCount;

    auto runPhase = [&](Phase p, float d) {
        // The size is read anew on each pass, so a subsystem added during a phase still runs in
        // it.
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Run(p, d);
    };

    Input::BeginFrame();
    runPhase(Phase::Input, dt);

    // Queued components get Start before their first FixedUpdate. The second call, after the fixed
    // steps, serves those enabled in the meantime, before Update.
    runStarts();
    // Game time is paid out in fixed portions and the rest carried over: 0.05 with a step of 0.02
    // gives two steps and leaves 0.01.
    fixedAccumulator_ += Time::deltaTime;
    int steps = 0;
    // The steps overwrite deltaTime, so the frame's own value is kept here and restored after
    // each.
    const float frameDelta = Time::deltaTime;
    while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime && steps < 8) {
        fixedAccumulator_ -= Time::fixedDeltaTime;
        ++steps;
        Time::inFixedStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        Input::BeginFixedStep();
        runPhase(Phase::Fixed, Time::fixedDeltaTime);
        // With the count fixed up front, behaviours enabled during the pass wait for the next one.
        // Disabled entries are null and skipped.
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = behaviours_[i]; c && c->started_) SafeCall(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
        Input::EndFixedStep();
        Time::inFixedStep = false;
        Time::deltaTime = frameDelta;
    }
    // With a step of 0.02, eight steps cover 0.16 seconds; after a stall of one second the
    // remaining 0.84 are dropped.
    if (steps == 8) fixedAccumulator_ = 0;  // a long stall: do not spiral

    runStarts();
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = behaviours_[i]; c && c->started_) SafeCall(*c, "Update", [c] { c->Update(); });
    }
    scheduler_.Step();
    runPhase(Phase::Tween, Time::deltaTime);
    runPhase(Phase::Animate, Time::deltaTime);
    {
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = behaviours_[i]; c && c->started_) SafeCall(*c, "LateUpdate", [c] { c->LateUpdate(); });
    }
    scheduler_.StepEndOfFrame();
    runPhase(Phase::EndOfFrame, Time::deltaTime);
    // Objects queued for destruction during the frame stay usable up to here. Destroying them
    // leaves null entries in behaviours_, so compaction comes after.
    flushDestroys();
    compactBehaviours();
    // Runs before the plain switch below: activating an asynchronously loaded scene clears
    // pendingScene_, so an earlier plain request is dropped.
    stepAsync();
    if (pendingScene_) {
        // The request is taken out first, so a LoadScene from a hook of the new scene is kept for
        // the next frame.
        std::string name = *pendingScene_;
        pendingScene_.reset();
        switchScene(name);
    }
}

double World::SecondsUntilDue() const {
    // Starts still to run, a scene to load or switch to: the next frame has work at once.
    if (scenePending() || !startQueue_.empty()) return 0;
    double due = scheduler_.SecondsUntilDue();
    // At a time scale of 0 these cannot come due and are left out. At 0.5, a destroy 1 game second
    // ahead is 2 unscaled seconds away.
    for (const Delayed& d : delayedDestroys_)
        if (d.go && Time::timeScale > 0) due = std::min(due, std::max(0.0, (d.at - Time::time) / Time::timeScale));
    for (const Subsystem* s : subsystems_) due = std::min(due, s->SecondsUntilDue());
    return due;
}

void World::runStarts() {
    // The queue may grow while Start hooks run; components they enable are started in this same
    // pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Ref<Component> ref = startQueue_[i];
        Component* c = ref.get();
        if (!c) continue;
        // Cleared even when the component is inactive and dropped from the queue, so enabling it
        // later queues it again.
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the hook, so Start is not repeated even if it throws.
        c->started_ = true;
        SafeCall(*c, "Start", [c] { c->Start(); });
    }
    startQueue_.clear();
}

void World::compactBehaviours() {
    // Closes the gaps in place and keeps the order: A, null, B becomes A, B. B's stored index must
    // change from 2 to 1, because disableComponent uses it to clear the entry.
    size_t w = 0;
    for (size_t r = 0; r < behaviours_.size(); ++r) {
        if (Component* c = behaviours_[r]) {
            c->behaviourIndex_ = static_cast<int>(w);
            behaviours_[w++] = c;
        }
    }
    behaviours_.resize(w);
}

// ---- lifecycle

void World::enableComponent(Component& c) {
    // enabledCalled_ pairs the hooks: OnEnable runs again only after an OnDisable.
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    c.behaviourIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(&c);
    // Start belongs to the first activation; a component that has had it is not queued on being
    // enabled again.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
    // Comes after the bookkeeping, so a component that disables itself here finds a valid index.
    SafeCall(c, "OnEnable", [&c] { c.OnEnable(); });
}

void World::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    // The entry is nulled and not erased, because a pass over behaviours_ may be under way and the
    // other components' indices must hold.
    if (c.behaviourIndex_ >= 0) behaviours_[c.behaviourIndex_] = nullptr;
    c.behaviourIndex_ = -1;
    SafeCall(c, "OnDisable", [&c] { c.OnDisable(); });
}

// An object is active when its own flag and its parent's state both are. If the result is
// unchanged the subtree is unchanged too, and the walk ends early. Otherwise the object's own
// components are handled before its children.
void World::refreshActivation(GameObject& go, bool parentActive) {
    bool now = parentActive && go.activeSelf_;
    if (now == go.activeInHierarchy_) return;
    go.activeInHierarchy_ = now;
    // Components may add components or change activation from their hooks: index loops,
    // and every step checks the object is still active.
    if (now) {
        for (size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) {
            Component& c = *go.components_[i];
            if (c.destroyed_) continue;
            if (!c.awoken_) {
                c.awoken_ = true;
                SafeCall(c, "Awake", [&c] { c.Awake(); });
            }
            // Awake may have deactivated the object, or disabled or destroyed the component, so
            // this is tested again.
            if (go.activeInHierarchy_ && c.enabled_ && !c.destroyed_) enableComponent(c);
        }
    } else {
        for (size_t i = 0; i < go.components_.size(); ++i) {
            Component& c = *go.components_[i];
            disableComponent(c);
            // Follows OnDisable, so jobs started from that hook are stopped as well. Reactivation
            // does not bring stopped jobs back.
            scheduler_.StopOwner(&c);
        }
    }
    for (size_t i = 0; i < go.children_.size(); ++i) refreshActivation(*go.children_[i], go.activeInHierarchy_);
}

void World::OnActivationChanged(GameObject& go) {
    if (rehearsing_) return;
    // A root has no parent to hold it back and depends on its own flag alone.
    bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
    refreshActivation(go, parentActive);
}

void World::OnComponentEnabledChanged(Component& c) {
    if (!c.gameObject_->activeInHierarchy_ || c.destroyed_ || rehearsing_) return;
    if (c.enabled_) enableComponent(c);
    else disableComponent(c);
}

void World::OnComponentAdded(Component& c) {
    if (!c.type_) c.type_ = TypeRegistry::Find(typeid(c));
    GameObject& go = *c.gameObject_;
    // On an inactive object Awake is put off until refreshActivation first activates it.
    if (!go.activeInHierarchy_ || rehearsing_) return;
    c.awoken_ = true;
    SafeCall(c, "Awake", [&c] { c.Awake(); });
    if (go.activeInHierarchy_ && c.enabled_ && !c.destroyed_) enableComponent(c);
}

// ---- objects

GameObject* World::CreateObject(const std::string& name, GameObject* parent) {
    auto go = std::make_unique<GameObject>(name);
    return Adopt(std::move(go), parent);
}

GameObject* World::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent, bool worldPositionStays) {
    GameObject* raw = tree.get();
    // A tree without a parent has its world position in localPosition. It is read before attaching
    // so that setPosition can restore it under the new parent.
    Vec3 wp = raw->localPosition;
    Scene* s = parent ? parent->scene_ : active_.get();
    raw->parent_ = parent;
    raw->setScene(s);
    // Components created before the object joined the world get their type now.
    std::function<void(GameObject&)> typeAll = [&](GameObject& g) {
        for (auto& c : g.components_)
            if (Component& comp = *c; !comp.type_) comp.type_ = TypeRegistry::Find(typeid(comp));
        for (auto& ch : g.children_) typeAll(*ch);
    };
    typeAll(*raw);
    if (parent) parent->children_.push_back(std::move(tree));
    else s->roots.push_back(std::move(tree));
    if (parent && worldPositionStays) raw->setPosition(wp);
    // Waking comes last, so Awake already sees the parent, the scene and the component types.
    refreshActivation(*raw, parent ? parent->activeInHierarchy_ : true);
    return raw;
}

void World::Destroy(GameObject* go, double delay) {
    if (!go) return;
    if (delay > 0) {
        // The object is not marked as pending, so a direct Destroy still takes effect before the
        // delay ends.
        delayedDestroys_.push_back({go, Time::time + delay});
        return;
    }
    if (go->pendingDestroy_) return;
    // Keeps a repeated call from queueing the object twice.
    go->pendingDestroy_ = true;
    destroyQueue_.push_back(go);
}

void World::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    destroyComponentQueue_.push_back(c);
    // The component keeps its memory until flushDestroys, but the flag stops it from being enabled
    // again.
    c->destroyed_ = true;
}

void World::DestroyImmediate(GameObject* go) {
    // The object is freed before this returns, so the caller's plain pointers to it dangle while a
    // Ref reads null.
    if (go) destroyNow(go);
}

void World::DestroyImmediate(Component* c) {
    if (c) destroyComponentNow(c);
}

void World::destroyNow(GameObject* go) {
    // Hooks first (the object may still be looked at from them), then the memory.
    go->pendingDestroy_ = true;
    if (go->activeInHierarchy_) {
        // With its own flag off, a refresh coming from a hook does not wake the object again. The
        // call below runs OnDisable through the subtree.
        go->activeSelf_ = false;
        refreshActivation(*go, false);
    }
    std::function<void(GameObject&)> notify = [&](GameObject& g) {
        for (size_t i = 0; i < g.components_.size(); ++i) {
            Component& c = *g.components_[i];
            scheduler_.StopOwner(&c);
            // OnDestroy goes only to components that had Awake. Clearing the flag first prevents a
            // second call if the hook destroys the same object.
            if (c.awoken_) {
                c.awoken_ = false;
                SafeCall(c, "OnDestroy", [&c] { c.OnDestroy(); });
            }
            c.destroyed_ = true;
        }
        for (size_t i = 0; i < g.children_.size(); ++i) notify(*g.children_[i]);
    };
    notify(*go);
    std::unique_ptr<GameObject> owned;
    // The unique_ptr that owns the object sits with its parent, or among the scene's roots if it
    // has none.
    auto& list = go->parent_ ? go->parent_->children_ : (go->scene_ ? go->scene_->roots : active_->roots);
    // Searched from the back: unloading a scene destroys its roots last first, and a search from
    // the front made that quadratic in the number of roots.
    auto rit = std::find_if(list.rbegin(), list.rend(), [&](auto& p) { return p.get() == go; });
    if (rit != list.rend()) {
        owned = std::move(*rit);
        // A reverse iterator's base() lies one element further on, so stepping once more gives the
        // forward position of the same element. Ownership has moved out already, so the list is in
        // order before destructors run.
        list.erase(std::next(rit).base());
    }
    // owned goes out of scope here: children, components and their references die with it
}

void World::destroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    // Same order as for whole objects: OnDisable, stopping jobs, OnDestroy, then the erase that
    // frees the component.
    disableComponent(*c);
    scheduler_.StopOwner(c);
    if (c->awoken_) {
        c->awoken_ = false;
        SafeCall(*c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    c->destroyed_ = true;
    auto it = std::find_if(go->components_.begin(), go->components_.end(), [&](auto& p) { return p.get() == c; });
    if (it != go->components_.end()) go->components_.erase(it);
}

void World::flushDestroys() {
    for (size_t i = 0; i < delayedDestroys_.size();) {
        if (!delayedDestroys_[i].go) {
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
        } else if (Time::time + 1e-6 >= delayedDestroys_[i].at) {
            // Only queues the object; the loop below destroys it within this same call.
            Destroy(delayedDestroys_[i].go.get());
            delayedDestroys_.erase(delayedDestroys_.begin() + i);
        } else {
            ++i;
        }
    }
    // Hooks run from here may destroy more; loop until quiet.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The batch is moved out because hooks append to the queue while it is worked through.
        // Entries are Refs, so a target that died earlier in the batch reads null and is skipped.
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) destroyComponentNow(c);
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& r : objs)
            if (GameObject* g = r.get()) destroyNow(g);
    }
}

// ---- scenes

bool World::LoadScene(const std::string& name) {
    if (!source_ || !source_->HasScene(name)) {
        Log::error("scene \"", name, "\" does not exist; staying in \"", active_->name, "\"");
        return false;
    }
    // Only noted here; Step switches at its end, so the current frame finishes in the old scene. A
    // later request replaces this one, and true means accepted, not loaded.
    pendingScene_ = name;
    return true;
}

bool World::LoadScene(int buildIndex) {
    std::string name = source_ ? source_->SceneNameAt(buildIndex) : "";
    if (name.empty()) {
        Log::error("no scene at build index ", buildIndex, "; staying in \"", active_->name, "\"");
        return false;
    }
    return LoadScene(name);
}

namespace {
// The preparation of a source that knows no better: the whole build happens at activation.
class BuildAtFinish : public ScenePreparation {
public:
    BuildAtFinish(SceneSource& source, std::string name) : source_(source), name_(std::move(name)) {}
    // Reports completion at once, so stepAsync goes on to Finish in the same pass.
    float Advance(double) override { return 1; }
    bool Finish(Scene& scene) override { return source_.Build(name_, scene); }

private:
    SceneSource& source_;
    std::string name_;
};
}  // namespace

std::unique_ptr<ScenePreparation> SceneSource::Prepare(const std::string& name) {
    // Holds a reference to this source, which must outlive the preparation.
    return std::make_unique<BuildAtFinish>(*this, name);
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    if (!source_ || !source_->HasScene(name)) {
        Log::error("scene \"", name, "\" does not exist; staying in \"", active_->name, "\"");
        op->isDone = true;  // never activates; the caller's screen stays usable
        return op;
    }
    prepared_.reset();  // a load this one replaces: its objects never woke
    preparation_ = source_->Prepare(name);
    async_ = op;
    return op;
}

void World::stepAsync() {
    if (!async_) return;
    if (preparation_ && !prepared_) {
        float done = preparation_->Advance(backgroundLoading_ ? kLoadSliceSeconds : -1.0);
        // Preparation fills the first 0.9 of the progress, so half done reads 0.45. The value 1 is
        // set only after installation.
        async_->progress = 0.9f * std::clamp(done, 0.f, 1.f);
        if (done >= 1) {
            auto next = std::make_unique<Scene>();
            next->name = async_->sceneName;
            next->buildIndex = source_->BuildIndexOf(next->name);
            bool built = preparation_->Finish(*next);
            preparation_.reset();
            if (!built) {
                // Logged; the current scene stays. The operation ends short of 1.
                Log::error("scene \"", next->name, "\" could not be built; staying in \"", active_->name, "\"");
                async_->isDone = true;
                async_.reset();
                return;
            }
            prepared_ = std::move(next);
            for (auto* sub : subsystems_) sub->OnScenePrepared(*prepared_);
        }
    }
    // A prepared scene may wait here for many frames until its activation is allowed; its objects
    // stay asleep meanwhile.
    if (prepared_ && async_->allowSceneActivation) {
        // The members are emptied before the install, because hooks of the waking scene may
        // request another load, which must not be overwritten afterwards.
        auto op = std::move(async_);
        async_.reset();
        pendingScene_.reset();
        installScene(std::move(prepared_));
        op->progress = 1;
        op->isDone = true;
    }
}

bool World::LoadSceneImmediate(const std::string& name) {
    if (!source_ || !source_->HasScene(name)) {
        Log::error("scene \"", name, "\" does not exist");
        return false;
    }
    // Switches within the call, so pointers into the old scene are dead when this returns true.
    return switchScene(name);
}

void World::unloadActive() {
    // Subsystems hear of it while the scene's objects still exist.
    for (auto* s : subsystems_) s->OnSceneUnloading(*active_);
    while (!active_->roots.empty()) destroyNow(active_->roots.back().get());
    // Carries out destroys that the hooks queued, including those of objects outside this scene.
    flushDestroys();
}

bool World::switchScene(const std::string& name) {
    auto next = std::make_unique<Scene>();
    next->name = name;
    next->buildIndex = source_->BuildIndexOf(name);
    // The new scene is built completely before the old one is touched, so a failed build changes
    // nothing. For a while both are in memory.
    if (!source_->Build(name, *next)) {
        Log::error("scene \"", name, "\" could not be built; staying in \"", active_->name, "\"");
        return false;
    }
    installScene(std::move(next));
    return true;
}

void World::installScene(std::unique_ptr<Scene> next) {
    unloadActive();
    active_ = std::move(next);
    Scene* s = active_.get();
    for (auto& r : s->roots) r->setScene(s);
    // Hooks may move roots away (DontDestroyOnLoad from Awake) or add new ones: wake the roots
    // the scene was built with, each once, wherever they are by then.
    std::vector<Ref<GameObject>> roots;
    // Kept as Refs, since waking one root may destroy another.
    for (auto& r : s->roots) roots.emplace_back(r.get());
    for (auto& r : roots)
        if (GameObject* g = r.get()) refreshActivation(*g, g->parent_ ? g->parent_->activeInHierarchy_ : true);
}

// Makes detached trees look active while f runs, without calling their hooks. Roots that belong to
// a scene are left out. f must not destroy the shown objects, because plain pointers to them are
// used afterwards.
void World::Rehearse(std::span<GameObject* const> roots, const std::function<void()>& f) {
    std::vector<GameObject*> shown;
    std::function<void(GameObject&, bool)> show = [&](GameObject& g, bool parentShown) {
        // Objects already active are not recorded, so the reset at the end touches only those
        // switched on here.
        if (!parentShown || !g.activeSelf_ || g.activeInHierarchy_) return;
        g.activeInHierarchy_ = true;
        shown.push_back(&g);
        for (auto& c : g.children_) show(*c, true);
    };
    for (GameObject* r : roots)
        if (r && !r->scene_) show(*r, true);
    bool was = rehearsing_;
    rehearsing_ = true;
    f();
    // The former value is restored instead of false, so a nested rehearsal does not end the outer
    // one.
    rehearsing_ = was;
    for (GameObject* g : shown) g->activeInHierarchy_ = false;
}

void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The whole tree moves, even when a child was passed. Its activation does not change, so no
    // hooks run.
    go = go->root();
    if (go->scene_ == &persistent_) return;
    auto& list = go->scene_->roots;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == go; });
    if (it == list.end()) return;
    auto owned = std::move(*it);
    list.erase(it);
    persistent_.roots.push_back(std::move(owned));
    go->setScene(&persistent_);
}

void World::Clear() {
    pendingScene_.reset();
    async_.reset();
    preparation_.reset();
    prepared_.reset();
    // Both scenes are destroyed here, the persistent one included, whereas a scene switch spares
    // it.
    for (auto* s : subsystems_) s->OnSceneUnloading(*active_);
    while (!active_->roots.empty()) destroyNow(active_->roots.back().get());
    while (!persistent_.roots.empty()) destroyNow(persistent_.roots.back().get());
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
    delayedDestroys_.clear();
    startQueue_.clear();
    // Must wait until the objects are gone, because disableComponent writes into this list by
    // stored index.
    behaviours_.clear();
    scheduler_.Clear();
    active_ = std::make_unique<Scene>();
    fixedAccumulator_ = 0;
}

// ---- queries

namespace {
GameObject* findByName(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name, bool inc) {
    for (auto& g : list) {
        if (!inc && !g->activeInHierarchy()) continue;
        if (g->name == name) return g.get();
        // Searches a whole subtree before the next sibling, so a deep match under the first root
        // beats a later root of that name. An inactive object hides its subtree unless inc is set.
        if (auto* f = findByName(g->children(), name, inc)) return f;
    }
    return nullptr;
}
GameObject* findByPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path) {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& r : roots)
        if (r->name == first) {
            if (slash == std::string_view::npos) return r.get();
            // For "a/b/c" the root must be called "a" and is asked for "b/c". Roots may share a
            // name, so a miss moves on to the next one.
            if (auto* f = r->Find(path.substr(slash + 1))) return f;
        }
    return nullptr;
}
void forEach(const std::vector<std::unique_ptr<GameObject>>& list, const std::function<void(GameObject&)>& f,
             bool inc) {
    // An index loop, because f may add objects to the list being walked.
    for (size_t i = 0; i < list.size(); ++i) {
        GameObject& g = *list[i];
        if (!inc && !g.activeInHierarchy()) continue;
        f(g);
        forEach(g.children(), f, inc);
    }
}
}  // namespace

GameObject* World::Find(std::string_view nameOrPath, bool includeInactive) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        if (auto* g = findByPath(active_->roots, nameOrPath)) return g;
        return findByPath(persistent_.roots, nameOrPath);
    }
    // The active scene takes precedence over objects kept across scenes.
    if (auto* g = findByName(active_->roots, nameOrPath, includeInactive)) return g;
    return findByName(persistent_.roots, nameOrPath, includeInactive);
}

void World::ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive) const {
    forEach(active_->roots, f, includeInactive);
    forEach(persistent_.roots, f, includeInactive);
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachObject([&](GameObject& g) {
        // The walk cannot be cut short, so the test of found preserves the first match.
        if (!found && g.tag == tag) found = &g;
    }, false);
    return found;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& g) {
        // Matches come in walk order, parents before children, with those of the active scene
        // first.
        if (g.tag == tag) out.push_back(&g);
    }, false);
    return out;
}

}  // namespace tt
