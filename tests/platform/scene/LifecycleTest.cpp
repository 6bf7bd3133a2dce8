#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace nk;

namespace {

std::vector<std::string> journal;

struct Probe : Component {
    std::string id;
    explicit Probe(std::string i = "p") : id(std::move(i)) {}
    void OnCreate() override { journal.push_back(id + ".create"); }
    void OnEnable() override { journal.push_back(id + ".enable"); }
    void Start() override { journal.push_back(id + ".start"); }
    void Update() override { journal.push_back(id + ".update"); }
    void LateUpdate() override { journal.push_back(id + ".late"); }
    void OnDisable() override { journal.push_back(id + ".disable"); }
    void OnDestroy() override { journal.push_back(id + ".destroy"); }
};

struct Spawner : Component {
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        gameObject().AddComponent<Probe>("late");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Engine engine;
    Scene& scene = engine.scene();
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossAFrameAndDestruction) {
    GameObject* o = scene.CreateObject("A");
    o->AddComponent<Probe>("a");
    EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "a.enable"}));
    engine.Frame(1.f / 60);
    engine.Frame(1.f / 60);
    scene.Destroy(o);
    EXPECT_EQ(journal.back(), "a.late");
    engine.Frame(1.f / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.create", "a.enable", "a.start", "a.update",
                                                 "a.late", "a.update", "a.late", "a.update",
                                                 "a.late", "a.disable", "a.destroy"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndNullsRefs) {
    GameObject* o = scene.CreateObject("A");
    Probe* p = o->AddComponent<Probe>();
    Ref<GameObject> ref(o);
    Ref<Probe> pref(p);
    scene.Destroy(o);
    EXPECT_TRUE(ref) << "still there until the frame ends";
    EXPECT_TRUE(o->destroying());
    EXPECT_EQ(scene.Find("A"), nullptr) << "a dying object is not found";
    engine.Frame(1.f / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(pref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildren) {
    GameObject* parent = scene.CreateObject("P");
    GameObject* child = scene.CreateObject("C", &parent->transform());
    child->AddComponent<Probe>("c");
    Ref<GameObject> childRef(child);
    scene.Destroy(parent);
    engine.Frame(1.f / 60);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(journal.back(), "c.destroy");
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationBeforeCreate) {
    GameObject* parent = scene.CreateObject("P");
    parent->SetActive(false);
    GameObject* child = scene.CreateObject("C", &parent->transform());
    child->AddComponent<Probe>("c");
    engine.Frame(1.f / 60);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.create", "c.enable"}));
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}))
        << "create runs once";
}

TEST_F(LifecycleTest, DisabledComponentsGetNoTicks) {
    GameObject* o = scene.CreateObject("A");
    Probe* p = o->AddComponent<Probe>("a");
    p->SetEnabled(false);
    journal.clear();
    engine.Frame(1.f / 60);
    EXPECT_TRUE(journal.empty());
    p->SetEnabled(true);
    engine.Frame(1.f / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.enable", "a.start", "a.update", "a.late"}));
}

TEST_F(LifecycleTest, TicksFollowCreationOrderAndNewComponentsStartNextFrame) {
    GameObject* b = scene.CreateObject("B");
    GameObject* a = scene.CreateObject("A");
    b->AddComponent<Probe>("first");
    a->AddComponent<Probe>("second");
    a->AddComponent<Spawner>();
    journal.clear();
    engine.Frame(1.f / 60);
    std::vector<std::string> frame1(journal.begin(), journal.end());
    EXPECT_EQ(frame1, (std::vector<std::string>{"first.start", "second.start", "first.update",
                                                "second.update", "late.create", "late.enable",
                                                "first.late", "second.late"}));
    journal.clear();
    engine.Frame(1.f / 60);
    EXPECT_EQ(journal[0], "late.start");
}

TEST_F(LifecycleTest, FindsComponentsOnSelfChildrenAndParents) {
    GameObject* root = scene.CreateObject("Root");
    GameObject* mid = scene.CreateObject("Mid", &root->transform());
    GameObject* leaf = scene.CreateObject("Leaf", &mid->transform());
    Probe* p = mid->AddComponent<Probe>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p);
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), p);
    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
    mid->SetActive(true);
    EXPECT_EQ(scene.Find("Root/Mid/Leaf"), leaf);
    EXPECT_EQ(scene.Find("Leaf"), leaf);
    EXPECT_EQ(scene.Find("Root/Nope"), nullptr);
}

TEST_F(LifecycleTest, SceneUnloadKeepsPersistentRoots) {
    GameObject* kept = scene.CreateObject("Kept");
    GameObject* keptChild = scene.CreateObject("Child", &kept->transform());
    scene.DontDestroyOnLoad(keptChild);  // marks the whole root
    GameObject* gone = scene.CreateObject("Gone");
    gone->AddComponent<Probe>("g");
    Ref<GameObject> keptRef(kept), goneRef(gone);
    scene.UnloadNonPersistent();
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(journal.back(), "g.destroy");
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
    struct Pauser : Component {
        int pauses = 0, quits = 0;
        void OnApplicationPause(bool paused) override { pauses += paused; }
        void OnApplicationQuit() override { ++quits; }
    };
    Pauser* p = scene.CreateObject("A")->AddComponent<Pauser>();
    engine.SendPause(true);
    engine.SendPause(false);
    engine.SendQuit();
    EXPECT_EQ(p->pauses, 1);
    EXPECT_EQ(p->quits, 1);
}

}  // namespace
