/*
 * Drives a scene through an Engine, frame by frame, and checks which component hooks run, in what
 * order and when destroyed things go. Hooks append text to one shared journal, which the tests
 * compare with an exact list or by its last entry. Some hooks run at once inside the call that
 * causes them, such as create and enable in AddComponent; others wait for engine.Frame. Tests
 * therefore clear the journal once setup is done and then count frames carefully.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"

using namespace nk;

namespace {

// Shared by every Probe in the file, so entries from several components interleave in the order
// their hooks really ran.
std::vector<std::string> journal;

// Writes its id before the hook's name, as in "a.create", so siblings can be told apart in a
// single sequence.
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

// Adds a component from inside an Update, while the frame's ticks are under way. The flag limits
// it to one; without it another Probe would join every frame.
struct Spawner : Component {
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        gameObject().AddComponent<Probe>("late");
    }
};

// GoogleTest builds a new fixture for each test, so engine and scene start fresh while the global
// journal needs clearing by hand. The scene reference is bound from engine, so engine must stay
// declared first.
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
    // Destroy itself logs nothing. The doomed object still gets a full update and late update in
    // the next frame, and only then disable and destroy, which is why the list below holds three
    // update and late pairs but one start.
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

TEST_F(LifecycleTest, DestroyedComponentLastsTheFrameAndLeavesItsObjectAndSiblings) {
    GameObject* o = scene.CreateObject("A");
    o->AddComponent<Probe>("kept");
    Probe* doomed = o->AddComponent<Probe>("doomed");
    Ref<GameObject> objectRef(o);
    Ref<Probe> doomedRef(doomed);
    engine.Frame(1.f / 60);
    journal.clear();
    scene.Destroy(doomed);
    EXPECT_TRUE(doomedRef) << "still there until the frame ends";
    engine.Frame(1.f / 60);
    // Phases run across components: both updates come before either late update, and the doomed
    // one takes part in both before its disable and destroy.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"kept.update", "doomed.update", "kept.late", "doomed.late",
                                        "doomed.disable", "doomed.destroy"}));
    EXPECT_FALSE(doomedRef);
    ASSERT_TRUE(objectRef);
    ASSERT_EQ(o->components().size(), 1u);
    EXPECT_EQ(o->GetComponent<Probe>()->id, "kept");
    journal.clear();
    engine.Frame(1.f / 60);
    EXPECT_EQ(journal, (std::vector<std::string>{"kept.update", "kept.late"}));
}

TEST_F(LifecycleTest, ObjectsDestroyedByOnDestroyGoInTheSameFrame) {
    struct TakesAlong : Component {
        Ref<GameObject> other;
        // Runs while the frame is already destroying objects, so this request arrives in the
        // middle of that work and must be picked up before the frame ends.
        void OnDestroy() override { gameObject().scene().Destroy(other.get()); }
    };
    // a takes b along, b takes c: two rounds of destruction inside one frame.
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    GameObject* c = scene.CreateObject("C");
    a->AddComponent<TakesAlong>()->other = b;
    b->AddComponent<TakesAlong>()->other = c;
    Ref<GameObject> bRef(b), cRef(c);
    scene.Destroy(a);
    engine.Frame(1.f / 60);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(cRef);
    EXPECT_EQ(scene.objectCount(), 0u);
}

// Ticks by appending its id. Its memory is handed out again last freed first, as allocators
// tend to but do not promise: a tick list that still pointed at a destroyed counter reaches
// the one made in its place, which then ticks twice a frame.
struct RecycledCounter : Component {
    int id = 0;
    std::vector<int>* order = nullptr;
    void Update() override { order->push_back(id); }

    // Blocks given back by destroyed counters. They stay allocated until the test that uses them
    // releases them.
    static inline std::vector<void*> freed;
    // Takes the most recently freed block and ignores the size, which holds as long as no larger
    // type derives from this one.
    static void* operator new(size_t size) {
        if (freed.empty()) return ::operator new(size);
        void* memory = freed.back();
        freed.pop_back();
        return memory;
    }
    static void operator delete(void* memory) { freed.push_back(memory); }
};

// A survivor the compaction moved must still leave the list when it goes; were its slot
// wrong, the list would keep a pointer to it, otherwise seen only by the sanitizers.
TEST_F(LifecycleTest, TickListStaysRightAcrossItsCompaction) {
    std::vector<int> order;
    std::vector<RecycledCounter*> counters;
    // Puts every counter on its own object. Ids are handed out from 0 in step with the vector, so
    // counters[i] has id i; the pointers are raw and must not be followed once their counter is
    // destroyed.
    auto add = [&](int id) {
        RecycledCounter* c = scene.CreateObject("T")->AddComponent<RecycledCounter>();
        c->id = id;
        c->order = &order;
        counters.push_back(c);
    };
    for (int i = 0; i < 200; ++i) add(i);
    engine.Frame(1.f / 60);
    // Well past the number of dead entries that makes the list close its gaps.
    for (int i = 0; i < 150; ++i) scene.Destroy(counters[i]);
    engine.Frame(1.f / 60);
    // The destroyed counters still ticked in the frame just run, so its entries are dropped before
    // the survivors are measured.
    order.clear();
    engine.Frame(1.f / 60);
    std::vector<int> survivors;
    for (int i = 150; i < 200; ++i) survivors.push_back(i);
    EXPECT_EQ(order, survivors) << "each survivor once, in the order they came";
    // The first, a middle one and the last of the moved survivors go; once they are gone,
    // as many come.
    std::vector<Ref<RecycledCounter>> gone;
    for (int i : {150, 170, 199}) {
        gone.emplace_back(counters[i]);
        scene.Destroy(counters[i]);
    }
    engine.Frame(1.f / 60);
    for (const Ref<RecycledCounter>& c : gone) EXPECT_FALSE(c);
    // These can land in the three blocks just freed, where a stale list entry would show up as a
    // repeated id.
    for (int id : {200, 201, 202}) add(id);
    order.clear();
    engine.Frame(1.f / 60);
    engine.Frame(1.f / 60);
    std::vector<int> once;
    // Ids 151 to 198 without 170 make 47; with the three newcomers that is 50 a frame, so 100
    // entries over the two frames.
    for (int i = 151; i < 199; ++i)
        if (i != 170) once.push_back(i);
    for (int id : {200, 201, 202}) once.push_back(id);
    std::vector<int> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(order, twice);

    // The remaining counters must go before the loop below, since deleting one pushes its block
    // onto the list. Clearing the list afterwards keeps operator new from handing out released
    // memory.
    scene.UnloadNonPersistent();
    engine.Frame(1.f / 60);
    for (void* memory : RecycledCounter::freed) ::operator delete(memory);
    RecycledCounter::freed.clear();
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
    // No frame runs between activation and this check: create and enable happen inside SetActive,
    // while start is still to come.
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
    // Drops the create, enable and disable logged during setup, leaving start as proof that it
    // waited for the first enabled frame.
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
    // The late Probe is created and enabled in the middle of the update phase, yet gets no start,
    // update or late update until the next frame.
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
    // Inactive children are skipped unless the argument asks for them.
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
    // Checked without running a frame: unloading destroys at once, unlike Destroy.
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(journal.back(), "g.destroy");
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
    struct Pauser : Component {
        int pauses = 0, quits = 0;
        // Adds 1 for true and 0 for false, so a pause followed by a resume leaves the count at 1.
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
