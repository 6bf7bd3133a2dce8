#pragma once
// CPU particles drawn as camera-facing quads: continuous emission and timed bursts over
// a cycle of `duration` seconds that repeats while `looping` is on. Switching looping off
// lets the current cycle end and the live particles run out.
// Emission shapes point along the object's local +y (up).

#include <cstdint>
#include <vector>

#include "platform/render/Renderer.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone };

class ParticleSystem final : public Renderer {
public:
    // What templates may ask for: each live particle costs a quad to build every frame.
    static constexpr int kMaxParticles = 10000;
    static constexpr float kMaxEmissionRate = 10000;  // particles per second

    float duration = 1;
    bool looping = true;
    bool playOnAwake = true;  // (re)starts whenever the component becomes active
    float startDelay = 0;
    // Each new particle draws its lifetime, speed and size uniformly from [min, max].
    float startLifetimeMin = 1, startLifetimeMax = 1;
    float startSpeedMin = 3, startSpeedMax = 3;
    float startSizeMin = 0.3f, startSizeMax = 0.3f;
    Color startColor = Color::White();
    // Multiplies the colour from birth to death.
    Color lifetimeColorStart = Color::White();
    Color lifetimeColorEnd{1, 1, 1, 0};
    float endSizeScale = 1;     // size at death relative to birth
    float gravityModifier = 0;  // 1 = 9.81 units/s^2 downwards
    float emissionRate = 10;    // particles per second
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float shapeAngle = 25;  // cone half-angle, degrees
    int maxParticles = 200;
    bool worldSpace = true;   // false: particles move with the object
    uint32_t randomSeed = 0;  // 0: a seed of its own per system

    static void Describe(FieldList<ParticleSystem>& fields);

    void Play();
    // Ends emission; live particles run out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    void Emit(int count);
    // Advances by `dt` seconds: ages and moves particles, then emits.
    void Simulate(float dt);

    // From Play() until Stop(), or until a run without looping has emitted its last
    // cycle and its particles have died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Playing or with particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void PrepareFrame(const FrameView& view) override;
    const Mesh* drawMesh() const override { return particles_.empty() ? nullptr : &mesh_; }
    Mat4 drawMatrix() const override;
    std::string_view defaultShader() const override { return Shader::kParticles; }

private:
    struct Particle {
        Vec3 position, velocity;
        float age, lifetime, size;
        Color color;
    };
    float Random01();
    float Range(float lo, float hi) { return lo + (hi - lo) * Random01(); }
    Vec3 RandomUnit();
    void EmitOver(float from, float step);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    float delayLeft_ = 0;
    float emitCarry_ = 0;
    uint32_t random_ = 0;

    Mesh mesh_{"Particles"};
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
};

}  // namespace nk
