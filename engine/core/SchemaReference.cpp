#include "engine/core/SchemaReference.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/Compat.h"
#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"

namespace lk {
namespace {

// A float field's value comes out of the schema widened to a double (0.3f as
// 0.30000001192092896); written back as the shortest text the float reads as, it is the
// number scene data would write. A value no float holds exactly came from a double and
// keeps its own shortest form.
Json Plain(const Json& v) {
  if (v.is_array()) {
    Json out = Json::array();
    for (const Json& e : v) out.push_back(Plain(e));
    return out;
  }
  if (!v.is_number_float()) return v;
  double d = v.get<double>();
  if (!std::isfinite(d)) return v;
  const float f = static_cast<float>(d);
  if (static_cast<double>(f) == d) {
    char buf[32];
    auto [end, ec] = ToChars(buf, buf + sizeof buf, f);
    if (ec == std::errc()) d = std::strtod(std::string(buf, end).c_str(), nullptr);
  }
  if (d == 0) return 0;  // -0 too
  if (std::trunc(d) == d && std::fabs(d) < 1e15) return static_cast<long long>(d);
  return d;
}

const char* KindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::Setting:
      return "setting";
    case FieldKind::State:
      return "state";
    case FieldKind::ReadOnly:
      return "read-only";
  }
  return "?";
}

}  // namespace

Json DescribeClass(const Schema& schema) {
  Json fields = Json::array();
  for (const FieldDesc& f : schema.fields()) {
    Json field;
    field["name"] = f.name;
    field["type"] = f.typeName;
    field["kind"] = KindName(f.kind);
    Json usage = Json::array();
    if (f.setting() && f.set) usage.push_back("scene");
    if (f.copy) usage.push_back("copy");
    if (f.remap) usage.push_back("remap");
    if (f.get) usage.push_back("read");
    if (f.set) usage.push_back("write");
    field["usage"] = usage;
    if (f.kind != FieldKind::ReadOnly) field["default"] = Plain(f.defaultValue);
    fields.push_back(std::move(field));
  }
  Json operations = Json::array();
  for (const OperationDesc& o : schema.operations()) {
    Json op = {{"name", o.name}};
    if (o.callWithString) op["argument"] = "string";
    operations.push_back(op);
  }
  return {{"fields", fields}, {"operations", operations}};
}

std::string DescribeRegistry() {
  // nlohmann's object sorts its keys; a field reads best with its name first.
  auto fieldLine = [](const Json& f) {
    nlohmann::ordered_json o;
    for (const char* key : {"name", "type", "kind", "usage", "default"})
      if (f.contains(key)) o[key] = f[key];
    return o.dump();
  };
  std::string out = "{";
  bool firstClass = true;
  for (const std::string& type : ComponentRegistry::TypeNames()) {
    const std::unique_ptr<Component> probe = ComponentRegistry::Create(type);
    const Json c = DescribeClass(probe->schema());
    out += firstClass ? "\n" : ",\n";
    firstClass = false;
    out += "  " + Json(type).dump() + ": {\n    \"fields\": [";
    for (size_t i = 0; i < c["fields"].size(); ++i)
      out += (i ? ",\n      " : "\n      ") + fieldLine(c["fields"][i]);
    out += c["fields"].empty() ? "],\n" : "\n    ],\n";
    out += "    \"operations\": [";
    for (size_t i = 0; i < c["operations"].size(); ++i) {
      const Json& op = c["operations"][i];
      nlohmann::ordered_json o = {{"name", op["name"]}};
      if (op.contains("argument")) o["argument"] = op["argument"];
      out += (i ? ", " : "") + o.dump();
    }
    out += "]\n  }";
  }
  return out + "\n}\n";
}

}  // namespace lk
