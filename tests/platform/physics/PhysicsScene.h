/*
 * Gives physics tests a fresh engine and one-line placement of boxes, spheres, capsules and
 * movers. Each shape helper follows the same path: Place creates and poses the object, a component
 * is added, its dimensions are set, and then Ready passes it to the world. Listen adds a Contacts
 * component that logs trigger hooks in the order they arrive, and EnterThenStays builds a list
 * such a log can be compared with. Frames moves the engine on so that steps and hooks can happen.
 */
#pragma once
// A running engine with helpers that place collider objects; each helper hands the new
// collider to the world at once, as a template-built object would arrive.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

namespace nk::test {

// Records the trigger hooks it hears, with the physics step each came in.
struct Contacts : Component {
    struct Heard {
        bool entered;
        std::string other;
        int64_t step;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        heard.push_back({true, other.name(), Engine::Instance().Use<PhysicsWorld>().stepCount()});
        // The entry is recorded first, so a callback already finds it in heard. The check is
        // needed because calling an empty std::function throws.
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override {
        heard.push_back({false, other.name(), Engine::Instance().Use<PhysicsWorld>().stepCount()});
    }
    int Count(bool entered) const {
        int n = 0;
        for (const Heard& h : heard) n += h.entered == entered;
        return n;
    }
};

template <class C>
Contacts* Listen(C* collider) {
    return collider->gameObject().template AddComponent<Contacts>();
}

// The enter counts as one of the steps: first 5 and steps 3 give an enter at 5 and stays at 6 and
// 7. With steps at 0 the enter is still there.
inline std::vector<Contacts::Heard> EnterThenStays(const std::string& other, int64_t first,
                                                   int steps) {
    std::vector<Contacts::Heard> out{{true, other, first}};
    for (int i = 1; i < steps; ++i) out.push_back({false, other, first + i});
    return out;
}

class PhysicsScene : public ::testing::Test {
protected:
    // Runs after engine and physics are built, since members are initialised before the
    // constructor body, and before a test can place anything on a layer.
    PhysicsScene() { Core::GameLayers::Register(); }

    GameObject* Place(std::string name, Vec3 position, int layer, Vec3 euler = {},
                      Vec3 scale = Vec3::One()) {
        GameObject* o = engine.scene().CreateObject(std::move(name));
        o->transform().SetPosition(position);
        o->transform().SetEulerAngles(euler);
        o->transform().SetLocalScale(scale);
        o->SetLayer(layer);
        return o;
    }
    template <class C>
    C* Attach(GameObject* o, bool trigger) {
        C* c = o->AddComponent<C>();
        c->isTrigger = trigger;
        return c;
    }
    BoxCollider* Box(std::string name, Vec3 position, Vec3 size,
                     int layer = Core::GameLayers::kWall, Vec3 euler = {}, bool trigger = false) {
        BoxCollider* c =
            Attach<BoxCollider>(Place(std::move(name), position, layer, euler), trigger);
        c->size = size;
        return Ready(c);
    }
    SphereCollider* Sphere(std::string name, Vec3 position, float radius, int layer,
                           bool trigger = false) {
        SphereCollider* c =
            Attach<SphereCollider>(Place(std::move(name), position, layer), trigger);
        c->radius = radius;
        return Ready(c);
    }
    CapsuleCollider* Capsule(std::string name, Vec3 position, float radius, float height, int layer,
                             bool trigger = false) {
        CapsuleCollider* c =
            Attach<CapsuleCollider>(Place(std::move(name), position, layer), trigger);
        c->radius = radius;
        c->height = height;
        c->center = {0, height / 2, 0};  // standing on the object's origin, like a character
        return Ready(c);
    }
    // A character whose origin is at its feet.
    CharacterMover* Mover(Vec3 feet, float radius = 0.5f, float height = 2) {
        CharacterMover* m =
            Place("Player", feet, Core::GameLayers::kPlayer)->AddComponent<CharacterMover>();
        m->radius = radius;
        m->height = height;
        m->center = {0, height / 2, 0};
        return Ready(m);
    }
    // Call it once the dimensions are set, since Refresh is what shows the collider to the world.
    // It returns its argument so that helpers can end on it.
    template <class C>
    C* Ready(C* c) {
        physics.Refresh(*c);
        return c;
    }
    void Frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine.Frame(dt);
    }

    // Must stay declared before physics, whose initialiser calls engine.Use.
    Engine engine;
    PhysicsWorld& physics = engine.Use<PhysicsWorld>();
};

}  // namespace nk::test
