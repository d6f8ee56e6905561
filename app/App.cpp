#include "app/App.h"

#include <CLI/CLI.hpp>

#include "engine/core/World.h"

namespace lk {

int RunApp(int argc, char** argv) {
  CLI::App cli{"Lookout"};
  bool headless = false;
  int frames = 60;
  cli.add_flag("--headless", headless, "Run without a window");
  cli.add_option("--frames", frames, "Frames to run");
  CLI11_PARSE(cli, argc, argv);
  World world;
  for (int i = 0; i < frames; ++i) world.Step(1.0f / 60.0f);
  return 0;
}

}  // namespace lk
