/*
 * Turns JSON descriptions of objects into live objects of a World, in two passes. The first walks
 * the document, creates objects and components, sets names, flags and transforms at once, and
 * queues component settings; the second applies that queue, when the objects a reference may name
 * exist. One Builder serves one load and carries the queue, the stack of open templates and the
 * first error, while a Scope shared through Context tells where reference paths start. Scene
 * loading, instancing and spares run these passes between BeginLoad and EndLoad; changes to a
 * loaded scene send existing objects through the same queue. A separate walk asks the asset
 * database for a template's assets ahead of use.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/Template.h"

namespace lk {
namespace {

// Where reference paths written in one file start from: the roots a scene file made,
// or the root of one template instance. Messages name the file and, for a template
// instance, where the instance was placed (`via`).
struct Scope {
  // Decides how a path is read: in a template "Body" is looked up below the single root, while in
  // a scene the first segment must be the name of a root, as in "Car/Body".
  bool isTemplate = false;
  std::vector<GameObject*> roots;
  std::string file;
  std::string via;
};

// Names the place of a setting in messages: the scope's file, the object path as written
// in that file, and the scope's `via`.
struct Context {
  // Empty at the top of a file, so Child adds no leading slash: "Car" under it stays "Car", and
  // "Body" under that becomes "Car/Body".
  std::string path;
  // Shared, not copied, because the contexts kept for the second pass outlive the call that built
  // the template, and they must see roots registered after the context was made.
  std::shared_ptr<Scope> scope;

  Context Child(const std::string& childName) const {
    Context c = *this;
    c.path = path.empty() ? childName : path + "/" + childName;
    return c;
  }
};

// Looks up the object paths and asset names in settings for one scope. It keeps a reference to
// that scope, so it must not outlive it.
class Resolver : public ReferenceResolver {
 public:
  explicit Resolver(const Scope& scope) : scope_(scope) {}

  // Returns null when nothing matches. In a scene "Car/Body/Mesh" picks a root named "Car" and
  // asks its transform for "Body/Mesh"; in a template the whole path goes to the root's transform,
  // and an empty path or "." is the root itself.
  GameObject* ResolveObject(const std::string& rawPath) override {
    std::string_view path = rawPath;
    while (path.substr(0, 2) == "./") path.remove_prefix(2);
    if (scope_.isTemplate) {
      GameObject* root = scope_.roots.empty() ? nullptr : scope_.roots.front();
      if (!root) return nullptr;
      if (path.empty() || path == ".") return root;
      Transform* t = root->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    // A scene can have several roots, so an empty path or "." names no single object there.
    if (path.empty() || path == ".") return nullptr;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // Roots may share a name. One that has the name but not the rest of the path does not end the
    // search; the next root of that name is tried. For a bare name the first match wins.
    for (GameObject* root : scope_.roots) {
      if (root->name() != first) continue;
      if (slash == std::string_view::npos) return root;
      if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }

  std::shared_ptr<void> ResolveAsset(std::type_index type, const std::string& kind,
                                     const std::string& name) override {
    std::string err;
    auto asset = AssetDatabase::Instance().Get(type, name, err);
    if (!asset) assetError = err;
    return asset;
  }

  // The database's message for a failed lookup. ApplyPendingSettings reports it in place of the
  // setter's own text, since it tells why the asset could not be had.
  std::string assetError;

 private:
  const Scope& scope_;
};

// A setting to apply once every object exists. The value stays in its document (the scene's,
// a template's held by the build, a change list's), which outlives the load; the place is one
// of the build's, shared by the settings of a component.
struct PendingSetting {
  Component* component;
  // ApplySettings queues a field only after ruling out read-only and state kinds, so the second
  // pass doesn't look at the kind again.
  const FieldDesc* field;
  const Json* value;
  const Context* where;
};

// The keys an object description may have; an override without "component" may have them too, plus
// "path". "template" and "overrides" pass this test, so ApplyOverrides has to refuse those two
// separately.
bool IsObjectKey(std::string_view key) {
  static constexpr std::string_view kObjectKeys[] = {
      "name", "tag", "layer", "active", "transform", "components", "children", "template", "overrides"};
  return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys);
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// Holds the state of one load. Call BuildObject or ApplySceneChanges first and
// ApplyPendingSettings after it, with the JSON documents still alive, because the queue points
// into them. After a failure error() has the message, and destroying what was made is left to the
// caller, which finds the top-level objects in `created`.
class Builder {
 public:
  explicit Builder(World& world) : world_(world) {}

  const std::string& error() const { return error_; }

  // Every top-level object a failed load must take down again.
  std::vector<GameObject*> created;

  // Makes one object with everything below it, going through ApplyPatch for its keys and back here
  // for each child. Returns null on failure with the error recorded; whatever was made up to then
  // stays in the world until the caller removes it.
  GameObject* BuildObject(const Json& j, Transform* parent, const Context& parentCtx) {
    if (!j.is_object()) return Fail(parentCtx, "expected an object description"), nullptr;
    // Template instances nest objects across files, so the files' own depth limit does not
    // bound the hierarchy; building it recurses once a level.
    if (depth_ >= SceneLoader::kMaxObjectDepth)
      return FailObject(parentCtx.Child(NameIn(j)), "objects nested more than " +
                                                        std::to_string(SceneLoader::kMaxObjectDepth) +
                                                        " levels deep (children and template instances)"),
             nullptr;
    if (objects_ >= SceneLoader::kMaxObjects)
      return FailObject(parentCtx.Child(NameIn(j)), "the scene makes more than " +
                                                        std::to_string(SceneLoader::kMaxObjects) +
                                                        " objects (counting every template instance)"),
             nullptr;
    // Counted per description read, before anything is created. An instance comes through here
    // twice, once for the description that names the template and once for the template's root, so
    // it takes two from this count and two levels of depth.
    ++objects_;
    // Lowers the depth again on whichever of the many returns below is taken. A top-level object
    // runs at depth 1 and its children at 2.
    struct Level {
      int& depth;
      explicit Level(int& d) : depth(++d) {}
      ~Level() { --depth; }
    } level(depth_);
    // Keys are checked before the object is created, so a misspelled key fails without making it.
    for (auto& [key, value] : j.items())
      if (!IsObjectKey(key))
        return FailObject(parentCtx.Child(NameIn(j)), "unknown key " + Quote(key)), nullptr;
    if (j.contains("template")) return BuildInstance(j, parent, parentCtx);
    if (j.contains("overrides"))
      return FailObject(parentCtx.Child(NameIn(j)), "\"overrides\" needs a \"template\""), nullptr;
    // NameIn quietly falls back to "GameObject" when the name is not a string, so the wrong type
    // has to be caught here. The path in the message ends in "?" because there is no usable name
    // to show.
    if (j.contains("name") && !j["name"].is_string())
      return FailObjectField(parentCtx.Child("?"), "name", "expected a string"), nullptr;
    GameObject& go = world_.CreateObject(NameIn(j), parent);
    if (!parent) created.push_back(&go);
    Context ctx = parentCtx.Child(go.name());
    // Registered before ApplyPatch runs, because that builds the children with the same scope: a
    // template scope takes the first object it meets as its root, and a child would otherwise get
    // there first.
    if (ctx.scope->isTemplate && ctx.scope->roots.empty()) ctx.scope->roots.push_back(&go);
    if (!parent && !ctx.scope->isTemplate) ctx.scope->roots.push_back(&go);
    if (!ApplyPatch(go, j, ctx)) return nullptr;
    return &go;
  }

  // Second pass: every setting, now that each object the references may name exists.
  bool ApplyPendingSettings() {
    // Runs in the order the settings were queued, which lets a later value for the same field
    // replace an earlier one. It stops at the first failure and leaves the settings before it
    // applied.
    for (PendingSetting& p : pending_) {
      // Made anew for each setting: neighbours in the queue may come from different files with
      // different scopes, and an asset error must not carry over to the next setting.
      Resolver resolver(*p.where->scope);
      std::string err;
      if (!p.field->set(*p.component, *p.value, &resolver, err)) {
        if (!resolver.assetError.empty()) err = resolver.assetError;
        return FailField(*p.where, p.component->TypeName(), p.field->name,
                         err.empty() ? "cannot be set" : err);
      }
    }
    // Emptied together, since each queued setting points at its place in places_.
    pending_.clear();
    places_.clear();
    return true;
  }

  // Changes to objects of a scene already loaded (level presets): each entry addresses
  // the object at a scene `path` or every object `tagged` with a tag, and either names a
  // `component` whose settings it changes or changes the object's `active` flag and
  // `transform`. Nothing is created, so no creation callback is due.
  bool ApplySceneChanges(const Json& list, const Context& ctx) {
    if (!list.is_array()) return Fail(ctx, "\"changes\" must be a list");
    Resolver resolver(*ctx.scope);
    // Flags and transforms change as the list is read, while component settings only join the
    // queue. Messages count from 1, so list[0] is "change 1".
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      std::string at = "change " + std::to_string(i + 1);
      if (!o.is_object()) return Fail(ctx, at + ": expected an object");
      auto pathIt = o.find("path");
      auto tagIt = o.find("tagged");
      // The two tests are equal when both keys are missing and when both are present, so one
      // comparison refuses both cases.
      if ((pathIt == o.end()) == (tagIt == o.end()))
        return Fail(ctx, at + ": needs exactly one of \"path\" and \"tagged\"");
      std::vector<GameObject*> targets;
      std::string label;
      if (pathIt != o.end()) {
        if (!pathIt->is_string()) return Fail(ctx, at + ": \"path\" must be a string");
        label = pathIt->get<std::string>();
        GameObject* go = resolver.ResolveObject(label);
        if (!go) return Fail(ctx, at + ": no object at path " + Quote(label));
        targets.push_back(go);
      } else {
        if (!tagIt->is_string()) return Fail(ctx, at + ": \"tagged\" must be a string");
        const std::string tag = tagIt->get<std::string>();
        for (GameObject* root : ctx.scope->roots) CollectTagged(*root, tag, targets);
        // A tag that matches nothing is an error, not an empty change, so a misspelled tag doesn't
        // pass unnoticed.
        if (targets.empty()) return Fail(ctx, at + ": no object is tagged " + Quote(tag));
        label = "#" + tag;
      }
      for (GameObject* go : targets) {
        Context tctx = ctx;
        // With one target the label as written is enough, such as "#lamp". With several, each gets
        // its full scene path so that a message tells which of them failed.
        tctx.path = targets.size() == 1 ? label : ScenePath(*go);
        if (auto it = o.find("component"); it != o.end()) {
          if (!it->is_string()) return FailObject(tctx, at + ": \"component\" must be a type name");
          Component* found = nullptr;
          // Takes the first live component of that type. Unlike an override, a change has no
          // "index" to reach a second one.
          for (auto& c : go->components())
            if (!c->destroyed() && it->get<std::string>() == c->TypeName()) {
              found = c.get();
              break;
            }
          if (!found) return FailObject(tctx, at + ": no component " + it->get<std::string>() + " to change");
          // The skipped keys address the change; every other key has to be a field of the
          // component or "enabled". With several targets each one queues its own entries, pointing
          // at the same JSON values.
          if (!ApplySettings(*found, o, {"path", "tagged", "component"}, tctx)) return false;
          continue;
        }
        // Narrower than IsObjectKey on purpose: ApplyPatch would also accept "components" and
        // "children", and those create things.
        for (auto& [key, value] : o.items())
          if (key != "path" && key != "tagged" && key != "active" && key != "transform")
            return FailObject(tctx,
                              at + ": unknown key " + Quote(key) +
                                  " (a change sets \"active\", \"transform\" or a component's settings)");
        if (!ApplyPatch(*go, o, tctx, false)) return false;
      }
    }
    return true;
  }

 private:
  // Goes depth first, a parent before its children. An object about to be destroyed is skipped
  // along with everything below it.
  static void CollectTagged(GameObject& go, const std::string& tag, std::vector<GameObject*>& out) {
    if (go.destroyRequested()) return;
    if (go.tag() == tag) out.push_back(&go);
    for (Transform* c : go.transform().children()) CollectTagged(c->gameObject(), tag, out);
  }
  // Climbs to the top and puts each parent's name in front: "Mesh", then "Body/Mesh", then
  // "Car/Body/Mesh".
  static std::string ScenePath(GameObject& go) {
    std::string path = go.name();
    for (Transform* p = go.transform().parent(); p; p = p->parent())
      path = p->gameObject().name() + "/" + path;
    return path;
  }

  // Also used for messages before the name has been checked, so a missing name or one of the wrong
  // type gives the default instead of failing.
  static std::string NameIn(const Json& j) {
    auto it = j.find("name");
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string("GameObject");
  }

  // Keeps only the first message. The innermost failure is recorded first, and callers on the way
  // out just pass the false along. The scope's `via` goes last, so an error inside a template also
  // tells where the instance was placed.
  bool Fail(const Context& ctx, const std::string& message) {
    if (error_.empty()) error_ = ctx.scope->file + ": " + message + ctx.scope->via;
    return false;
  }
  bool FailObject(const Context& ctx, const std::string& message) {
    return Fail(ctx, "object " + Quote(ctx.path) + ": " + message);
  }
  bool FailObjectField(const Context& ctx, const std::string& field, const std::string& message) {
    return Fail(ctx, "object " + Quote(ctx.path) + ", field " + Quote(field) + ": " + message);
  }
  bool FailField(const Context& ctx, const std::string& type, const std::string& field,
                 const std::string& message) {
    return Fail(ctx, "object " + Quote(ctx.path) + ", component " + type + ", field " + Quote(field) + ": " +
                         message);
  }

  // The keys an object description and an override share: its own properties, and
  // components and children added to it.
  bool ApplyPatch(GameObject& go, const Json& j, const Context& ctx, bool allowName = true) {
    // `allowName` is false where the caller has dealt with the name itself, as BuildInstance does,
    // or where renaming is not offered, as in scene changes.
    if (auto it = j.find("name"); it != j.end() && allowName) {
      if (!it->is_string()) return FailObjectField(ctx, "name", "expected a string");
      go.SetName(it->get<std::string>());
    }
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) return FailObjectField(ctx, "tag", "expected a string");
      go.SetTag(it->get<std::string>());
    }
    if (auto it = j.find("layer"); it != j.end()) {
      // A layer may be given by name or by number. A number has to lie between 0 and
      // Layers::kCount - 1, and the integer reader supplies the message when it doesn't.
      int layer = -1;
      if (it->is_string()) {
        layer = Layers::NameToLayer(it->get<std::string>());
        if (layer < 0)
          return FailObjectField(ctx, "layer", "no layer is named " + Quote(it->get<std::string>()));
      } else if (it->is_number()) {
        long long s = 0;
        unsigned long long u = 0;
        std::string err;
        if (!schema_detail::ReadInteger(*it, 0, Layers::kCount - 1, s, u, err))
          return FailObjectField(ctx, "layer", err);
        layer = static_cast<int>(s);
      } else {
        return FailObjectField(ctx, "layer", "expected a layer name");
      }
      go.SetLayer(layer);
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) return FailObjectField(ctx, "active", "expected a boolean");
      go.SetActive(it->get<bool>());
    }
    if (auto it = j.find("transform"); it != j.end() && !ApplyTransform(go.transform(), *it, ctx))
      return false;
    // Components and children are appended to what the object already has. An instance that lists
    // one child therefore keeps the children of its template and gains one more.
    if (auto it = j.find("components"); it != j.end()) {
      if (!it->is_array()) return FailObjectField(ctx, "components", "expected a list");
      for (const Json& c : *it)
        if (!AddComponent(go, c, ctx)) return false;
    }
    if (auto it = j.find("children"); it != j.end()) {
      if (!it->is_array()) return FailObjectField(ctx, "children", "expected a list");
      for (const Json& c : *it)
        if (!BuildObject(c, &go.transform(), ctx)) return false;
    }
    return true;
  }

  // Sets only the keys that are present, so an override with just "position" keeps the template's
  // rotation and scale. Values are local to the parent and take effect at once; they can't refer
  // to other objects, so no resolver is passed.
  bool ApplyTransform(Transform& t, const Json& j, const Context& ctx) {
    if (!j.is_object()) return FailObjectField(ctx, "transform", "expected an object");
    for (auto& [key, value] : j.items()) {
      std::string err;
      if (key == "position") {
        Vec3 p;
        if (!FieldTraits<Vec3>::Set(p, value, nullptr, err)) return FailTransform(ctx, key, err);
        t.SetLocalPosition(p);
      } else if (key == "rotation") {
        Quat q;
        if (!FieldTraits<Quat>::Set(q, value, nullptr, err)) return FailTransform(ctx, key, err);
        t.SetLocalRotation(q);
      } else if (key == "scale") {
        Vec3 s;
        if (!FieldTraits<Vec3>::Set(s, value, nullptr, err)) return FailTransform(ctx, key, err);
        t.SetLocalScale(s);
      } else {
        return FailTransform(ctx, key, "unknown field");
      }
    }
    return true;
  }
  bool FailTransform(const Context& ctx, const std::string& key, const std::string& message) {
    return Fail(ctx, "object " + Quote(ctx.path) + ", transform, field " + Quote(key) + ": " + message);
  }

  bool AddComponent(GameObject& go, const Json& j, const Context& ctx) {
    if (!j.is_object()) return FailObject(ctx, "components: expected an object with a \"type\"");
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) return FailObject(ctx, "component without a \"type\"");
    const std::string type = typeIt->get<std::string>();
    if (type == "Transform")
      return FailObject(ctx, "the transform is set with the \"transform\" key, not as a component");
    std::unique_ptr<Component> c = ComponentRegistry::Create(type);
    if (!c) return FailObject(ctx, "unknown component type " + Quote(type));
    // Attached before its settings are read, so if one of them is refused the component already
    // belongs to the object and goes when the object does.
    Component& comp = go.AttachComponent(std::move(c));
    return ApplySettings(comp, j, {"type"}, ctx);
  }

  // Checks names now (so an unknown field fails before anything else is built) and
  // queues the values for the second pass.
  bool ApplySettings(Component& c, const Json& j, std::initializer_list<std::string_view> skip,
                     const Context& ctx) {
    const Schema& schema = c.schema();
    const Context* place = nullptr;
    for (auto& [key, value] : j.items()) {
      if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
      const FieldDesc* f = schema.FindField(key);
      // "enabled" is handled here only if the component has no field of that name; a field
      // declared in the schema wins. The flag is set at once instead of being queued, as it refers
      // to nothing else.
      if (!f && key == "enabled") {
        if (!value.is_boolean()) return FailField(ctx, c.TypeName(), key, "expected a boolean");
        c.SetEnabled(value.get<bool>());
        continue;
      }
      if (!f) return FailField(ctx, c.TypeName(), key, "unknown field");
      if (f->kind == FieldKind::ReadOnly) return FailField(ctx, c.TypeName(), key, "read-only field");
      if (f->kind == FieldKind::State)
        return FailField(ctx, c.TypeName(), key, "runtime state, not a setting");
      // The context is copied once per call, and only if something is queued. places_ is a deque
      // because adding to its end leaves earlier elements where they are; a vector could move them
      // and leave the `where` pointers dangling.
      if (!place) place = &places_.emplace_back(ctx);
      pending_.push_back({&c, f, &value, place});
    }
    return true;
  }

  // Builds the template in a scope of its own, then applies the instance's own keys, then its
  // overrides. That order decides who wins: if the template sets a material to "blue" and an
  // override says "red", both are queued, "blue" is set first and "red" replaces it.
  GameObject* BuildInstance(const Json& j, Transform* parent, const Context& parentCtx) {
    Context here = parentCtx.Child(NameIn(j));
    const Json& ref = j["template"];
    if (!ref.is_string()) return FailObjectField(here, "template", "expected a template name"), nullptr;
    const std::string name = ref.get<std::string>();
    std::string err;
    auto tmpl =
        std::static_pointer_cast<Template>(AssetDatabase::Instance().Get(typeid(Template), name, err));
    if (!tmpl) return FailObject(here, "template " + Quote(name) + ": " + err), nullptr;
    templates_.push_back(tmpl);
    // The stack holds only templates whose building has not finished, so placing one template
    // twice side by side is fine. If A places B and B places A, the second A is found here,
    // instead of recursing until the depth limit gives a less direct message.
    if (std::find(stack_.begin(), stack_.end(), name) != stack_.end())
      return FailObject(here, "template " + Quote(name) + " contains itself"), nullptr;

    // The name is on the stack only while the template's own description is built. Children
    // written in the instance are built later, by ApplyPatch, and may place the same template
    // again.
    stack_.push_back(name);
    GameObject* root = BuildTemplateRoot(*tmpl, parent, here);
    stack_.pop_back();
    if (!root) return nullptr;

    // The instance's own keys are written in the including file and resolve there.
    Context ctx = parentCtx.Child(root->name());
    // Without a "name" the instance keeps the name of the template's root. After a rename the
    // context is made again so that later messages show the new name.
    if (j.contains("name")) {
      if (!j["name"].is_string()) return FailObjectField(ctx, "name", "expected a string"), nullptr;
      root->SetName(j["name"].get<std::string>());
      ctx = parentCtx.Child(root->name());
    }
    // BuildObject registered this root with the template's scope only. The scene file needs it
    // among its own roots as well, or paths in the scene could not start at the instance.
    if (!parent && !ctx.scope->isTemplate) ctx.scope->roots.push_back(root);
    if (!ApplyPatch(*root, j, ctx, false)) return nullptr;
    if (auto it = j.find("overrides"); it != j.end() && !ApplyOverrides(*root, *it, ctx, name))
      return nullptr;
    return root;
  }

  // Each instance gets a fresh scope, so a path inside one crate finds that crate's parts and not
  // those of another. Nested instances chain their `via` text, innermost first: (in template
  // instance "Lid" of crate.json) (in template instance "Yard/Crate" of main.json).
  GameObject* BuildTemplateRoot(const Template& tmpl, Transform* parent, const Context& instanceCtx) {
    Context tctx;
    tctx.scope = std::make_shared<Scope>();
    tctx.scope->isTemplate = true;
    tctx.scope->file = tmpl.origin();
    tctx.scope->via = " (in template instance " + Quote(instanceCtx.path) + " of " + instanceCtx.scope->file +
                      ")" + instanceCtx.scope->via;
    if (!tmpl.root.is_object()) return Fail(tctx, "a template is one object description"), nullptr;
    if (tmpl.root.contains("overrides") && !tmpl.root.contains("template"))
      return Fail(tctx, "\"overrides\" needs a \"template\""), nullptr;
    GameObject* root = BuildObject(tmpl.root, parent, tctx);
    if (root && tctx.scope->roots.empty()) tctx.scope->roots.push_back(root);
    return root;
  }

  // "overrides": [{"path": "Body/Mesh", "active": false},
  //               {"path": "Body", "component": "MeshRenderer", "material": "red"}]
  bool ApplyOverrides(GameObject& root, const Json& list, const Context& ctx, const std::string& tmplName) {
    // Entries take effect in order, so a path is looked up in the hierarchy that the entries
    // before it left. Paths start at the instance's root; a missing or empty path, or ".", means
    // the root itself.
    if (!list.is_array()) return FailObjectField(ctx, "overrides", "expected a list");
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& o = list[i];
      std::string at = "override " + std::to_string(i + 1);
      if (!o.is_object()) return FailObject(ctx, at + ": expected an object");
      std::string path;
      if (auto it = o.find("path"); it != o.end()) {
        if (!it->is_string()) return FailObject(ctx, at + ": \"path\" must be a string");
        path = it->get<std::string>();
      }
      while (path.substr(0, 2) == "./") path.erase(0, 2);
      GameObject* target = &root;
      if (!path.empty() && path != ".") {
        Transform* t = root.transform().Find(path);
        if (!t) return FailObject(ctx, at + ": template " + Quote(tmplName) + " has no child " + Quote(path));
        target = &t->gameObject();
      }
      Context tctx = ctx;
      if (target != &root) tctx = ctx.Child(path);

      if (auto it = o.find("component"); it != o.end()) {
        if (!it->is_string()) return FailObject(tctx, at + ": \"component\" must be a type name");
        const std::string type = it->get<std::string>();
        int index = 0;
        // Picks among several components of one type, counting from 0; without it the first is
        // taken. A value written as 1.0 is refused, because the JSON library keeps it as a
        // floating-point number.
        if (auto ix = o.find("index"); ix != o.end()) {
          long long s = 0;
          unsigned long long u = 0;
          std::string err;
          if (!ix->is_number_integer() ||
              !schema_detail::ReadInteger(*ix, 0, std::numeric_limits<int>::max(), s, u, err))
            return FailObject(tctx, at + ": \"index\" must be a whole number from 0");
          index = static_cast<int>(s);
        }
        Component* found = nullptr;
        int seen = 0;
        // `seen` goes up only for live components of the right type, because the tests before it
        // cut the expression short. With MeshRenderer, Collider, MeshRenderer and index 1, the
        // first compares 0 with 1, the Collider is passed over, and the third compares 1 with 1
        // and is found.
        for (auto& c : target->components())
          if (!c->destroyed() && type == c->TypeName() && seen++ == index) found = c.get();
        if (!found)
          return FailObject(tctx, at + ": no component " + type +
                                      (index ? " #" + std::to_string(index) : "") + " to override");
        if (!ApplySettings(*found, o, {"path", "component", "index"}, tctx)) return false;
      } else {
        // "index" is not accepted here, since it means something only together with "component".
        for (auto& [key, value] : o.items())
          if (key != "path" && !IsObjectKey(key)) return FailObject(tctx, at + ": unknown key " + Quote(key));
        if (o.contains("template") || o.contains("overrides"))
          return FailObject(tctx, at + ": an override cannot change the template");
        if (!ApplyPatch(*target, o, tctx)) return false;
      }
    }
    return true;
  }

  World& world_;
  // How many BuildObject calls are open now, one inside the other; it falls as they return, while
  // objects_ only grows.
  int depth_ = 0;
  size_t objects_ = 0;
  std::vector<PendingSetting> pending_;
  std::deque<Context> places_;                              // where pending_'s settings were written
  std::vector<std::shared_ptr<const Template>> templates_;  // those built from, kept for their documents
  std::vector<std::string> stack_;  // templates being built, to catch one that contains itself
  std::string error_;
};

// Goes from the newest object to the oldest. The immediate form destroys each one on the spot; the
// other switches it off first and hands it to the world's ordinary Destroy.
void TakeDown(World& world, const std::vector<GameObject*>& objects, bool immediate) {
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    if (immediate) {
      world.DestroyImmediate(*it);
    } else {
      (*it)->SetActive(false);
      world.Destroy(*it);
    }
  }
}

}  // namespace

// Returns an empty path when no file is found; a file system error counts as not found because the
// error code is ignored. The extension is appended, not replaced, so "level.1" is looked up as
// "level.1.json" under scenes. A name that isn't found there is then tried as a path.
std::filesystem::path SceneLoader::SceneFile(const std::string& nameOrPath) {
  std::error_code ec;
  std::filesystem::path asPath(nameOrPath);
  // A bare name is a scene under the assets root, even if a file of that name sits in the working directory.
  if (asPath.extension() != ".json") {
    std::filesystem::path inAssets = AssetDatabase::Instance().root() / "scenes" / (nameOrPath + ".json");
    if (std::filesystem::is_regular_file(inAssets, ec)) return inAssets;
  }
  if (std::filesystem::is_regular_file(asPath, ec)) return asPath;
  return {};
}

bool SceneLoader::LoadScene(World& world, const std::string& nameOrPath, std::string& error) {
  std::filesystem::path file = SceneFile(nameOrPath);
  if (file.empty()) {
    std::filesystem::path p(nameOrPath);
    error = p.extension() == ".json"
                ? nameOrPath + ": no such scene file"
                : "no scene " + Quote(nameOrPath) + " (looked for " +
                      (AssetDatabase::Instance().root() / "scenes" / (nameOrPath + ".json")).string() + ")";
    return false;
  }
  return LoadSceneFile(world, file, error);
}

// `doc` lives until LoadSceneJson returns, which covers the second pass that still reads values
// out of it.
bool SceneLoader::LoadSceneFile(World& world, const std::filesystem::path& file, std::string& error) {
  Json doc;
  if (!ReadJsonFile(file, doc, error)) return false;
  return LoadSceneJson(world, doc, file.string(), error);
}

// The shape of the document is checked before the load begins, so a document refused for that
// leaves the world untouched. On success the new top-level objects are appended to `roots`, if
// given, after whatever it holds already; on failure it is left alone.
bool SceneLoader::LoadSceneJson(World& world, const Json& doc, const std::string& origin, std::string& error,
                                std::vector<GameObject*>* roots) {
  if (!doc.is_object() || !doc.contains("objects")) {
    error = origin + ": a scene is an object with an \"objects\" list";
    return false;
  }
  for (auto& [key, value] : doc.items()) {
    if (key != "objects") {
      error = origin + ": unknown key " + Quote(key);
      return false;
    }
  }
  const Json& objects = doc["objects"];
  if (!objects.is_array()) {
    error = origin + ": \"objects\" must be a list";
    return false;
  }
  // From here on each way out has to reach EndLoad, which is why the loop records a failure and
  // breaks instead of returning.
  world.BeginLoad();
  Builder b(world);
  Context ctx;
  ctx.scope = std::make_shared<Scope>();
  ctx.scope->file = origin;
  bool ok = true;
  for (const Json& o : objects)
    if (!b.BuildObject(o, nullptr, ctx)) {
      ok = false;
      break;
    }
  // Runs only once the whole list is built, so the first object's settings can name the last
  // object.
  if (ok) ok = b.ApplyPendingSettings();
  // The objects are destroyed before EndLoad, so a failed load closes with its top-level objects
  // already gone.
  if (!ok) {
    error = b.error();
    TakeDown(world, b.created, true);
  } else if (roots) {
    roots->insert(roots->end(), b.created.begin(), b.created.end());
  }
  world.EndLoad();
  return ok;
}

GameObject* SceneLoader::Instantiate(World& world, const Template& tmpl, Transform* parent,
                                     std::string& error) {
  world.BeginLoad();
  // A spare kept for this template is handed out as it is, without either building pass.
  if (GameObject* spare = world.TakeSpare(tmpl.spareKey(), parent)) {
    world.EndLoad();
    return spare;
  }
  Builder b(world);
  Context ctx;
  ctx.scope = std::make_shared<Scope>();
  ctx.scope->isTemplate = true;
  ctx.scope->file = tmpl.origin();
  GameObject* root = nullptr;
  {
    // Built from this Template object itself, not from the database: it may be one made in code.
    Context tctx;
    tctx.scope = ctx.scope;
    if (!tmpl.root.is_object()) {
      error = tmpl.origin() + ": a template is one object description";
      world.EndLoad();
      return nullptr;
    }
    root = b.BuildObject(tmpl.root, parent, tctx);
    // BuildObject lists only objects without a parent in `created`. A root placed under one has to
    // be added here, or a setting that fails in the second pass would leave it in the scene.
    if (root && parent) b.created.push_back(root);
  }
  bool ok = root && b.ApplyPendingSettings();
  if (!ok) {
    error = b.error();
    TakeDown(world, b.created, false);
    root = nullptr;
  } else {
    // Noted only after both passes succeeded, under the same key that TakeSpare is asked with.
    world.NoteInstance(tmpl.spareKey(), *root);
  }
  world.EndLoad();
  return root;
}

// Returns how many spares there are in the end, which is fewer than `count` if the template can't
// be built or the world won't store another. If there are enough already, nothing is built.
size_t SceneLoader::KeepSpares(World& world, const Template& tmpl, size_t count) {
  if (!tmpl.root.is_object()) return 0;
  world.BeginLoad();
  while (world.SpareCount(tmpl.spareKey()) < count) {
    // A new Builder for each spare, so the object limit and the list of created objects start
    // afresh every time.
    Builder b(world);
    Context ctx;
    ctx.scope = std::make_shared<Scope>();
    ctx.scope->isTemplate = true;
    ctx.scope->file = tmpl.origin();
    GameObject* root = b.BuildObject(tmpl.root, nullptr, ctx);
    if (!root || !b.ApplyPendingSettings()) {
      // Instantiate reports what is wrong with it.
      TakeDown(world, b.created, true);
      break;
    }
    // Stops when the world declines one; the spare count would not rise, and the loop might never
    // end.
    if (!world.StoreSpare(tmpl.spareKey(), *root, count)) break;
  }
  world.EndLoad();
  return world.SpareCount(tmpl.spareKey());
}

bool SceneLoader::ApplySceneChanges(World& world, const Json& changes, const std::string& origin,
                                    std::string& error) {
  Builder b(world);
  Context ctx;
  ctx.scope = std::make_shared<Scope>();
  ctx.scope->file = origin;
  // The scope is made from the objects now in the world: those without a parent and not about to
  // be destroyed. It is not a template scope, so paths start with the name of one of them.
  for (GameObject* go : world.AllObjects())
    if (!go->destroyRequested() && !go->transform().parent()) ctx.scope->roots.push_back(go);
  // Queued settings are applied only if the whole list could be read. Flags and transforms changed
  // before a failure stay changed.
  if (!b.ApplySceneChanges(changes, ctx) || !b.ApplyPendingSettings()) {
    error = b.error();
    return false;
  }
  return true;
}

namespace {

// Asks the asset database for each asset a description's settings name; references to
// objects resolve to nothing here.
class AssetOnlyResolver : public ReferenceResolver {
 public:
  GameObject* ResolveObject(const std::string&) override { return nullptr; }
  std::shared_ptr<void> ResolveAsset(std::type_index type, const std::string&,
                                     const std::string& name) override {
    std::string unused;
    return AssetDatabase::Instance().Get(type, name, unused);
  }
};

// Creates a component that is never attached to an object and runs its setters, so each field's
// own reading finds the asset names and asks the resolver for them. The component is then thrown
// away. Unknown types, unknown keys and failed settings are passed over in silence, since building
// the object reports them.
void PreloadSettings(const Json& entry, const std::string& type, AssetOnlyResolver& resolver) {
  std::unique_ptr<Component> scratch = ComponentRegistry::Create(type);
  if (!scratch) return;
  const Schema& schema = scratch->schema();
  for (auto& [key, value] : entry.items()) {
    const FieldDesc* f = schema.FindField(key);
    if (!f || !f->set || !f->setting()) continue;
    const std::string_view kind = f->typeName;
    if (kind != "asset" && kind != "list") continue;
    std::string unused;
    f->set(*scratch, value, &resolver, unused);
  }
}

// Follows the same keys as the build but creates no objects and reports nothing; parts of the
// wrong type are skipped.
void PreloadObject(const Json& j, AssetOnlyResolver& resolver, int depth) {
  if (!j.is_object() || depth > SceneLoader::kMaxObjectDepth) return;
  if (auto t = j.find("template"); t != j.end() && t->is_string()) {
    // Its own loader preloads it.
    std::string unused;
    AssetDatabase::Instance().Get(typeid(Template), t->get<std::string>(), unused);
  }
  if (auto cs = j.find("components"); cs != j.end() && cs->is_array())
    for (const Json& c : *cs)
      if (auto type = c.find("type"); c.is_object() && type != c.end() && type->is_string())
        PreloadSettings(c, type->get<std::string>(), resolver);
  if (auto os = j.find("overrides"); os != j.end() && os->is_array())
    for (const Json& o : *os) {
      if (!o.is_object()) continue;
      // An override that names a component holds that component's settings. Any other entry can
      // add components and children, so it is walked like an object description.
      if (auto type = o.find("component"); type != o.end() && type->is_string())
        PreloadSettings(o, type->get<std::string>(), resolver);
      else
        PreloadObject(o, resolver, depth + 1);
    }
  if (auto ch = j.find("children"); ch != j.end() && ch->is_array())
    for (const Json& child : *ch) PreloadObject(child, resolver, depth + 1);
}

}  // namespace

void SceneLoader::PreloadAssets(const Template& tmpl) {
  // A template that places itself, directly or through others, comes back here while it
  // loads: the walk stops there, and building an instance reports the loop.
  static std::vector<std::filesystem::path> walking;
  if (std::find(walking.begin(), walking.end(), tmpl.file) != walking.end()) return;
  walking.push_back(tmpl.file);
  // Takes the entry off again however the function is left. Nested calls have removed theirs by
  // then, so the last entry is this call's own.
  struct Done {
    ~Done() { walking.pop_back(); }
  } done;
  AssetOnlyResolver resolver;
  PreloadObject(tmpl.root, resolver, 0);
}

// Lets the world load scenes by name through a callback. The callback returns only success or
// failure, so the message goes to the log here.
void SceneLoader::Install(World& world) {
  world.SetSceneLoader([](World& w, const std::string& scene) {
    std::string error;
    if (LoadScene(w, scene, error)) return true;
    Log::Error(error);
    return false;
  });
}

}  // namespace lk
