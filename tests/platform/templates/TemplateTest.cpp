/*
 * Builds object trees from JSON templates and checks the components, fields and references that
 * come out. The fixture registers layers, component types and a sound resolver first, because
 * templates refer to all of them by name. A template is then added to the library as text and
 * instantiated under its name, which creates the objects, fills the described fields and resolves
 * paths before OnCreate runs. Later tests nest one template in another with overrides, copy live
 * objects, and check that faulty input ends in log lines while the rest is still built.
 */
#include <gtest/gtest.h>

#include "core/GameLayers.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;

namespace {

// Alert is 3 although it is the second row of the table, so storing the row index instead of the
// value would give 1 and be noticed.
enum class Mood { Calm = 0, Alert = 3 };

}  // namespace

template <>
struct nk::EnumNames<Mood> {
    static constexpr std::pair<std::string_view, int> kValues[] = {{"Calm", 0}, {"Alert", 3}};
};

namespace {

struct Sound {
    std::string name;
};

struct Body : Component {
    float speed = 1;
    void OnCreate() override { speedSeenAtCreate = speed; }
    // Three outcomes stay apart: -1 means the hook never ran, 1 that it ran before the fields were
    // set, and 2 that it saw the template's value.
    float speedSeenAtCreate = -1;
    static void Describe(FieldList<Body>& f) { f.Field("speed", &Body::speed); }
};

// Has one field for each kind of value the tests read: number, flag, text, vector, colour, enum,
// list, object and component references, a list of references, and an asset.
struct Brain : Component {
    int hp = 0;
    bool armed = false;
    std::string label;
    Vec3 home;
    Color tint;
    Mood mood = Mood::Calm;
    std::vector<int> waves;
    Ref<GameObject> eye;
    Ref<Body> body;
    std::vector<Ref<GameObject>> waypoints;
    AssetRef<Sound> shout;
    bool refsReadyAtCreate = false;
    // Records whether both references already resolve inside the hook. Checking them only after
    // Instantiate would not show the order.
    void OnCreate() override { refsReadyAtCreate = eye && body; }
    static void Describe(FieldList<Brain>& f) {
        f.Field("hp", &Brain::hp)
            .Field("armed", &Brain::armed)
            .Field("label", &Brain::label)
            .Field("home", &Brain::home)
            .Field("tint", &Brain::tint)
            .Field("mood", &Brain::mood)
            .Field("waves", &Brain::waves)
            .Field("eye", &Brain::eye)
            .Field("body", &Brain::body)
            .Field("waypoints", &Brain::waypoints)
            .Field("shout", &Brain::shout);
    }
};

// The engine member is constructed before SetUp runs and outlives the library, since members are
// destroyed in reverse order. Resolvers are registered statically, so TearDown resets them to keep
// the sound lambda from reaching later tests.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Core::GameLayers::Register();
        ComponentRegistry::Instance().Register<Body>("Body");
        ComponentRegistry::Instance().Register<Brain>("Brain");
        // Knows a single key and returns null for the others. The sound carries its key as its
        // name, so a test can tell which key was asked for.
        AssetResolvers::Register<Sound>([](const std::string& key, std::string&) {
            return key == "sfx_shout" ? std::make_shared<const Sound>(Sound{key}) : nullptr;
        });
    }
    void TearDown() override { AssetResolvers::ResetForTests(); }

    Engine engine;
    TemplateLibrary library;
};

// Reference paths start at the object that is the template's root: "Head/Eye" goes down two levels
// and an empty path means the root itself. The body reference names an object too, and the
// component is found on it.
constexpr const char* kGuard = R"({
  "name": "Guard", "tag": "Enemy", "layer": "Enemy",
  "components": [{"type": "Brain", "fields": {
      "hp": 3, "armed": true, "label": "g", "home": [1, 2, 3], "tint": "#ff8000",
      "mood": "Alert", "waves": [3, 2, 5], "eye": {"ref": "Head/Eye"}, "body": {"ref": "Head"},
      "waypoints": [{"ref": ""}, {"ref": "Head"}], "shout": {"asset": "sfx_shout"}}}],
  "children": [
    {"name": "Head", "position": [0, 1.5, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Body", "fields": {"speed": 2}}],
     "children": [{"name": "Eye", "active": false}]}
  ]
})";

TEST_F(TemplateTest, ReadsEveryFieldKindAndResolvesPathsBeforeHooks) {
    ASSERT_TRUE(library.Add("Guard", kGuard));
    GameObject* g = library.Instantiate("Guard");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "Guard(Clone)");
    EXPECT_EQ(g->tag(), "Enemy");
    EXPECT_EQ(g->layer(), Core::GameLayers::kEnemy);
    Brain* brain = g->GetComponent<Brain>();
    ASSERT_NE(brain, nullptr);
    EXPECT_EQ(brain->hp, 3);
    EXPECT_TRUE(brain->armed);
    EXPECT_EQ(brain->label, "g");
    EXPECT_EQ(brain->home, (Vec3{1, 2, 3}));
    // The green byte of #ff8000 is hex 80, which is 128 of 255.
    EXPECT_NEAR(brain->tint.g, 128 / 255.f, 1e-6f);
    EXPECT_EQ(brain->mood, Mood::Alert);
    EXPECT_EQ(brain->waves, (std::vector<int>{3, 2, 5}));
    GameObject* head = &g->transform().Find("Head")->gameObject();
    EXPECT_EQ(brain->eye.get(), &g->transform().Find("Head/Eye")->gameObject());
    EXPECT_EQ(brain->body.get(), head->GetComponent<Body>());
    ASSERT_EQ(brain->waypoints.size(), 2u);
    // The empty path gives the instance's own root.
    EXPECT_EQ(brain->waypoints[0].get(), g);
    EXPECT_EQ(brain->waypoints[1].get(), head);
    ASSERT_TRUE(brain->shout);
    EXPECT_EQ(brain->shout->name, "sfx_shout");
    EXPECT_TRUE(brain->refsReadyAtCreate);
    EXPECT_FLOAT_EQ(head->GetComponent<Body>()->speedSeenAtCreate, 2);
    // A yaw of 90 degrees turns forward from +z to +x, so x must be 1.
    EXPECT_NEAR(head->transform().forward().x, 1, 1e-5f);
    // Eye is inactive, yet both the reference and Find reach it.
    EXPECT_FALSE(brain->eye->activeSelf());
}

// Two scopes meet here. The override's "Spawn" is looked up from Map's root, where that object
// lives, while the "Head" written inside Guard is still looked up from Guard1.
TEST_F(TemplateTest, NestedTemplatesTakeOverridesWrittenInTheOuterScope) {
    ASSERT_TRUE(library.Add("Guard", kGuard));
    ASSERT_TRUE(library.Add("Map", R"({
      "children": [
        {"name": "Spawn"},
        {"template": "Guard", "name": "Guard1", "position": [5, 0, 0],
         "overrides": [
           {"path": "", "type": "Brain", "fields": {"hp": 9, "eye": {"ref": "Spawn"}}},
           {"path": "Head", "type": "Body", "fields": {"speed": 7}}]},
        {"template": "Guard"}
      ]})"));
    GameObject* map = library.Instantiate("Map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->name(), "Map(Clone)");
    GameObject* g1 = &map->transform().Find("Guard1")->gameObject();
    Brain* b1 = g1->GetComponent<Brain>();
    EXPECT_EQ(b1->hp, 9);
    EXPECT_EQ(b1->eye.get(), &map->transform().Find("Spawn")->gameObject());
    EXPECT_EQ(b1->body.get(), g1->transform().Find("Head")->gameObject().GetComponent<Body>())
        << "the nested template's own paths stay relative to its root";
    EXPECT_FLOAT_EQ(g1->transform().Find("Head")->gameObject().GetComponent<Body>()->speed, 7);
    EXPECT_EQ(g1->transform().position(), (Vec3{5, 0, 0}));
    // The second use gives no name, so it keeps the template's name, without the "(Clone)" that
    // the outermost root receives.
    GameObject* g2 = &map->transform().Find("Guard")->gameObject();
    EXPECT_EQ(g2->GetComponent<Brain>()->hp, 3) << "the template itself is unchanged";
}

// An override without a component type sets the object's own fields.
TEST_F(TemplateTest, OverridesWithoutATypeSetTheObjectsOwnFields) {
    // Captures the log so that the end of the test can demand that none of these overrides was
    // reported as a problem.
    LogCapture log;
    ASSERT_TRUE(library.Add("Guard", kGuard));
    ASSERT_TRUE(library.Add("Map", R"({"children": [{"template": "Guard", "overrides": [
        {"path": "Head", "fields": {"name": "Face", "active": false, "layer": "Wall",
                                    "position": [4, 5, 6], "rotation": [0, 0, 0],
                                    "scale": [2, 2, 2]}},
        {"path": "", "fields": {"tag": "Boss"}}]}]})"));
    GameObject* map = library.Instantiate("Map");
    ASSERT_NE(map, nullptr);
    GameObject& guard = map->transform().Find("Guard")->gameObject();
    EXPECT_EQ(guard.tag(), "Boss");
    // The override renamed Head, so the old path must find nothing before the new one is tried.
    ASSERT_EQ(guard.transform().Find("Head"), nullptr);
    Transform* face = guard.transform().Find("Face");
    ASSERT_NE(face, nullptr);
    EXPECT_FALSE(face->gameObject().activeSelf());
    EXPECT_EQ(face->gameObject().layer(), Core::GameLayers::kWall);
    EXPECT_EQ(face->localPosition(), (Vec3{4, 5, 6}));
    EXPECT_EQ(face->localScale(), (Vec3{2, 2, 2}));
    // The template turned Head by 90 degrees. The override replaces that rotation instead of
    // adding to it, so forward is back on +z.
    EXPECT_NEAR(face->forward().z, 1, 1e-5f);
    EXPECT_EQ(guard.GetComponent<Brain>()->body.get(), face->gameObject().GetComponent<Body>())
        << "references of the template still find the renamed object";
    EXPECT_TRUE(log.Lines().empty());
}

// A reference to something inside the copied tree must point at its counterpart in the copy, while
// one to something outside must stay as it is. The eye covers the first case and the changed
// waypoints the second.
TEST_F(TemplateTest, CopiesOfLiveObjectsRemapInnerReferencesAndKeepOuterOnes) {
    ASSERT_TRUE(library.Add("Guard", kGuard));
    GameObject* outside = engine.scene().CreateObject("Outside");
    GameObject* g = library.Instantiate("Guard");
    Brain* brain = g->GetComponent<Brain>();
    brain->hp = 42;
    // Replaces both template waypoints with one object outside the tree, so the copy must take the
    // live values and not the template's.
    brain->waypoints = {Ref<GameObject>(outside)};
    g->transform().SetPosition({3, 0, 4});
    GameObject* copy = Instantiate(*g);
    // The suffix is added to the live object's current name, which already ends in one.
    EXPECT_EQ(copy->name(), "Guard(Clone)(Clone)");
    Brain* c = copy->GetComponent<Brain>();
    EXPECT_EQ(c->hp, 42);
    EXPECT_EQ(c->eye.get(), &copy->transform().Find("Head/Eye")->gameObject());
    ASSERT_EQ(c->waypoints.size(), 1u);
    EXPECT_EQ(c->waypoints[0].get(), outside);
    EXPECT_EQ(c->shout.key, "sfx_shout");
    ASSERT_TRUE(c->shout);

    auto madeInCode = std::make_shared<const Sound>(Sound{"generated"});
    brain->shout = AssetRef<Sound>{"", madeInCode};
    // Pointers are compared, because an equal sound built anew would not prove sharing. The
    // resolver could not supply this one either, as it knows only sfx_shout.
    EXPECT_EQ(Instantiate(*g)->GetComponent<Brain>()->shout.get(), madeInCode.get())
        << "a keyless asset is shared by the copy";
    EXPECT_EQ(copy->transform().position(), (Vec3{3, 0, 4}));
}

// Text that does not parse makes Add return false, but well-formed JSON with unknown names or
// wrong types is accepted. Instantiating it still yields an object.
TEST_F(TemplateTest, BadInputIsReportedAndSkipped) {
    LogCapture log;
    EXPECT_FALSE(library.Add("Broken", "{ not json"));
    ASSERT_TRUE(library.Add("Odd", R"({
      "components": [{"type": "Nope"}, {"type": "Brain", "fields": {
        "hp": "many", "mood": "Furious", "eye": {"ref": "Missing"}, "extra": 1}}],
      "children": [{"template": "Unknown"}]})"));
    GameObject* odd = library.Instantiate("Odd");
    ASSERT_NE(odd, nullptr);
    // Nope is dropped and Brain remains. The count also shows that the transform is not listed
    // among the components.
    EXPECT_EQ(odd->components().size(), 1u);
    // "many" is no number, so hp keeps the default from its declaration.
    EXPECT_EQ(odd->GetComponent<Brain>()->hp, 0);
    EXPECT_EQ(library.Instantiate("Absent"), nullptr);
    // Each fragment names the offending item, so one general error message would not pass.
    for (const char* fragment :
         {"Broken", "'Nope'", "field 'Brain.hp' expects a number", "'Furious'", "'Missing'",
          "no field 'extra'", "'Unknown'", "'Absent'"})
        EXPECT_TRUE(log.Contains(fragment)) << fragment;
}

}  // namespace
