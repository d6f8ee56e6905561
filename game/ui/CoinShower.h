#pragma once
// COLLECT's coin shower: the coin images under this object leap out of `from` one after
// another and arc into `to` (the panel's wallet), shrinking as they land. On real time,
// for the eye only: the earnings are paid by the flying cash, not by these coins. Under
// the reduced-motion switch a third of them fly, straight.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"

namespace lk {

class CoinShower final : public Component {
  LK_COMPONENT(CoinShower)
 public:
  static constexpr float kFlightSeconds = 0.7f;
  static constexpr float kStaggerSeconds = 0.045f;

  Ref<Transform> from;
  Ref<Transform> to;

  void Play();
  bool playing() const { return playing_; }

  static void Describe(Schema& s);
  void OnDisable() override;
  void Update() override;

 private:
  struct Coin {
    Ref<Transform> image;
    Vec3 start{0.0f};
    Vec3 bend{0.0f};
    float delay = 0.0f;
  };
  void HideAll();

  std::vector<Coin> coins_;
  Vec3 end_{0.0f};
  float time_ = 0.0f;
  bool playing_ = false;
  Random rng_{11};
};

}  // namespace lk
