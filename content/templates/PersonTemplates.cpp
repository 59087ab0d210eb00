/*
 * Builds the templates that characters are made from, working from one table of specs.
 * person_specs lists the characters, and build_person turns a spec into a root object with
 * colliders, a humanoid figure, an animator and a CharacterRigData pointing at the parts made
 * along the way. The figure has to exist before the rig is filled, because bones are found by name
 * under the root. person_template_names walks the same table, so names and templates share one
 * order.
 */
#include <utility>

#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/parts/Parts.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/Controllers.h"
#include "content/templates/Templates.h"
#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidFigure.h"
#include "engine/anim/RagdollSwitch.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/RigidBody.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The kind picks the animator controller, the strike points and the name given to
// attach_person_template. The police flag is separate, so a Pedestrian can be police.
enum class Kind { Player, Pedestrian, Worker, Officer, Nurse, Actor };

// Defaults describe an ordinary pedestrian, so a spec sets only what differs. ragdoll and
// dead_body are independent: with both false the character gets neither bone bodies nor a separate
// body object.
struct PersonSpec {
  std::string name;
  Kind kind = Kind::Pedestrian;
  std::string tag = "Pepol_AI";
  int layer = layer::Pedestrians;
  Color shirt{0.6f, 0.2f, 0.2f};
  Color trousers{0.2f, 0.2f, 0.3f};
  float height = 1.8f;  // metres
  float build = 1.0f;   // girth: 0.8 slim to 1.3 heavy
  Color skin{0.86f, 0.67f, 0.52f};
  // Ends the controller name of a Worker: "Laboi" gives "Worker_Laboi".
  std::string jobs;
  bool police = false;
  bool ragdoll = true;
  bool dead_body = false;  // leaves a separate body object when it dies
};

// The animator controller each kind of character plays.
std::string controller_of(const PersonSpec& s) {
  // CityPolice is a Pedestrian by kind and so plays "Pedestrian", while Soldier is an Officer and
  // plays "PoliceHuman".
  switch (s.kind) {
    case Kind::Player:
      return "Player";
    case Kind::Worker:
      return "Worker_" + s.jobs;
    case Kind::Officer:
      return "PoliceHuman";
    case Kind::Nurse:
      return "Parastar";
    case Kind::Actor:
      return "Actor";
    case Kind::Pedestrian:
      break;
  }
  return "Pedestrian";
}

const char* kind_name(Kind k) {
  switch (k) {
    case Kind::Player:
      return "Player";
    case Kind::Pedestrian:
      return "Pedestrian";
    case Kind::Worker:
      return "Worker";
    case Kind::Officer:
      return "Officer";
    case Kind::Nurse:
      return "Nurse";
    case Kind::Actor:
      return "Actor";
  }
  return "Pedestrian";
}

SceneObject* child(SceneObject* parent, const std::string& name, Vec3 local) {
  SceneObject* o = parent->add_child(name);
  o->set_local_position(local);
  return o;
}

// Shared by the living figure and its dead body, so the two match in size and colours.
engine::HumanoidLook look_of(const PersonSpec& s) {
  engine::HumanoidLook look;
  look.height = s.height;
  look.shirt = s.shirt;
  look.trousers = s.trousers;
  look.skin = s.skin;
  look.build = s.build;
  look.cap = s.police || s.kind == Kind::Officer;
  // The cap is the trousers' colour at 80%: CityPolice trousers of {0.1, 0.1, 0.2} give {0.08,
  // 0.08, 0.16}.
  look.cap_color = {s.trousers.r * 0.8f, s.trousers.g * 0.8f, s.trousers.b * 0.8f};
  return look;
}

// The body a pedestrian of this look leaves in the street: the same figure
// falling forward and lying there, with a flat collider where it lies.
SceneObject* build_dead_body(engine::World& w, const PersonSpec& s) {
  // The suffix keeps this name apart from the living template's; person_template_names does not
  // list it.
  SceneObject* root = w.create_template(s.name + "_Body");
  root->set_tag("Untagged");
  root->set_layer(layer::Bodies);
  engine::build_humanoid(root, look_of(s));
  auto* animator = root->add_component<engine::Animator>();
  animator->controller_name = "DeadBody";
  animator->set_controller(person_controller(animator->controller_name));
  // The box lies along z, ahead of the root: for a height of 1.75 it is centred 0.7875 forward and
  // reaches from -0.0875 to 1.6625. Its centre at 0.15 rests the 0.3 thickness on the ground.
  parts::box_collider(root, {0.5f, 0.3f, s.height}, {0, 0.15f, s.height * 0.45f});
  attach_person_template(w, root, "DeadBody");
  return root;
}

SceneObject* build_person(engine::World& w, const PersonSpec& s) {
  SceneObject* root = w.create_template(s.name);
  root->set_tag(s.tag);
  root->set_layer(s.layer);
  auto* rig = root->add_component<CharacterRigData>();
  rig->Kind = kind_name(s.kind);
  rig->Jobs = s.jobs;
  rig->Police = s.police;
  parts::character_controller(root, 0.3f, s.height, {0, s.height * 0.5f, 0});
  if (s.kind != Kind::Player)
    parts::box_collider(root, {0.5f, s.height, 0.4f}, {0, s.height * 0.5f, 0});
  // The body trigger: fright from vehicles and the list of what hits the body.
  SceneObject* body = child(root, "BodyTrigger", {0, s.height * 0.5f, 0});
  body->set_layer(s.layer);
  // A trigger wider than the 0.5 by 0.4 body box: it reaches 0.2 past each side and 0.25 past
  // front and back.
  parts::box_collider(body, {0.9f, s.height, 0.9f}, {}, true);
  // A renderer on the root itself, so the figure receives visibility reports.
  parts::marker_renderer(root, {0.5f, s.height, 0.4f});
  parts::audio_source(root, "scream_1");

  // The figure on its humanoid skeleton, and the moves of its kind.
  engine::Skeleton* skeleton = engine::build_humanoid(root, look_of(s));
  auto* animator = root->add_component<engine::Animator>();
  animator->controller_name = controller_of(s);
  animator->set_controller(person_controller(animator->controller_name));
  // Works only once build_humanoid has made the bones. child() uses its parent unchecked, so the
  // names passed to it must exist in the figure.
  auto bone = [&](const char* n) { return root->find_descendant(n); };
  rig->Head = bone("Head");
  rig->Spine = bone("Spine");
  rig->BonePelvis = bone("Hips");
  rig->RightHand = bone("RightHand");
  // The point is named "raypos" for pedestrians, workers and nurses and "RayPos" for the rest, so
  // a search by name has to use the kind's spelling; rig->RayPos holds it either way.
  SceneObject* ray = child(
      bone("UpperChest"),
      s.kind == Kind::Pedestrian || s.kind == Kind::Worker || s.kind == Kind::Nurse ? "raypos"
                                                                                    : "RayPos",
      {0, 0.05f, 0.15f});
  rig->RayPos = ray;
  // A nurse has neither gun point nor fists: GunPos stays unset and PounchBones empty.
  if (s.kind != Kind::Nurse) {
    rig->GunPos = child(bone("RightHand"), "GunPos", {0, -0.08f, 0.04f});
    // A blow is thrown while the next one is already counted (punch 1 with the level at 2):
    // the fist of the left punch (1) sits second, the right one's (2) first.
    const char* hands[2] = {"LeftHand", "RightHand"};
    // The other kinds keep left then right, so the same index into PounchBones means a different
    // hand depending on the kind.
    if (s.kind == Kind::Pedestrian || s.kind == Kind::Worker) std::swap(hands[0], hands[1]);
    for (const char* hand : hands) {
      SceneObject* fist = child(bone(hand), "Fist", {0, -0.05f, 0});
      fist->set_layer(s.layer);
      parts::sphere_collider(fist, 0.12f, true);
      fist->set_active(false);  // switched on for the length of a blow
      rig->PounchBones.push_back(fist);
    }
  }
  // Only the player gets kick triggers, which start switched off, and footstep triggers, which
  // stay on.
  if (s.kind == Kind::Player) {
    for (const char* foot : {"LeftFoot", "RightFoot"}) {
      SceneObject* kick = child(bone(foot), "Kick", {0, 0, 0.1f});
      parts::sphere_collider(kick, 0.14f, true);
      kick->set_active(false);
      rig->LegsBones.push_back(kick);
      SceneObject* step = child(bone(foot), "FootStep", {0, -0.03f, 0});
      step->set_tag("FootStep");
      parts::sphere_collider(step, 0.08f, true);
      parts::audio_source(step, "footstep_1");
      rig->FootSteps.push_back(step);
    }
  }
  // The player is left out whatever its spec says. When add_ragdoll returns null, Bons stays
  // empty.
  if (s.ragdoll && s.kind != Kind::Player && skeleton) {
    // Bone bodies hinged together, following the animation until the figure falls limp.
    if (engine::Ragdoll* ragdoll = engine::add_ragdoll(*skeleton))
      for (engine::RigidBody* b : ragdoll->bone_bodies()) rig->Bons.push_back(&b->object());
  }
  if (s.dead_body) {
    rig->DeadObj = build_dead_body(w, s);
    rig->DeadPos = child(root, "DeadPos", {});
  }
  attach_person_template(w, root, kind_name(s.kind));
  return root;
}

// The order here is the build order. Some specs start as copies of an earlier one, so a change to
// laboi, city_police or officer carries into those copied from it.
std::vector<PersonSpec> person_specs() {
  std::vector<PersonSpec> v;
  const Color shirts[4] = {
      {0.7f, 0.2f, 0.2f}, {0.2f, 0.5f, 0.3f}, {0.8f, 0.7f, 0.3f}, {0.3f, 0.3f, 0.6f}};
  const Color trousers[4] = {
      {0.2f, 0.2f, 0.3f}, {0.4f, 0.3f, 0.2f}, {0.15f, 0.15f, 0.15f}, {0.5f, 0.5f, 0.5f}};
  const float heights[4] = {1.8f, 1.65f, 1.75f, 1.85f};
  const float builds[4] = {1.0f, 0.85f, 1.25f, 1.05f};
  const Color skins[4] = {
      {0.86f, 0.67f, 0.52f}, {0.62f, 0.45f, 0.33f}, {0.93f, 0.78f, 0.66f}, {0.45f, 0.31f, 0.22f}};
  for (int i = 0; i < 4; ++i) {
    PersonSpec p;
    p.name = "Citizen_" + std::to_string(i + 1);
    p.shirt = shirts[i];
    p.trousers = trousers[i];
    p.height = heights[i];
    p.build = builds[i];
    p.skin = skins[i];
    // The first two fall limp on their bones, the third leaves a body object behind,
    // the fourth falls as one plain body.
    p.ragdoll = i < 2;
    p.dead_body = i == 2;
    v.push_back(p);
  }
  PersonSpec laboi;
  laboi.name = "Worker_Laboi";
  laboi.kind = Kind::Worker;
  laboi.jobs = "Laboi";
  laboi.shirt = {1, 0.5f, 0.05f};
  v.push_back(laboi);
  PersonSpec jaro = laboi;
  jaro.name = "Worker_Jaro";
  jaro.jobs = "Jaro";
  jaro.shirt = {0.3f, 0.6f, 0.2f};
  v.push_back(jaro);
  // Still a Pedestrian with the default tag: only the colours, the cap and rig->Police set it
  // apart from a citizen.
  PersonSpec city_police;
  city_police.name = "CityPolice";
  city_police.police = true;
  city_police.shirt = {0.15f, 0.2f, 0.45f};
  city_police.trousers = {0.1f, 0.1f, 0.2f};
  v.push_back(city_police);
  PersonSpec officer = city_police;
  officer.name = "PoliceHuman";
  officer.kind = Kind::Officer;
  officer.tag = "AI_HPolice";
  v.push_back(officer);
  PersonSpec soldier = officer;
  soldier.name = "Soldier";
  soldier.shirt = {0.3f, 0.35f, 0.2f};
  soldier.trousers = {0.3f, 0.35f, 0.2f};
  v.push_back(soldier);
  PersonSpec nurse;
  nurse.name = "Parastar";
  nurse.kind = Kind::Nurse;
  nurse.tag = "Untagged";
  nurse.shirt = {0.9f, 0.95f, 0.95f};
  nurse.trousers = {0.9f, 0.95f, 0.95f};
  nurse.ragdoll = false;
  v.push_back(nurse);
  const char* actors[5] = {"Actor_Friend", "Actor_EnemyFist", "Actor_EnemyGun", "Actor_EnemyHunter",
                           "Actor_Walker"};
  const Color actor_shirts[5] = {{0.1f, 0.6f, 0.8f},
                                 {0.5f, 0.1f, 0.1f},
                                 {0.2f, 0.2f, 0.2f},
                                 {0.6f, 0.3f, 0.1f},
                                 {0.7f, 0.7f, 0.7f}};
  // Actors differ in name and shirt alone; they share one controller and one attach name, "Actor".
  for (int i = 0; i < 5; ++i) {
    PersonSpec a;
    a.name = actors[i];
    a.kind = Kind::Actor;
    a.tag = "Actor_AI";
    a.layer = layer::Actors;
    a.shirt = actor_shirts[i];
    v.push_back(a);
  }
  PersonSpec player;
  player.name = "PlayerFigure";
  player.kind = Kind::Player;
  player.tag = "Player";
  player.layer = layer::Player;
  player.shirt = {0.9f, 0.9f, 0.85f};
  player.trousers = {0.15f, 0.2f, 0.35f};
  player.ragdoll = false;
  v.push_back(player);
  return v;
}

}  // namespace

std::vector<std::string> person_template_names() {
  std::vector<std::string> names;
  for (const PersonSpec& s : person_specs()) names.push_back(s.name);
  return names;
}

void build_person_templates(engine::World& world) {
  for (const PersonSpec& s : person_specs()) build_person(world, s);
}

}  // namespace content
