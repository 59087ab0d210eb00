/*
 * Turns the plain data left on road points, walk points, car rigs and character rigs into running
 * population behaviours. The scene function copies point data into Path and AIHPath, shortens the
 * sight of the population layers on the main camera, then fills one AiControl with templates and
 * starting lists. The car and person functions each dress a single root, choosing what to add by
 * its role or kind. Pedestrians share one animator controller, built on first need. The scene
 * function looks up the main camera's CamDisLayer, so the camera has to be attached before it
 * runs.
 */
#include "content/attach/PopulationAttach.h"

#include <memory>

#include "content/CityLayers.h"
#include "content/city/CityLogic.h"
#include "content/city/CityLogicData.h"
#include "content/city/RoadPointData.h"
#include "content/city/WalkPointData.h"
#include "content/templates/CarRigData.h"
#include "content/templates/CharacterRigData.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/Clips.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/CamDisLayer.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/AIHPath.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/BodyDead.h"
#include "game/population/CarAiBasic.h"
#include "game/population/Path.h"
#include "game/utilities/TimeDestroyObj.h"
#include "game/utilities/TriggerRelay.h"

namespace content {

using engine::SceneObject;

namespace {

constexpr int kCrowd = 7;              // traffic cars and pedestrians when "MaxAI" is unset
constexpr float kCameraFarClip = 500;  // metres, for a play scene built without a camera
constexpr float kBodyLasts = 20;       // seconds a left body lies in the street

// Visibility reports need a renderer on the object itself; a renderer without a
// mesh draws nothing and is seen where the object stands.
void ensure_marker(SceneObject* o) {
  if (o && !o->get_component<engine::MeshRenderer>()) o->add_component<engine::MeshRenderer>();
}

SceneObject* tpl(engine::World& w, const char* name) {
  return w.find_template(name);
}

// Names with no template in this world are left out, so the list can be shorter than the names
// given; the order is kept.
void add_templates(engine::World& w, game::AiControl::ObjList& list,
                   std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (SceneObject* t = tpl(w, n)) list.push_back(t);
}

// The first call builds and registers the controller and later calls get that same object back, so
// a change to it reaches every figure that plays it.
std::shared_ptr<engine::AnimatorController> pedestrian_controller() {
  if (auto c = engine::find_animator_controller(kPedestrianController)) return c;
  namespace clips = engine::clips;
  using clips::Side;
  auto c = std::make_shared<engine::AnimatorController>(kPedestrianController);
  // Transitions find parameters and states by these exact strings, odd spellings included; a
  // rename has to be made in each place that uses the name.
  for (const char* f : {"WalkSpeed", "RedyAttack"}) c->add_float(f);
  for (const char* i :
       {"Tars", "Cherlik", "Tane_F", "Tane_B", "Get_Pounch", "Punch_Active", "GetBullet"})
    c->add_int(i);
  for (const char* b : {"Idels", "Working", "Drivering", "ExitCarL", "ExitCarR", "Exit_Theft_L",
                        "Exit_Theft_R", "GetBigHit"})
    c->add_bool(b);
  // WalkSpeed picks the gait: 0 is idle, 0.5 walk and 1 run, so 0.25 lies midway between standing
  // and walking.
  c->add_blend_state("Blend_Tree_Move", "WalkSpeed",
                     {{clips::idle(), 0}, {clips::walk(), 0.5f}, {clips::run(), 1}});
  c->add_state("Idle", clips::idle());
  c->add_state("Working", clips::work_dig());
  c->add_state("Drivering", clips::drive());
  c->add_state("Startle", clips::startle(1)).tag("Tars").looping(false);
  c->add_state("Inspect", clips::look_around(1));
  c->add_state("ExitCar_L", clips::exit_car(Side::Left)).looping(false);
  c->add_state("ExitCar_R", clips::exit_car(Side::Right)).looping(false);
  c->add_state("PulledOut_L", clips::pulled_out_of_car(Side::Left)).looping(false);
  c->add_state("PulledOut_R", clips::pulled_out_of_car(Side::Right)).looping(false);

  // A figure can be seated from whatever state it is in. Leaving takes two things: Drivering off
  // and one of the four exit flags on. Clearing Drivering alone keeps it in the seated pose, and
  // an exit flag alone does nothing, which stops the any-state rule from pulling the figure
  // straight back into the seat.
  c->add_any_state_transition("Drivering").when_true("Drivering").blend(0.1f);
  c->add_transition("Drivering", "ExitCar_L").when_true("ExitCarL").when_false("Drivering");
  c->add_transition("Drivering", "ExitCar_R").when_true("ExitCarR").when_false("Drivering");
  c->add_transition("Drivering", "PulledOut_L").when_true("Exit_Theft_L").when_false("Drivering");
  c->add_transition("Drivering", "PulledOut_R").when_true("Exit_Theft_R").when_false("Drivering");
  // The exit clips do not loop, so each plays to its end once and then hands over to the move
  // tree, whichever door was used.
  for (const char* s : {"ExitCar_L", "ExitCar_R", "PulledOut_L", "PulledOut_R"})
    c->add_transition(s, "Blend_Tree_Move").exit_at(1).blend(0.2f);
  // Only a moving or idle figure startles; one in Working or Inspect first has to return to the
  // move tree. Startle also ends there, even when it began from Idle, and plays again if Tars is
  // still above 0.
  c->add_transition("Blend_Tree_Move", "Startle").when_greater("Tars", 0).blend(0.1f);
  c->add_transition("Idle", "Startle").when_greater("Tars", 0).blend(0.1f);
  c->add_transition("Startle", "Blend_Tree_Move").exit_at(1).blend(0.2f);
  c->add_transition("Blend_Tree_Move", "Working").when_true("Working").blend(0.3f);
  c->add_transition("Working", "Blend_Tree_Move").when_false("Working").blend(0.3f);
  c->add_transition("Blend_Tree_Move", "Idle").when_true("Idels").blend(0.3f);
  c->add_transition("Idle", "Blend_Tree_Move").when_false("Idels").blend(0.3f);
  // Inspect starts above 0 but ends only at exactly 0, so Cherlik must be set back to 0 for the
  // figure to walk on.
  c->add_transition("Blend_Tree_Move", "Inspect").when_greater("Cherlik", 0).blend(0.3f);
  c->add_transition("Inspect", "Blend_Tree_Move").when_equals("Cherlik", 0).blend(0.3f);
  engine::register_animator_controller(kPedestrianController, c);
  return c;
}

// Deterministic per template: cruise speeds of 8 to 12 m/s spread over the models.
float cruise_speed(const std::string& name) {
  // Unsigned arithmetic wraps on long names without harm. "Bus" hashes to 67168, whose remainder
  // by 5 is 3, giving 11 m/s; equal names get equal speeds.
  unsigned h = 0;
  for (char ch : name) h = h * 31u + static_cast<unsigned char>(ch);
  return 8.0f + static_cast<float>(h % 5);
}

// A walking figure's limbs follow its animation and touch nothing (their boxes
// are off), so their bodies only cost the simulation a move per bone per step.
// They stay out of it until the figure falls limp.
void park_bone_bodies(const CharacterRigData& rig) {
  for (const auto& bone : rig.Bons)
    if (bone)
      if (auto* body = bone->get_component<engine::RigidBody>()) body->set_enabled(false);
}

}  // namespace

void attach_population_play_scene(engine::World& w, const PlaySceneParts& p) {
  const CityLogicParts* logic = p.city_logic;
  if (logic) {
    // Points without road data are passed over, and so are those that already have a Path, so a
    // second pass adds no duplicates.
    for (SceneObject* o : logic->road_points) {
      auto* d = o->get_component<RoadPointData>();
      if (!d || o->get_component<game::Path>()) continue;
      auto* path = o->add_component<game::Path>();
      path->NextPath = d->NextPath;
      path->Speed = d->Speed;
      path->EmrgyPoint = d->EmrgyPoint;
      path->MiniPath = d->MiniPath;
      path->AllCarsUsed = d->AllCarsUsed;
      path->BigPath = d->BigPath;
      ensure_marker(o);
    }
    for (SceneObject* o : logic->walk_points) {
      auto* d = o->get_component<WalkPointData>();
      if (!d || o->get_component<game::AIHPath>()) continue;
      auto* walk = o->add_component<game::AIHPath>();
      // The stored number is cast unchecked, so the values in WalkPointData have to keep to the
      // numbering of game::myEnum.
      walk->myEnum2 = static_cast<game::myEnum>(d->myEnum2);
      walk->NextPaths = d->NextPaths;
      walk->MiniPath = d->MiniPath;
      walk->InstAlon = d->InstAlon;
      walk->PathActors = d->PathActors;
      walk->jobsName = d->jobsName;
      ensure_marker(o);
    }
  }
  // The population follows what the main camera sees, and it sees the population's layers
  // only as far as the crowd lives; the city beyond stays drawn to the far clip.
  if (p.main_camera && !p.main_camera->get_component<engine::Camera>()) {
    // Only a camera made here gets this far clip; one that already exists keeps its own.
    auto* cam = p.main_camera->add_component<engine::Camera>();
    cam->far_clip = kCameraFarClip;
  }
  // The layer number is the index into Distances. Only these three entries change, so the distance
  // set for the city detail layer stays as it was.
  if (auto* layers = p.main_camera ? p.main_camera->get_component<game::CamDisLayer>() : nullptr)
    for (int l : {layer::Vehicles, layer::Pedestrians, layer::PathPoints})
      layers->Distances[static_cast<size_t>(l)] = kPopulationSight;

  // Without a population object the work ends here, with the points and the camera already set up.
  if (!p.ai_control) return;
  auto* ai = p.ai_control->add_component<game::AiControl>();
  ai->MaxCar = kCrowd;
  ai->MaxPepole = kCrowd;
  add_templates(w, ai->AllCars, {"Car_Sedan", "Car_Hatch", "Car_Coupe", "Car_Taxi"});
  add_templates(w, ai->AllBigCars, {"Bus", "Truck"});
  add_templates(w, ai->AllPepol,
                {"Citizen_1", "Citizen_2", "Citizen_3", "Citizen_4", "Worker_Laboi", "Worker_Jaro",
                 "CityPolice"});
  ai->Ambulance = tpl(w, "Ambulance");
  ai->playerCamObj = p.main_camera;
  ai->playerTransform = p.player;
  // The starting lists sit on the root of the city logic; without them AiControl keeps the lists
  // it was created with.
  if (logic && logic->root)
    if (auto* lists = logic->root->get_component<PopulationLists>()) {
      ai->FristListPoint = lists->FristListPoint;
      ai->FristListHPoint = lists->FristListHPoint;
      ai->FristListBigCarPoint = lists->FristListBigCarPoint;
      ai->TaxiStopPoints = lists->TaxiStopPoints;
      ai->FristPepolateDriverPos = lists->FristPepolateDriverPos;
    }
}

void attach_population_car(engine::World&, SceneObject* root, const std::string& role) {
  auto* rig = root->get_component<CarRigData>();
  if (!rig) return;
  // The CarAI tag separates a police car that drives in traffic from one that answers a call.
  // Tagged, "Police" gets CarAiBasic and its seat has both service flags off; untagged, it gets no
  // traffic AI and both flags are on. "Ambulance" is never traffic, so its seat has EmrgyService
  // on and DriverPointPolice off.
  const bool traffic =
      root->compare_tag("CarAI") && (role == "Traffic" || role == "Big" || role == "Police");
  const bool emergency = role == "Police" || role == "Ambulance";
  if (traffic) {
    auto* ai = root->add_component<game::CarAiBasic>();
    ai->BigCar = rig->BigCar;
    ai->Speed = cruise_speed(root->name());
    ai->MaxDis = kCarParkDistance;
    // Half a metre below the root's origin: a low centre of mass makes a body harder to tip over
    // in turns.
    ai->AICenterOffMass = {0, -0.5f, 0};
    ai->Colors = {{0.75f, 0.1f, 0.1f, 1},
                  {0.1f, 0.3f, 0.75f, 1},
                  {0.9f, 0.9f, 0.9f, 1},
                  {0.12f, 0.12f, 0.12f, 1},
                  {0.2f, 0.55f, 0.3f, 1}};
    if (rig->Body) ai->Body.push_back(rig->Body);
    ai->FrontSensore = rig->SensorColl;
    ai->HornObj = rig->HornObj;
    // Empty entries and objects without a Light are dropped, so positions in this list need not
    // match those in the rig's.
    for (const auto& l : rig->BackLights)
      if (l)
        if (auto* light = l->get_component<engine::Light>()) ai->BackLights.push_back(light);
    ensure_marker(root);
  }
  // The seat comes after the traffic block because it looks up the CarAiBasic added there; done
  // earlier, the connection would be null.
  if (SceneObject* seat = rig->DriverSeatPoint.get()) {
    auto* point = seat->add_component<game::AIDeriverPoints>();
    point->EmrgyService = emergency && !traffic;
    point->DriverPointPolice = role == "Police" && !traffic;
    if (traffic) point->CarConnection = root->get_component<game::CarAiBasic>();
    ensure_marker(seat);
  }
}

namespace {

// Fists, the hit ray, the body it leaves: a pedestrian's parts for fights and death.
void attach_pedestrian_combat(SceneObject* root, const CharacterRigData& rig,
                              game::AIPepolCity& pep) {
  // Runs only for a figure with a rig; the pelvis, ray origin, fists and dead body all come from
  // the rig's references.
  pep.BonePelvis = rig.BonePelvis;
  pep.raypos = rig.RayPos;
  pep.RayLength = 0.8f;
  pep.LyHit = masks::people_hit();
  pep.MaxMinTimeAttack = {0.8f, 1.6f};
  pep.PounchBones = rig.PounchBones;
  pep.DeadObj = rig.DeadObj;
  pep.DeadPos = rig.DeadPos;
  // A rig without bones gets no BodyDead. Bones that are null or have no RigidBody are left out of
  // its list.
  if (!rig.Bons.empty()) {
    auto* body = root->add_component<game::BodyDead>();
    for (const auto& bone : rig.Bons)
      if (bone)
        if (auto* rb = bone->get_component<engine::RigidBody>()) body->Bons.emplace_back(rb);
  }
  // What drives into the body volume is heard by the pedestrian on the root.
  if (SceneObject* volume = root->find_child("BodyTrigger"))
    volume->add_component<game::TriggerRelay>();
}

}  // namespace

// A "DeadBody" gets a removal timer and nothing else, "Pedestrian" and "Worker" get the walking
// AI, and other kinds are left untouched. The rig is optional: without one the figure still gets
// its AI and animator, but no fists, hit ray or dead body.
void attach_population_person(engine::World&, SceneObject* root, const std::string& kind) {
  if (kind == "DeadBody") {
    game::destroy_after(*root, kBodyLasts);
    return;
  }
  if (kind != "Pedestrian" && kind != "Worker") return;
  auto* rig = root->get_component<CharacterRigData>();
  auto* pep = root->add_component<game::AIPepolCity>();
  if (rig) {
    pep->Jobs = rig->Jobs;
    pep->Police = rig->Police;
    pep->BoneHead = rig->Head;
    attach_pedestrian_combat(root, *rig, *pep);
    // Parking only switches the bodies off, so the references BodyDead has just gathered still
    // point at them.
    park_bone_bodies(*rig);
  }
  pep->Speed = 4;
  pep->MaxDis = kPedestrianParkDistance;
  // This is the name the shared controller is registered under, so it has to stay the same
  // constant.
  pep->AnimPepDriverName = kPedestrianController;
  auto* anim = root->get_component<engine::Animator>();
  if (!anim) anim = root->add_component<engine::Animator>();
  // A controller already set on the template is kept; the shared one only fills the gap.
  if (!anim->controller()) anim->set_controller(pedestrian_controller());
  ensure_marker(root);
}

}  // namespace content
