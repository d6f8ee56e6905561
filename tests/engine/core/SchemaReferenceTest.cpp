// What `lookout --describe` says of one class: types, kinds, usage and defaults as scene
// data would write them.
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/SchemaReference.h"

namespace lk {
namespace {

// Each member stands for a case the description must handle, and its initial value here is what
// the test expects back as the default. Changing one means changing its row as well.
class Described : public Component {
  LK_COMPONENT(Described)
 public:
  float reach = 0.3f;
  float whole = -4.f;
  double share = 0.1;
  Vec3 offset{0.1f, -0.f, 2.f};
  // The identity rotation with w first. The row expects three zero angles, not these four numbers.
  Quat turn{1, 0, 0, 0};
  std::vector<Ref<GameObject>> links;
  std::vector<int> counts{1, 2};
  std::string label = "go";
  float timer = 1.5f;
  // Registered through its getter and setter instead of a member pointer, yet still expected as an
  // ordinary setting with default 0.25.
  float radius_ = 0.25f;

  float radius() const { return radius_; }
  void SetRadius(float r) { radius_ = r; }
  void Slash() {}
  void Say(const std::string&) {}

  // The order of registration matters, because the test matches fields to rows by index.
  // Operations come back in a list of their own.
  static void Describe(Schema& s) {
    s.Setting("reach", &Described::reach);
    s.Setting("whole", &Described::whole);
    s.Setting("share", &Described::share);
    s.Setting("offset", &Described::offset);
    s.Setting("turn", &Described::turn);
    s.Setting("links", &Described::links);
    s.Setting("counts", &Described::counts);
    s.Setting("label", &Described::label);
    s.Property("radius", &Described::radius, &Described::SetRadius);
    s.State("timer", &Described::timer);
    // Without a setter this is expected to be readable only and to carry no default, although a
    // value could be computed from reach.
    s.ReadOnly("twice", [](const Described& d) { return d.reach * 2; });
    s.Operation("Slash", &Described::Slash);
    s.Operation("Say", &Described::Say);
  }
};

TEST(SchemaReference, DescribesEachFieldAsSceneDataWritesIt) {
  const Json c = DescribeClass(Schema::Of<Described>());
  struct Row {
    const char* name;
    const char* type;
    const char* kind;
    Json usage;
    Json value;  // null: no default written
  };
  // Both links and counts are lists, but only links holds object references, so only it expects
  // the extra "remap" usage.
  const Row rows[] = {
      // Floats in their shortest form, whole ones as integers, -0 as 0; a double keeps its own.
      {"reach", "number", "setting", {"scene", "copy", "read", "write"}, 0.3},
      {"whole", "number", "setting", {"scene", "copy", "read", "write"}, -4},
      {"share", "number", "setting", {"scene", "copy", "read", "write"}, 0.1},
      {"offset", "vector3", "setting", {"scene", "copy", "read", "write"}, {0.1, 0, 2}},
      {"turn", "euler angles", "setting", {"scene", "copy", "read", "write"}, {0, 0, 0}},
      {"links", "list", "setting", {"scene", "copy", "remap", "read", "write"}, Json::array()},
      {"counts", "list", "setting", {"scene", "copy", "read", "write"}, {1, 2}},
      {"label", "string", "setting", {"scene", "copy", "read", "write"}, "go"},
      {"radius", "number", "setting", {"scene", "copy", "read", "write"}, 0.25},
      {"timer", "number", "state", {"read", "write"}, 1.5},
      {"twice", "number", "read-only", {"read"}, nullptr},
  };
  // Asserted, not just expected, since the loop below indexes both lists by the same number.
  ASSERT_EQ(c["fields"].size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Json& f = c["fields"][i];
    const Row& r = rows[i];
    SCOPED_TRACE(r.name);
    EXPECT_EQ(f["name"], r.name);
    EXPECT_EQ(f["type"], r.type);
    EXPECT_EQ(f["kind"], r.kind);
    EXPECT_EQ(f["usage"], r.usage);
    // A null row means the key must be absent, not present with null. Other defaults are compared
    // as text, because equal numbers can be written differently, such as -4 and -4.0.
    if (r.value.is_null())
      EXPECT_FALSE(f.contains("default"));
    else
      EXPECT_EQ(f["default"].dump(), r.value.dump());
  }
  EXPECT_EQ(c["operations"], Json::parse(R"([{"name": "Slash"}, {"name": "Say", "argument": "string"}])"));
}

}  // namespace
}  // namespace lk
