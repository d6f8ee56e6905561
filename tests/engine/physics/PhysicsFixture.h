/*
 * Gives a test its own World and the PhysicsWorld belonging to it, with helpers that place an
 * object and attach one collider. The collider helpers go through Object, which sets pose and
 * layer first, and return the collider so a test can adjust it further. Positions go to the
 * object's transform, in world units, and time passes only when a test calls Frames.
 */
#pragma once
// A world with helpers that build collider objects in one line, shared by the
// physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"

namespace lk::test {

// Counts the trigger enter calls its object receives, with the entering object's name.
class TriggerLog : public Component {
  LK_COMPONENT(TriggerLog)
 public:
  std::vector<std::string> entered;
  // Storing the name as a string keeps the entry readable after the other object is destroyed.
  // Repeated enters add repeated entries.
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.name()); }
};

class PhysicsTest : public testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 30.0f;

  World world;
  // Must stay below world: members are initialised in declaration order, and this one is looked up
  // from it.
  PhysicsWorld& physics = *PhysicsWorld::Of(world);

  // An unknown name gives -1, which the helpers would pass on to SetLayer.
  static int Layer(const char* name) { return Layers::NameToLayer(name); }

  GameObject& Object(const std::string& name, const Vec3& pos, const Quat& rot = Quat(1, 0, 0, 0),
                     int layer = 0) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(pos);
    go.transform().SetRotation(rot);
    go.SetLayer(layer);
    return go;
  }
  BoxCollider& Box(const std::string& name, const Vec3& center, const Vec3& size,
                   const Quat& rot = Quat(1, 0, 0, 0), int layer = 0) {
    auto& c = Object(name, center, rot, layer).AddComponent<BoxCollider>();
    c.SetSize(size);
    return c;
  }
  SphereCollider& Sphere(const std::string& name, const Vec3& center, float radius, int layer = 0) {
    auto& c = Object(name, center, Quat(1, 0, 0, 0), layer).AddComponent<SphereCollider>();
    c.SetRadius(radius);
    return c;
  }
  CapsuleCollider& Capsule(const std::string& name, const Vec3& center, float radius, float height,
                           int layer = 0) {
    auto& c = Object(name, center, Quat(1, 0, 0, 0), layer).AddComponent<CapsuleCollider>();
    c.SetRadius(radius);
    c.SetHeight(height);
    return c;
  }
  // A mover standing with its feet at `feet`: radius 0.3, height 1.8.
  CharacterController& Mover(const std::string& name, const Vec3& feet, int layer = 0) {
    auto& c = Object(name, feet, Quat(1, 0, 0, 0), layer).AddComponent<CharacterController>();
    c.SetRadius(0.3f);
    c.SetHeight(1.8f);
    // The centre is half the height, so the shape spans y = 0 to 1.8 above the feet, with its
    // straight side between 0.3 and 1.5.
    c.SetCenter(Vec3(0, 0.9f, 0));
    return c;
  }
  // A floor whose top face is at y = 0.
  BoxCollider& Floor(float half = 50.0f) {
    // The box is 1 thick and centred at -0.5. `half` is the reach from the origin: 50 makes a
    // floor 100 wide.
    return Box("Floor", Vec3(0, -0.5f, 0), Vec3(2 * half, 1, 2 * half));
  }

  static std::vector<std::string> Names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->name());
    return out;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(kDt);
  }
};

}  // namespace lk::test
