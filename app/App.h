#pragma once

namespace lk {
// Parses the command line and runs the window or the headless frontend.
int RunApp(int argc, char** argv);
}
