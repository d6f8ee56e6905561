#pragma once
// The point in a world's frame where the window frontend draws: after LateUpdate,
// before the deferred destroys. Every world has one; it does nothing unless a
// frontend is attached (headless runs and tests never attach one).
#include <functional>
#include <memory>

#include "engine/core/World.h"

namespace lk {

class DrawHook : public WorldSystem {
 public:
  using Draw = std::function<void(World&)>;

  static DrawHook* Of(World& w) { return w.GetSystem<DrawHook>(); }

  // Held weakly, so a frontend that goes before the world leaves nothing dangling.
  void Attach(std::weak_ptr<Draw> draw) { draw_ = std::move(draw); }
  bool attached() const { return !draw_.expired(); }

  // Drawing comes after every other system's late hook.
  void AfterLateUpdate(World& world) override {
    if (auto draw = draw_.lock()) (*draw)(world);
  }

 private:
  std::weak_ptr<Draw> draw_;
};

}  // namespace lk
