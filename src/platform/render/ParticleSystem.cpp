/*
 * Simulates particles on the CPU and rebuilds them as camera-facing quads. Play() starts the
 * emission clock, Update() feeds frame time to Simulate(), which ages and moves the living
 * particles and then emits new ones through EmitOver() and Emit(), and PrepareFrame() writes the
 * survivors into mesh_. Two flags carry the state: emitting_ means new particles are still due,
 * while playing_ also covers the time until the last one has died. Particles live in one unordered
 * array, in world or object space depending on worldSpace.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/engine/Engine.h"
#include "platform/engine/RandomSource.h"
#include "platform/render/RenderCodecs.h"
#include "platform/render/RendererFields.h"
#include "platform/scene/Transform.h"

namespace nk {

void ParticleSystem::Describe(FieldList<ParticleSystem>& f) {
    RendererFields(f);
    f.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startDelay", &ParticleSystem::startDelay)
        .Field("startLifetimeMin", &ParticleSystem::startLifetimeMin)
        .Field("startLifetimeMax", &ParticleSystem::startLifetimeMax)
        .Field("startSpeedMin", &ParticleSystem::startSpeedMin)
        .Field("startSpeedMax", &ParticleSystem::startSpeedMax)
        .Field("startSizeMin", &ParticleSystem::startSizeMin)
        .Field("startSizeMax", &ParticleSystem::startSizeMax)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("lifetimeColorStart", &ParticleSystem::lifetimeColorStart)
        .Field("lifetimeColorEnd", &ParticleSystem::lifetimeColorEnd)
        .Field("endSizeScale", &ParticleSystem::endSizeScale)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("emissionRate", &ParticleSystem::emissionRate, 0.f, ParticleSystem::kMaxEmissionRate)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("maxParticles", &ParticleSystem::maxParticles, 0, ParticleSystem::kMaxParticles)
        .Field("worldSpace", &ParticleSystem::worldSpace)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

void ParticleSystem::Play() {
    // Seeds once, so a later Play() goes on with the same sequence. The generator's value gets its
    // lowest bit set because xorshift never leaves zero.
    if (random_ == 0)
        random_ =
            randomSeed ? randomSeed : Engine::Instance().Use<RandomSource>().generator()() | 1u;
    // Playing a system that is already emitting leaves its cycle, carry and delay alone.
    if (!emitting_) {
        time_ = 0;
        emitCarry_ = 0;
        delayLeft_ = startDelay;
    }
    playing_ = emitting_ = true;
    particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
}

// Without `clear` the living particles stay, and Simulate() lets them run out their lifetimes.
void ParticleSystem::Stop(bool clear) {
    playing_ = emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (playOnAwake) {
        Clear();
        // Makes Play() take its restart branch, so the cycle and start delay begin again on each
        // enable.
        emitting_ = false;
        Play();
    }
}

void ParticleSystem::OnDisable() {
    Stop(true);
    Renderer::OnDisable();
}

void ParticleSystem::Update() {
    Simulate(Engine::Instance().clock().deltaTime());
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and each system has its own sequence.
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24: the result is at
    // least 0 and at most 16777215/16777216, so never 1.
    return (random_ >> 8) * (1.f / 16777216.f);
}

// An even height plus an even angle spreads directions evenly over the sphere, without bunching at
// the poles. A height of 0.6 gives a ring of radius 0.8, and 0.36 + 0.64 = 1. The max() keeps the
// root's argument from going negative.
Vec3 ParticleSystem::RandomUnit() {
    float z = Range(-1.f, 1.f), a = Range(0.f, 2.f * kPi);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {r * std::cos(a), z, r * std::sin(a)};
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    // Particles beyond maxParticles are dropped, not postponed.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vec3 position, direction{0, 1, 0};
        switch (shape) {
            case ParticleShape::Point:
                direction = RandomUnit();
                break;
            case ParticleShape::Sphere:
                direction = RandomUnit();
                // The cube root fills the volume evenly, as volume grows with the radius cubed: a
                // draw of 0.125 lands at half the radius.
                position = direction * (shapeRadius * std::cbrt(Random01()));
                break;
            case ParticleShape::Hemisphere:
                direction = RandomUnit();
                // Folds the lower half of the sphere onto the upper one.
                direction.y = std::fabs(direction.y);
                position = direction * (shapeRadius * std::cbrt(Random01()));
                break;
            case ParticleShape::Cone: {
                // On a disc, area grows with the radius squared, hence the square root: 0.25 lands
                // at half the radius.
                float a = Range(0.f, 2.f * kPi), r = shapeRadius * std::sqrt(Random01());
                position = {r * std::cos(a), 0, r * std::sin(a)};
                // Tilt is measured from the object's up axis, so an angle of 0 shoots straight up.
                float tilt = Range(0.f, shapeAngle) * kDeg2Rad, spin = Range(0.f, 2.f * kPi);
                direction = {std::sin(tilt) * std::cos(spin), std::cos(tilt),
                             std::sin(tilt) * std::sin(spin)};
                break;
            }
        }
        Particle p;
        p.position = position;
        p.velocity = direction * Range(startSpeedMin, startSpeedMax);
        // World-space particles are converted once, at birth, and no longer follow the object; the
        // others stay in object space and move with it through drawMatrix().
        if (worldSpace) {
            p.position = t.TransformPoint(p.position);
            p.velocity = t.TransformDirection(p.velocity);
        }
        p.age = 0;
        // The floor keeps PrepareFrame() from dividing by a zero lifetime.
        p.lifetime = std::max(Range(startLifetimeMin, startLifetimeMax), 1e-3f);
        p.size = Range(startSizeMin, startSizeMax);
        p.color = startColor;
        particles_.push_back(p);
    }
}

void ParticleSystem::EmitOver(float from, float step) {
    // The window includes its start but not its end, so a burst on the border of two steps fires
    // in the second one only.
    for (const ParticleBurst& b : bursts)
        if (b.time >= from && b.time < from + step) Emit(b.count);
    // The fraction is carried over so that low rates still emit: at 10 per second and steps of
    // 0.016 s, the seventh step reaches 1.12, emits one and keeps 0.12.
    emitCarry_ += emissionRate * step;
    int whole = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(whole);
    Emit(whole);
}

// The living particles move before any are emitted, so new ones are first drawn at age 0 where
// they were born. Negative time counts as none.
void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    const float fall = 9.81f * gravityModifier * dt;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap and `i` stays put, so the moved one gets its own
            // turn. This makes removal cheap but doesn't keep the order.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        ++i;
    }

    float remaining = dt;
    if (emitting_ && delayLeft_ > 0) {
        // The delay uses up only its share of the frame: 0.5 s left in a 0.7 s frame leaves 0.2 s
        // for emission.
        float waited = std::min(delayLeft_, remaining);
        delayLeft_ -= waited;
        remaining -= waited;
    }
    // With a duration of zero each step would be zero, and a looping system would never use up
    // `remaining`.
    const float cycle = std::max(duration, 0.01f);
    // A long frame can span several cycles; each gets its bursts.
    while (emitting_ && remaining > 0) {
        // Steps stop at the cycle's end. With a 1 s cycle at 0.8 s, a 0.5 s frame becomes 0.2 s, a
        // wrap to zero if looping, then 0.3 s.
        float step = std::min(remaining, cycle - time_);
        EmitOver(time_, step);
        time_ += step;
        remaining -= step;
        if (time_ >= cycle) {
            if (looping) {
                time_ = 0;
            } else {
                emitting_ = false;
            }
        }
    }
    // A finished system counts as playing until its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Mat4 ParticleSystem::drawMatrix() const {
    return worldSpace ? Mat4::Identity() : transform().localToWorldMatrix();
}

void ParticleSystem::PrepareFrame(const FrameView& view) {
    const size_t n = particles_.size();
    if (n == 0) return;
    Vec3 right = view.cameraRight, up = view.cameraUp;
    // The quads go through drawMatrix() later, so the camera's axes are taken into object space
    // first; otherwise a turned object would turn its particles away from the camera.
    if (!worldSpace) {
        right = transform().InverseTransformDirection(right);
        up = transform().InverseTransformDirection(up);
    }
    vertices_.resize(n * 4);
    uvs_.resize(n * 4);
    colors_.resize(n * 4);
    indices_.resize(n * 6);
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        // Simulate() removes particles that reach their lifetime, so this runs from 0 to just
        // under 1.
        float t = p.age / p.lifetime;
        // Half the edge, as corners are offset both ways from the centre: size 2 shrinking to
        // scale 0 gives 0.5 at mid-life.
        float half = p.size * Lerp(1.f, endSizeScale, t) * 0.5f;
        Color life = Color::Lerp(lifetimeColorStart, lifetimeColorEnd, t);
        Color c{p.color.r * life.r, p.color.g * life.g, p.color.b * life.b, p.color.a * life.a};
        Vec3 r = right * half, u = up * half;
        Vec3* v = &vertices_[i * 4];
        v[0] = p.position - r - u;
        v[1] = p.position - r + u;
        v[2] = p.position + r + u;
        v[3] = p.position + r - u;
        Vec2* uv = &uvs_[i * 4];
        uv[0] = {0, 0}, uv[1] = {0, 1}, uv[2] = {1, 1}, uv[3] = {1, 0};
        std::fill_n(&colors_[i * 4], 4, c);
        uint32_t b = static_cast<uint32_t>(i * 4);
        uint32_t* q = &indices_[i * 6];
        // Two clockwise triangles share the diagonal from corner 0 to corner 2. The second
        // particle starts at vertex 4 and gets 4, 5, 6 and 4, 6, 7.
        q[0] = b, q[1] = b + 1, q[2] = b + 2, q[3] = b, q[4] = b + 2, q[5] = b + 3;
    }
    mesh_.SetVertices(vertices_);
    mesh_.SetUVs(uvs_);
    mesh_.SetColors(colors_);
    mesh_.SetTriangles(indices_);
}

}  // namespace nk
