// Crafted bad content, loaded the way the game loads it: each case costs one error line
// naming the asset, the object's path and the field, and everything else still loads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/assets/AssetSystem.h"
#include "platform/assets/ContentFixture.h"
#include "platform/engine/Engine.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"

using namespace nk;

namespace {

// Carries one number of each signedness, a list of object references and an asset reference, so
// the cases below can spoil each kind of field. The defaults 7 and 3 are what the checks look for
// when a value is refused; change them and IntOutOfRange and NegativeIntoUnsigned must change too.
struct Holder : Component {
    int count = 7;
    uint32_t mask = 3;
    std::vector<Ref<GameObject>> targets;
    AssetRef<TextAsset> line;
    // The strings given here are the keys the cases write under "fields", and they come back in
    // the error fragments behind the type name, as in 'Holder.count'.
    static void Describe(FieldList<Holder>& f) {
        f.Field("count", &Holder::count)
            .Field("mask", &Holder::mask)
            .Field("targets", &Holder::targets)
            .Field("line", &Holder::line);
    }
};

// Wraps one "Bottom" object in `depth` objects named "L", each the only child of the one around
// it. Nested(1) gives {"name": "L", "children": [{"name": "Bottom"}]}. The loop grows both ends of
// the text, so building 5000 levels needs no recursion here.
std::string Nested(int depth) {
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += R"({"name": "L", "children": [)";
        close += "]}";
    }
    return open + R"({"name": "Bottom"})" + close;
}

// Makes a JSON array of n references to the same object "X", with a comma before each entry but
// the first: ManyTargets(2) gives [{"ref": "X"},{"ref": "X"}].
std::string ManyTargets(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += std::string(i ? "," : "") + R"({"ref": "X"})";
    return "[" + list + "]";
}

// One row of the table. The label doubles as the GoogleTest parameter name, so it must be unique
// and made of letters, digits or underscores.
struct Case {
    const char* label;
    // Key and text of each asset: the first is built, as a scene when its key is "Scene";
    // keys starting "mat_" are materials.
    std::vector<std::pair<std::string, std::string>> templates;
    // Each fragment is searched for on its own, so their order is free. A fragment may stop in the
    // middle of a path, as "object 'T/L/L" does, when the full path is too long to spell out.
    std::vector<std::string> line;  // fragments of the one error line; empty: no error at all
    // Runs last, on the built template's root or on the object that gathers the scene's roots.
    // Rows that need nothing beyond the common checks leave it out.
    std::function<void(GameObject& root)> check = nullptr;
};

// Test names and failures show the label instead of the bytes of the case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

class BadContentTest : public ::testing::TestWithParam<Case> {
protected:
    // The members exist before this body runs, so the folder is there to be named. The test body
    // asks for the AssetSystem only later, once the types are registered and the catalogue is
    // written.
    BadContentTest() {
        AssetSystem::SetContentDir(content.dir());
        RegisterRenderComponents();
        ComponentRegistry::Instance().Register<Holder>("Holder");
    }
    // The content folder setting is static and would outlive the test, still naming a folder that
    // is about to be deleted.
    ~BadContentTest() override { AssetSystem::SetContentDir(""); }

    // Declared before the engine, so it is destroyed after it: the files stay on disk until the
    // engine is gone.
    test::ContentFixture content;
    Engine engine;
};

TEST_P(BadContentTest, OneErrorLineAndTheRestLoads) {
    const Case& c = GetParam();
    // The first asset alone decides how the case is loaded; the others are there to be named by
    // it.
    const bool scene = c.templates.front().first == "Scene";
    // Add rewrites catalog.json on every call, so the catalogue lists all of the case's assets
    // only when this loop is done. The type chosen here is also the subfolder the file goes to.
    for (const auto& [key, text] : c.templates)
        content.Add(key,
                    key == "Scene"            ? "scene"
                    : key.starts_with("mat_") ? "material"
                                              : "template",
                    text.c_str());
    // Must exist before the frame below, since the error lines are read from what it captured.
    LogCapture log;
    // Filled in by a callback that holds it by reference, and still null after the frame if the
    // template was never delivered.
    GameObject* root = nullptr;
    if (scene) {
        // Its roots are gathered under one object here, so the checks below read alike.
        root = engine.scene().CreateObject("Scene");
        engine.Use<AssetSystem>().LoadSceneAsync("Scene", LoadSceneMode::Additive,
                                              [&](const SceneInstance& loaded) {
                                                  // Moving the loaded roots under one parent lets
                                                  // Find("Good") work for a scene exactly as it does
                                                  // for a template's children.
                                                  for (const Ref<GameObject>& r : loaded.roots)
                                                      r->transform().SetParent(&root->transform());
                                              });
    } else {
        engine.Use<AssetSystem>().InstantiateAsync(c.templates.front().first, "", nullptr,
                                                [&](GameObject* made) { root = made; });
    }
    // One frame has to be enough to load the files, build the objects and run the callback;
    // everything below relies on that.
    engine.Frame(1.f / 60);
    ASSERT_NE(root, nullptr);
    std::vector<std::string> errors;
    std::string all;
    // Lines of other severities are passed over, so a case may log those without failing. The
    // errors are also joined into one text, to show all of them when the count is wrong.
    for (const LogCapture::Line& l : log.Lines())
        if (l.severity == LogSeverity::Error) {
            errors.push_back(l.text);
            all += l.text + "\n";
        }
    if (c.line.empty()) {
        EXPECT_TRUE(errors.empty()) << all;
    } else {
        // An ASSERT, because errors[0] below is valid only if there is a line.
        ASSERT_EQ(errors.size(), 1u) << all;
        for (const std::string& fragment : c.line)
            EXPECT_NE(errors[0].find(fragment), std::string::npos) << errors[0];
    }
    // "Good" is either a sibling of the bad part or the object that carries the bad field, so this
    // one check covers both. It must be a direct child of the root in every row.
    EXPECT_NE(root->transform().Find("Good"), nullptr) << "what follows the bad part loads";
    if (c.check) c.check(*root);
}

// The crafted roots carry no name of their own, and the expected paths start at the asset's key: a
// child "Bad" of template "T" is 'T/Bad'. Indices in field names count from 0 within the object
// named, so 'components[0].type' is the type of its first component.
const Case kCases[] = {
    {"NameIsANumber",
     {{"T", R"({"children": [{"name": 5}, {"name": "Good"}]})"}},
     {"template 'T'", "object 'T/GameObject'", "field 'name'"}},
    {"ComponentIsANumber",
     {{"T", R"({"children": [{"name": "Bad", "components": [5]}, {"name": "Good"}]})"}},
     {"template 'T'", "object 'T/Bad'", "field 'components[0]'"},
     [](GameObject& root) {
         // Only the bad entry is dropped: the object that held it is still made, with an empty
         // component list.
         EXPECT_TRUE(root.transform().Find("Bad")->gameObject().components().empty());
     }},
    {"ComponentTypeIsANumber",
     {{"T", R"({"children": [{"name": "Bad", "components": [{"type": 5}, {"type": "Holder"}]},
                             {"name": "Good"}]})"}},
     {"object 'T/Bad'", "field 'components[0].type'"},
     [](GameObject& root) {
         // The Holder is entry 1, after the refused entry 0, so finding it shows that the rest of
         // the list is still read.
         EXPECT_NE(root.transform().Find("Bad")->gameObject().GetComponent<Holder>(), nullptr);
     }},
    {"ChildIsANumber",
     {{"T", R"({"children": [5, {"name": "Good"}]})"}},
     {"template 'T'", "object 'T'", "field 'children[0]'"}},
    {"SceneObjectIsANumber",
     {{"Scene", R"({"objects": [5, {"name": "Good"}]})"}},
     {"scene 'Scene'", "object 'Scene'", "field 'objects[0]'"}},
    {"NestedTemplateNameIsANumber",
     {{"T", R"({"children": [{"template": "Inner", "name": 5}, {"name": "Good"}]})"},
      {"Inner", R"({"name": "Inner"})"}},
     {"template 'T'", "object 'T/Inner'", "field 'name'"}},
    {"IntOutOfRange",
     {{"T", R"({"children": [{"name": "Good", "components": [
                  {"type": "Holder", "fields": {"count": 1e12, "mask": 1}}]}]})"}},
     {"object 'T/Good'", "field 'Holder.count'", "out of range"},
     [](GameObject& root) {
         // 1e12 is beyond a 32-bit int, whose largest value is 2147483647, so count keeps its
         // default. The mask beside it is still applied: a refused field does not cost the
         // component its other fields.
         Holder* h = root.transform().Find("Good")->gameObject().GetComponent<Holder>();
         EXPECT_EQ(h->count, 7);
         EXPECT_EQ(h->mask, 1u);
     }},
    {"NegativeIntoUnsigned",
     {{"T", R"({"children": [{"name": "Good", "components": [
                  {"type": "Holder", "fields": {"mask": -1}}]}]})"}},
     {"field 'Holder.mask'", "out of range"},
     [](GameObject& root) {
         // A plain conversion would turn -1 into 4294967295, every bit set; the default 3 shows
         // that the value was refused instead.
         EXPECT_EQ(root.transform().Find("Good")->gameObject().GetComponent<Holder>()->mask, 3u);
     }},
    {"ParticleRatePastItsLimit",
     {{"T", R"({"children": [{"name": "Good", "components": [{"type": "ParticleSystem",
                  "fields": {"emissionRate": 1e30, "maxParticles": 20}}]}]})"}},
     {"object 'T/Good'", "field 'ParticleSystem.emissionRate'", "outside 0"},
     [](GameObject& root) {
         // 1e30 fits in a float, so it is the field's own range that refuses it, not the type. The
         // rate stays at 10 while maxParticles takes its 20.
         auto* p = root.transform().Find("Good")->gameObject().GetComponent<ParticleSystem>();
         EXPECT_FLOAT_EQ(p->emissionRate, 10);
         EXPECT_EQ(p->maxParticles, 20);
     }},
    {"ParticleCountPastItsLimit",
     {{"T", R"({"children": [{"name": "Good", "components": [{"type": "ParticleSystem",
                  "fields": {"maxParticles": 2000000000}}]}]})"}},
     {"object 'T/Good'", "field 'ParticleSystem.maxParticles'", "outside 0..10000"},
     [](GameObject& root) {
         // Two billion still fits in a 32-bit int, so only the declared range 0..10000 stops it,
         // and the field stays at 200 rather than being clamped to 10000.
         auto* p = root.transform().Find("Good")->gameObject().GetComponent<ParticleSystem>();
         EXPECT_EQ(p->maxParticles, 200);
     }},
    {"RenderTextureTooLarge",
     {{"T", R"({"children": [{"name": "Good", "components": [{"type": "Camera",
                  "fields": {"targetTexture": {"width": 2000000000, "height": 2}}}]}]})"}},
     {"object 'T/Good'", "field 'Camera.targetTexture'"},
     [](GameObject& root) {
         // The height of 2 is acceptable, so the width alone is enough to refuse the texture, and
         // the camera is left without a target.
         EXPECT_EQ(
             root.transform().Find("Good")->gameObject().GetComponent<Camera>()->targetTexture,
             nullptr);
     }},
    {"LongerReferenceListInTheOverride",
     {{"T", R"({"children": [{"name": "X"},
                             {"template": "Inner", "name": "Good", "overrides": [
                               {"type": "Holder", "fields": {"targets": )" +
                ManyTargets(9) + R"(}}]}]})"},
      {"Inner", R"({"components": [{"type": "Holder", "fields": {"targets": [{"ref": "A"}]}}],
                    "children": [{"name": "A"}]})"}},
     {},
     [](GameObject& root) {
         // The override's nine references replace the single one in Inner, so the list has to
         // grow. "X" is an object of the outer template, beside "Good", while Inner's own "A" lies
         // inside it: references in an override are looked up where the override is written.
         Holder* h = root.transform().Find("Good")->gameObject().GetComponent<Holder>();
         GameObject* x = &root.transform().Find("X")->gameObject();
         // Checked first, because the loop below would pass on an empty list.
         ASSERT_EQ(h->targets.size(), 9u);
         for (const Ref<GameObject>& t : h->targets) EXPECT_EQ(t.get(), x);
     }},
    {"TemplateThatIncludesItself",
     {{"T", R"({"children": [{"template": "T"}, {"name": "Good"}]})"}},
     {"template 'T'", "object 'T'", "field 'children[0].template'", "inside itself"}},
    {"BreadthPastTheObjectLimit",
     // Each level triples: 3^10 objects, far past the limit.
     {{"T", R"({"children": [{"name": "Good"}, {"template": "A"}]})"},
      {"A", R"({"children": [{"template": "B"}, {"template": "B"}, {"template": "B"}]})"},
      {"B", R"({"children": [{"template": "C"}, {"template": "C"}, {"template": "C"}]})"},
      {"C", R"({"children": [{"template": "D"}, {"template": "D"}, {"template": "D"}]})"},
      {"D", R"({"children": [{"template": "E"}, {"template": "E"}, {"template": "E"}]})"},
      {"E", R"({"children": [{"template": "F"}, {"template": "F"}, {"template": "F"}]})"},
      {"F", R"({"children": [{"template": "G"}, {"template": "G"}, {"template": "G"}]})"},
      {"G", R"({"children": [{"template": "H"}, {"template": "H"}, {"template": "H"}]})"},
      {"H", R"({"children": [{"template": "I"}, {"template": "I"}, {"template": "I"}]})"},
      {"I", R"({"children": [{"template": "J"}, {"template": "J"}, {"template": "J"}]})"},
      {"J", R"({"children": [{"name": "1"}, {"name": "2"}, {"name": "3"}]})"}},
     {"in template 'T'", "object 'T/A/B/", "field 'children'", "more than 20000 objects"},
     [](GameObject& root) {
         // Walks the whole tree with its own stack and counts the root as well. Unlimited, the
         // last level alone would hold 3^10 = 59049 objects.
         size_t count = 0;
         std::vector<const Transform*> open{&root.transform()};
         while (!open.empty()) {
             const Transform* t = open.back();
             open.pop_back();
             ++count;
             for (const Transform* c : t->children()) open.push_back(c);
         }
         // Exact equality: building goes right up to the limit and stops there, and the root and
         // "Good" count towards it.
         EXPECT_EQ(count, TemplateLibrary::kMaxObjects);
     }},
    {"ChildrenFiveThousandDeep",
     {{"T", R"({"children": [)" + Nested(5000) + R"(, {"name": "Good"}]})"}},
     {"template 'T'", "object 'T/L/L", "field 'children[0]'", "deeper than 64"}},
    {"SceneObjectsFiveThousandDeep",
     {{"Scene", R"({"objects": [)" + Nested(5000) + R"(, {"name": "Good"}]})"}},
     {"scene 'Scene'", "object 'Scene/L/L", "field 'children[0]'", "deeper than 64"}},
    {"NestedTemplateMissingFromTheCatalogue",
     {{"T", R"({"children": [{"name": "Shelf", "children": [{"template": "Ghost"}]},
                             {"template": "Inner", "name": "Good"}]})"},
      {"Inner", R"({"children": [{"name": "Kept"}]})"}},
     {"template 'T'", "object 'T/Shelf'", "field 'children[0].template'",
      "names template 'Ghost', which does not load: no such key in the catalogue"},
     [](GameObject& root) {
         // The shelf itself is built; the template that cannot be found leaves no placeholder
         // under it.
         EXPECT_TRUE(root.transform().Find("Shelf")->children().empty());
         // "Kept" comes from Inner's own file, so finding it proves that Inner was really built
         // and not just an empty object named "Good".
         EXPECT_NE(root.transform().Find("Good/Kept"), nullptr) << "other nested templates load";
     }},
    {"NestedTemplateThatIsNotJson",
     {{"T", R"({"children": [{"template": "Inner"}, {"name": "Good"}]})"}, {"Inner", "{oops"}},
     {"template 'T'", "object 'T'", "field 'children[0].template'",
      "names template 'Inner', which does not load", "not a JSON object"}},
    {"SceneObjectNamesAMissingTemplate",
     {{"Scene", R"({"objects": [{"template": "Ghost", "name": "Lost"}, {"name": "Good"}]})"}},
     {"scene 'Scene'", "object 'Scene'", "field 'objects[0].template'", "names template 'Ghost'"},
     [](GameObject& root) { EXPECT_EQ(root.transform().Find("Lost"), nullptr); }},
    {"TextFieldNamingAMissingAsset",
     {{"T", R"({"children": [{"name": "Good", "components": [
                  {"type": "Holder", "fields": {"line": {"asset": "Nobody"}, "count": 2}}]}]})"}},
     {"template 'T'", "object 'T/Good'", "field 'Holder.line'",
      "names 'Nobody', which does not load: no such key in the catalogue"},
     [](GameObject& root) {
         // The reference keeps the key it was given although it tests false, so the missing name
         // can still be read from it. The count in the same component is applied.
         Holder* h = root.transform().Find("Good")->gameObject().GetComponent<Holder>();
         EXPECT_EQ(h->line.key, "Nobody");
         EXPECT_FALSE(h->line);
         EXPECT_EQ(h->count, 2);
     }},
    {"MaterialThatDoesNotLoad",
     {{"T", R"({"children": [{"name": "Good", "components": [{"type": "MeshRenderer",
                  "fields": {"material": "mat_bad", "sortingOrder": 2}}]}]})"},
      {"mat_bad", R"({"shader": "Shiny"})"}},
     {"template 'T'", "object 'T/Good'", "field 'MeshRenderer.material'",
      "names 'mat_bad', which does not load: no shader named 'Shiny'"},
     [](GameObject& root) {
         // The material's file exists and parses, but its shader is unknown. That reason is
         // carried into the renderer's single error line, and the renderer is still made, with no
         // material and its sorting order set.
         auto* r = root.transform().Find("Good")->gameObject().GetComponent<MeshRenderer>();
         EXPECT_EQ(r->sharedMaterial(), nullptr);
         EXPECT_EQ(r->sortingOrder, 2);
     }},
};

// Names each test after its label in place of GoogleTest's running number, so a row can be moved
// without renaming the others.
INSTANTIATE_TEST_SUITE_P(Cases, BadContentTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A catalogue can arrive over the network: an entry must not make the game read files
// outside the content folder.
TEST(BadCatalogueTest, EntriesOutsideTheContentFolderAreLeftOut) {
    // The subfolder leaves room inside the throw-away folder for a file that lies outside the
    // content.
    test::ContentFixture content("content");
    // Writes text/Good.json and a first catalogue. The hand-written catalogue below replaces that
    // one, so this call has to come before it.
    content.Add("Good", "text", "inside");
    // This file really exists, so "nothing" for the first two keys cannot be put down to a missing
    // file.
    content.WriteFile("../outside.json", "outside");
    // Two ways out of the folder, one relative and one absolute, then a good entry and one whose
    // key is a number. The good one stands between bad ones, to show that they do not end the
    // reading of the catalogue.
    std::string catalogue = R"({"assets": [
        {"key": "Up", "type": "text", "file": "../outside.json"},
        {"key": "Absolute", "type": "text", "file": ")" +
                            content.dir() + R"(../outside.json"},
        {"key": "Good", "type": "text", "file": "text/Good.json"},
        {"key": 5, "type": "text", "file": "text/Good.json"}]})";
    content.WriteFile("catalog.json", catalogue);
    AssetSystem::SetContentDir(content.dir());
    Engine engine;
    LogCapture log;
    // Collects one result per request. The comparison below also fixes the order of the callbacks:
    // they come in the order of the requests.
    std::vector<std::string> loaded;
    for (const char* key : {"Up", "Absolute", "Good"})
        engine.Use<AssetSystem>().Load<TextAsset>(key, "", [&](std::shared_ptr<const TextAsset> a) {
            loaded.push_back(a ? a->text : "nothing");
        });
    engine.Frame(1.f / 60);
    AssetSystem::SetContentDir("");
    EXPECT_EQ(loaded, (std::vector<std::string>{"nothing", "nothing", "inside"}));
    // Three assets are requested, yet each bad entry is reported once. Entries are numbered from
    // 0, so the numeric key is in entry 3.
    for (const char* fragment : {"entry 0 ('Up') names '../outside.json', which is outside",
                                 "entry 1 ('Absolute') names '/", "entry 3 lacks a key"})
        EXPECT_EQ(log.Count(fragment), 1) << fragment;
}

}  // namespace
