#pragma once
// Component types with a field of every kind a scene file can hold, for the
// scene-loader fuzzer and the scene-file tests.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"

namespace fieldkinds {

// A plain engine part, the target of component references.
class Marker : public engine::Component {
  ENGINE_COMPONENT(Marker)
  int value = 0;  // any number, to tell markers apart
  void list_fields(engine::FieldList& f) override { f.add("value", value); }
};

class EveryField : public engine::Behaviour {
  ENGINE_COMPONENT(EveryField)
  enum class Mode { Walk, Drive };

  bool flag = false;                                  // any switch
  int count = 0;                                      // any whole number
  float speed = 0;                                    // metres per second
  double weight = 0;                                  // kilograms
  std::string label;                                  // any text
  engine::Vec2 size{0, 0};                            // metres
  engine::Vec3 offset{0, 0, 0};                       // metres from the object
  engine::Vec4 plane{0, 0, 0, 0};                     // normal and distance
  engine::Color tint{1, 1, 1, 1};                     // linear RGBA, 0..1
  engine::Quat turn = engine::quat_xyzw(0, 0, 0, 1);  // written as Euler degrees
  std::vector<int> ids;                               // any whole numbers
  std::vector<float> weights;                         // 0..1 blend weights
  std::vector<std::string> names;                     // any texts
  std::vector<engine::Vec3> points;                   // metres, world space
  engine::Ref<engine::SceneObject> target;            // an object in the same file
  engine::Ref<Marker> marker;                         // a component in the same file
  std::vector<engine::Ref<engine::SceneObject>> targets;
  std::vector<engine::Ref<Marker>> markers;
  Mode mode = Mode::Walk;  // written as "walk" or "drive"

  // Sum of what the behaviour saw through its references, so they are really read.
  size_t seen = 0;

  void list_fields(engine::FieldList& f) override {
    f.add("flag", flag);
    f.add("count", count);
    f.add("speed", speed);
    f.add("weight", weight);
    f.add("label", label);
    f.add("size", size);
    f.add("offset", offset);
    f.add("plane", plane);
    f.add("tint", tint);
    f.add("turn", turn);
    f.add("ids", ids);
    f.add("weights", weights);
    f.add("names", names);
    f.add("points", points);
    f.add("target", target);
    f.add("marker", marker);
    f.add("targets", targets);
    f.add("markers", markers);
    f.add_custom(
        "mode",
        [this](const nlohmann::json& j) {
          if (j == "walk")
            mode = Mode::Walk;
          else if (j == "drive")
            mode = Mode::Drive;
          else
            return false;
          return true;
        },
        [this] { return nlohmann::json(mode == Mode::Walk ? "walk" : "drive"); });
  }

  void on_frame() override {
    if (target) seen += target->name().size() + target->children().size();
    if (marker) seen += static_cast<size_t>(marker->value);
    for (auto& t : targets)
      if (t) seen += t->name().size();
    for (auto& m : markers)
      if (m) seen += static_cast<size_t>(m->value);
  }
};

inline void register_components() {
  engine::ComponentRegistry::instance().add<Marker>();
  engine::ComponentRegistry::instance().add<EveryField>();
}

}  // namespace fieldkinds
