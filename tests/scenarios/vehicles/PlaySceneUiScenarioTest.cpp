// The interface of the real play scene: every UI element a behaviour refers
// to is there with the component it needs, the game state's and the player's
// texts show, and the driving panel's look-back button turns the camera.
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiText.h"
#include "tests/scenarios/vehicles/CarRun.h"

namespace scenario {
namespace {

using engine::SceneObject;

bool is_ui_type(const std::string& type) {
  return type.rfind("Ui", 0) == 0 || type == "Canvas" || type == "CanvasGroup" ||
         type == "RectTransform";
}

// What is wrong with the UI references of every behaviour in the world: a UI
// component reference left empty or pointing at the wrong type, or a UI object
// that is not a laid-out element under a canvas.
std::vector<std::string> ui_reference_faults(engine::World& world, const SceneObject& ui_root) {
  std::vector<std::string> faults;
  for (SceneObject* o : world.objects()) {
    for (const auto& c : o->components()) {
      auto* b = dynamic_cast<engine::Behaviour*>(c.get());
      if (!b) continue;
      engine::FieldList fields;
      b->list_fields(fields);
      for (const engine::Field& f : fields.fields()) {
        if (!f.visit_refs) continue;
        const std::string where =
            std::string(b->type_name()) + " on '" + o->name() + "', field " + f.name;
        const bool ui_component = f.accepts && is_ui_type(f.ref_type);
        f.visit_refs([&](engine::RefBase& r) {
          if (!r.alive()) {
            if (ui_component) faults.push_back(where + ": no " + f.ref_type);
            return;
          }
          engine::Component* target = r.lifetime()->component;
          SceneObject* obj = target ? &target->object() : r.lifetime()->object;
          if (ui_component && !f.accepts(*target))
            faults.push_back(where + ": not a " + f.ref_type);
          if (!ui_component && (!obj || !obj->is_child_of(&ui_root))) return;
          if (!obj->get_component<engine::RectTransform>())
            faults.push_back(where + ": '" + obj->name() + "' is a bare object, not a UI element");
          else if (!obj->get_component_in_parent<engine::Canvas>())
            faults.push_back(where + ": '" + obj->name() + "' is under no canvas");
        });
      }
    }
  }
  return faults;
}

class PlaySceneUi : public CarRun {
 protected:
  void SetUp() override {
    start_in_city();
    ui_root = world.find_by_name("UI");
    ASSERT_NE(ui_root, nullptr);
  }
  engine::UiText* hud_text(const char* name) {
    SceneObject* o = ui_root->find_child(std::string("HUD/") + name);
    return o ? o->get_component<engine::UiText>() : nullptr;
  }
  SceneObject* ui_root = nullptr;
};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += "\n  " + l;
  return out;
}

TEST_F(PlaySceneUi, EveryUiElementABehaviourRefersToIsThereWithTheComponentItNeeds) {
  const auto on_foot = ui_reference_faults(world, *ui_root);
  EXPECT_TRUE(on_foot.empty()) << joined(on_foot);
  take(*parked_car_near({485, 0, 100}));
  const auto driving = ui_reference_faults(world, *ui_root);
  EXPECT_TRUE(driving.empty()) << joined(driving);
}

TEST_F(PlaySceneUi, TheHealthMessagesAndTheFailureCaptionShowOnTheHud) {
  ASSERT_NE(hud_text("TxtHealth"), nullptr);
  EXPECT_EQ(hud_text("TxtHealth")->text, "100");
  game_state->ShowMsgs("Find the garage", false, false);
  game_state->ShowMsgs("Level 2", true, false);
  simulate(0.5f);
  ASSERT_NE(hud_text("TxtMsg"), nullptr);
  ASSERT_NE(hud_text("TxtMsgLevels"), nullptr);
  EXPECT_EQ(hud_text("TxtMsg")->text, "Find the garage");
  EXPECT_EQ(hud_text("TxtMsgLevels")->text, "Level 2");
  EXPECT_TRUE(hud_text("TxtMsg")->object().active_in_hierarchy());
  simulate(5);
  EXPECT_EQ(hud_text("TxtMsg")->text, "") << "the plain line clears after its time";

  player->Health = 0;  // as a fatal blow would leave it
  simulate(0.5f);
  ASSERT_NE(hud_text("TxtDG"), nullptr);
  EXPECT_FALSE(game_state->caption().empty());
  EXPECT_EQ(hud_text("TxtDG")->text, game_state->caption());
  EXPECT_TRUE(hud_text("TxtDG")->object().active_in_hierarchy());
}

TEST_F(PlaySceneUi, TheDrivingPanelsLookBackButtonTurnsTheCameraRound) {
  game::CarsInfoController* car = parked_car_near({485, 0, 100});
  take(*car);
  simulate(1);
  auto facing = [&] { return glm::dot(camera->object().forward(), car->object().forward()); };
  ASSERT_GT(facing(), 0.5f) << "behind the car, looking ahead";
  script("+1 press BtnLookBack");
  simulate(2);
  EXPECT_TRUE(camera->LookBack);
  EXPECT_LT(facing(), -0.5f) << "in front of the car, looking back";
  script("+1 release BtnLookBack");
  simulate(2);
  EXPECT_FALSE(camera->LookBack);
  EXPECT_GT(facing(), 0.5f);
}

}  // namespace
}  // namespace scenario
