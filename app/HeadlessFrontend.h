#pragma once
// No window and no GPU: fixed time steps, as fast as the machine allows.
#include "app/Frontend.h"

namespace lk {

class HeadlessFrontend : public Frontend {
 public:
  bool Open(Session& session, std::string& error) override { return true; }
  int Run(Session& session) override;
};

}  // namespace lk
