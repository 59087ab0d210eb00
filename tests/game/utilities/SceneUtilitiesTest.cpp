// The small scene object behaviours: removal beyond a distance from the player,
// timed hiding of a part knocked off a car, fading out, trigger switches,
// spinning, world-axis rotation and impact sounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/utilities/FadeDeactive.h"
#include "game/utilities/Helecopter_Rot.h"
#include "game/utilities/ObjectDestroyDist.h"
#include "game/utilities/ObjectHitSounds.h"
#include "game/utilities/ObjectTagActiveDeactive.h"
#include "game/utilities/TestRotaton_CustPoint.h"
#include "game/utilities/TimerDeactiveObjCs.h"
#include "tests/game/GameFixture.h"

namespace game_test {
namespace {

using engine::SceneObject;
using engine::Vec3;

class SceneUtilities : public GameFixture {
 protected:
  bool gone(const std::string& name) const { return world.find_by_name(name) == nullptr; }
};

// ---- ObjectDestroyDist ------------------------------------------------------------------------

TEST_F(SceneUtilities, ALeftCarGoesOnceThePlayerIsFartherThanItsDistance) {
  SceneObject* player = world.create_object("Player");
  player->set_tag("Player");
  SceneObject* car = world.create_object("LeftCar");
  car->set_position({100, 0, 0});
  game::destroy_when_far(*car, 150);
  simulate(1);
  EXPECT_FALSE(gone("LeftCar")) << "100 m away";
  player->set_position({-49, 0, 0});
  simulate(1);
  EXPECT_FALSE(gone("LeftCar")) << "149 m away";
  player->set_position({-51, 0, 0});
  frame();
  frame();
  EXPECT_TRUE(gone("LeftCar"));
}

TEST_F(SceneUtilities, WithoutAPlayerItWaitsAndFindsHimWhenHeComes) {
  SceneObject* car = world.create_object("LeftCar");
  car->set_position({400, 0, 0});
  game::destroy_when_far(*car, 150);
  simulate(1);
  EXPECT_FALSE(gone("LeftCar"));
  world.create_object("Player")->set_tag("Player");
  frame();
  frame();
  frame();
  EXPECT_TRUE(gone("LeftCar"));
}

TEST_F(SceneUtilities, ReArmingKeepsTheDistanceItHadAndADisabledOneWaits) {
  world.create_object("Player")->set_tag("Player");
  SceneObject* car = world.create_object("LevelCar");
  car->set_position({160, 0, 0});
  auto* far = game::destroy_when_far(*car, 170);  // a story level's car
  far->set_enabled(false);                        // the player drives it
  simulate(1);
  EXPECT_FALSE(gone("LevelCar"));
  EXPECT_EQ(game::destroy_when_far(*car, 150), far) << "the one it has";
  EXPECT_EQ(far->MaxDis, 170);
  car->set_position({171, 0, 0});
  frame();
  frame();
  EXPECT_TRUE(gone("LevelCar"));
}

// ---- TimerDeactiveObjCs -----------------------------------------------------------------------

class FallenPart : public SceneUtilities {
 protected:
  FallenPart() {
    bone = world.create_object("Bone_Bumper");
    bone->set_position({1, 0.5f, 2});
    part = world.create_object("Bumper");
    part->set_position({4, 0, 6});  // where it fell
    timer = part->add_component<game::TimerDeactiveObjCs>();
    timer->DeactiveCarDmgObjs(3, bone);
  }
  SceneObject* bone = nullptr;
  SceneObject* part = nullptr;
  game::TimerDeactiveObjCs* timer = nullptr;
};

TEST_F(FallenPart, IsHiddenUnderItsBoneOnceItsTimeIsUp) {
  EXPECT_EQ(timer->TimeDeactive, 3);
  EXPECT_TRUE(timer->forCarDmgObjs);
  simulate(2.9f);
  EXPECT_TRUE(part->active_self());
  simulate(0.2f);
  EXPECT_FALSE(part->active_self());
  EXPECT_EQ(part->parent(), bone);
  EXPECT_EQ(part->position(), bone->position());
  EXPECT_FALSE(timer->enabled());
}

TEST_F(FallenPart, IsRemovedWhenItsBoneWentWithTheCar) {
  world.destroy(bone);
  simulate(3.2f);
  EXPECT_TRUE(gone("Bumper"));
}

TEST_F(SceneUtilities, APlainTimedHideOnlyHidesAndNeverStartsOver) {
  SceneObject* o = world.create_object("Glass");
  auto* timer = o->add_component<game::TimerDeactiveObjCs>();
  timer->TimeDeactive = 1;
  simulate(1.1f);
  EXPECT_FALSE(o->active_self());
  EXPECT_FALSE(o->destroying()) << "hidden, not removed";
  o->set_active(true);
  timer->set_enabled(true);
  frame();
  EXPECT_FALSE(o->active_self()) << "its time was up long ago";
  EXPECT_GT(timer->Timer, 1);
}

// ---- FadeDeactive -----------------------------------------------------------------------------

class Fading : public SceneUtilities, public ::testing::WithParamInterface<bool> {
 protected:
  game::FadeDeactive* fade_on(SceneObject* o, int renderers) {
    auto* fade = o->add_component<game::FadeDeactive>();
    for (int i = 0; i < renderers; ++i) {
      SceneObject* piece = o->add_child("Piece" + std::to_string(i));
      auto* r = piece->add_component<engine::MeshRenderer>();
      auto m = std::make_shared<engine::Material>();
      m->color = {0.8f, 0.2f, 0.2f, 1};
      r->set_shared_material(m);
      fade->rend.push_back(r);
    }
    fade->SpeedFade = 0.5f;
    fade->ifDestroy = GetParam();
    return fade;
  }
};

TEST_P(Fading, FadesAtItsSpeedThenGoesOrHides) {
  SceneObject* o = world.create_object("Panel");
  game::FadeDeactive* fade = fade_on(o, 1);
  simulate(1);
  auto* r = fade->rend[0].get();
  EXPECT_NEAR(r->material()->color.a, 0.5f, 0.03f);
  EXPECT_FLOAT_EQ(r->material()->color.r, 0.8f) << "only the alpha fades";
  simulate(1.1f);
  if (GetParam())
    EXPECT_TRUE(gone("Panel"));
  else
    EXPECT_FALSE(o->active_self());
}

TEST_P(Fading, SeveralRenderersFadeFasterSharingOneColour) {
  SceneObject* o = world.create_object("Door");
  game::FadeDeactive* fade = fade_on(o, 2);
  simulate(0.5f);
  EXPECT_NEAR(fade->fadeColor.a, 0.5f, 0.03f) << "two bites a step";
  EXPECT_LT(fade->rend[1]->material()->color.a, fade->rend[0]->material()->color.a);
  simulate(0.6f);
  EXPECT_TRUE(GetParam() ? gone("Door") : !o->active_self());
}

INSTANTIATE_TEST_SUITE_P(DestroyOrHide, Fading, ::testing::Bool());

// ---- ObjectTagActiveDeactive ------------------------------------------------------------------

struct Switch {
  const char* who;
  std::string tag;
  bool destroy;
  bool hides;  // ObjDeactive switched off
};
class TriggerSwitch : public SceneUtilities, public ::testing::WithParamInterface<Switch> {};

TEST_P(TriggerSwitch, ShowsForAnyoneAndHidesOnlyForTheTag) {
  SceneObject* gate = world.create_object("Gate");
  auto* sw = gate->add_component<game::ObjectTagActiveDeactive>();
  sw->TagName = "Player";
  sw->IsDestroey = GetParam().destroy;
  SceneObject* off = world.create_object("Barrier");
  SceneObject* on = world.create_object("Sign");
  on->set_active(false);
  sw->ObjDeactive = off;
  sw->ObjActive = on;
  SceneObject* visitor = world.create_object("Visitor");
  visitor->set_tag(GetParam().tag);
  auto* collider = visitor->add_component<engine::BoxCollider>();
  sw->on_trigger_enter({collider, nullptr});
  frame();
  EXPECT_TRUE(on->active_self()) << "anyone shows it";
  if (!GetParam().hides)
    EXPECT_TRUE(off->active_self() && !gone("Barrier"));
  else if (GetParam().destroy)
    EXPECT_TRUE(gone("Barrier"));
  else
    EXPECT_FALSE(off->active_self());
}

INSTANTIATE_TEST_SUITE_P(Who, TriggerSwitch,
                         ::testing::Values(Switch{"player_hides", "Player", false, true},
                                           Switch{"player_removes", "Player", true, true},
                                           Switch{"pedestrian", "Pepol_AI", true, false},
                                           Switch{"untagged", "Untagged", false, false}),
                         [](const auto& info) { return std::string(info.param.who); });

TEST_F(SceneUtilities, ASwitchWithNothingSetSkipsQuietly) {
  SceneObject* gate = world.create_object("Gate");
  auto* sw = gate->add_component<game::ObjectTagActiveDeactive>();
  sw->TagName = "Player";
  SceneObject* visitor = world.create_object("Visitor");
  visitor->set_tag("Player");
  sw->on_trigger_enter({visitor->add_component<engine::BoxCollider>(), nullptr});
  frame();
  EXPECT_FALSE(gone("Gate"));
}

// ---- Spinning, world-axis rotation, impact sounds
// ------------------------------------------------

TEST_F(SceneUtilities, ARotorTurnsAtItsRateAboutItsOwnAxes) {
  SceneObject* rotor = world.create_object("Rotor");
  rotor->add_component<game::Helecopter_Rot>()->RotAngls = {0, 90, 0};
  simulate(1);
  EXPECT_NEAR(engine::angle_between(rotor->rotation(), engine::quat_from_euler({0, 90, 0})), 0, 2);
}

TEST_F(SceneUtilities, AChildHoldsItsWorldAxisRotationWhateverItsParentDoes) {
  SceneObject* parent = world.create_object("Crane");
  parent->set_rotation(engine::quat_from_euler({0, 90, 30}));
  SceneObject* hook = parent->add_child("Hook");
  auto* hold = hook->add_component<game::TestRotaton_CustPoint>();
  hold->parentObj = parent;
  frame();
  EXPECT_NEAR(engine::angle_between(hook->rotation(), engine::quat_from_euler({0, 20, 0})), 0,
              0.1f);
  parent->set_rotation(engine::quat_from_euler({10, -45, 0}));
  frame();
  EXPECT_NEAR(engine::angle_between(hook->rotation(), engine::quat_from_euler({0, 20, 0})), 0,
              0.1f);
}

class HitSounds : public SceneUtilities {
 protected:
  HitSounds() {
    tpl = world.create_template("Clank");
    tpl->add_component<engine::AudioSource>();
    box = world.create_object("Barrel");
    sounds = box->add_component<game::ObjectHitSounds>();
    sounds->HitSparcSounds = tpl;
    sounds->HitSounds = {clip(0.3f), clip(0.4f)};
  }
  // A quiet clip `seconds` long.
  static std::shared_ptr<engine::AudioClip> clip(float seconds) {
    return engine::AudioClip::from_samples(std::vector<float>(size_t(seconds * 8000), 0), 8000, 1);
  }
  void knock(Vec3 at) {
    engine::Contact c;
    c.contacts.push_back({at, {0, 1, 0}, 0});
    sounds->on_contact_begin(c);
  }
  int playing() const {
    int n = 0;
    for (SceneObject* o : world.objects())
      if (o->name().rfind("Clank", 0) == 0 && !o->destroying())
        if (auto* s = o->get_component<engine::AudioSource>(); s && s->clip) ++n;
    return n;
  }
  SceneObject* tpl = nullptr;
  SceneObject* box = nullptr;
  game::ObjectHitSounds* sounds = nullptr;
};

TEST_F(HitSounds, EachKnockPlaysOneOfItsSoundsWhereItStruckAndTheSoundGoesWhenOver) {
  knock({1, 2, 3});
  knock({4, 0, 0});
  EXPECT_EQ(playing(), 2);
  EXPECT_NE(world.find_by_name("Clank"), nullptr);
  EXPECT_EQ(world.find_by_name("Clank")->position(), Vec3(1, 2, 3));
  simulate(1.5f);
  EXPECT_EQ(playing(), 0) << "the sound objects were removed";
}

TEST_F(HitSounds, WithoutSoundsOrATemplateAKnockIsSilent) {
  sounds->HitSounds.clear();
  knock({1, 2, 3});
  sounds->HitSounds = {clip(0.3f)};
  sounds->HitSparcSounds = nullptr;
  knock({1, 2, 3});
  EXPECT_EQ(world.find_by_name("Clank"), nullptr);
}

}  // namespace
}  // namespace game_test
