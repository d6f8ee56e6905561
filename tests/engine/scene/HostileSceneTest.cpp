// Scene and template files a hostile modder or a damaged disk could leave: every one must
// fail to load with a message naming the file and the place, never crash, hang or be cut.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "support/TempFolder.h"

namespace lk {
namespace {
namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Reserving the full size first keeps a million appends from reallocating. n must not be negative,
// as the cast would turn it into a huge size.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A one-object scene with one component of the given settings.
std::string OneEffect(const std::string& settings) {
  // The settings are pasted as raw text after a comma, so they need at least one key and value; an
  // empty string would leave a trailing comma, which is not valid JSON.
  return R"({"objects": [{"name": "Fx", "components": [{"type": "ParticleSystem", )" + settings + "}]}]}";
}

// Gives each test its own assets folder and makes it the root of the shared asset database. Tests
// write scenes and templates into it, then load them by name without the extension.
class HostileScene : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(assets_ / "scenes");
    fs::create_directories(assets_ / "templates");
    // The old root has to be read before SetRoot replaces it, and TearDown puts it back even when
    // an assertion ended the test early.
    previousRoot_ = AssetDatabase::Instance().root();
    AssetDatabase::Instance().SetRoot(assets_);
    // Layers are static state too, so names left by another test could change how a scene's layer
    // is read.
    Layers::ResetToDefaults();
  }
  void TearDown() override { AssetDatabase::Instance().SetRoot(previousRoot_); }
  // Binary mode keeps carriage returns and control bytes as written, which the expected line
  // numbers rely on. The stream is a temporary, so the file is flushed and closed when the
  // statement ends, before anything loads it.
  void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void Scene(const std::string& name, const std::string& text) {
    Write(assets_ / "scenes" / (name + ".json"), text);
  }
  void Tmpl(const std::string& name, const std::string& text) {
    Write(assets_ / "templates" / (name + ".json"), text);
  }
  // Loads and expects a failure that mentions each piece and leaves no object behind.
  void ExpectRefused(const std::string& scene, const std::vector<std::string>& mentions) {
    SCOPED_TRACE(scene);
    // A new world for each call means that any root object found below was left behind by this
    // very load.
    World world;
    std::string error;
    EXPECT_FALSE(SceneLoader::LoadScene(world, scene, error));
    // Every piece must appear, so a scene refused for some other reason than the one under test
    // still fails here.
    for (const std::string& m : mentions) EXPECT_THAT(error, HasSubstr(m));
    EXPECT_TRUE(world.RootObjects().empty());
  }

  // The order of these members matters: dir_ is taken from temp_ and assets_ from dir_.
  support::TempFolder temp_{"lookout-hostile"};
  fs::path dir_ = temp_.path();
  fs::path assets_ = dir_ / "assets";
  fs::path previousRoot_;
};

TEST_F(HostileScene, NumbersNoDoubleHoldsAreErrorsWithFileAndLine) {
  Scene("huge_number",
        "{\"objects\": [\n  {\"name\": \"A\",\n   \"transform\": {\"position\": [1e400, 0, 0]}}]}");
  Tmpl("huge", "{\"name\": \"H\",\n \"layer\": -1e999}");
  Scene("huge_in_template", R"({"objects": [{"template": "huge"}]})");
  // The object list is empty, so no field of any object is there to complain; the number itself
  // has to be refused.
  Scene("huge_key_value", "{\"objects\": [], \"x\": 1e400}");
  ExpectRefused("huge_number", {"scenes/huge_number.json:3:", "out of range", "1e400"});
  ExpectRefused("huge_in_template", {"templates/huge.json:2:", "out of range"});
  ExpectRefused("huge_key_value", {"huge_key_value.json:1:", "out of range"});
}

TEST_F(HostileScene, DeepNestingIsRefusedBeforeAnythingRecurses) {
  // 5000 levels of children, a field value a million lists deep, and the same inside a
  // template and in objects of a list.
  std::string children = "{\"objects\": [" + Repeat("{\"name\": \"n\", \"children\": [", 5000) + "{}" +
                         Repeat("]}", 5000) + "]}";
  // Each level opens an object and a list, so the brackets go about 10000 deep.
  Scene("deep_children", children);
  Scene("deep_value",
        "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"ParticleSystem\",\n"
        "\"startColor\": " +
            Repeat("[", 1000000) + Repeat("]", 1000000) + "}]}]}");
  // These levels are all objects, so braces must count towards the limit just as square brackets
  // do.
  Tmpl("deep", Repeat("{\"a\": ", 200) + "1" + Repeat("}", 200));
  Scene("deep_template", R"({"objects": [{"template": "deep"}]})");
  ExpectRefused("deep_children", {"deep_children.json:1:", "nested more than 100"});
  ExpectRefused("deep_value", {"deep_value.json:2:", "nested more than 100"});
  ExpectRefused("deep_template", {"templates/deep.json:1:", "nested more than 100"});

  // The limit holds whatever the parser takes for the end of a comment or for white space:
  // a quarter of a million lists after each.
  const std::string deep = Repeat("[", 250000) + Repeat("]", 250000);
  // Each text goes in front of the lists, and its label doubles as the scene name. The NUL is
  // added as a separate char because building a string from a literal would stop at it.
  const std::pair<const char*, std::string> comments[] = {
      {"line_comment_cr", "// ends at a carriage return\r"},
      {"line_comment_crlf", "// ends at CR LF\r\n"},
      {"line_comment_nul", std::string("// ends at a NUL") + '\0'},
      {"block_comment", "/* a block, // inside, ** */"},
      {"whitespace", " \t\r\n \r"},
  };
  for (const auto& [name, before] : comments) {
    Scene(name, before + deep);
    ExpectRefused(name, {std::string(name) + ".json:", "nested more than 100"});
  }

  // Brackets inside strings and comments are not nesting.
  Scene("brackets_in_text", "// [[[[\n{\"objects\": [{\"name\": \"" + Repeat("[", 500) + "\"}]} /* {{{{ */");
  // The name alone holds 500 opening brackets, five times the limit, so counting any of them would
  // refuse this scene.
  World world;
  std::string error;
  EXPECT_TRUE(SceneLoader::LoadScene(world, "brackets_in_text", error)) << error;
}

TEST_F(HostileScene, TemplatesNestedAcrossFilesStopAtTheObjectDepthLimit) {
  // Each template holds the next one: no file is deep, the hierarchy is.
  const int chain = SceneLoader::kMaxObjectDepth + 5;
  for (int i = 0; i < chain; ++i)
    Tmpl("chain/" + std::to_string(i), i + 1 < chain ? R"({"name": "L", "children": [{"template": "chain/)" +
                                                           std::to_string(i + 1) + "\"}]}"
                                                     : R"({"name": "Last"})");
  Scene("deep_chain", R"({"objects": [{"template": "chain/0"}]})");
  // The 64 here counts objects in the hierarchy, unlike the 100 of the bracket limit, so the
  // message also tells which of the two checks fired.
  ExpectRefused("deep_chain", {"nested more than 64 levels deep", "templates/chain/"});
}

TEST_F(HostileScene, TemplateExpansionHasAnObjectLimit) {
  // 22 levels of two copies each would be four million objects.
  for (int i = 0; i < 22; ++i)
    Tmpl("twice/" + std::to_string(i), i < 21 ? R"({"name": "T", "children": [{"template": "twice/)" +
                                                    std::to_string(i + 1) + R"("}, {"template": "twice/)" +
                                                    std::to_string(i + 1) + "\"}]}"
                                              : R"({"name": "Leaf"})");
  // The tree is only 22 levels deep, well inside the depth limit, so the object count alone can
  // stop it: all levels together would make 2^22 - 1 = 4194303 objects.
  Scene("bomb", R"({"objects": [{"template": "twice/0"}]})");
  ExpectRefused("bomb", {"bomb.json", "more than 50000 objects"});
}

TEST_F(HostileScene, IntegersBeyondTheirFieldAreErrorsNeverCutOrWrapped) {
  struct Case {
    const char* name;
    std::string text;
    std::string mention;
  };
  // Many of these values would turn into plausible ones if narrowed without a check. 4294967296 is
  // 2^32 and cut to 32 bits becomes 0, a valid layer, enum value or index; 18446744073709551615
  // would become -1 as an int, and -1 would become 4294967295 as unsigned. 1e39 fits a double, so
  // the file parses, but a float ends near 3.4e38. Elements are counted from 0 in the messages.
  const Case cases[] = {
      {"layer_2_32", R"({"objects": [{"name": "A", "layer": 4294967296}]})",
       "object \"A\", field \"layer\": out of range 0..31"},
      {"layer_negative_float", R"({"objects": [{"name": "A", "layer": -1.0}]})",
       "field \"layer\": out of range"},
      {"int_2_32", OneEffect(R"("maxParticles": 4294967296)"),
       "component ParticleSystem, field \"maxParticles\": out of range -2147483648..2147483647"},
      {"int_2_64", OneEffect(R"("burstCount": 18446744073709551615)"), "field \"burstCount\": out of range"},
      {"int_as_big_float", OneEffect(R"("burstCount": 1e19)"), "field \"burstCount\": out of range"},
      {"unsigned_negative", OneEffect(R"("randomSeed": -1)"),
       "field \"randomSeed\": out of range 0..4294967295"},
      {"float_beyond_float", OneEffect(R"("duration": 1e39)"), "field \"duration\": out of the range"},
      {"colour_element", OneEffect(R"("startColor": [1, 1, -1e300, 1])"), "field \"startColor\": element 2"},
      {"enum_by_number", OneEffect(R"("simulationSpace": 4294967296)"),
       "field \"simulationSpace\": out of range 0..1"},
      {"vector_element", R"({"objects": [{"name": "A", "transform": {"scale": [1, 1e39, 1]}}]})",
       "transform, field \"scale\": element 1: out of the range"},
      {"override_index", R"({"objects": [{"template": "plain", "overrides": [
           {"component": "ParticleSystem", "index": 4294967296, "duration": 1}]}]})",
       "\"index\" must be a whole number"},
  };
  // The override case needs this template to exist with a ParticleSystem, or it would fail on the
  // missing template instead of on the index.
  Tmpl("plain", R"({"name": "P", "components": [{"type": "ParticleSystem"}]})");
  for (const Case& c : cases) {
    Scene(c.name, c.text);
    ExpectRefused(c.name, {std::string(c.name) + ".json", c.mention});
  }
  // The edges themselves still load.
  Scene("edges", OneEffect(R"("maxParticles": 2147483647, "burstCount": -2147483648, "randomSeed": 4294967295,
                              "duration": 3.0e38)"));
  World world;
  std::string error;
  EXPECT_TRUE(SceneLoader::LoadScene(world, "edges", error)) << error;
}

TEST_F(HostileScene, AssetsComeOnlyFromInsideTheAssetsFolder) {
  // The file exists and is a proper template, so the refusals below come from where it lies and
  // not from a failed read.
  Write(dir_ / "outside" / "evil.json", R"({"name": "Evil"})");
  Scene("absolute", R"({"objects": [{"template": ")" + (dir_ / "outside" / "evil").string() + "\"}]}");
  // From assets/templates two steps up lead to the temp folder, so this name would reach the real
  // file.
  Scene("dotdot", R"({"objects": [{"template": "../../outside/evil"}]})");
  // The name linked/evil has no dots and is relative, so nothing in its text gives it away; the
  // link has to be resolved to see where it leads.
  fs::create_directory_symlink(dir_ / "outside", assets_ / "templates" / "linked");
  Scene("linked", R"({"objects": [{"template": "linked/evil"}]})");
  ExpectRefused("absolute", {"absolute.json", "names are relative to the templates folder"});
  ExpectRefused("dotdot", {"dotdot.json", "bad template name"});
  ExpectRefused("linked", {"linked.json", "leads out of the assets folder"});

  // A link that stays inside the folder is fine, and so is an assets root that is itself a link.
  fs::create_directory_symlink(assets_ / "templates", assets_ / "templates" / "again");
  // The link again points at the templates folder itself, so again/inner resolves to this file.
  Tmpl("inner", R"({"name": "Inner"})");
  Scene("inner_link", R"({"objects": [{"template": "again/inner"}]})");
  fs::create_directory_symlink(assets_, dir_ / "assets-link");
  // Now the root is a link as well. The file resolves to a path under assets, so it counts as
  // inside only if the root is resolved before the two are compared. TearDown restores the root as
  // usual.
  AssetDatabase::Instance().SetRoot(dir_ / "assets-link");
  World world;
  std::string error;
  EXPECT_TRUE(SceneLoader::LoadScene(world, "inner_link", error)) << error;
}

TEST(JsonFile, AFolderIsNotAFileAndEveryFailureNamesItsPlace) {
  nlohmann::json out;
  std::string error;
  const support::TempFolder folder("lookout-json-folder");
  EXPECT_FALSE(ReadJsonFile(folder.path(), out, error));
  EXPECT_THAT(error, HasSubstr("is a folder"));
  // The number is on the second line, and the name passed in stands in the message where a file
  // name would.
  EXPECT_FALSE(ParseJsonText("[1,\n 2e400]", "t.json", out, error));
  EXPECT_THAT(error, HasSubstr("t.json:2:"));
  // The text ends with two lists still open, which is reported as truncated and not as a plain
  // syntax error.
  EXPECT_FALSE(ParseJsonText("[1,\n [", "t.json", out, error));
  EXPECT_THAT(error, HasSubstr("truncated"));
  // The limit is inclusive: exactly kMaxJsonDepth levels load, one more is refused.
  EXPECT_TRUE(ParseJsonText(Repeat("[", kMaxJsonDepth) + Repeat("]", kMaxJsonDepth), "t.json", out, error));
  EXPECT_FALSE(
      ParseJsonText(Repeat("[", kMaxJsonDepth + 1) + Repeat("]", kMaxJsonDepth + 1), "t.json", out, error));
  // The place is the first bracket past the limit, as the parser reads it.
  EXPECT_FALSE(ParseJsonText("// c\r" + Repeat("[", 250000), "t.json", out, error));
  // The carriage return ends the comment but doesn't start a new line for the position. The
  // comment and it take columns 1 to 5, the 100 allowed brackets 6 to 105, so the first one too
  // many is at column 106.
  EXPECT_THAT(error, HasSubstr("t.json:1:106: nested more than 100"));
  EXPECT_FALSE(ParseJsonText("{\"a\": /* [ */\n " + Repeat("{\"b\":", 300), "t.json", out, error));
  EXPECT_THAT(error, HasSubstr("t.json:2:"));
  // The same spot as above, but as an offset from 0: 5 characters plus 100 allowed brackets give
  // 105.
  EXPECT_EQ(JsonDepthExceeded("// c\r" + Repeat("[", 200), kMaxJsonDepth, /*comments=*/true), 105u);
  // The string is already a complete document, so the brackets after it are stray text and not
  // nesting, even with a limit of 3.
  EXPECT_EQ(JsonDepthExceeded("\"[[[[\" " + Repeat("[", 200), 3), std::string::npos) << "not JSON";
}

TEST(JsonFile, OnlyRegularFilesAreOpened) {
  const support::TempFolder temp("lookout-json");
  const fs::path& dir = temp.path();
  const fs::path fifo = dir / "fifo.json";
  // Mode 0600 lets the owner read it, so the refusal must come from the kind of file and not from
  // missing permission.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  nlohmann::json out;
  std::string error;
  // Opening the FIFO for reading would wait for a writer for ever.
  EXPECT_FALSE(ReadJsonFile(fifo, out, error));
  EXPECT_THAT(error, HasSubstr("fifo.json: is a FIFO, not a regular file"));
  // Reading this device would never reach an end, so it too must be refused by its kind.
  EXPECT_FALSE(ReadJsonFile("/dev/zero", out, error));
  EXPECT_THAT(error, HasSubstr("/dev/zero: is a character device"));
  // A link to a plain file is read.
  std::ofstream(dir / "plain.json") << "[1]";
  // The kind that counts is that of the link's target, not of the link.
  fs::create_symlink(dir / "plain.json", dir / "link.json");
  EXPECT_TRUE(ReadJsonFile(dir / "link.json", out, error)) << error;
  EXPECT_EQ(out, nlohmann::json::array({1}));
}

}  // namespace
}  // namespace lk
