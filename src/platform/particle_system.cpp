// Particle bursts: drawn from the game's random numbers, moved on scaled time.
#include "platform/particle_system.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.hpp"
#include "platform/scene.hpp"

namespace hz {

// Awake runs Emit, which draws a count and fills the particle list with random velocities, spins
// and sprites; Update then moves each particle and ages the burst. Both share the elapsed time and
// the emitted flag, which Emit resets and Update uses to end the burst. Calling Emit again
// replaces the particles still flying.
void ParticleSystem::Emit() {
  auto& random = engine().random;
  // Counts set by a script after loading are held to the same bound as those of scene data.
  const int most = std::clamp(maxCount, 0, kMostParticles);
  // Capping at most means a minimum above the maximum yields exactly most: 12 and 8 give 8.
  const int least = std::clamp(minCount, 0, most);
  // Range leaves out its upper end, so the + 1 makes most reachable.
  int count = random.Range(least, most + 1);
  particles_.clear();
  particles_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // 90 degrees is straight up; a spread of 60 gives 60 to 120 degrees, then radians.
    float angle = (90 + random.Range(-spreadDegrees / 2, spreadDegrees / 2)) * 3.14159265f / 180.0f;
    float speed = random.Range(minSpeed, maxSpeed);
    Particle p;
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    p.rotation = random.Range(-30.0f, 30.0f);
    p.spin = random.Range(-360.0f, 360.0f);
    // With no sprites no number is drawn, which shifts every later draw of a seeded run.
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
    // Velocity changes before position, so this step's gravity already counts in the move.
    p.velocity.y -= gravity * dt;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // The flag makes the ending run once per burst, even one with zero particles.
  if (emitted_ && elapsed_ >= lifetime) {
    particles_.clear();
    emitted_ = false;
    if (destroyWhenDone) scene().Destroy(gameObject);
  }
}

bool ParticleSystem::Configure(const nlohmann::json&, std::string& error) {
  const auto inBounds = [](int count) { return count >= 0 && count <= kMostParticles; };
  if (!inBounds(minCount) || !inBounds(maxCount) || minCount > maxCount) {
    error = "minCount " + std::to_string(minCount) + " and maxCount " + std::to_string(maxCount) +
            " are not counts from 0 to " + std::to_string(kMostParticles) + ", smallest first";
    return false;
  }
  return true;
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
