/*
 * Turns component members into named fields that can be read from and written to JSON. Each `add`
 * stores closures holding a reference to the member, so a `FieldList` must not be used after the
 * component it describes is gone. Plain values go through `plain()` and lists through
 * `list_field()`, while references also need a resolver, whose result `typed()` narrows to a
 * component the field accepts. `write_ref()` is the way back, from a live reference to a path of
 * names.
 */
#include "engine/core/Fields.h"

#include "engine/core/SceneObject.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Needs exactly `n` numbers. `out` is treated as an array, so callers passing `&v.x` rely on the
// vector's members lying next to each other in memory.
bool read_floats(const json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// `v` is captured by reference and the two converters by value: the converters live on in the
// field, the member must outlive it.
template <class T, class Read, class Write>
Field plain(std::string name, T& v, Read read, Write write) {
  Field f;
  f.name = std::move(name);
  f.read = [&v, read](const json& j, const RefResolver&) { return read(j, v); };
  f.write = [&v, write]() { return write(v); };
  return f;
}

}  // namespace

void FieldList::add(std::string name, bool& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, bool& out) {
        // Numbers count as booleans too: 0 is false, anything else, such as 0.5, is true.
        if (j.is_boolean())
          out = j.get<bool>();
        else if (j.is_number())
          out = j.get<double>() != 0;
        else
          return false;
        return true;
      },
      [](bool& x) { return json(x); }));
}

void FieldList::add(std::string name, int& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, int& out) {
        if (!j.is_number()) return false;
        double d = j.get<double>();
        // Checked as a double before the cast, because converting an out-of-range value to int is
        // undefined. 3000000000 is refused, while 2.9 passes and becomes 2. The negated form also
        // refuses NaN, for which both comparisons are false.
        if (!(d >= -2147483648.0 && d <= 2147483647.0)) return false;
        out = static_cast<int>(d);
        return true;
      },
      [](int& x) { return json(x); }));
}

void FieldList::add(std::string name, float& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, float& out) {
        if (!j.is_number()) return false;
        out = j.get<float>();
        return true;
      },
      [](float& x) { return json(x); }));
}

void FieldList::add(std::string name, double& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, double& out) {
        if (!j.is_number()) return false;
        out = j.get<double>();
        return true;
      },
      [](double& x) { return json(x); }));
}

void FieldList::add(std::string name, std::string& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
      },
      [](std::string& x) { return json(x); }));
}

void FieldList::add(std::string name, Vec2& v) {
  fields_.push_back(plain(
      std::move(name), v, [](const json& j, Vec2& out) { return read_floats(j, &out.x, 2); },
      [](Vec2& x) {
        return json::array({x.x, x.y});
      }));
}

void FieldList::add(std::string name, Vec3& v) {
  fields_.push_back(plain(
      std::move(name), v, [](const json& j, Vec3& out) { return read_floats(j, &out.x, 3); },
      [](Vec3& x) {
        return json::array({x.x, x.y, x.z});
      }));
}

void FieldList::add(std::string name, Vec4& v) {
  fields_.push_back(plain(
      std::move(name), v, [](const json& j, Vec4& out) { return read_floats(j, &out.x, 4); },
      [](Vec4& x) {
        return json::array({x.x, x.y, x.z, x.w});
      }));
}

void FieldList::add(std::string name, Color& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, Color& out) {
        // Alpha starts at 1, so three numbers give an opaque colour: [1, 0, 0] becomes (1, 0, 0,
        // 1). Any other length is refused.
        float c[4] = {1, 1, 1, 1};
        if (read_floats(j, c, 4) || read_floats(j, c, 3)) {
          out = Color(c[0], c[1], c[2], c[3]);
          return true;
        }
        return false;
      },
      [](Color& x) {
        return json::array({x.r, x.g, x.b, x.a});
      }));
}

void FieldList::add(std::string name, Quat& v) {
  fields_.push_back(plain(
      std::move(name), v,
      [](const json& j, Quat& out) {
        float e[4];
        // The length picks the form: three numbers are Euler angles, four are quaternion parts in
        // x, y, z, w order. Writing uses the three-number form in either case.
        if (read_floats(j, e, 3)) {
          out = quat_from_euler({e[0], e[1], e[2]});
          return true;
        }
        if (read_floats(j, e, 4)) {
          out = quat_xyzw(e[0], e[1], e[2], e[3]);
          return true;
        }
        return false;
      },
      [](Quat& x) {
        Vec3 e = euler_from_quat(x);
        return json::array({e.x, e.y, e.z});
      }));
}

namespace {
// Elements gather in a temporary list that replaces the member only at the end, so one bad element
// refuses the whole array and keeps the old contents. An empty array is valid and clears the list.
// `check` must guarantee that `get<T>()` works on the element.
template <class T, class Check>
Field list_field(std::string name, std::vector<T>& v, Check check) {
  Field f;
  f.name = std::move(name);
  f.read = [&v, check](const json& j, const RefResolver&) {
    if (!j.is_array()) return false;
    std::vector<T> tmp;
    for (const auto& e : j) {
      if (!check(e)) return false;
      tmp.push_back(e.get<T>());
    }
    v = std::move(tmp);
    return true;
  };
  f.write = [&v]() { return json(v); };
  return f;
}
}  // namespace

void FieldList::add(std::string name, std::vector<int>& v) {
  fields_.push_back(list_field(std::move(name), v, [](const json& e) {
    // The same range as a single int field: a larger whole number would wrap silently.
    return e.is_number() && e.get<double>() >= -2147483648.0 && e.get<double>() <= 2147483647.0;
  }));
}

void FieldList::add(std::string name, std::vector<float>& v) {
  fields_.push_back(list_field(std::move(name), v, [](const json& e) { return e.is_number(); }));
}

void FieldList::add(std::string name, std::vector<std::string>& v) {
  fields_.push_back(list_field(std::move(name), v, [](const json& e) { return e.is_string(); }));
}

// Each element must itself be an array of three numbers, such as [[0, 0, 0], [1, 2, 3]]. As in
// `list_field()`, the member changes only once every point has been read.
void FieldList::add(std::string name, std::vector<Vec3>& v) {
  Field f;
  f.name = std::move(name);
  f.read = [&v](const json& j, const RefResolver&) {
    if (!j.is_array()) return false;
    std::vector<Vec3> tmp;
    for (const auto& e : j) {
      Vec3 p;
      if (!read_floats(e, &p.x, 3)) return false;
      tmp.push_back(p);
    }
    v = std::move(tmp);
    return true;
  };
  f.write = [&v]() {
    json arr = json::array();
    for (auto& p : v) arr.push_back(json::array({p.x, p.y, p.z}));
    return arr;
  };
  fields_.push_back(std::move(f));
}

void FieldList::add_custom(std::string name, std::function<bool(const json&)> read,
                           std::function<json()> write) {
  Field f;
  f.name = std::move(name);
  // Drops the resolver, so a custom field can't look up references. It has no `visit_refs` either,
  // so code that walks the references won't find any it holds.
  f.read = [read = std::move(read)](const json& j, const RefResolver&) { return read(j); };
  f.write = std::move(write);
  fields_.push_back(std::move(f));
}

std::shared_ptr<Lifetime> FieldList::typed(std::shared_ptr<Lifetime> life, const json& ref,
                                           const std::function<bool(Component&)>& accepts) {
  // Returned unchanged when there is nothing to narrow: no target, a field with no type test, or a
  // target that is an object and not a component.
  if (!life || !accepts || !life->component) return life;
  if (accepts(*life->component)) return life;
  // A reference that names its component type means that very component, so a mismatch fails
  // instead of settling for a neighbour. Without the name, the search below takes the first match
  // in component order.
  if (ref.is_object() && ref.contains("component")) return nullptr;
  for (const auto& c : life->component->object().components())
    if (accepts(*c)) return c->lifetime();
  return nullptr;
}

void FieldList::add_ref(std::string name, RefBase& r, bool wants_component, std::string type,
                        std::function<bool(Component&)> accepts) {
  Field f;
  f.name = std::move(name);
  f.ref_type = std::move(type);
  f.accepts = accepts;
  f.read = [&r, wants_component, accepts](const json& j, const RefResolver& resolve) {
    // JSON null is a valid value that clears the reference, unlike an unknown target, which fails
    // and leaves the old reference in place.
    if (j.is_null()) {
      r.reset();
      return true;
    }
    // An empty resolver is refused here, since calling an empty `std::function` would throw.
    if (!j.is_object() || !j.contains("ref") || !resolve) return false;
    auto life = typed(resolve(j, wants_component), j, accepts);
    if (!life) return false;
    r.set_lifetime(life);
    return true;
  };
  f.write = [&r]() { return write_ref(r); };
  f.visit_refs = [&r](const std::function<void(RefBase&)>& fn) { fn(r); };
  fields_.push_back(std::move(f));
}

// A linear search in the order of adding, so with duplicate names the first wins. The pointer goes
// stale when another field is added, because the vector may move its elements.
const Field* FieldList::find(std::string_view name) const {
  for (const auto& f : fields_)
    if (f.name == name) return &f;
  return nullptr;
}

json FieldList::write_ref(const RefBase& r) {
  // A dead or unset reference is written as JSON null, which `add_ref()` reads back as a cleared
  // reference. The check comes first because `lifetime()` is dereferenced next.
  if (!r.alive()) return nullptr;
  const Lifetime& l = *r.lifetime();
  const SceneObject* obj = l.component ? &l.component->object() : l.object;
  if (!obj) return nullptr;
  // Path of names from the root: the loader resolves it as an id too.
  std::string path = obj->name();
  // Walks up to the root, putting each parent's name in front: Handle under Door under Level gives
  // "Level/Door/Handle".
  for (const SceneObject* p = obj->parent(); p; p = p->parent()) path = p->name() + "/" + path;
  json j = {{"ref", path}};
  // Naming the type lets the reader tell which component on the object was meant; a reference to
  // the object itself leaves it out.
  if (l.component) j["component"] = l.component->type_name();
  return j;
}

}  // namespace engine
