// Particle bursts: drawn from the game's random numbers, moved on scaled time.
#include "platform/particle_system.hpp"

#include <cmath>

#include "platform/engine.hpp"
#include "platform/scene.hpp"

namespace hz {

void ParticleSystem::Emit() {
  auto& random = engine().random;
  int count = random.Range(minCount, maxCount + 1);
  particles_.clear();
  particles_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    float angle = (90 + random.Range(-spreadDegrees / 2, spreadDegrees / 2)) * 3.14159265f / 180.0f;
    float speed = random.Range(minSpeed, maxSpeed);
    Particle p;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.rotation = random.Range(-30.0f, 30.0f);
    p.spin = random.Range(-360.0f, 360.0f);
    p.sprite = sprites.empty() ? 0 : random.Range(0, static_cast<int>(sprites.size()));
    particles_.push_back(p);
  }
  elapsed_ = 0;
  emitted_ = true;
}

void ParticleSystem::Update() {
  float dt = engine().time.deltaTime;
  elapsed_ += dt;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  if (emitted_ && elapsed_ >= lifetime) {
    particles_.clear();
    emitted_ = false;
    if (destroyWhenDone) scene().Destroy(gameObject);
  }
}

void ParticleSystem::Bind(Binder& b) {
  b.Field("minCount", &minCount);
  b.Field("maxCount", &maxCount);
  b.Field("lifetime", &lifetime);
  b.Field("minSpeed", &minSpeed);
  b.Field("maxSpeed", &maxSpeed);
  b.Field("spreadDegrees", &spreadDegrees);
  b.Field("gravity", &gravity);
  b.Field("size", &size);
  b.Field("sprites", &sprites);
  b.Field("sortingLayer", &sortingLayer);
  b.Field("sortingOrder", &sortingOrder);
  b.Field("destroyWhenDone", &destroyWhenDone);
}

}  // namespace hz
