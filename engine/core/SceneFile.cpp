/*
 * Turns JSON text into live objects in a World, and objects back into JSON. Loading makes three
 * passes over one parsed document: it validates the whole list, creates the object trees while
 * filling a map of ids, then sets component fields once references have targets. The order
 * matters, because creation reads values without checking their types again, and the queued field
 * entries point into the parsed document. Structural mistakes end the load with an error, while an
 * unknown component type or a bad field only adds a warning. Saving walks each tree recursively
 * and leaves out several values that equal their defaults.
 */
#include "engine/core/SceneFile.h"

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"

namespace engine {
namespace {

using json = nlohmann::json;
constexpr int kMaxDepth = 64;

// Checks the whole document before anything is created, so a broken file creates nothing.
bool validate_vec(const json& o, const char* key, std::string& where) {
  // A missing key passes, because read_vec later supplies a fallback for it.
  if (!o.contains(key)) return true;
  const json& v = o[key];
  if (!v.is_array() || v.size() != 3) {
    where += std::string(".") + key + ": expected an array of 3 numbers";
    return false;
  }
  for (const auto& e : v)
    if (!e.is_number()) {
      where += std::string(".") + key + ": expected an array of 3 numbers";
      return false;
    }
  return true;
}

// Recursively checks one object and its children, stopping at the first problem. The path grows on
// the way down, so an error can read "objects[0].children[2].layer: ...".
bool validate_object(const json& o, const std::string& path, int depth, std::string& error) {
  // Roots start at depth 0, so depth 64 still passes and 65 is refused. The limit also bounds the
  // recursion here and in Loader::create, which walks the same tree.
  if (depth > kMaxDepth) {
    error = path + ": objects nested deeper than " + std::to_string(kMaxDepth);
    return false;
  }
  if (!o.is_object()) {
    error = path + ": expected an object";
    return false;
  }
  // Absent keys pass whatever `ok` says. Callers put contains() in front of the lookup because
  // indexing a const json with a missing key is undefined.
  auto check_type = [&](const char* key, bool ok, const char* what) {
    if (o.contains(key) && !ok) {
      error = path + "." + key + ": expected " + what;
      return false;
    }
    return true;
  };
  if (!check_type("name", o.contains("name") && o["name"].is_string(), "a string")) return false;
  if (!check_type("id", o.contains("id") && o["id"].is_string(), "a string")) return false;
  if (!check_type("tag", o.contains("tag") && o["tag"].is_string(), "a string")) return false;
  if (!check_type("active", o.contains("active") && o["active"].is_boolean(), "true or false"))
    return false;
  if (o.contains("layer")) {
    const json& l = o["layer"];
    // The integer test comes first so that get() is only reached on a number; 3.0 is refused
    // because it is stored as a float.
    if (!l.is_number_integer() || l.get<int64_t>() < 0 || l.get<int64_t>() > 31) {
      error = path + ".layer: expected an integer 0 to 31";
      return false;
    }
  }
  for (const char* key : {"position", "rotation", "scale"}) {
    std::string where = path;
    if (!validate_vec(o, key, where)) {
      error = where;
      return false;
    }
  }
  if (o.contains("components")) {
    const json& cs = o["components"];
    if (!cs.is_array()) {
      error = path + ".components: expected an array";
      return false;
    }
    for (size_t i = 0; i < cs.size(); ++i) {
      std::string cp = path + ".components[" + std::to_string(i) + "]";
      const json& c = cs[i];
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        error = cp + ": expected an object with a \"type\" string";
        return false;
      }
      if (c.contains("fields") && !c["fields"].is_object()) {
        error = cp + ".fields: expected an object";
        return false;
      }
      if (c.contains("enabled") && !c["enabled"].is_boolean()) {
        error = cp + ".enabled: expected true or false";
        return false;
      }
    }
  }
  if (o.contains("children")) {
    const json& ch = o["children"];
    if (!ch.is_array()) {
      error = path + ".children: expected an array";
      return false;
    }
    // Recursing with depth + 1 is what lets the limit at the top trip on deeply nested input.
    for (size_t i = 0; i < ch.size(); ++i)
      if (!validate_object(ch[i], path + ".children[" + std::to_string(i) + "]", depth + 1, error))
        return false;
  }
  return true;
}

// Needs a value that validate_vec has accepted, since it indexes three elements without looking at
// the size.
Vec3 read_vec(const json& o, const char* key, Vec3 fallback) {
  if (!o.contains(key)) return fallback;
  const json& v = o[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// A component whose fields wait until the whole file has been created. `fields` points into the
// parsed document, so that document must outlive the queue and stay unmodified.
struct PendingFields {
  Component* component;
  const json* fields;
  std::string where;
};

// State shared by the create and apply passes of one load. It holds references to the caller's
// world, source name and result, so it must not outlive the call that built it.
struct Loader {
  World& world;
  const std::string& source;
  bool as_templates;
  // Maps explicit ids and slash-separated name paths to objects, in one shared key space.
  std::map<std::string, SceneObject*> ids;
  std::vector<PendingFields> pending;
  SceneFileResult& result;

  SceneObject* create(const json& o, SceneObject* parent, const std::string& path,
                      const std::string& id_prefix) {
    std::string name = o.value("name", std::string("GameObject"));
    SceneObject* obj;
    // Only roots choose between template and scene object here; children go through add_child,
    // which follows the kind of their parent.
    if (!parent && as_templates)
      obj = world.create_template(name);
    else if (parent)
      obj = parent->add_child(name);
    else
      obj = world.create_object(name);
    if (o.contains("tag")) obj->set_tag(o["tag"].get<std::string>());
    if (o.contains("layer")) obj->set_layer(o["layer"].get<int>());
    obj->set_local_position(read_vec(o, "position", {0, 0, 0}));
    obj->set_local_euler(read_vec(o, "rotation", {0, 0, 0}));
    obj->set_local_scale(read_vec(o, "scale", {1, 1, 1}));
    // A root "Lamp" is stored as "Lamp" and its child "Bulb" as "Lamp/Bulb", so objects without an
    // id can still be referenced.
    std::string tree_path = id_prefix.empty() ? name : id_prefix + "/" + name;
    // emplace keeps an existing entry, so among siblings of equal name the first one owns the
    // path. The explicit id below uses assignment instead and takes over a key that is already
    // present.
    ids.emplace(tree_path, obj);
    if (o.contains("id")) ids[o["id"].get<std::string>()] = obj;
    if (o.contains("components")) {
      const json& cs = o["components"];
      for (size_t i = 0; i < cs.size(); ++i) {
        std::string type = cs[i]["type"].get<std::string>();
        std::string cp = path + ".components[" + std::to_string(i) + "]";
        auto comp = ComponentRegistry::instance().create(type);
        if (!comp) {
          result.warnings.push_back(source + ": " + cp + ": unknown component type \"" + type +
                                    "\" (skipped)");
          continue;
        }
        // Set before the component joins the object, because add_component_ptr may attach it to
        // the world at once.
        if (cs[i].contains("enabled")) comp->set_enabled(cs[i]["enabled"].get<bool>());
        Component* raw = obj->add_component_ptr(std::move(comp));
        // Fields are queued rather than read now, since a reference may name an object that comes
        // later in the file.
        if (cs[i].contains("fields")) pending.push_back({raw, &cs[i]["fields"], cp});
      }
    }
    if (o.contains("children")) {
      const json& ch = o["children"];
      for (size_t i = 0; i < ch.size(); ++i)
        create(ch[i], obj, path + ".children[" + std::to_string(i) + "]", tree_path);
    }
    // Activation last, so children are created under an active parent's state.
    if (o.contains("active")) obj->set_active(o["active"].get<bool>());
    return obj;
  }

  // Turns a {"ref": ...} value into the lifetime handle of its target, or null when the shape is
  // wrong or the id is unknown. It relies on `ids` being complete, so it runs only after the roots
  // are created.
  std::shared_ptr<Lifetime> resolve(const json& ref, bool wants_component) {
    if (!ref.is_object() || !ref.contains("ref") || !ref["ref"].is_string()) return nullptr;
    auto it = ids.find(ref["ref"].get<std::string>());
    if (it == ids.end()) return nullptr;
    SceneObject* obj = it->second;
    if (!wants_component) return obj->lifetime();
    std::string type;
    if (ref.contains("component") && ref["component"].is_string())
      type = ref["component"].get<std::string>();
    // Without a "component" name the first component of the object is taken; an object with no
    // components gives null.
    Component* c = type.empty()
                       ? (obj->components().empty() ? nullptr : obj->components().front().get())
                       : obj->find_component_by_type(type);
    return c ? c->lifetime() : nullptr;
  }

  // Last pass: matches each queued JSON key to a field the component lists and reads the value
  // into it. A failure costs that one field and a warning, and the loop carries on.
  void apply_fields() {
    RefResolver resolver = [this](const json& r, bool wc) { return resolve(r, wc); };
    for (auto& p : pending) {
      FieldList list;
      p.component->list_fields(list);
      for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
        const Field* f = list.find(it.key());
        if (!f) {
          result.warnings.push_back(source + ": " + p.where + ".fields." + it.key() +
                                    ": no such field on " + p.component->type_name());
          continue;
        }
        if (!f->read(it.value(), resolver))
          result.warnings.push_back(source + ": " + p.where + ".fields." + it.key() +
                                    ": value of the wrong type or an unknown reference (kept " +
                                    f->write().dump() + ")");
      }
    }
  }
};

}  // namespace

SceneFileResult load_scene_text(World& world, const std::string& text, const std::string& source,
                                Scene* scene, bool as_templates) {
  (void)scene;
  SceneFileResult result;
  // With exceptions off, a syntax error comes back as a discarded value, which the next test
  // catches.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    result.error = source + ": not valid JSON";
    return result;
  }
  if (!doc.is_object()) {
    result.error = source + ": expected a JSON object at the top";
    return result;
  }
  // When both keys are present "templates" wins and "objects" is not read.
  const char* list_key = doc.contains("templates") ? "templates" : "objects";
  if (!doc.contains(list_key) || !doc[list_key].is_array()) {
    result.error = source + ": expected an \"objects\" or \"templates\" array";
    return result;
  }
  if (doc.contains("scene") && !doc["scene"].is_string()) {
    result.error = source + ": scene: expected a string";
    return result;
  }
  const json& list = doc[list_key];
  // Either the caller or the file can ask for templates, so an "objects" list also becomes
  // templates when as_templates is set.
  const bool templates = as_templates || std::string(list_key) == "templates";
  std::set<std::string> template_names;
  // This loop finishes for the whole list before the first create call, so an error in the last
  // entry still leaves the world untouched.
  for (size_t i = 0; i < list.size(); ++i) {
    std::string err;
    std::string path = std::string(list_key) + "[" + std::to_string(i) + "]";
    if (!validate_object(list[i], path, 0, err)) {
      result.error = source + ": " + err;
      return result;
    }
    // A second template of one name would replace the first while it is being read.
    std::string name = list[i].value("name", std::string("GameObject"));
    // Names are compared after the default is filled in, so two unnamed templates clash as
    // "GameObject".
    if (templates && !template_names.insert(name).second) {
      result.error = source + ": " + path + ".name: a second template named \"" + name + "\"";
      return result;
    }
  }
  Loader loader{world, source, templates, {}, {}, result};
  for (size_t i = 0; i < list.size(); ++i)
    result.roots.push_back(
        loader.create(list[i], nullptr, std::string(list_key) + "[" + std::to_string(i) + "]", ""));
  // Must follow the creation of the last root, so that references between roots resolve in both
  // directions.
  loader.apply_fields();
  result.ok = true;
  return result;
}

SceneFileResult load_scene_file(World& world, const std::string& path, Scene* scene,
                                bool as_templates) {
  // The path doubles as the source name, so messages from parsing and loading begin with the file
  // they concern.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    SceneFileResult r;
    r.error = path + ": cannot be opened";
    return r;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return load_scene_text(world, ss.str(), path, scene, as_templates);
}

namespace {
// Writes one object and, recursively, its children. Tag, layer, active, rotation and scale are
// skipped at the values create() leaves when the key is absent; name and position are written
// unconditionally.
json save_object(const SceneObject& o) {
  json j;
  j["name"] = o.name();
  if (o.tag() != "Untagged") j["tag"] = o.tag();
  if (o.layer() != 0) j["layer"] = o.layer();
  if (!o.active_self()) j["active"] = false;
  Vec3 p = o.local_position(), e = o.local_euler(), s = o.local_scale();
  j["position"] = {p.x, p.y, p.z};
  if (e != Vec3(0)) j["rotation"] = {e.x, e.y, e.z};
  if (s != Vec3(1)) j["scale"] = {s.x, s.y, s.z};
  json comps = json::array();
  for (auto& c : o.components()) {
    json cj;
    cj["type"] = c->type_name();
    if (!c->enabled()) cj["enabled"] = false;
    FieldList list;
    c->list_fields(list);
    // Starts as an empty object rather than null, and the key is dropped altogether when the
    // component lists no fields.
    json fields = json::object();
    for (auto& f : list.fields()) fields[f.name] = f.write();
    if (!fields.empty()) cj["fields"] = fields;
    comps.push_back(cj);
  }
  if (!comps.empty()) j["components"] = comps;
  if (!o.children().empty()) {
    json ch = json::array();
    for (SceneObject* c : o.children()) ch.push_back(save_object(*c));
    j["children"] = ch;
  }
  return j;
}
}  // namespace

json save_objects(const std::vector<SceneObject*>& roots, const std::string& scene_name) {
  json doc;
  doc["scene"] = scene_name;
  // An explicit empty array keeps a scene without roots loadable, as load_scene_text refuses a
  // null "objects" value.
  doc["objects"] = json::array();
  for (SceneObject* r : roots) doc["objects"].push_back(save_object(*r));
  return doc;
}

}  // namespace engine
