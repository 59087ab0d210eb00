#include <algorithm>

#include "content/CityLayers.h"
#include "content/attach/Attach.h"
#include "content/parts/Parts.h"
#include "content/templates/CharacterRigData.h"
#include "content/templates/Templates.h"

namespace content {

using engine::Color;
using engine::SceneObject;
using engine::Vec3;

namespace {

enum class Kind { Player, Pedestrian, Worker, Officer, Nurse, Actor };

struct PersonSpec {
  std::string name;
  Kind kind = Kind::Pedestrian;
  std::string tag = "Pepol_AI";
  int layer = layer::Pedestrians;
  Color shirt{0.6f, 0.2f, 0.2f};
  Color trousers{0.2f, 0.2f, 0.3f};
  float height = 1.8f;  // metres
  std::string jobs;
  bool police = false;
  bool ragdoll = true;
};

// The animator contract of each kind of character.
struct AnimatorNames {
  std::vector<std::string> floats, ints, bools, states, tags;
  void add(const AnimatorNames& o) {
    auto merge = [](std::vector<std::string>& into, const std::vector<std::string>& from) {
      for (const auto& n : from)
        if (std::find(into.begin(), into.end(), n) == into.end()) into.push_back(n);
    };
    merge(floats, o.floats);
    merge(ints, o.ints);
    merge(bools, o.bools);
    merge(states, o.states);
    merge(tags, o.tags);
  }
};

AnimatorNames passenger_names() {
  return {{"Move"},
          {},
          {"RunToCar", "OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L", "FastEnterCar_R",
           "ExitCar_L", "ExitCar_R", "WaitEnter", "FastExit", "Sarneshin_In_Start"},
          {"Idle&Move", "Blend_Tree_Move", "OpenDoor_T_1", "OpenDoor_T_R", "CloseDoor_T_1",
           "CloseDoor_T_R", "InCar_T"},
          {}};
}

AnimatorNames animator_names(Kind k) {
  AnimatorNames n;
  switch (k) {
    case Kind::Player:
      n = {{"Forward", "GunLevel", "Gard"},
           {"Pounch", "GetPounch"},
           {"ClimbingT",      "Jump",        "EndJumping",    "Fall",
            "Dead",           "EnterCar",    "JumpExitCar",   "InCarInStart",
            "EnterMotorL",    "EnterMotorR", "MotorHendel",   "ExitMotor",
            "MotorDStop",     "Pert",        "GunReload",     "Sit",
            "RunToCar",       "OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L",
            "FastEnterCar_R", "ExitCar_L",   "ExitCar_R",     "WaitEnter",
            "FastExit",       "Talking"},
           {"Idle&Move", "OpenDoor_T_1", "OpenDoor_T_R", "CloseDoor_T_1", "CloseDoor_T_R",
            "InCar_T", "Enter_Motor_Comp", "Motor_Driver", "Pert_Motor_1"},
           {"Jumping", "EnterMotor", "JumpExitCar", "PunchGun", "Reloading", "Pounching"}};
      break;
    case Kind::Pedestrian:
    case Kind::Worker:
      // Pooled drivers keep this controller after getting out, and taxi passengers board with it.
      n = {{"WalkSpeed", "RedyAttack"},
           {"Get_Pounch", "Punch_Active", "GetBullet", "Tars", "Cherlik", "Tane_F", "Tane_B"},
           {"Idels", "Working", "Drivering", "Exit_Theft_L", "Exit_Theft_R", "ExitCarL", "ExitCarR",
            "GetBigHit"},
           {"Blend_Tree_Move"},
           {"Pounching", "Tars", "GetBullets", "BigHits"}};
      n.add(passenger_names());
      break;
    case Kind::Officer:
      n = {{"WalkSpeed", "RedyAttack", "Move_Gun_1"},
           {"Get_Pounch", "Punch_Active", "GetBullet", "Tars"},
           {"OpenDoorCar", "OpenDoorCar_R", "FastEnterCar_L", "FastEnterCar_R", "ExitCar_L",
            "ExitCar_R", "GetBigHit", "Bisim_Talk", "CancelCarEnter", "Dastgiri"},
           {"OpenDoor_T_1", "OpenDoor_T_R", "dastgiri_Police", "Police_Move", "Seated"},
           {"Pounching", "GetBullets", "BigHits"}};
      break;
    case Kind::Nurse:
      n = {{"WalkSpeed"},
           {"Tars"},
           {"Sit", "ExitCarL", "ExitCarR", "GetBigHit"},
           {"Blend_Tree_Move", "Seated"},
           {"BigHits"}};
      break;
    case Kind::Actor:
      n = {{"WalkSpeed", "RedyAttack", "Move", "Move_Gun_1"},
           {"Get_Pounch", "Punch_Active", "GetBullet", "Tars", "Cherlik", "Tane_F", "Tane_B"},
           {"Idels", "Talking"},
           {"Blend_Tree_Move"},
           {"Pounching", "Tars", "GetBullets", "GetPunchs"}};
      n.add(passenger_names());
      break;
  }
  return n;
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

struct BoneDef {
  const char* name;
  const char* parent;  // nullptr: child of the root
  Vec3 local;          // metres from the parent, for a 1.8 m figure
  Vec3 limb;           // size of the limb box hanging from the bone (zero: none)
  bool trousers;       // coloured as trousers rather than shirt
};

// The humanoid skeleton, bones named as the animation facility names them.
const BoneDef kBones[] = {
    {"Hips", nullptr, {0, 0.95f, 0}, {0.34f, 0.2f, 0.2f}, true},
    {"Spine", "Hips", {0, 0.12f, 0}, {0.34f, 0.18f, 0.2f}, false},
    {"Chest", "Spine", {0, 0.14f, 0}, {0.38f, 0.16f, 0.22f}, false},
    {"UpperChest", "Chest", {0, 0.14f, 0}, {0.4f, 0.14f, 0.22f}, false},
    {"Neck", "UpperChest", {0, 0.12f, 0}, {0.08f, 0.08f, 0.08f}, false},
    {"Head", "Neck", {0, 0.1f, 0}, {0.2f, 0.24f, 0.22f}, false},
    {"LeftUpperArm", "UpperChest", {-0.22f, 0.08f, 0}, {0.1f, 0.28f, 0.1f}, false},
    {"LeftLowerArm", "LeftUpperArm", {0, -0.28f, 0}, {0.09f, 0.26f, 0.09f}, false},
    {"LeftHand", "LeftLowerArm", {0, -0.26f, 0}, {0.08f, 0.1f, 0.05f}, false},
    {"RightUpperArm", "UpperChest", {0.22f, 0.08f, 0}, {0.1f, 0.28f, 0.1f}, false},
    {"RightLowerArm", "RightUpperArm", {0, -0.28f, 0}, {0.09f, 0.26f, 0.09f}, false},
    {"RightHand", "RightLowerArm", {0, -0.26f, 0}, {0.08f, 0.1f, 0.05f}, false},
    {"LeftUpperLeg", "Hips", {-0.1f, -0.06f, 0}, {0.14f, 0.42f, 0.14f}, true},
    {"LeftLowerLeg", "LeftUpperLeg", {0, -0.42f, 0}, {0.12f, 0.4f, 0.12f}, true},
    {"LeftFoot", "LeftLowerLeg", {0, -0.4f, 0}, {0.1f, 0.06f, 0.24f}, true},
    {"RightUpperLeg", "Hips", {0.1f, -0.06f, 0}, {0.14f, 0.42f, 0.14f}, true},
    {"RightLowerLeg", "RightUpperLeg", {0, -0.42f, 0}, {0.12f, 0.4f, 0.12f}, true},
    {"RightFoot", "RightLowerLeg", {0, -0.4f, 0}, {0.1f, 0.06f, 0.24f}, true},
};

// Ragdoll bones: pelvis, spine, chest, head, both upper arms, forearms, thighs and shins.
const char* kRagdollBones[] = {"Hips",         "Spine",         "UpperChest",   "Head",
                               "LeftUpperArm", "RightUpperArm", "LeftLowerArm", "RightLowerArm",
                               "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg"};

SceneObject* child(SceneObject* parent, const std::string& name, Vec3 local) {
  SceneObject* o = parent->add_child(name);
  o->set_local_position(local);
  return o;
}

SceneObject* build_person(engine::World& w, const PersonSpec& s) {
  SceneObject* root = w.create_template(s.name);
  root->set_tag(s.tag);
  root->set_layer(s.layer);
  auto* rig = root->add_component<CharacterRigData>();
  rig->Kind = kind_name(s.kind);
  rig->Jobs = s.jobs;
  rig->Police = s.police;
  AnimatorNames names = animator_names(s.kind);
  rig->Floats = names.floats;
  rig->Ints = names.ints;
  rig->Bools = names.bools;
  rig->States = names.states;
  rig->Tags = names.tags;

  const float scale = s.height / 1.8f;
  parts::character_controller(root, 0.3f, s.height, {0, s.height * 0.5f, 0});
  if (s.kind != Kind::Player)
    parts::box_collider(root, {0.5f, s.height, 0.4f}, {0, s.height * 0.5f, 0});
  // The body trigger: fright from vehicles and the list of what hits the body.
  SceneObject* body = child(root, "BodyTrigger", {0, s.height * 0.5f, 0});
  body->set_layer(s.layer);
  parts::box_collider(body, {0.9f, s.height, 0.9f}, {}, true);
  // A renderer on the root itself, so the figure receives visibility reports.
  parts::marker_renderer(root, {0.5f, s.height, 0.4f});
  parts::audio_source(root, "scream_1");

  std::vector<SceneObject*> bones;
  for (const BoneDef& b : kBones) {
    SceneObject* parent = root;
    if (b.parent)
      for (SceneObject* o : bones)
        if (o->name() == b.parent) parent = o;
    SceneObject* bone = child(parent, b.name, b.local * scale);
    if (b.limb.y > 0) {
      std::string n = b.name;
      bool hangs = n.find("Arm") != std::string::npos || n.find("Leg") != std::string::npos ||
                   n.find("Hand") != std::string::npos;
      bool foot = n.find("Foot") != std::string::npos;
      float y = foot ? -0.03f : (hangs ? -b.limb.y * 0.5f : b.limb.y * 0.5f);
      SceneObject* limb = child(bone, n + "_Mesh", Vec3(0, y, foot ? 0.06f : 0) * scale);
      Color skin{0.85f, 0.68f, 0.55f};
      bool bare = n == "Head" || n.find("Hand") != std::string::npos;
      parts::box_visual(limb, b.limb * scale, {},
                        bare ? skin : (b.trousers ? s.trousers : s.shirt));
    }
    bones.push_back(bone);
  }
  parts::skeleton(root);
  auto bone = [&](const char* n) { return root->find_descendant(n); };
  rig->Head = bone("Head");
  rig->Spine = bone("Spine");
  rig->BonePelvis = bone("Hips");
  rig->RightHand = bone("RightHand");
  SceneObject* ray = child(
      bone("UpperChest"),
      s.kind == Kind::Pedestrian || s.kind == Kind::Worker || s.kind == Kind::Nurse ? "raypos"
                                                                                    : "RayPos",
      {0, 0.05f, 0.15f});
  rig->RayPos = ray;
  if (s.kind != Kind::Nurse) {
    rig->GunPos = child(bone("RightHand"), "GunPos", {0, -0.08f, 0.04f});
    for (const char* hand : {"LeftHand", "RightHand"}) {
      SceneObject* fist = child(bone(hand), "Fist", {0, -0.05f, 0});
      fist->set_layer(s.layer);
      parts::sphere_collider(fist, 0.12f, true);
      fist->set_active(false);  // switched on for the length of a blow
      rig->PounchBones.push_back(fist);
    }
  }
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
  if (s.ragdoll && s.kind != Kind::Player) {
    for (const char* n : kRagdollBones) {
      SceneObject* b = bone(n);
      parts::rigid_body(b, 4, true, false);
      parts::box_collider(b, {0.18f, 0.25f, 0.18f}, {}, false, false);
      rig->Bons.push_back(b);
    }
  }
  attach_person_template(w, root, kind_name(s.kind));
  return root;
}

std::vector<PersonSpec> person_specs() {
  std::vector<PersonSpec> v;
  const Color shirts[4] = {
      {0.7f, 0.2f, 0.2f}, {0.2f, 0.5f, 0.3f}, {0.8f, 0.7f, 0.3f}, {0.3f, 0.3f, 0.6f}};
  const Color trousers[4] = {
      {0.2f, 0.2f, 0.3f}, {0.4f, 0.3f, 0.2f}, {0.15f, 0.15f, 0.15f}, {0.5f, 0.5f, 0.5f}};
  const float heights[4] = {1.8f, 1.65f, 1.75f, 1.85f};
  for (int i = 0; i < 4; ++i) {
    PersonSpec p;
    p.name = "Citizen_" + std::to_string(i + 1);
    p.shirt = shirts[i];
    p.trousers = trousers[i];
    p.height = heights[i];
    p.ragdoll = i != 3;  // the fourth falls as one plain body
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
