// Copies of live objects (Instantiate) and the scene data's objects to copy (Prefab).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/Instantiate.h"

namespace tt {

// Every kind of reference a component can hold, and what ran on it.
struct CopyProbe : Component {
    int count = 0;
    Ref<GameObject> other;
    Ref<CopyProbe> peer;
    std::vector<Ref<GameObject>> list;
    Bindings onPoke;
    Prefab spawn;
    // Left out of Reflect like secret, so a copy counts only the calls made on itself and the
    // tests can expect exactly 1 after Instantiate.
    int awakes = 0, enables = 0;
    int secret = 0;  // not reflected: a copy starts without it

    void Awake() override { ++awakes; }
    void OnEnable() override { ++enables; }
    void Poke() { ++count; }
    // The names given here are the keys the scene texts below use, and "Poke" is what a binding
    // reaches as "CopyProbe.Poke". A field missing here can be neither loaded nor copied.
    static void Reflect(Reflector<CopyProbe>& r) {
        r.field("count", &CopyProbe::count)
            .field("other", &CopyProbe::other)
            .field("peer", &CopyProbe::peer)
            .field("list", &CopyProbe::list)
            .field("onPoke", &CopyProbe::onPoke)
            .field("spawn", &CopyProbe::spawn)
            .op("Poke", &CopyProbe::Poke);
    }
};
TT_COMPONENT(CopyProbe);

namespace {

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        world.SetSceneSource(&content);
        content.AddTemplateText("Bits/Star", R"({"name": "Star", "components": [{"type": "CopyProbe", "count": 7}]})");
    }
    // ASSERT_TRUE needs a void function, and on failure it leaves only Load, not the test that
    // called it.
    void Load(const std::string& json) {
        content.AddSceneText("S", json);
        ASSERT_TRUE(world.LoadSceneImmediate("S"));
        world.Step(1 / 60.f);
    }
    // Declared before world because members are destroyed in reverse order: the world goes first,
    // while the content it reads scenes from still exists.
    Content content;
    World world;
};

// Model (at x 2) with children A (probe) and B (probe, disabled, inactive object); Outside.
const char* kScene = R"({"objects": [
  {"name": "Outside"},
  {"name": "Holder", "position": [10, 0, 0], "children": [
    {"name": "Model", "position": [2, 0, 0], "tag": "Dancer", "components": [
       {"type": "CopyProbe", "count": 3, "other": "Holder/Model/A", "peer": "Holder/Model/B",
        "list": ["Outside", "Holder/Model", "Holder/Model/A"],
        "onPoke": [{"target": "Holder/Model/A", "call": "CopyProbe.Poke"}, {"target": "Outside", "call": "GameObject.SetActive", "arg": false}],
        "spawn": "Holder/Model/A"}],
     "children": [
       {"name": "A", "position": [0, 1, 0], "components": [{"type": "CopyProbe", "other": "Outside", "peer": "Holder/Model"}]},
       {"name": "B", "active": false, "components": [{"type": "CopyProbe", "enabled": false, "spawn": {"template": "Bits/Star"}}]}]}]}]})";

TEST_F(InstantiateTest, CopyKeepsValuesAndTurnsInnerReferencesToTheCopy) {
    Load(kScene);
    GameObject* model = world.Find("Holder/Model");
    GameObject* outside = world.Find("Outside");
    // Set at run time on a member Reflect does not list, so the 0 expected on the copy shows that
    // copying goes through the reflected fields and not through a plain member-wise copy.
    model->GetComponent<CopyProbe>()->secret = 42;
    GameObject* parent = world.CreateObject("Parent");
    // The copy keeps its local x of 2, so it should stand at -5 + 2 = -3; keeping the world place
    // instead would give 12.
    parent->localPosition = {-5, 0, 0};

    GameObject* copy = Instantiate(*model, parent);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->tag, "Dancer");
    EXPECT_NEAR(copy->position().x, -3, 1e-5);  // its local place, under the new parent
    GameObject* a = copy->GetChild(0);
    GameObject* b = copy->GetChild(1);
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(b->activeSelf());

    auto* p = copy->GetComponent<CopyProbe>();
    auto* pa = a->GetComponent<CopyProbe>();
    auto* pb = b->GetComponent<CopyProbe>();
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->secret, 0);
    EXPECT_EQ(p->other.get(), a);
    EXPECT_EQ(p->peer.get(), pb);
    // One list mixes both cases: Outside lies out of the copied tree and stays, while the model
    // and its A become the copy and the copy's A.
    EXPECT_EQ(p->list, (std::vector<Ref<GameObject>>{outside, copy, a}));
    EXPECT_EQ(p->spawn.object.get(), a);
    EXPECT_EQ(pa->other.get(), outside);  // out of the tree: the same object
    EXPECT_EQ(pa->peer.get(), p);
    EXPECT_FALSE(pb->enabled());
    EXPECT_EQ(pb->spawn.templatePath, "Bits/Star");
    // Awake and OnEnable ran on the copy's active parts only.
    EXPECT_EQ(p->awakes, 1);
    EXPECT_EQ(p->enables, 1);
    EXPECT_EQ(pb->awakes, 0);
    // Bindings call the copy's objects; the original's stay untouched.
    p->onPoke.Invoke();
    // The first binding was turned to the copy's A, whose count goes from 0 to 1. The second still
    // targets the one shared Outside, so invoking the copy's binding does change that object.
    EXPECT_EQ(pa->count, 1);
    EXPECT_EQ(model->GetChild(0)->GetComponent<CopyProbe>()->count, 0);
    EXPECT_FALSE(outside->activeSelf());
}

TEST_F(InstantiateTest, WithoutParentTheCopyStandsWhereTheOriginalDoesAndPrefabsCopyBothWays) {
    Load(kScene);
    GameObject* model = world.Find("Holder/Model");
    GameObject* copy = Instantiate(*model);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), nullptr);
    // Holder at 10 plus the model's local 2. With no parent given the world place is kept, whereas
    // with a parent the local one is.
    EXPECT_NEAR(copy->position().x, 12, 1e-5);
    // A copy of a copy refers to itself too, and destroying the original leaves the copy whole.
    world.Destroy(model);
    world.Step(1 / 60.f);
    auto* p = copy->GetComponent<CopyProbe>();
    EXPECT_EQ(p->other.get(), copy->GetChild(0));

    // This Prefab holds an object, the one further down a template path; the same call takes
    // either. The new A goes under copy, and the later GetChild(1) relies on it coming after the
    // existing A and B.
    GameObject* fromObject = Instantiate(p->spawn, copy);
    ASSERT_TRUE(fromObject);
    EXPECT_EQ(fromObject->name, "A");
    GameObject* fromTemplate = Instantiate(copy->GetChild(1)->GetComponent<CopyProbe>()->spawn);
    ASSERT_TRUE(fromTemplate);
    // 7 comes from the template registered in SetUp; a probe made without the template's values
    // would have 0.
    EXPECT_EQ(fromTemplate->GetComponent<CopyProbe>()->count, 7);
}

TEST_F(InstantiateTest, BadObjectsToCopyAreLoadErrorsNamingTheField) {
    // Two kinds of failure: a well-formed reference to something that does not exist, and a value
    // of the wrong form. The misspelled key "templ" belongs to the second, so its message speaks
    // of the form and not of a template.
    struct Case {
        const char* value;
        const char* error;
    } cases[] = {
        {R"({"template": "Bits/Nope"})", "no template \"Bits/Nope\""},
        {R"({"templ": "Bits/Star"})", "expected an object reference"},
        {"12", "expected an object reference"},
        {R"("Nobody")", "no object \"Nobody\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string> errors;
        // The value goes in as raw JSON, so 12 arrives as a number and "Nobody" brings its own
        // quotes.
        content.AddSceneText("Bad", std::string(R"({"objects": [{"name": "X", "components": [{"type": "CopyProbe", "spawn": )") +
                                        c.value + "}]}]}");
        content.ValidateAll(errors);
        std::string all;
        for (auto& e : errors) all += e + "\n";
        // The messages are joined first, so the test fixes neither how many errors there are nor
        // their order.
        EXPECT_NE(all.find(c.error), std::string::npos) << all;
        EXPECT_NE(all.find("CopyProbe.spawn"), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace tt
