/*
 * Lets tests assert on the order of engine callbacks by turning them into "label:event" lines. The
 * test owns the journal and must keep it alive longer than the recorder, because destruction is
 * written to it too.
 */
#pragma once
// A behaviour that writes each callback it receives into a shared journal.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace test {

struct Journal {
  std::vector<std::string> lines;
  void add(const std::string& who, const std::string& what) { lines.push_back(who + ":" + what); }
  // Lines for one name, in order, without the name.
  std::vector<std::string> of(const std::string& who) const {
    std::vector<std::string> out;
    // The match includes the colon, so asking for "ped" skips a line such as "pedal:create", while
    // "ped:create" comes back as "create".
    for (auto& l : lines)
      if (l.rfind(who + ":", 0) == 0) out.push_back(l.substr(who.size() + 1));
    return out;
  }
};

class Recorder : public engine::Behaviour {
  ENGINE_COMPONENT(Recorder)
  Journal* journal = nullptr;
  std::string label = "r";
  int speed = 0;
  engine::Ref<engine::SceneObject> target;

  void list_fields(engine::FieldList& f) override {
    f.add("label", label);
    f.add("speed", speed);
    f.add("target", target);
  }
  // A recorder without a journal stays silent, so tests can also use it just for its fields.
  void log(const char* what) {
    if (journal) journal->add(label, what);
  }
  void on_create() override { log("create"); }
  void on_enable() override { log("enable"); }
  void on_disable() override { log("disable"); }
  void on_first_frame() override { log("first"); }
  void on_frame() override { log("frame"); }
  void after_frame() override { log("after"); }
  void on_physics_step() override { log("step"); }
  void on_destroy() override { log("destroy"); }
};

}  // namespace test
