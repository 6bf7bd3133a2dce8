/*
 * Each test writes its own content, asks the asset system for it and looks at what the callbacks
 * received. Requests only queue work: results, failures included, arrive while a later engine
 * frame runs, so the tests check once before and once after stepping. The content directory is a
 * static setting that the fixture sets before it first touches the asset system and clears at the
 * end. From plain loads the tests go on to labels, caching, template instances and whole scenes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ContentFixture.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;

namespace {

struct Speaker : Component {
    AssetRef<TextAsset> line;
    // Connects the "line" entry of a template's fields with the member, so the loader can fill it
    // with an asset.
    static void Describe(FieldList<Speaker>& f) { f.Field("line", &Speaker::line); }
};

class AssetSystemTest : public ::testing::Test {
protected:
    // The members are already built when this body runs, so the directory exists. It must be set
    // before a test first calls assets().
    AssetSystemTest() { AssetSystem::SetContentDir(content.dir()); }
    // The setting is static and would otherwise still name this test's directory when the next
    // test starts.
    ~AssetSystemTest() override { AssetSystem::SetContentDir(""); }

    AssetSystem& assets() { return engine.Use<AssetSystem>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1.f / 60);
    }
    // The callback writes to a local through a reference, so it has to run before this returns.
    // One frame is enough, as a load completes in the frame after the request. The result is null
    // when the load fails, and each successful call counts as a load to be released.
    std::shared_ptr<const TextAsset> LoadText(const std::string& key, const std::string& label) {
        std::shared_ptr<const TextAsset> got;
        assets().Load<TextAsset>(key, label, [&](std::shared_ptr<const TextAsset> a) { got = a; });
        Frames(1);
        return got;
    }

    // Declared before the engine and so destroyed after it, which keeps the files in place while
    // the engine shuts down.
    test::ContentFixture content;
    Engine engine;
};

TEST_F(AssetSystemTest, LoadsCompleteOnALaterFrameNeverInsideTheCall) {
    content.Add("Greeting", "text", "hello");
    std::vector<std::string> seen;
    std::vector<int64_t> frames;
    // The inner request is made from within a completion and must not be served by the same pass,
    // or a callback that loads again could keep one frame busy without end.
    assets().Load<TextAsset>("Greeting", "", [&](std::shared_ptr<const TextAsset> a) {
        seen.push_back(a->text);
        frames.push_back(engine.clock().frameCount());
        // Already cached, and asked for during the completion stage: still a later frame.
        assets().Load<TextAsset>("Greeting", "", [&](std::shared_ptr<const TextAsset> b) {
            seen.push_back(b->key);
            frames.push_back(engine.clock().frameCount());
        });
    });
    EXPECT_TRUE(seen.empty());
    engine.Frame(1.f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"hello"}));
    engine.Frame(1.f / 60);
    EXPECT_EQ(seen, (std::vector<std::string>{"hello", "Greeting"}));
    // The outer load completes in frame 1 and the inner one in frame 2, although the asset was
    // cached by then.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2}));

    // Asked for earlier in a frame (work handed over from another thread runs before the
    // completions): still not that frame.
    bool late = false;
    // The posted work runs inside the third frame and makes its request there, so the callback is
    // due in the fourth.
    engine.mainThread().Post(
        [&] { assets().Load<TextAsset>("Greeting", "", [&](auto) { late = true; }); });
    engine.Frame(1.f / 60);
    EXPECT_FALSE(late);
    engine.Frame(1.f / 60);
    EXPECT_TRUE(late);
    EXPECT_EQ(assets().pendingCount(), 0u);
}

// What waits for a load (start-up waits for its settings) must hear of a failure too.
TEST_F(AssetSystemTest, FailedRequestsLogOneLineAndCallBackOnceWithNothingOnALaterFrame) {
    content.Add("Greeting", "text", "hello");
    // The catalogue knows this key, but there is no file to read for it, which is a different
    // failure from an unknown key.
    content.Add("Lost", "text", nullptr);
    content.Add("Panel", "template", R"({"name": "Panel"})");
    content.Add("Broken", "template", "{not json");
    // Inside this test, Scene means this enumerator and hides the class of the same name.
    enum Kind { Text, Asset, Instance, Scene };
    struct Case {
        const char* key;
        const char* label;
        Kind kind;
        const char* why;
    };
    // Each row fails at its own stage: finding the key, matching the label, reading the file,
    // matching the type or parsing the text. The last column is the part of the log line that
    // tells them apart.
    const Case cases[] = {
        {"Nobody", "", Text, "no such key"},        {"Greeting", "Type2", Text, "label 'Type2'"},
        {"Lost", "", Text, "cannot read"},          {"Panel", "", Text, "not 'text'"},
        {"Broken", "", Asset, "not a JSON object"}, {"Broken", "", Instance, "not a JSON object"},
        {"Panel", "", Scene, "not 'scene'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " as kind " + std::to_string(c.kind));
        LogCapture log;
        int calls = 0, empty = 0;
        // Every kind of request reports here whether it got nothing, so one pair of counters
        // serves all callback types. Adding the bool counts 1 for an empty result and 0 for a real
        // one.
        auto heard = [&](bool nothing) {
            ++calls;
            empty += nothing;
        };
        if (c.kind == Text)
            assets().Load<TextAsset>(c.key, c.label, [&](auto a) { heard(!a); });
        else if (c.kind == Asset)
            assets().Load<Template>(c.key, c.label, [&](auto a) { heard(!a); });
        else if (c.kind == Instance)
            assets().InstantiateAsync(c.key, c.label, nullptr, [&](GameObject* o) { heard(!o); });
        else
            assets().LoadSceneAsync(c.key, LoadSceneMode::Single,
                                    [&](const SceneInstance& s) { heard(!s.valid()); });
        // Even a key that can be refused at once must not call back from inside the request.
        EXPECT_EQ(calls, 0);
        // One frame would be enough for the answer. The extra ones would show a callback or log
        // line that comes twice.
        Frames(3);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(empty, 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Error);
        EXPECT_NE(log.Lines()[0].text.find(std::string("'") + c.key + "'"), std::string::npos);
        EXPECT_NE(log.Lines()[0].text.find(c.why), std::string::npos) << log.Lines()[0].text;
    }
}

// A nested template that does not load costs only the object naming it, not its includer.
TEST_F(AssetSystemTest, TemplateNamingAMissingNestedTemplateStillLoads) {
    content.Add("Shell", "template",
                R"({"name": "Shell", "children": [{"template": "Ghost"}, {"name": "Core"}]})");
    LogCapture log;
    std::shared_ptr<const Template> shell;
    // The template itself loads with a non-null result and a silent log, since its own text is
    // fine.
    assets().Load<Template>("Shell", "", [&](std::shared_ptr<const Template> t) { shell = t; });
    Frames(1);
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(log.Lines().empty()) << "the missing key is reported where it is used";
    // The template is already loaded, so this call builds the object at once, with no frame in
    // between.
    GameObject* made = assets().Instantiate(shell, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->transform().Find("Core"), nullptr);
    // Of the two listed children only Core is made, and the one naming Ghost leaves no empty
    // object behind.
    EXPECT_EQ(made->transform().children().size(), 1u);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("names template 'Ghost', which does not load: no such key"),
              std::string::npos)
        << log.Lines()[0].text;
}

TEST_F(AssetSystemTest, LabelledLoadPicksTheAssetWithKeyAndLabel) {
    // The labelled variant comes first in the catalogue: a plain load must still skip it.
    content.Add("Panel", "text", "type2", {"Type2"});
    content.Add("Panel", "text", "plain");
    content.Add("Panel", "text", "en", {"EN", "Type1"});
    content.Add("Other", "text", "other", {"EN"});
    struct Case {
        const char* key;
        const char* label;
        const char* text;
    };
    // Key and label have to match together: "EN" also marks Other, yet Panel with "EN" gives
    // Panel's text. An asset may carry several labels, so "Type1" finds the same one. The last row
    // shows that a plain load takes a labelled asset when the key has no unlabelled one.
    const Case cases[] = {{"Panel", "", "plain"},
                          {"Panel", "Type2", "type2"},
                          {"Panel", "EN", "en"},
                          {"Panel", "Type1", "en"},
                          {"Other", "", "other"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "/" + c.label);
        auto got = LoadText(c.key, c.label);
        ASSERT_TRUE(got);
        EXPECT_EQ(got->text, c.text);
    }
}

TEST_F(AssetSystemTest, CacheHoldsAnAssetUntilEveryLoadOfItIsReleased) {
    content.Add("Greeting", "text", "v1");
    auto a = LoadText("Greeting", "");
    auto b = LoadText("Greeting", "");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), b.get());
    // Changing the file while the asset is cached makes the source visible: "v1" comes from the
    // cache, "v2" from disk.
    content.WriteFile("text/Greeting.json", "v2");

    // The cache counts loads, not shared pointers. Two loads minus this release leave one, and the
    // load of c makes it two again, so both b and c have to be released before the entry goes.
    assets().Release(a);
    auto c = LoadText("Greeting", "");
    EXPECT_EQ(c.get(), a.get()) << "b still holds it";
    assets().Release(b);
    assets().Release(c);
    // The local pointers still keep the old asset alive, so its address can be asked about, but
    // the cache has let go of it.
    EXPECT_FALSE(assets().IsCached(a.get()));
    EXPECT_EQ(LoadText("Greeting", "")->text, "v2");

    // A pending load handed back never calls back.
    bool called = false;
    AssetHandle<TextAsset> h =
        assets().LoadAsync<TextAsset>("Greeting", "", [&](auto) { called = true; });
    // Handed back before any frame has run, so the load is still waiting and its callback has to
    // be dropped with it.
    assets().ReleaseHandle(h);
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(h.status(), LoadStatus::Released);
}

TEST_F(AssetSystemTest, InstancesCarryNestedTemplatesAndCanBeReleased) {
    content.Add("Coin", "template", R"({"name": "Coin", "children": [{"name": "Body"}]})");
    content.Add("Purse", "template",
                R"({"name": "Purse", "position": [0, 1, 0],
                    "children": [{"template": "Coin", "name": "Coin1", "position": [1, 0, 0]}]})");
    Scene& scene = engine.scene();
    GameObject* holder = scene.CreateObject("Holder");
    // Raising the parent by 5 tells local from world placement: the template's y of 1 ends up at
    // 6.
    holder->transform().SetPosition({0, 5, 0});
    GameObject* made = nullptr;
    assets().InstantiateAsync("Purse", "", &holder->transform(), [&](GameObject* o) { made = o; });
    EXPECT_EQ(made, nullptr);
    Frames(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Purse(Clone)");
    EXPECT_EQ(made->transform().parent(), &holder->transform());
    EXPECT_FLOAT_EQ(made->transform().position().y, 6.f) << "the template's local placement";
    // The nested Coin takes the name Coin1 from the place that includes it, while its own child
    // Body comes along from the Coin template.
    EXPECT_NE(made->transform().Find("Coin1/Body"), nullptr);
    EXPECT_TRUE(made->activeInHierarchy());

    GameObject* stranger = scene.CreateObject("Stranger");
    Ref<GameObject> instance(made), other(stranger);
    // Only objects the asset system made itself count as instances. Any other is refused and left
    // alive.
    EXPECT_FALSE(assets().ReleaseInstance(stranger));
    EXPECT_TRUE(assets().ReleaseInstance(made));
    EXPECT_FALSE(assets().ReleaseInstance(made)) << "released once only";
    // The references are checked after a frame has passed: the released instance is gone and the
    // stranger is still there.
    Frames(1);
    EXPECT_FALSE(instance);
    EXPECT_TRUE(other);
}

TEST_F(AssetSystemTest, InstanceWhoseParentIsGoneIsNotMade) {
    content.Add("Coin", "template", R"({"name": "Coin"})");
    GameObject* doomed = engine.scene().CreateObject("Doomed");
    bool called = false;
    assets().InstantiateAsync("Coin", "", &doomed->transform(),
                              [&](GameObject* made) { called = !made; });
    // The parent goes away between the request and its completion, so the pending request has to
    // notice this when it is served and not attach to a dead transform.
    engine.scene().Destroy(doomed);
    LogCapture log;
    Frames(2);
    EXPECT_TRUE(called) << "with nothing";
    // The caller gets a null object, the log names the asset once, and no clone is left at the top
    // of the scene instead.
    EXPECT_EQ(log.Count("'Coin'"), 1);
    EXPECT_EQ(engine.scene().Find("Coin(Clone)"), nullptr);
}

TEST_F(AssetSystemTest, TemplateFieldsResolveAssetsFromTheCatalogue) {
    // The type name has to be known before the template that uses it is instantiated.
    ComponentRegistry::Instance().Register<Speaker>("Speaker");
    content.Add("Greeting", "text", "hello");
    content.Add("Npc", "template",
                R"({"name": "Npc", "components": [
                    {"type": "Speaker", "fields": {"line": {"asset": "Greeting"}}}]})");
    GameObject* made = nullptr;
    assets().InstantiateAsync("Npc", "", nullptr, [&](GameObject* o) { made = o; });
    // One frame covers the template and the text its field refers to, so the component is complete
    // by the time the callback has the object.
    Frames(1);
    ASSERT_NE(made, nullptr);
    Speaker* s = made->GetComponent<Speaker>();
    ASSERT_TRUE(s && s->line);
    EXPECT_EQ(s->line->text, "hello");
}

TEST_F(AssetSystemTest, SceneLoadReplacesLoadedScenesButKeepsPersistentObjects) {
    content.Add("Guard", "template", R"({"name": "Guard", "children": [{"name": "Gun"}]})");
    content.Add("Level1", "scene",
                R"({"objects": [{"name": "Map", "children": [{"name": "Start"}]},
                                {"template": "Guard", "name": "Guard1"}]})");
    content.Add("Level2", "scene", R"({"objects": [{"name": "Map2"}]})");
    Scene& scene = engine.scene();
    GameObject* keeper = scene.CreateObject("Keeper");
    // Marks the one object that has to outlive both scene loads and the unload below. Loose is
    // created the same way without the mark, to show the difference.
    scene.DontDestroyOnLoad(keeper);
    Ref<GameObject> kept(keeper), loose(scene.CreateObject("Loose"));

    SceneInstance first, second;
    assets().LoadSceneAsync("Level1", LoadSceneMode::Single,
                            [&](const SceneInstance& s) { first = s; });
    EXPECT_TRUE(loose) << "nothing is unloaded inside the call";
    Frames(1);
    ASSERT_TRUE(first.valid());
    EXPECT_FALSE(loose);
    EXPECT_TRUE(kept);
    // The roots come in the order of the scene's list, whether an entry is written out or names a
    // template, and they have no parent.
    ASSERT_EQ(first.roots.size(), 2u);
    EXPECT_EQ(first.roots[0]->name(), "Map");
    EXPECT_EQ(first.roots[1]->name(), "Guard1");
    EXPECT_EQ(first.roots[1]->transform().parent(), nullptr);
    EXPECT_TRUE(first.roots[1]->activeInHierarchy());
    EXPECT_NE(scene.Find("Map/Start"), nullptr);
    EXPECT_NE(scene.Find("Guard1/Gun"), nullptr);

    assets().LoadSceneAsync("Level2", LoadSceneMode::Single,
                            [&](const SceneInstance& s) { second = s; });
    Frames(1);
    // Loading in Single mode unloads the scene before it, so the references kept from the first
    // load turn empty and only one scene stays loaded.
    EXPECT_FALSE(first.roots[0]);
    EXPECT_FALSE(first.roots[1]);
    EXPECT_TRUE(kept);
    EXPECT_EQ(assets().loadedScenes().size(), 1u);

    bool unloaded = false;
    assets().UnloadSceneAsync(second, [&](const SceneInstance&) { unloaded = true; });
    // Unloading waits for a frame just as loading does, so the objects are still there right after
    // the call.
    EXPECT_TRUE(second.roots[0]);
    Frames(1);
    EXPECT_TRUE(unloaded);
    EXPECT_FALSE(second.roots[0]);
    EXPECT_TRUE(kept);

    LogCapture log;
    SceneInstance answer = second;
    // Level1 was already removed when Level2 replaced it. The request still gets its callback,
    // with an invalid scene, and one log line naming the level.
    assets().UnloadSceneAsync(first, [&](const SceneInstance& s) { answer = s; });
    Frames(1);
    EXPECT_FALSE(answer.valid()) << "called back with no scene";
    EXPECT_EQ(log.Count("'Level1'"), 1);
}

}  // namespace
