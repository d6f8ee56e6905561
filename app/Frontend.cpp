/*
 * Keeps one window factory in a function-local static, so registration during static
 * initialisation finds it already constructed.
 */
#include "app/Frontend.h"

namespace lk {
namespace {
FrontendFactory& WindowFactory() {
  static FrontendFactory factory;
  return factory;
}
}  // namespace

bool Frontends::RegisterWindow(FrontendFactory factory) {
  WindowFactory() = std::move(factory);
  return true;
}

std::unique_ptr<Frontend> Frontends::MakeWindow() { return WindowFactory() ? WindowFactory()() : nullptr; }

}  // namespace lk
