/*
 * Gives a test an ordered trace of what the world calls on a component: every lifecycle override
 * goes through one method that appends to a list the test owns. The reference settings let the
 * same component show how copying treats links.
 */
#pragma once
// Small components shared by the engine tests: they record their lifecycle calls.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"

namespace lk::test {

// Appends "<object>.<callback>" to a shared journal.
class Recorder : public Component {
  LK_COMPONENT(Recorder)
 public:
  // Not owned and not in the schema. It must outlive the component, since OnDestroy still writes
  // to it.
  std::vector<std::string>* journal = nullptr;
  Ref<GameObject> link;
  Ref<Transform> linkTransform;
  std::vector<Ref<GameObject>> links;
  int value = 0;

  static void Describe(Schema& s) {
    s.Setting("value", &Recorder::value);
    s.Setting("link", &Recorder::link);
    s.Setting("linkTransform", &Recorder::linkTransform);
    s.Setting("links", &Recorder::links);
  }
  void Note(const char* what) {
    if (journal) journal->push_back(name() + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

}  // namespace lk::test
