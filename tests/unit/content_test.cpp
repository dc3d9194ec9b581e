// Scene data meets components: fields, references, bindings, templates and load errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/reflect/Reflect.h"
#include "engine/scene/Content.h"

using namespace tt;

namespace {

// Turns small JSON scenes and templates into live objects, with a Probe component that has
// reflected fields of many kinds, operations and static fields. The text goes into Content, the
// World takes scenes from it by name, and reflection fills the fields and resolves object paths.
// Faulty data is fed in as well, to check that messages say where the fault is and that the rest
// still loads or the current scene stays. The last tests create further Worlds and check that
// process-wide state starts over with each.
enum class Mood { Calm, Happy, Sleepy };

// A record inside a list field: its where path has to be resolved just like a reference held
// directly by the component.
struct Pair {
    std::string key;
    int count = 0;
    Ref<GameObject> where;
    static void Reflect(RecordReflector<Pair>& r) {
        r.field("key", &Pair::key).field("count", &Pair::count).field("where", &Pair::where);
    }
};

// The names given in Reflect are what scene data, bindings and static-field lookups use. poked,
// lastArg and lastObject are not registered; they only record what the operations did.
class Probe : public Component {
public:
    bool flag = false;
    int number = 0;
    float amount = 0;
    std::string text;
    // Starts with a value so that a null in the scene data shows: it must clear the optional, not
    // leave it as it was.
    std::optional<std::string> maybe = std::string("unset");
    Mood mood = Mood::Calm;
    Vec3 spot;
    Color tint;
    Ref<GameObject> other;
    Ref<Probe> otherProbe;
    std::vector<Ref<GameObject>> list;
    std::vector<Pair> pairs;
    Bindings onPoke;
    int poked = 0;
    std::string lastArg;
    GameObject* lastObject = nullptr;
    // The start values matter: a reset, or a new World, has to bring back 7 and an empty target.
    static inline int counter = 7;
    static inline std::optional<std::string> target;

    void Poke() { ++poked; }
    void PokeWith(const std::string& s) { lastArg = s; }
    void PokeObject(GameObject* g) { lastObject = g; }
    void Add(int n) { number += n; }

    static void Reflect(Reflector<Probe>& r) {
        r.field("flag", &Probe::flag)
            .field("number", &Probe::number)
            .field("amount", &Probe::amount)
            .field("text", &Probe::text)
            .field("maybe", &Probe::maybe)
            .field("mood", &Probe::mood)
            .field("spot", &Probe::spot)
            .field("tint", &Probe::tint)
            .field("other", &Probe::other)
            .field("otherProbe", &Probe::otherProbe)
            .field("list", &Probe::list)
            .field("pairs", &Probe::pairs)
            .field("onPoke", &Probe::onPoke)
            .op("Poke", &Probe::Poke)
            .op("PokeWith", &Probe::PokeWith)
            .op("PokeObject", &Probe::PokeObject)
            .op("Add", &Probe::Add)
            .staticField("counter", &Probe::counter)
            .staticField("target", &Probe::target);
    }
};

}  // namespace

// Names pair with the enumerators by position, so the order must follow the enum: "Sleepy" is
// third in both.
TT_ENUM_NAMES(Mood, "Calm", "Happy", "Sleepy");
TT_COMPONENT(Probe);

namespace {

struct ContentTest : ::testing::Test {
    // The world keeps no scene text itself; a test may go on adding scenes and templates to
    // content after this.
    void SetUp() override { world.SetSceneSource(&content); }
    // Declared before world, so it is destroyed after it and the source pointer given to the world
    // stays valid for the world's whole life.
    Content content;
    World world;
};

// Main refers to its parent, its sibling and itself, so references can be resolved only once the
// objects exist. Panel is inactive and must still be found. Short forms are used on purpose: a
// single scale of 2 becomes (2, 2, 1) and a two-number spot gets z = 0.
const char* kScene = R"({"objects": [
  {"name": "Canvas", "children": [
     {"name": "Panel", "active": false, "position": [1, 2, 3], "rotation": 90, "scale": 2,
      "components": [{"type": "Probe", "number": 4}]},
     {"name": "Main", "tag": "Player", "layer": 5, "components": [{"type": "Probe",
        "flag": true, "number": 3, "amount": 1.5, "text": "hi", "maybe": null, "mood": "Sleepy",
        "spot": [1, 2], "tint": "#FF000080", "other": "Canvas/Panel", "otherProbe": "Canvas/Panel",
        "list": ["Canvas", "Canvas/Panel"],
        "pairs": [{"key": "a", "count": 2, "where": "Canvas"}],
        "onPoke": [{"target": "Canvas/Panel", "call": "Probe.Add", "arg": 10},
                   {"target": "Canvas/Main", "call": "Probe.PokeObject", "arg": "Canvas"},
                   {"target": "Canvas/Panel", "call": "GameObject.SetActive", "arg": true}]}]}
  ]}
]})";

}  // namespace

TEST_F(ContentTest, FieldsReferencesAndBindingsFromSceneData) {
    content.AddSceneText("S", kScene);
    ASSERT_TRUE(world.LoadSceneImmediate("S"));
    GameObject* main = world.Find("Canvas/Main");
    GameObject* panel = world.Find("Panel");
    ASSERT_TRUE(main && panel);
    auto* p = main->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->number, 3);
    EXPECT_FLOAT_EQ(p->amount, 1.5f);
    EXPECT_EQ(p->text, "hi");
    EXPECT_FALSE(p->maybe.has_value());
    EXPECT_EQ(p->mood, Mood::Sleepy);
    EXPECT_EQ(p->spot, (Vec3{1, 2, 0}));
    // The last two hex digits are alpha: 80 is 128, giving 128 / 255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.f, 1e-6);
    EXPECT_EQ(p->other.get(), panel);
    // The data names only an object; as the field is a Ref to Probe, it resolves to the Probe on
    // that object.
    EXPECT_EQ(p->otherProbe.get(), panel->GetComponent<Probe>());
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[1].get(), panel);
    ASSERT_EQ(p->pairs.size(), 1u);
    EXPECT_EQ(p->pairs[0].where.get(), world.Find("Canvas"));
    EXPECT_EQ(main->tag, "Player");
    EXPECT_EQ(main->layer, 5);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->localPosition, (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(panel->localEulerAngles.z, 90);
    EXPECT_EQ(panel->localScale, (Vec3{2, 2, 1}));
    // Runs the three bindings: Add brings Panel's number from 4 to 14, PokeObject receives the
    // Canvas object from its path, and SetActive shows Panel.
    p->onPoke.Invoke();
    EXPECT_EQ(panel->GetComponent<Probe>()->number, 14);  // bindings reach inactive objects too
    EXPECT_EQ(p->lastObject, world.Find("Canvas"));
    EXPECT_TRUE(panel->activeSelf());  // objects can be shown and hidden by bindings too
    // Reflected values read back in the form scene data writes them.
    const TypeInfo* t = TypeRegistry::Find("Probe");
    // The reference is written back as the full path from the root, the mood as its name and not
    // as a number.
    EXPECT_EQ(ToJson(t->findField("other")->write(p)), "\"Canvas/Panel\"");
    EXPECT_EQ(ToJson(t->findField("mood")->write(p)), "\"Sleepy\"");
}

TEST_F(ContentTest, LoadErrorsNameFileObjectAndField) {
    // Each fault is of another kind: wrong type, unknown field, unknown enum name, missing object,
    // unknown operation, unknown component. One pass must report them all, so an early fault may
    // not stop the check.
    content.AddSceneText("Bad", R"({"objects": [
      {"name": "Root", "children": [{"name": "Kid", "components": [
         {"type": "Probe", "number": "three", "nosuch": 1, "mood": "Grumpy", "other": "Root/Missing",
          "onPoke": [{"target": "Root", "call": "Probe.Fly"}]},
         {"type": "NoSuchComponent"}]}]}]})");
    std::vector<std::string> errors;
    content.ValidateAll(errors);
    // Looks for the text anywhere in any message, so the order of the errors does not matter.
    auto has = [&](const std::string& s) {
        for (auto& e : errors)
            if (e.find(s) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("scene Bad: Root/Kid: Probe.number: expected int, found string \"three\"")) << ::testing::PrintToString(errors);
    EXPECT_TRUE(has("Root/Kid: Probe.nosuch: unknown field"));
    EXPECT_TRUE(has("Probe.mood: unknown value \"Grumpy\""));
    EXPECT_TRUE(has("Probe.other: no object \"Root/Missing\""));
    EXPECT_TRUE(has("Probe.onPoke[0]: component Probe has no operation \"Fly\""));
    EXPECT_TRUE(has("unknown component \"NoSuchComponent\""));
    // The scene still loads with what is good; nothing crashes.
    ASSERT_TRUE(world.LoadSceneImmediate("Bad"));
    EXPECT_NE(world.Find("Root/Kid")->GetComponent<Probe>(), nullptr);
}

TEST_F(ContentTest, BrokenSceneFileKeepsTheCurrentScene) {
    content.AddSceneText("Good", R"({"objects": [{"name": "Here"}]})");
    content.AddSceneText("Broken", R"({"objects": [ {"name": )");
    ASSERT_TRUE(world.LoadSceneImmediate("Good"));
    // The request itself is accepted, since a scene of that name exists; the failed load shows
    // only after the step, where "Good" is still active.
    EXPECT_TRUE(world.LoadScene("Broken"));
    world.Step(1 / 60.f);
    EXPECT_EQ(world.activeScene().name, "Good");
    EXPECT_NE(world.Find("Here"), nullptr);
    std::vector<std::string> errors;
    content.ValidateAll(errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("scene Broken: line 1"), std::string::npos) << errors[0];
}

TEST_F(ContentTest, NestedTemplatesWithOverrides) {
    // Hub refers to "Wheel", the template root's own name. The instances are renamed Front and
    // Back, and the reference must still reach each instance's root.
    content.AddTemplateText("Bits/Wheel", R"({"name": "Wheel", "components": [{"type": "Probe", "number": 1}],
        "children": [{"name": "Hub", "components": [{"type": "Probe", "text": "hub", "other": "Wheel"}]}]})");
    // Back lists a Probe again with number 2. That changes the template's Probe and does not add a
    // second one, hence 2 and a count of 1 below.
    content.AddTemplateText("Cars/Car", R"({"name": "Car", "children": [
        {"template": "Bits/Wheel", "name": "Front"},
        {"template": "Bits/Wheel", "name": "Back", "components": [{"type": "Probe", "number": 2}],
         "overrides": {"Hub": {"active": false}}}]})");
    // The override path starts below the Car root and goes through the nested template:
    // "Front/Hub" is the Hub inside the Front wheel. Its new reference points at a scene object
    // outside the template.
    content.AddSceneText("Road", R"({"objects": [{"name": "Sign"},
        {"template": "Cars/Car", "overrides": {"Front/Hub": {"components": [{"type": "Probe", "other": "Sign"}]}}}]})");
    ASSERT_TRUE(world.LoadSceneImmediate("Road"));
    GameObject* car = world.Find("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Find("Front")->GetComponent<Probe>()->number, 1);
    EXPECT_EQ(car->Find("Back")->GetComponent<Probe>()->number, 2);
    EXPECT_EQ(car->Find("Back")->GetComponents<Probe>().size(), 1u);  // merged, not added
    EXPECT_FALSE(car->Find("Back/Hub")->activeSelf());
    // References inside a template point inside the instance; the scene may override them.
    EXPECT_EQ(car->Find("Back/Hub")->GetComponent<Probe>()->other.get(), car->Find("Back"));
    EXPECT_EQ(car->Find("Front/Hub")->GetComponent<Probe>()->other.get(), world.Find("Sign"));
    // Instantiating at run time wakes the new objects at once.
    GameObject* extra = content.Instantiate("Bits/Wheel");
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->activeInHierarchy());
    // An unknown template name gives null, so callers have to check the result.
    EXPECT_EQ(content.Instantiate("Bits/Nothing"), nullptr);
}

// A background load reads on a worker thread and builds between frames: until it is allowed the
// new objects are nowhere in the world; references between roots built in different slices
// resolve; a scene whose text changes meanwhile is built from the new text; a broken one ends
// the operation short of 1 and the current scene stays.
// What a scene's build will look up, read ahead: the strings of the scene and of every template
// it names, nested ones too, each template once; nothing for a scene that does not exist.
TEST_F(ContentTest, SceneStringsReachIntoNestedTemplates) {
    content.AddTemplateText("Bits/Wheel", R"({"name": "Wheel", "components": [{"type": "Probe", "text": "hub"}]})");
    content.AddTemplateText("Cars/Car", R"({"name": "Car", "children": [{"template": "Bits/Wheel"},
        {"template": "Bits/Wheel"}]})");
    content.AddSceneText("Road", R"({"objects": [{"name": "Sign"}, {"template": "Cars/Car"}]})");
    std::vector<std::string> got = content.SceneStrings("Road");
    // Counts whole strings that are equal, so a second reading of the Wheel template would give 2
    // for "Wheel" and for "hub".
    auto count = [&](const char* s) { return std::count(got.begin(), got.end(), s); };
    EXPECT_EQ(count("Sign"), 1);
    EXPECT_EQ(count("Car"), 1);
    EXPECT_EQ(count("Wheel"), 1) << "a template named twice is read once";
    EXPECT_EQ(count("hub"), 1);
    EXPECT_TRUE(content.SceneStrings("NoSuchScene").empty());
}

TEST_F(ContentTest, BackgroundLoadsBuildAsleepAndSwapInWhenAllowed) {
    world.SetBackgroundLoading(true);
    content.AddTemplateText("Bits/Wheel", R"({"name": "Wheel", "children": [{"name": "Hub"}]})");
    std::string roots;
    // 300 extra roots make the build long enough to be spread over several frames. Each piece ends
    // in a comma because the "Last" root always follows.
    for (int i = 0; i < 300; ++i) roots += R"({"template": "Bits/Wheel", "name": "W)" + std::to_string(i) + R"("},)";
    content.AddSceneText("Here", R"({"objects": [{"name": "Old"}]})");
    // The first root refers to a child of the very last one, which does not exist yet when First
    // is built; the reference has to wait for the end.
    content.AddSceneText("Road", R"({"objects": [{"name": "First", "components": [{"type": "Probe", "other": "Last/Hub"}]},)" +
                                     roots + R"({"template": "Bits/Wheel", "name": "Last"}]})");
    content.AddSceneText("Broken", R"({"objects": [ {"name": )");
    ASSERT_TRUE(world.LoadSceneImmediate("Here"));
    // Steps the world until the operation is ready to swap (0.9) or done. Until then the old
    // scene's object must be there and nothing named "Last" may be found, so no half-built root
    // leaks into the world.
    auto run = [&](const std::shared_ptr<AsyncOperation>& op, const char* stays) {
        for (int i = 0; i < 5000 && op->progress < 0.9f && !op->isDone; ++i) {
            world.Step(1 / 60.f);
            // The step that finishes the operation may already have swapped the scenes, so the
            // checks for the old one no longer apply.
            if (op->isDone) break;
            EXPECT_NE(world.Find(stays), nullptr);
            EXPECT_EQ(world.Find("Last"), nullptr);
            // The reading happens on another thread; without a short sleep the 5000 steps could be
            // used up before it gets to run.
            if (op->progress < 0.9f) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    auto op = world.LoadSceneAsync("Road");
    // Holds the finished scene back: progress stops at 0.9 and the old objects stay until this is
    // set to true. One step is then enough to swap.
    op->allowSceneActivation = false;
    run(op, "Old");
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    world.Step(1 / 60.f);
    EXPECT_TRUE(op->isDone);
    ASSERT_NE(world.Find("First"), nullptr);
    EXPECT_EQ(world.Find("First")->GetComponent<Probe>()->other.get(), world.Find("Last/Hub"));
    EXPECT_TRUE(world.Find("Last/Hub")->activeInHierarchy());

    // Activation is left allowed this time, so the operation swaps by itself and must end up done.
    op = world.LoadSceneAsync("Here");
    content.AddSceneText("Here", R"({"objects": [{"name": "New"}]})");  // while it reads
    // run() insists that nothing named "Last" is found, but the scene now on screen has such a
    // root; renaming it keeps that check meaningful.
    world.Find("Last")->name = "Road's last";
    run(op, "First");
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(world.Find("New"), nullptr);

    op = world.LoadSceneAsync("Broken");
    run(op, "New");
    EXPECT_TRUE(op->isDone);
    // A failed load also ends with isDone set, so isDone alone does not mean success; progress
    // below 1 tells the two apart.
    EXPECT_LT(op->progress, 1.f);
    EXPECT_EQ(world.activeScene().name, "Here");
}

// The nesting is cut off where the template meets itself: the tree built so far is returned and
// exactly one error is reported, so the build ends instead of recursing forever.
TEST_F(ContentTest, TemplateThatContainsItselfIsAnError) {
    content.AddTemplateText("Loop", R"({"name": "L", "children": [{"template": "Loop"}]})");
    std::vector<std::string> errors;
    auto tree = content.BuildTemplate("Loop", &errors);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("contains itself"), std::string::npos);
}

TEST_F(ContentTest, OperationsByNameAreCheckedAndOnlyRegisteredOnesRun) {
    auto* go = world.CreateObject("Target");
    auto* p = go->AddComponent<Probe>();
    std::string err;
    EXPECT_TRUE(CallOperation(*go, "Probe.Poke", Value(), nullptr, &err));
    // The argument has to fit the operation's parameter: a string for PokeWith, an empty Value for
    // Poke, which takes none.
    EXPECT_TRUE(CallOperation(*go, "Probe.PokeWith", Value("x"), nullptr, &err));
    EXPECT_EQ(p->poked, 1);
    EXPECT_EQ(p->lastArg, "x");
    struct Case {
        const char* call;
        Value arg;
        const char* message;
    };
    // Each case fails at another point: the operation name, the argument's type, the component
    // name, the form of the call. "ten" for an int is refused, not converted.
    for (auto& c : {Case{"Probe.Nope", Value(), "has no operation \"Nope\""},
                    Case{"Probe.Add", Value("ten"), "Probe.Add takes an int"},
                    Case{"Nobody.Poke", Value(), "unknown component \"Nobody\""},
                    Case{"Poke", Value(), "not of the form Component.Operation"}}) {
        EXPECT_FALSE(CallOperation(*go, c.call, c.arg, nullptr, &err)) << c.call;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(ContentTest, ProcessWideFieldsResetToTheirStartValues) {
    const StaticFieldInfo* f = StaticFields::Find("Probe.counter");
    ASSERT_NE(f, nullptr);
    Probe::counter = 99;
    Probe::target = "Home";
    // write() reads the variable itself at the moment of the call, so it gives 99 and not the
    // registered start value.
    EXPECT_EQ(f->write().asInt(), 99);
    EXPECT_EQ(StaticFields::Find("Probe.target")->write().asString(), "Home");
    // Puts back the start values from the class: counter returns to 7, and target becomes empty
    // again, not an empty string.
    StaticFields::ResetAll();
    EXPECT_EQ(Probe::counter, 7);
    EXPECT_FALSE(Probe::target.has_value());
}

TEST(FreshProcess, ANewWorldStartsClockInputRandomScreenAndFieldsOver) {
    // A braced list is evaluated from left to right, so the three numbers stand in the order they
    // were drawn and two runs can be compared.
    auto draws = [] { return std::vector<int>{Random::Range(0, 1000), Random::Range(0, 1000), Random::Range(0, 1000)}; };
    std::vector<int> first;
    {
        // This first world lives only inside the block and leaves things dirty: a finger down,
        // time moved on, counter at 99. The second is created after it is gone and must show none
        // of that.
        World w{ProcessStart{.seed = 42, .screenWidth = 800, .screenHeight = 600}};
        // Drawn before the step, so nothing the step does can use up random numbers first; the
        // second world draws right after its start as well.
        first = draws();
        EXPECT_EQ(Screen::width, 800);
        EXPECT_EQ(Screen::height, 600);
        Input::FingerDown(1, {10, 10});
        w.Step(0.5f);
        ASSERT_EQ(Input::touchCount(), 1);
        Probe::counter = 99;
    }
    World again{ProcessStart{.seed = 42}};
    EXPECT_EQ(draws(), first);
    EXPECT_EQ(Time::time, 0);
    EXPECT_EQ(Time::frameCount, 0);
    EXPECT_EQ(Input::touchCount(), 0);
    // No size was given this time, so the default of 1920 applies and not the 800 of the world
    // before.
    EXPECT_EQ(Screen::width, 1920);
    EXPECT_EQ(Probe::counter, 7);
}

TEST(FreshProcess, EveryEngineModuleHasItsOwnPlaceInTheModuleTable) {
    std::vector<std::string> errors;
    // Creating a World is what checks the module table, and a conflict is reported only through
    // the log, so the sink collects the error lines.
    Log::setSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors.emplace_back(line);
    });
    { World w; }
    // The sink holds a reference to the local errors list, so it is removed before the test
    // returns.
    Log::setSink(nullptr);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
    // A set keeps one copy of each name: a table of 10 entries with one repeated would give 9 and
    // fail the comparison.
    std::set<std::string> names(EngineModuleOrder().begin(), EngineModuleOrder().end());
    EXPECT_EQ(names.size(), EngineModuleOrder().size()) << "a module is listed twice";
}
