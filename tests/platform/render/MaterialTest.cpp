/*
 * Pins down who owns material values. A Material holds named values that start from its shader,
 * and a renderer shares one until material() is first called, which swaps in a copy only that
 * renderer uses. The later tests follow that copy through edits on both sides, through a return to
 * the shared material, and through tweens that write to it as Engine::Frame advances time.
 */
#include <gtest/gtest.h>

#include "platform/render/MaterialTweens.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderFixtures.h"
#include "platform/render/Texture.h"
#include "platform/tween/TweenSystem.h"

using namespace nk;
using namespace nk::test;

namespace {

TEST(Material, StartsWithTheShaderDefaultsTheGameRelies) {
    auto lit = Material::Create(Shader::kLit);
    EXPECT_EQ(lit->GetColor("_Color"), Color::White());
    EXPECT_EQ(lit->GetColor("_OtherColor"), Color::Black());  // the resting hurt tint
    auto cone = Material::Create(Shader::kViewCone);
    EXPECT_TRUE(cone->HasProperty("_Distance"));
    EXPECT_TRUE(cone->shader().transparent());
    EXPECT_FALSE(cone->shader().zWrite);

    // Values of any name are kept; missing or mistyped reads give the neutral value.
    lit->SetFloat("_Distance", 7);
    // The lit material was not built with "_Distance" in mind, yet the value is stored. That is
    // what lets it survive the switch to the view cone shader below.
    EXPECT_EQ(lit->GetFloat("_Distance"), 7);
    EXPECT_EQ(lit->GetFloat("_Nope"), 0);
    EXPECT_EQ(lit->GetColor("_Distance"), Color::Clear());
    EXPECT_EQ(lit->GetTexture("_MainTex"), nullptr);

    // Switching shader keeps the values the new shader shares.
    lit->SetColor(Color{0.1f, 0.2f, 0.3f, 1});
    lit->SetShader(Shader::Find(Shader::kViewCone));
    EXPECT_EQ(lit->color(), (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(lit->GetFloat("_Distance"), 7);
}

TEST(Material, RendererMakesItsOwnCopyOnFirstAccessOnly) {
    Engine engine;
    auto shared = Material::Create(Shader::kViewCone);
    shared->SetColor(Color::White());
    auto texture = Texture::Solid(Color::White());
    shared->SetMainTexture(texture);
    MeshRenderer* a = MakeRenderer(engine, "A", Primitives::Box(), shared, {});
    MeshRenderer* b = MakeRenderer(engine, "B", Primitives::Box(), shared, {});

    // Everything before this call only shares; this is the access that makes the copy, so `own`
    // has to be taken before the checks that compare the two materials.
    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own);  // the same copy from then on
    EXPECT_EQ(a->sharedMaterial().get(), own);
    EXPECT_TRUE(a->hasOwnMaterial());
    EXPECT_EQ(own->mainTexture(), texture);  // textures are shared, not duplicated

    own->SetColor("_Color", {1, 0, 0, 1});
    own->SetFloat("_Distance", 3);
    EXPECT_EQ(shared->color(), Color::White());
    // Nothing here sets "_Distance" on the shared material, so 5 is the value it started with, and
    // the 3 written to the copy must not show up.
    EXPECT_EQ(shared->GetFloat("_Distance"), 5);
    EXPECT_EQ(b->sharedMaterial(), shared);

    shared->SetColor(Color::Black());
    EXPECT_EQ(own->color(), (Color{1, 0, 0, 1}));

    // Handing a renderer a shared material again ends its own copy; the next access
    // copies the shared one as it is now.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    // Black was written to the shared material after the first copy was made, so red here would
    // mean the old copy had been brought back.
    EXPECT_EQ(a->material()->color(), Color::Black());
    EXPECT_NE(a->sharedMaterial(), shared);
}

TEST(Material, RendererWithoutMaterialCopiesItsKindsDefault) {
    Engine engine;
    MeshRenderer* plain = MakeRenderer(engine, "Plain", Primitives::Box(), nullptr, {});
    EXPECT_EQ(plain->material()->shader().name, Shader::kLit);

    GameObject* fx = engine.scene().CreateObject("Fx");
    ParticleSystem* particles = fx->AddComponent<ParticleSystem>();
    Material* own = particles->material();
    EXPECT_EQ(own->shader().name, Shader::kParticles);
    ASSERT_NE(own->mainTexture(), nullptr);  // soft round particles, not squares
    // The default is one material for its kind, so handing it out directly would let an edit on
    // one renderer change others.
    EXPECT_NE(own, engine.Use<RenderSystem>().DefaultMaterial(Shader::kParticles).get());
}

}  // namespace

namespace {

TEST(MaterialTweens, FlashTheRenderersOwnCopyAndEndWithTheRenderer) {
    Engine engine;
    engine.Use<TweenSystem>();
    auto shared = Material::Create(Shader::kLit);
    GameObject* o = engine.scene().CreateObject("Body");
    o->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
    MeshRenderer* r = o->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    // Each loop lasts 0.5 s and the yoyo adds a way back, so the whole flash takes 1 s, or 60
    // frames. After 15 frames, 0.25 s, the linear ease is halfway up its first loop and red is
    // 0.5.
    Ref<Tween> flash(TweenMaterialColor(*r, "_OtherColor", Color{1, 0, 0, 1}, 0.5f)
                         ->SetEase(Ease::Linear)
                         ->SetLoops(2, LoopType::Yoyo));
    for (int i = 0; i < 15; ++i) engine.Frame(1.f / 60);  // a quarter of the way through
    EXPECT_NEAR(r->material()->GetColor("_OtherColor").r, 0.5f, 0.02f);
    EXPECT_EQ(shared->GetColor("_OtherColor"), Color::Black()) << "the shared one is untouched";
    for (int i = 0; i < 45; ++i) engine.Frame(1.f / 60);
    EXPECT_NEAR(r->material()->GetColor("_OtherColor").r, 0, 1e-4f) << "yoyo comes back";

    Ref<Tween> fade(TweenMaterialFloat(*r, "_Distance", 8, 1));
    engine.scene().Destroy(o);
    engine.Frame(1.f / 60);
    engine.Frame(1.f / 60);
    // Two frames are about 0.03 s of a 1 s fade, so the tween cannot have ended by running its
    // course.
    EXPECT_FALSE(fade) << "the tween died with its renderer";
}

}  // namespace
