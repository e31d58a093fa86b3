// A burst of particles (banknotes, coins) that flies up, falls with gravity and fades; the engine
// moves the particles, and the object removes itself once its burst has played.
#pragma once
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/vec.hpp"

namespace hz {

struct Particle {
  Vec2 position;  // relative to the emitter
  Vec2 velocity;
  float rotation = 0, spin = 0;
  float age = 0;
  int sprite = 0;
};

class ParticleSystem final : public ComponentOf<ParticleSystem> {
 public:
  static constexpr const char* kTypeName = "ParticleSystem";
  // A burst of banknotes is a handful; the bound keeps a wrong number from asking for gigabytes.
  static constexpr int kMostParticles = 1000;
  int minCount = 4, maxCount = 8;
  float lifetime = 0.8f;
  float minSpeed = 2, maxSpeed = 4;
  float spreadDegrees = 60;  // around straight up
  float gravity = 9;
  float size = 0.3f;
  std::vector<std::string> sprites;
  std::string sortingLayer = "Effects";
  int sortingOrder = 0;
  bool destroyWhenDone = true;

  const std::vector<Particle>& particles() const { return particles_; }
  void Emit();
  // Shows nothing of the burst emitted: its draws were made, so the game's random numbers run on the
  // same whether or not it is seen, and the object still removes itself when its time is over.
  void Hush() { particles_.clear(); }
  void Awake() override { Emit(); }
  void Update() override;
  void Bind(Binder& b) override;
  // Refuses counts outside 0..kMostParticles, or a smallest count above the largest.
  bool Configure(const nlohmann::json& entry, std::string& error) override;

 private:
  std::vector<Particle> particles_;
  float elapsed_ = 0;
  bool emitted_ = false;
};

}  // namespace hz
