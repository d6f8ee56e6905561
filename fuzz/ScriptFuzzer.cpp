// Automation scripts of any shape: parsed or refused with a line, and every value they
// carry read and printed back without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/AutomationScript.h"
#include "app/AutomationValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  lk::automation::Script script;
  std::string error;
  if (!lk::automation::ParseScript(text, "fuzz.txt", script, error)) return 0;
  for (const lk::automation::Command& c : script.commands)
    if (c.hasValue) (void)lk::automation::FormatValue(lk::automation::ParseValue(c.value));
  return 0;
}
