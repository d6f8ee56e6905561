/*
 * Tests the layer name table, loading it from JSON, and the layer masks built from it. The table
 * is static state shared by the whole process, so the fixture puts the defaults back after each
 * test and a test may load or damage settings freely. The mask field tests go through the same
 * table, since masks are read and written as lists of layer names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/physics/Layers.h"

namespace lk {
namespace {

class LayersTest : public testing::Test {
 protected:
  // gtest also runs this after a failed ASSERT, so an aborted test does not leave its table to the
  // next one.
  void TearDown() override { Layers::ResetToDefaults(); }
};

TEST_F(LayersTest, ShippedSettingsMatchTheBuiltInTable) {
  // The names are copied before loading, because Load replaces the table they come from.
  std::array<std::string, Layers::kCount> builtIn;
  for (int i = 0; i < Layers::kCount; ++i) builtIn[i] = Layers::LayerToName(i);
  std::string err;
  ASSERT_TRUE(Layers::Load(std::string(LOOKOUT_SOURCE_DIR) + "/assets/settings/layers.json", err)) << err;
  for (int i = 0; i < Layers::kCount; ++i) EXPECT_EQ(Layers::LayerToName(i), builtIn[i]) << "layer " << i;
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2);
  EXPECT_EQ(Layers::NameToLayer("Water"), 4);
  EXPECT_EQ(Layers::NameToLayer("UI"), 5);
  for (const char* game : {"Characters", "DeadBodies", "Obstacles"}) EXPECT_GE(Layers::NameToLayer(game), 0);
}

TEST_F(LayersTest, UnknownNamesAndNumbers) {
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
  EXPECT_EQ(Layers::NameToLayer(""), -1);  // unnamed slots must not match the empty name
  EXPECT_EQ(Layers::LayerToName(-1), "");
  EXPECT_EQ(Layers::LayerToName(32), "");
  // Slot 3 is a valid number without a name, and it answers just like a number out of range.
  EXPECT_EQ(Layers::LayerToName(3), "");
}

TEST_F(LayersTest, BadSettingsLeaveTheTableUnchanged) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  // Each row breaks one rule, and the message must contain the given fragment. The duplicate row
  // needs two different numbers, 3 and 6, sharing one name.
  const Case cases[] = {
      {R"({"layers": {"40": "Far"}})", "out of range"},
      {R"({"layers": {"x": "Bad"}})", "not a number"},
      {R"({"layers": {"3": "Dup", "6": "Dup"}})", "\"Dup\""},
      {R"({"layers": {"3": 7}})", "expected a name"},
      {R"({"nolayers": 1})", "\"layers\""},
  };
  for (const Case& c : cases) {
    std::string err;
    EXPECT_FALSE(Layers::LoadFromJson(Json::parse(c.json), err)) << c.json;
    EXPECT_NE(err.find(c.errorPart), std::string::npos) << c.json << " -> " << err;
    // A loader that cleared the table before checking its input would lose this name.
    EXPECT_EQ(Layers::NameToLayer("Characters"), 8) << c.json;
  }
  std::string err;
  EXPECT_FALSE(Layers::Load("/nonexistent/layers.json", err));
  EXPECT_NE(err.find("/nonexistent/layers.json"), std::string::npos);
}

TEST_F(LayersTest, MaskDefaults) {
  EXPECT_FALSE(LayerMask::DefaultQuery().Contains(Layers::kIgnoreRaycast));
  for (int i : {0, 1, 4, 8, 31}) EXPECT_TRUE(LayerMask::DefaultQuery().Contains(i)) << i;
  EXPECT_TRUE(LayerMask::Everything().Contains(2));
  // Numbers outside 0 to 31 belong to no mask, not even the full one.
  EXPECT_FALSE(LayerMask::Everything().Contains(32));
  EXPECT_FALSE(LayerMask::Everything().Contains(-1));
}

TEST_F(LayersTest, MaskFieldReadsAndWritesLayerNames) {
  LayerMask m;
  std::string err;
  ASSERT_TRUE(FieldTraits<LayerMask>::Set(m, Json::parse(R"(["Characters", "Obstacles"])"), nullptr, err))
      << err;
  EXPECT_TRUE(m.Contains(Layers::NameToLayer("Characters")));
  EXPECT_TRUE(m.Contains(Layers::NameToLayer("Obstacles")));
  EXPECT_FALSE(m.Contains(Layers::NameToLayer("DeadBodies")));
  EXPECT_EQ(FieldTraits<LayerMask>::Get(m), Json::parse(R"(["Characters", "Obstacles"])"));
  // A mask keeps no order: the names reversed give an equal mask.
  EXPECT_EQ(m, LayerMask::GetMask({"Obstacles", "Characters"}));

  // A failed read names the bad layer and keeps the old value.
  EXPECT_FALSE(FieldTraits<LayerMask>::Set(m, Json::parse(R"(["Characters", "Walls"])"), nullptr, err));
  EXPECT_NE(err.find("\"Walls\""), std::string::npos) << err;
  EXPECT_TRUE(m.Contains(Layers::NameToLayer("Obstacles")));
  EXPECT_FALSE(FieldTraits<LayerMask>::Set(m, Json("Characters"), nullptr, err));

  // An empty list is valid input. The mask still holds two layers here, so this also shows that
  // Set replaces the old value instead of adding to it.
  ASSERT_TRUE(FieldTraits<LayerMask>::Set(m, Json::array(), nullptr, err));
  EXPECT_EQ(m.bits, 0u);
}

}  // namespace
}  // namespace lk
