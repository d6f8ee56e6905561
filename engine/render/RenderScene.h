#pragma once
// What there is to draw in a world, kept as lists so the drawing frontend walks them
// without searching the scene: every live (enabled, active-in-hierarchy) renderer,
// particle system, camera and light, in the order they became live.
//
// Components add themselves when they are enabled and leave when disabled or
// destroyed, so a pointer in these lists is always safe to use during a frame.
#include <algorithm>
#include <vector>

#include "engine/core/World.h"

namespace lk {

class Renderer;
class ParticleSystem;
class Camera;
class Light;

class RenderScene : public WorldSystem {
 public:
  // Room for a round's props, bodies and effects beyond the scene's own, so that showing
  // one mid-round does not grow the lists.
  RenderScene() {
    renderers_.reserve(1024);
    particles_.reserve(64);
    lights_.reserve(32);
  }
  static RenderScene* Of(World& w) { return w.GetSystem<RenderScene>(); }

  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<ParticleSystem*>& particleSystems() const { return particles_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }

  void Add(Renderer* r) { AddTo(renderers_, r); }
  void Remove(Renderer* r) { RemoveFrom(renderers_, r); }
  void Add(ParticleSystem* p) { AddTo(particles_, p); }
  void Remove(ParticleSystem* p) { RemoveFrom(particles_, p); }
  void Add(Camera* c) { AddTo(cameras_, c); }
  void Remove(Camera* c) { RemoveFrom(cameras_, c); }
  void Add(Light* l) { AddTo(lights_, l); }
  void Remove(Light* l) { RemoveFrom(lights_, l); }

 private:
  template <class T>
  static void AddTo(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
  }
  template <class T>
  static void RemoveFrom(std::vector<T*>& v, T* p) {
    auto it = std::find(v.begin(), v.end(), p);
    if (it != v.end()) v.erase(it);
  }

  std::vector<Renderer*> renderers_;
  std::vector<ParticleSystem*> particles_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
};

}  // namespace lk
