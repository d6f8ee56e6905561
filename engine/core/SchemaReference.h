#pragma once
// The schema of every registered component class as data: what `lookout --describe`
// prints and scripts/make_components.py turns into the settings' defaults the generator
// scripts compare with and the field reference docs/COMPONENTS.md.
#include <string>

#include "engine/core/Schema.h"

namespace lk {

// One class: {"fields": [...], "operations": [...]}. Each field names its value type
// ("number", "vector3", "reference", ...), its kind ("setting", "state", "read-only"),
// its usage (which of "scene", "copy", "remap", "read", "write" apply: scene data writes
// it, copies carry it, copies point it into the copy, the script reads it, the script
// writes it) and, unless it is read-only, the value of a default-constructed instance.
// Numbers are written as a float reads back, in their shortest form, whole ones as
// integers.
Json DescribeClass(const Schema& schema);

// Every registered class by name, one field or operation list to a line, so a changed
// default is a one-line difference.
std::string DescribeRegistry();

}  // namespace lk
