/*
 * Checks that render components can be described in JSON and come out with the right live values.
 * The fixture registers component types and layers, writes material assets to a content directory
 * and builds objects through a template library, where names in fields turn into meshes,
 * materials, layer bits and enum values. The same objects are then cloned with Instantiate to see
 * what is shared and what is separate. Mistakes in the JSON are followed too, through the log for
 * templates and through the error text for materials parsed directly.
 */
#include <gtest/gtest.h>

#include "core/GameLayers.h"
#include "platform/assets/AssetSystem.h"
#include "platform/assets/ContentFixture.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialAsset.h"
#include "platform/render/MeshLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Texture.h"
#include "platform/templates/TemplateLibrary.h"

using namespace nk;

namespace {

constexpr const char* kBlue = R"({"shader": "Lit", "properties": {"_Color": "#3a7bd5"}})";

// Two renderers that name the same material, a camera, a light and a burst of particles.
constexpr const char* kProp = R"({
  "name": "Prop",
  "components": [{"type": "Light", "fields": {"color": "#ff8800", "intensity": 1.3}}],
  "children": [
    {"name": "Body", "components": [
      {"type": "MeshFilter", "fields": {"mesh": "FloorBox"}},
      {"type": "MeshRenderer",
       "fields": {"material": {"asset": "mat_blue"}, "castShadows": false}}]},
    {"name": "Cap", "components": [
      {"type": "MeshFilter", "fields": {"mesh": {"asset": "Box"}}},
      {"type": "MeshRenderer", "fields": {"material": "mat_blue", "sortingOrder": 3}}]},
    {"name": "Eye", "components": [{"type": "Camera", "fields": {
      "clearFlags": "Depth", "cullingMask": ["Wall", "Model"], "rect": [0, 0, 0.5, 1],
      "orthographicSize": 8, "targetTexture": {"width": 64, "height": 32}}}]},
    {"name": "Fx", "components": [{"type": "ParticleSystem", "fields": {
      "looping": false, "shape": "Sphere", "bursts": [[0, 12], {"time": 0.2, "count": 3}],
      "startColor": [1, 0.9, 0.2, 1]}}]},
    {"name": "Shadow", "components": [{"type": "BlobShadow", "fields": {"radius": 0.7}}]}
  ]})";

// A component whose fields are behind accessors, one of them a reference inside the template.
struct Rigged : Component {
    Ref<GameObject> target() const { return target_; }
    void SetTarget(Ref<GameObject> t) {
        target_ = t;
        // Kept at the moment of the call, so a test can tell whether the reference was already
        // resolved when the setter ran, not just whether it is valid later.
        targetNameAtSet = t ? t->name() : "";
    }
    float scale() const { return scale_; }
    // Doubling makes each pass through the setter visible: a value written straight to the field
    // would come out unchanged.
    void SetScale(float s) { scale_ = s * 2; }
    std::string targetNameAtSet;
    static void Describe(FieldList<Rigged>& f) {
        // Fields are reached through the getter and setter, so reading and writing a value need
        // not be symmetrical, as `scale` shows.
        f.Property("target", &Rigged::target, &Rigged::SetTarget)
            .Property("scale", &Rigged::scale, &Rigged::SetScale);
    }

private:
    Ref<GameObject> target_;
    float scale_ = 1;
};

class RenderTemplates : public testing::Test {
protected:
    // The members are already built when this body runs. Layers and component types are registered
    // here because the templates refer to them by name, so this has to happen before a test calls
    // Build.
    RenderTemplates() {
        Core::GameLayers::Register();
        RegisterRenderComponents();
        ComponentRegistry::Instance().Register<Rigged>("Rigged");
        content.Add("mat_blue", "material", kBlue);
        // Deliberately names a shader that does not exist; it is stored like any other asset and
        // fails only when a field asks for it.
        content.Add("mat_bad", "material", R"({"shader": "Shiny"})");
        // The directory is set once its files are in place and before the engine takes up the
        // asset system.
        AssetSystem::SetContentDir(content.dir());
        engine.Use<AssetSystem>();
    }
    // The directory is set through a static call and would outlast the fixture. A destructor body
    // runs before the members are destroyed, so the setting changes while `content` still exists.
    ~RenderTemplates() override { AssetSystem::SetContentDir(""); }

    // The fixture is new for each test and each test builds once, so the fixed name "T" does not
    // clash.
    GameObject* Build(const char* json) {
        library.Add("T", json);
        return library.Instantiate("T");
    }

    test::ContentFixture content;
    Engine engine;
    TemplateLibrary library;
};

TEST_F(RenderTemplates, FieldsNameMeshesMaterialsAndRenderSettings) {
    GameObject* prop = Build(kProp);
    ASSERT_NE(prop, nullptr);
    Transform& t = prop->transform();
    // The names given to Find have to match the children in kProp, and renaming one there means
    // changing it here too.
    auto* body = t.Find("Body")->gameObject().GetComponent<MeshRenderer>();
    auto* cap = t.Find("Cap")->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(t.Find("Body")->gameObject().GetComponent<MeshFilter>()->sharedMesh(),
              MeshLibrary::FloorBox());
    // The floor box rests on its origin instead of being centred on it, so an object placed at
    // floor height stands on the floor.
    EXPECT_EQ(MeshLibrary::FloorBox()->bounds().min().y, 0.f);
    ASSERT_NE(body->sharedMaterial(), nullptr);
    // Body names the material through an "asset" object and Cap through a plain string. Both
    // spellings have to lead to the same material, not to two equal ones.
    EXPECT_EQ(body->sharedMaterial(), cap->sharedMaterial()) << "one shared material asset";
    EXPECT_EQ(body->sharedMaterial()->shader().name, Shader::kLit);
    EXPECT_EQ(body->sharedMaterial()->color(), Color::Hex(0x3a7bd5));
    EXPECT_FALSE(body->castShadows);
    EXPECT_EQ(cap->sortingOrder, 3);

    auto* eye = t.Find("Eye")->gameObject().GetComponent<Camera>();
    EXPECT_EQ(eye->clearFlags, CameraClearFlags::Depth);
    // A list of layer names becomes one bit for each layer, joined into a single mask.
    EXPECT_EQ(eye->cullingMask, (1 << Core::GameLayers::kWall) | (1 << Core::GameLayers::kModel));
    EXPECT_EQ(eye->rect.width, 0.5f);
    // The width and height in the JSON are enough to create a render texture; no asset is named.
    ASSERT_NE(eye->targetTexture, nullptr);
    EXPECT_EQ(eye->targetTexture->width(), 64);

    auto* fx = t.Find("Fx")->gameObject().GetComponent<ParticleSystem>();
    EXPECT_FALSE(fx->looping);
    EXPECT_EQ(fx->shape, ParticleShape::Sphere);
    ASSERT_EQ(fx->bursts.size(), 2u);
    // The first burst is written as a pair and the second as an object with named fields, so a
    // count of two shows that both forms are read.
    EXPECT_EQ(fx->bursts[1].count, 3);
    EXPECT_FLOAT_EQ(fx->bursts[1].time, 0.2f);
    EXPECT_FLOAT_EQ(prop->GetComponent<Light>()->intensity, 1.3f);
    EXPECT_FLOAT_EQ(t.Find("Shadow")->gameObject().GetComponent<BlobShadow>()->radius, 0.7f);
}

TEST_F(RenderTemplates, LiveCopiesShareAssetsAndKeepTheirOwnMaterialCopyOnWrite) {
    GameObject* prop = Build(kProp);
    auto* body = prop->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    const Color tint{1, 0, 0, 1};
    // Calling material() detaches this renderer from the shared asset before the tint is written,
    // so Cap, which uses the same asset, keeps its blue.
    body->material()->SetColor(tint);  // the original's own copy
    ASSERT_TRUE(body->hasOwnMaterial());

    GameObject* copy = Instantiate(*prop);
    auto* copied = copy->transform().Find("Body")->gameObject().GetComponent<MeshRenderer>();
    // Has to be checked before material() is called on the copy. Until then both renderers point
    // at the tinted material, and that first access is what separates them.
    EXPECT_EQ(copied->sharedMaterial(), body->sharedMaterial());
    EXPECT_NE(copied->material(), body->material()) << "the copy tints a copy of its own";
    // The new copy is taken from the tinted material, not from the asset, so it starts out red
    // instead of blue.
    EXPECT_EQ(copied->material()->color(), tint);
    EXPECT_EQ(copy->transform().Find("Body")->gameObject().GetComponent<MeshFilter>()->sharedMesh(),
              MeshLibrary::FloorBox());
    auto* eye = prop->transform().Find("Eye")->gameObject().GetComponent<Camera>();
    auto* copiedEye = copy->transform().Find("Eye")->gameObject().GetComponent<Camera>();
    // The render texture is shared and not created again, so both cameras draw into the same
    // target.
    EXPECT_EQ(copiedEye->targetTexture, eye->targetTexture);
    EXPECT_EQ(copiedEye->cullingMask, eye->cullingMask);
    EXPECT_EQ(
        copy->transform().Find("Fx")->gameObject().GetComponent<ParticleSystem>()->bursts.size(),
        2u);
}

TEST_F(RenderTemplates, AccessorFieldsSetAfterReferencesResolve) {
    // The target is two levels down and comes after the component in the JSON, so it cannot be
    // found until the whole tree has been built.
    GameObject* root = Build(R"({"name": "R", "components": [
        {"type": "Rigged", "fields": {"target": {"ref": "Later/Deep"}, "scale": 3}}],
        "children": [{"name": "Later", "children": [{"name": "Deep"}]}]})");
    auto* rigged = root->GetComponent<Rigged>();
    EXPECT_EQ(rigged->targetNameAtSet, "Deep");
    EXPECT_FLOAT_EQ(rigged->scale(), 6.f) << "read through the setter";
    GameObject* copy = Instantiate(*root);
    // A reference inside the template follows the clone: it points at the copy's own Deep, not at
    // the one in the original.
    EXPECT_EQ(copy->GetComponent<Rigged>()->target().get(),
              &copy->transform().Find("Later/Deep")->gameObject());
    // Cloning reads 6 through the getter and hands it to the setter, which doubles it again: 3
    // becomes 6 in the original and 12 in the copy.
    EXPECT_FLOAT_EQ(copy->GetComponent<Rigged>()->scale(), 12.f);
}

TEST_F(RenderTemplates, NamesThatDoNotLoadAreReported) {
    // Created before the build so that it catches the messages logged during it.
    LogCapture log;
    GameObject* o = Build(R"({"name": "Odd", "components": [
        {"type": "MeshFilter", "fields": {"mesh": "Teapot"}},
        {"type": "MeshRenderer", "fields": {"material": {"asset": "mat_bad"}}},
        {"type": "Camera", "fields": {"cullingMask": ["Walls"], "clearFlags": "Sky"}}]})");
    ASSERT_NE(o, nullptr);
    // A name that does not load costs only its own field. The object and its components are still
    // built, with the mesh and material left null.
    EXPECT_EQ(o->GetComponent<MeshFilter>()->sharedMesh(), nullptr);
    EXPECT_EQ(o->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
    // An unknown layer leaves the mask at all layers; a mask of zero would make the camera draw
    // nothing.
    EXPECT_EQ(o->GetComponent<Camera>()->cullingMask, ~0);
    EXPECT_TRUE(log.Contains("field 'MeshFilter.mesh' names 'Teapot'"));
    // The message joins the field, the asset name and the cause, so the fault in the material can
    // be traced from the template that uses it.
    EXPECT_TRUE(
        log.Contains("field 'MeshRenderer.material' names 'mat_bad', which does not "
                     "load: no shader named 'Shiny'"));
    EXPECT_TRUE(log.Contains("unknown layer \"Walls\""));
    EXPECT_TRUE(log.Contains("no enum value named 'Sky'"));
    // One each for the mesh, the material, the layer and the enum value. The exact count also
    // catches a mistake that is reported twice.
    EXPECT_EQ(log.Lines().size(), 4u) << "one line for each mistake";
}

TEST(MaterialAssetTest, ReadsShadersPropertiesAndRefusesWhatTheShaderWouldIgnore) {
    std::string error;
    auto cone = MaterialAsset::Parse("mat_view_cone", R"({"shader": "Nightknife/ViewCone",
        "properties": {"_Color": [1, 0.8, 0.2, 0.4], "_Distance": 4.5}, "renderQueue": 2950})",
                                     error);
    ASSERT_NE(cone, nullptr) << error;
    // The name comes from the first argument, as the JSON does not contain one.
    EXPECT_EQ(cone->name(), "mat_view_cone");
    EXPECT_FLOAT_EQ(cone->GetFloat("_Distance"), 4.5f);
    EXPECT_FLOAT_EQ(cone->color().a, 0.4f);
    EXPECT_EQ(cone->renderQueue(), 2950);
    // A texture can be described by a pattern instead of an image; "size" gives its width in
    // pixels.
    auto floor = MaterialAsset::Parse("g", R"({"shader": "Unlit", "properties": {
        "_MainTex": {"pattern": "tiles", "size": 8, "cells": 2}}})",
                                      error);
    ASSERT_NE(floor, nullptr) << error;
    ASSERT_NE(floor->mainTexture(), nullptr);
    EXPECT_EQ(floor->mainTexture()->width(), 8);

    struct Case {
        const char* json;
        const char* why;
    };
    // Each `why` is only a part of the expected message, so the wording around it can change
    // without breaking the case.
    const Case bad[] = {
        {R"([1, 2])", "not a JSON object"},
        {R"({"properties": {}})", "needs \"shader\""},
        {R"({"shader": "Glossy"})", "no shader named 'Glossy'"},
        {R"({"shader": "Lit", "properties": {"_Color": 1}})", "_Color has the wrong kind"},
        {R"({"shader": "Lit", "properties": {"_MainTex": "#ffffff"}})", "_MainTex has the wrong"},
        {R"({"shader": "Lit", "properties": {"_Color": "blue"}})", "_Color is neither"},
        {R"({"shader": "Lit", "properties": {"_MainTex": {"pattern": "zigzag"}}})",
         "_MainTex: unknown pattern 'zigzag'"},
        {R"({"shader": "Lit", "renderQueue": "late"})", "renderQueue must be"},
    };
    for (const Case& c : bad) {
        // Without this, a message left from the case before could satisfy the search even if this
        // one reported nothing.
        error.clear();
        EXPECT_EQ(MaterialAsset::Parse("m", c.json, error), nullptr) << c.json;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.json << " -> " << error;
    }
}

}  // namespace
