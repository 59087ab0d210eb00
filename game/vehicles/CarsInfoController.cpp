/*
 * Runs what a car shares with its users: start-up values, the door choice, the hand-over to the
 * driving model, and the explosion. A tap enters at ClickOnCar; ChakeDoorsFree lists candidate
 * doors, SetDoors writes the chosen door and hinge into whoever asked, and RayCheakDoor can add a
 * detour round the body. InCarSetting later removes the traffic or police behaviour and passes
 * this car's values to the CarController. The door steps communicate through member lists and
 * flags, so the flag for a crew member or officer has to be set before ChakeDoorsFree runs. Start
 * must come before entry, which restores the mass and dampers stored there.
 */
#include "game/vehicles/CarsInfoController.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/gamestate/GameState.h"
#include "game/player/Player.h"
#include "game/population/AIDeriverPoints.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/Partner.h"
#include "game/vehicles/CarBoneDmgInfos.h"
#include "game/vehicles/CarController.h"
#include "game/vehicles/CarDamagedBones.h"
#include "game/vehicles/CarDoorsInfo.h"
#include "game/vehicles/CarParts.h"
#include "game/vehicles/ChairPosCar_Info.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

constexpr float kTapRange = 30;         // metres: farther cars ignore a tap
constexpr float kDoorRayLength = 2.5f;  // metres out of the car's side that must be free
constexpr float kDoorRayHeight = 0.5f;  // metres above the car's origin the door ray runs
constexpr float kEyeHeight = 1.6f;      // metres: a character's eye when it has no eye marker

// Expects angles from 0 to 360, where a small lean to the other side reads as a large number: 350
// is a lean of 10 degrees and passes as upright, while 90 or 300 counts as tipped. Exactly 40 and
// 320 are still upright.
bool tipped(float deg) {
  return deg > 40 && deg < 320;
}

}  // namespace

// The same text goes to the driving model and to the field list, whose reader accepts these names,
// so a saved value reads back unchanged. The default branch covers D_Back and values outside the
// enum.
const char* differential_name(Differential d) {
  switch (d) {
    case Differential::D_Forward:
      return "D_Forward";
    case Differential::D_4x4:
      return "D_4x4";
    default:
      return "D_Back";
  }
}

// ---- Partners ----------------------------------------------------------------------------

Player* CarsInfoController::player() const {
  // The cached script is preferred; the lookup on PlayerObj covers calls made before Start has
  // filled it. Callers must handle null.
  if (playerScript) return playerScript.get();
  return PlayerObj ? PlayerObj->get_component<Player>() : nullptr;
}

CarAiBasic* CarsInfoController::traffic_ai() const {
  return object().get_component<CarAiBasic>();
}

// Found by behaviour name and returned as a plain Behaviour, so callers reach its data through the
// partner helpers and field names instead of typed members.
engine::Behaviour* CarsInfoController::police_ai() const {
  return find_partner(&object(), not_built::AI_PoliceCar);
}

bool CarsInfoController::is_part_of_car(const SceneObject* o) const {
  return car_parts::part_of(o, &object());
}

SceneObject* CarsInfoController::door_named(std::string_view name) const {
  // Empty entries are passed over, and the first door with a matching name wins; null means there
  // is none.
  for (const ObjRef& d : Doors)
    if (d && d->name() == name) return d.get();
  return nullptr;
}

// ---- Start-up ------------------------------------------------------------------------------

void CarsInfoController::on_first_frame() {
  Start();
}

// References already set are kept, and tags serve only to fill empty ones. Partners that cannot be
// found stay null, which the later steps test for.
void CarsInfoController::Start() {
  engine::World& w = world();
  if (!PlayerObj) PlayerObj = w.find_with_tag("Player");
  if (PlayerObj) playerScript = PlayerObj->get_component<Player>();
  if (!CarContollerPlayer) CarContollerPlayer = w.find_with_tag("CarsController");
  if (CarContollerPlayer) carControllerScript = CarContollerPlayer->get_component<CarController>();
  if (!AiControlObj) AiControlObj = w.find_with_tag("AI_Control");
  AiControlSc = AiControlObj ? AiControlObj->get_component<AiControl>() : nullptr;
  if (SceneObject* gs = w.find_with_tag("GameState")) GameStateSc = gs->get_component<GameState>();
  if (!AudioSrc) AudioSrc = object().get_component<engine::AudioSource>();
  if (!Rb) Rb = object().get_component<engine::RigidBody>();
  CarDamagedBonesSc = object().get_component<CarDamagedBones>();

  if (engine::RigidBody* body = Rb.get()) {
    // The mass has to be read before SetAIMass replaces it, because InCarSetting and
    // EndCheakClosedDoor put saveCarMass back on the body.
    GetDriverMass = saveCarMass = body->mass();
    if (traffic_ai() && SetAIMass > 0) body->set_mass(SetAIMass);
  }
  // Only a car tagged as traffic sounds its engine from the start; others get their clip started
  // in hand_to_driving_model.
  if (object().compare_tag("CarAI"))
    if (engine::AudioSource* s = AudioSrc.get()) {
      if (EngineSound) s->clip = EngineSound;
      s->loop = true;
      s->play();
    }
  // One entry per wheel, 0 for a missing one, keeps the indices equal to those of Wheels when
  // InCarSetting restores the dampers.
  GetFristDamperWheels.assign(Wheels.size(), 0.0f);
  for (size_t i = 0; i < Wheels.size(); ++i)
    if (engine::WheelCollider* wc = Wheels[i].get())
      GetFristDamperWheels[i] = wc->suspension_spring.damper;
  // A car that nobody drives stands with its brakes on, as a driver leaves it.
  if (object().compare_tag("Car") && !InCar && !traffic_ai() && !police_ai()) hold_parked_brakes();
  // A second run of Start refreshes partners and stored values but does not repaint, so a colour
  // applied in between survives.
  if (!start_done_) SetColors(BodyColor, ColorChange);
  start_done_ = true;
}

void CarsInfoController::hold_parked_brakes() {
  for (size_t i = 0; i < Wheels.size() && i < 4; ++i)
    if (engine::WheelCollider* wc = Wheels[i].get()) {
      // With a base of 6000 the front pair gets 8000 and the rear pair 6000. Wheels after the
      // fourth are left alone, and missing ones are skipped.
      wc->motor_torque = 0;
      wc->brake_torque = i < 2 ? MaxBreakTorque + 2000 : MaxBreakTorque;
    }
}

// ---- Paint ---------------------------------------------------------------------------------

void CarsInfoController::SetColors(engine::Color GetBodyColor, bool GetChange) {
  // Two switches must agree: the car allows repainting and the caller asks for it. Start passes
  // ColorChange as the request, whereas ExplosionCar forces both.
  if (!CanChangeColor || !GetChange) return;
  for (const ObjRef& part : BodyRnder) {
    auto* r = part ? part->get_component<engine::MeshRenderer>() : nullptr;
    if (!r) continue;
    // Without a material name the renderer's main material is painted, whatever it is called. With
    // a name set, the part's materials are searched, so glass or trim sharing the renderer keeps
    // its colour.
    if (MainMtl.empty()) {
      std::shared_ptr<engine::Material> m = r->material();
      m->color = GetBodyColor;
      mtl = m->name;
      continue;
    }
    // The comparison is against the per-object copy's name, so a MainMtl of "Paint" matches "Paint
    // (Instance)" exactly. Only the first match on each part is painted.
    const std::string wanted = MainMtl + " (Instance)";
    for (const std::shared_ptr<engine::Material>& m : r->materials()) {
      if (m && m->name == wanted) {
        m->color = GetBodyColor;
        mtl = m->name;
        break;
      }
    }
  }
}

// ---- Taps ------------------------------------------------------------------------------------

void CarsInfoController::GetClick() {
  ClickOnCar();
}

void CarsInfoController::ClickOnCar() {
  if (InCar || CanNotEnter || ThisCarExplosion) return;
  // Cleared so that SetDoors takes its ordinary branch and the result reaches the player instead
  // of a crew member or officer.
  ChakeDoorsAIParstar = false;
  ChakeDoorsAIPolice = false;
  if (!PlayerObj) PlayerObj = world().find_with_tag("Player");
  Player* p = player();
  if (!p) return;
  // A tap is dropped while the player is still leaving a vehicle, drives one, is walking to one,
  // or has a request pending. This keeps a second tap from replacing the car and door of an entry
  // under way.
  if (!p->ExitComp || p->drivering || p->Motordrivering || p->GoinToCar || p->GoinToMotor ||
      p->RequastEnterCar)
    return;
  if (engine::distance(object().position(), p->object().position()) >= kTapRange) return;
  // A moving traffic car is told to brake so the player can reach the door; one already standing
  // is left as it is.
  if (CarAiBasic* ai = traffic_ai(); ai && ai->Speed > 0) ai->brakeing = true;

  p->CarObj = &object();
  if (!Doors.empty()) {
    // The door choice runs before RequastEnterCar is raised, so the player's door and hinge are
    // already filled in when the request becomes visible.
    p->AcceptEnterCar = false;
    ChakeDoorsFree(&p->object(), false);
    p->ChairPos = ChairPos;
    p->RequastEnterCar = true;
  } else {
    // A car without doors has nothing to choose or walk to, so only the seat is given and the
    // player enters by the doorless path.
    p->ChairPos = ChairPos;
    p->NoEnterDrivering();
  }
  if (SceneObject* btn = p->BtnAccept.get()) btn->set_active(true);
}

// ---- Door choice ------------------------------------------------------------------------------

bool CarsInfoController::CheakingDoorsAIOrPlayer() const {
  Player* p = player();
  // True means the choice serves someone other than the player. With no player known it is also
  // true, which keeps SetDoors out of its player branch.
  return !p || DriverDisObj.get() != &p->object();
}

// Casts a ray out through each door's side and builds the candidates from the results. Without a
// physics system every door counts as free. If no candidate results, as with a single blocked
// door, nothing is chosen and earlier results stay.
void CarsInfoController::ChakeDoorsFree(SceneObject* GetDirverDisObj, bool policeDastgir) {
  DriverDisObj = GetDirverDisObj;
  // The branches below that call SetDoors(0) directly leave their candidates in the lists, so
  // leftovers must go before a new choice.
  RemoveFreeDoorsItems();
  auto* physics = world().system<engine::PhysicsWorld>();
  const Vec3 origin = object().position() + object().up() * kDoorRayHeight;
  for (size_t i = 0; i < Doors.size(); ++i) {
    SceneObject* door = Doors[i].get();
    if (!door) continue;
    bool blocked = false;
    if (physics) {
      // The ray starts inside the car: its own parts never block a door, nor does
      // the character the door is chosen for.
      for (const engine::RaycastHit& hit :
           physics->raycast_all(origin, door->forward(), kDoorRayLength,
                                engine::LayerMask(static_cast<uint32_t>(LyIngoreBusyDoor)))) {
        if (!is_part_of_car(hit.object) && !car_parts::part_of(hit.object, GetDirverDisObj)) {
          blocked = true;
          break;
        }
      }
    }
    if (blocked) {
      busyDoor = door;
      // A blocked door contributes the first other door in its place. With two doors and the first
      // blocked, the list becomes second, second, so either index leads to the free one. With both
      // blocked it becomes second, first: the character still gets a door instead of being stuck.
      for (size_t k = 0; k < Doors.size(); ++k) {
        if (Doors[k].get() == door || !Doors[k]) continue;
        FreeDoors.push_back(Doors[k]);
        // An empty reference is stored when the hinge list is shorter, because SetDoors pairs door
        // and hinge by the same index.
        FreeDoorsMainBone.push_back(k < DoorsMainBones.size() ? DoorsMainBones[k] : ObjRef{});
        break;
      }
    } else if (FreeDoors.size() < Doors.size()) {
      FreeDoors.push_back(door);
      FreeDoorsMainBone.push_back(i < DoorsMainBones.size() ? DoorsMainBones[i] : ObjRef{});
    }
  }
  if (FreeDoors.size() > 1) {
    // Someone stepping out has no distance worth comparing, so candidate 0 is taken: the first
    // door if free, otherwise the second. Anyone outside, or an arrest with the player still
    // seated, goes by the nearest door.
    if (!InCar || policeDastgir)
      NeersenDoor();
    else
      SetDoors(0);
  } else if (FreeDoors.size() == 1) {
    // A single candidate needs no distance comparison. This route also skips RayCheakDoor, so no
    // walk-around path is added and Door stays set.
    SetDoors(0);
  }
}

void CarsInfoController::NeersenDoor() {
  // Needs at least two candidates, which ChakeDoorsFree checks before calling. Distances run from
  // the character, or from the car itself when nobody is recorded; 1.2 m against 2.8 m picks index
  // 0.
  SceneObject* who = DriverDisObj.get();
  const Vec3 from = who ? who->position() : object().position();
  disDoors.assign(2, 0.0f);
  for (int k = 0; k < 2; ++k)
    if (SceneObject* d = FreeDoors[k].get()) disDoors[k] = engine::distance(d->position(), from);
  // An exact tie goes to the second candidate.
  SetDoors(disDoors[0] < disDoors[1] ? 0 : 1);
  // Must follow SetDoors, whose chosen Door it tests and then clears. The candidates are dropped
  // only after both steps have finished with them.
  RayCheakDoor();
  RemoveFreeDoorsItems();
}

// Adds the hinge behaviour on first use and returns the existing one afterwards, so repeated
// choices do not stack components or reset a door in motion. CarDoorsInfoScript changes only when
// a new one is added.
CarDoorsInfo* CarsInfoController::give_door_behaviour(SceneObject* hinge) {
  if (!hinge) return nullptr;
  if (auto* info = hinge->get_component<CarDoorsInfo>()) return info;
  auto* info = hinge->add_component<CarDoorsInfo>();
  info->OpenDoor = false;
  if (!info->SoundOpenDoor && !DoorsSounds.empty()) info->SoundOpenDoor = DoorsSounds[0];
  if (!info->SoundCloseDoor && DoorsSounds.size() > 1) info->SoundCloseDoor = DoorsSounds[1];
  CarDoorsInfoScript = info;
  return info;
}

void CarsInfoController::SetDoors(int Index) {
  // An index outside the candidate list changes nothing, so the previous choice stays in place.
  if (Index < 0 || Index >= static_cast<int>(FreeDoors.size())) return;
  SceneObject* hinge =
      Index < static_cast<int>(FreeDoorsMainBone.size()) ? FreeDoorsMainBone[Index].get() : nullptr;
  // Recorded here first, then cleared below if the player or traffic driver takes the hinge over.
  DoorMainBon = hinge;
  ChakeDoorsAI = CheakingDoorsAIOrPlayer();
  give_door_behaviour(hinge);
  Door = FreeDoors[Index];
  SceneObject* door = Door.get();
  SceneObject* who = DriverDisObj.get();

  // The ordinary case, for a traffic driver or the player; both need a door and a hinge. The crew
  // and officer flags divert the result to the blocks further down.
  if (!ChakeDoorsAIParstar && !ChakeDoorsAIPolice && door && hinge) {
    if (ChakeDoorsAI) {
      CarAiBasic* ai = traffic_ai();
      SceneObject* driver = ai ? ai->Driver.get() : nullptr;
      GetDriver = driver;
      AIPepolCity* pep = driver ? driver->get_component<AIPepolCity>() : nullptr;
      AIPepolCityScript = pep;
      // A driver who already holds a hinge keeps it, so a repeated choice does not swap the hinge
      // in the middle of an entry or exit. The player's CardoorMainBon is treated the same way
      // below.
      if (pep && !pep->GetCarDoorMainBone) {
        pep->GetCarDoorMainBone = hinge;
        DoorMainBon = nullptr;
      }
      if (ai) ai->DriverDoor = door;
    } else if (Player* p = player()) {
      if (!p->CardoorMainBon) {
        p->CardoorMainBon = hinge;
        DoorMainBon = nullptr;
      }
      if (carControllerScript) carControllerScript->Door = door;
      p->CarDoor = door;
    }
  }
  // The crew member's behaviour is reached by field name. The flag is spent here, so it serves one
  // choice.
  if (ChakeDoorsAIParstar && object().compare_tag("Car_AI_Ambu")) {
    engine::Behaviour* crew = find_partner(who, not_built::AI_Parstar);
    GetAI_ParstarScript = crew;
    set_partner_ref(crew, "Door", door);
    set_partner_ref(crew, "GetCarDoorMainBone", hinge);
    set_partner_ref(crew, "CarDrivingObj", &object());
    ChakeDoorsAIParstar = false;
  }
  // Unlike the crew flag, this one stays raised, because RayCheakDoor still needs it to look from
  // the officer's eye; that method lowers it.
  if (ChakeDoorsAIPolice && door) {
    engine::Behaviour* officer = find_partner(who, not_built::AI_PoliceHuman);
    GetAI_PoliceHumanScript = officer;
    set_partner_ref(officer, "CarDoor", door);
    set_partner_ref(officer, "CardoorMainBon", hinge);
  }
}

// Looks from the character's eye to the chosen door and adds a path if this car's body is in
// between. Only the player and police officers get one: for traffic drivers and ambulance crew
// walker stays null and the test is skipped.
void CarsInfoController::RayCheakDoor() {
  SceneObject* door = Door.get();
  auto* physics = world().system<engine::PhysicsWorld>();
  if (!door || !physics) {
    Door = nullptr;
    return;
  }
  SceneObject* who = DriverDisObj.get();
  engine::Component* walker = nullptr;
  SceneObject* eye = nullptr;
  if (ChakeDoorsAIPolice) {
    walker = find_partner(who, not_built::AI_PoliceHuman);
    eye = partner_object(walker, "RayPos");
    PoliceRayPos = eye;
  } else if (!ChakeDoorsAI) {
    Player* p = player();
    walker = p;
    eye = p ? p->RayPos.get() : nullptr;
  }
  if (walker) {
    // Without an eye marker the line starts 1.6 m above the character's origin, or at the car's
    // own position if no character is recorded.
    const Vec3 from = eye ? eye->position()
                          : (who ? who->position() + Vec3(0, kEyeHeight, 0) : object().position());
    const Vec3 to = door->position();
    auto hit = physics->linecast(from, to);
    if (hit && is_part_of_car(hit->object)) {
      // The car stands between the character and the door: walk round it.
      const size_t cap = DriverPathsEnter.size() + 2;
      // The cap stops repeated choices from growing the list without end. With three walk-around
      // points it is 5: a first pass into an empty list adds the door and three points, making 4,
      // and a second pass can add just one more entry.
      auto add = [&](SceneObject* point) {
        // The player's list is a typed member, while an officer's list is reached by field name;
        // both follow the same cap.
        if (Player* p = dynamic_cast<Player*>(walker)) {
          if (p->GetDriverPathsEnter.size() < cap) p->GetDriverPathsEnter.push_back(point);
        } else if (partner_list_size(walker, "GetDriverPathsEnter") < cap) {
          append_partner_ref(walker, "GetDriverPathsEnter", point);
        }
      };
      add(door);
      for (const ObjRef& point : DriverPathsEnter) {
        if (!point) continue;
        // The points are inactive until a detour needs them, so they are switched on before being
        // handed over.
        point->set_active(true);
        add(point.get());
      }
    }
  }
  // Both are reset even when no detour was needed. The character keeps the door SetDoors wrote
  // into it; only this car's working copy is dropped.
  ChakeDoorsAIPolice = false;
  Door = nullptr;
}

void CarsInfoController::RemoveFreeDoorsItems() {
  FreeDoors.clear();
  FreeDoorsMainBone.clear();
}

void CarsInfoController::EndCheakClosedDoor() {
  // Returns the body to its start mass; a stored mass of 0 means none was read and is not applied.
  if (engine::RigidBody* body = Rb.get(); body && saveCarMass > 0) body->set_mass(saveCarMass);
  for (const ObjRef& hinge : DoorsMainBones)
    if (auto* info = hinge ? hinge->get_component<CarDoorsInfo>() : nullptr)
      info->CloseingDoorActive();
  RemoveFreeDoorsItems();
}

void CarsInfoController::Reset() {
  // Hinges that never received a CarDoorsInfo are passed over, since the behaviour is added only
  // on demand.
  for (const ObjRef& hinge : DoorsMainBones)
    if (auto* info = hinge ? hinge->get_component<CarDoorsInfo>() : nullptr) info->ResetDoors();
}

void CarsInfoController::ExitAI(bool exitTheft) {
  // A car without a traffic behaviour has no driver to send out, so the call does nothing. A plain
  // exit raises ExitCarAcc alone; a theft also raises ExitTheft and may change the driver's door.
  auto* ai = object().get_component<CarAiBasic>();
  if (!ai) return;
  ai->ExitCarAcc = true;
  if (!exitTheft) return;
  ai->ExitTheft = true;
  // The driver is pulled out through the door the player opened, whichever side it is.
  Player* p = player();
  // The player's door is used only if the player is entering this very car; otherwise the driver
  // keeps the door already assigned.
  if (p && p->CarObj.get() == &object() && p->CarDoor) ai->DriverDoor = p->CarDoor;
}

void CarsInfoController::CheakChap() {
  const Vec3 e = object().local_euler();
  // Only ever raises the flag: rolling back onto the wheels does not lower it, and InCarSetting
  // clears it at the next entry. Pitch and roll count, heading does not.
  if (tipped(e.x) || tipped(e.z)) CarChap = true;
}

// Gives an actor the first free passenger seat, together with the door, hinge and path point that
// belong to it. With no free seat nothing changes.
void CarsInfoController::FindSarneshinPosEnter(SceneObject* AiEnterCarScObj) {
  engine::Behaviour* actor = find_partner(AiEnterCarScObj, not_built::H_AI_EnterCars);
  for (const ObjRef& seat_obj : OtherChairPos) {
    auto* seat = seat_obj ? seat_obj->get_component<ChairPosCar_Info>() : nullptr;
    if (!seat || !seat->free()) continue;
    give_door_behaviour(seat->DoorBone.get());
    set_partner_ref(actor, "ChairPos", seat_obj.get());
    set_partner_ref(actor, "CarDoor", seat->DoorPos.get());
    append_partner_ref(actor, "GetDriverPathsEnter", seat->DoorPos.get());
    set_partner_ref(actor, "CardoorMainBon", seat->DoorBone.get());
    // Marks the seat as taken for this actor. The pikupActor flag set below waits for
    // InCarSetting, which uses it to move a level on.
    seat->Select = true;
    H_AI_EnterCarsSc = actor;
    ChairPosCar_InfoSc = seat;
    pikupActor = true;
    return;
  }
}

void CarsInfoController::AddCarDoorInfo_Actors(SceneObject* GetDoor) {
  give_door_behaviour(GetDoor);
}

void CarsInfoController::ExitDriverCompSet() {
  // Reverses the shadow swap made at entry: the AI shadow comes back and the driver's goes off.
  if (SceneObject* s = AmbShadow_AI.get()) s->set_active(true);
  if (SceneObject* s = AmbShadow_Driver.get()) s->set_active(false);
}

void CarsInfoController::FindSpeed() {
  // The number comes from the driving model, not from this car's body, and the last value stays
  // when no model is known.
  if (carControllerScript) ThisCarSpeed = static_cast<float>(carControllerScript->ShowSpeed);
}

// ---- Taking the wheel --------------------------------------------------------------------------

void CarsInfoController::InCarSetting() {
  // Resolves the driving model in three steps: the cached one, the one on the known object, then a
  // search by tag, so entry works even if Start found none.
  if (!carControllerScript && CarContollerPlayer)
    carControllerScript = CarContollerPlayer->get_component<CarController>();
  if (!carControllerScript) {
    if (SceneObject* cars = world().find_with_tag("CarsController"))
      carControllerScript = cars->get_component<CarController>();
  }
  CarController* model = carControllerScript.get();
  // An enabled model already drives a car. Returning here makes a repeated call harmless and keeps
  // a second car from seizing the model.
  if (!model || model->enabled()) return;

  // The start dampers go back onto the wheels before the model receives them, so it begins from
  // the car's own springs and not from values changed while traffic drove.
  model->FristWheelsDamper.assign(Wheels.size(), 0.0f);
  for (size_t i = 0; i < Wheels.size(); ++i) {
    engine::WheelCollider* wc = Wheels[i].get();
    if (!wc) continue;
    if (i < GetFristDamperWheels.size()) wc->suspension_spring.damper = GetFristDamperWheels[i];
    model->FristWheelsDamper[i] = wc->suspension_spring.damper;
  }

  if (CarAiBasic* ai = traffic_ai()) {
    // The car leaves the population's list before its behaviour is destroyed, so its slot no
    // longer refers to a car the player has taken.
    if (ai->enabled() && AiControlSc) AiControl::clear_slot(AiControlSc->AllCarsInCity, &object());
    if (ai->UseNav) {
      // The navigation agent would go on steering the car, and frozen axes would hold the body, so
      // both are lifted before the player drives.
      if (auto* agent = object().get_component<engine::NavMeshAgent>()) world().destroy(agent);
      if (engine::RigidBody* body = Rb.get()) body->set_constraints(engine::kFreezeNone);
    }
    // The tag decides later behaviour: on_contact_begin stops treating the car as traffic, and
    // ExplosionCar takes the branch for ordinary cars.
    object().set_tag("Car");
    // Its colliders too: what it hits or frightens now meets the player's car, not traffic.
    if (SceneObject* c = ColliderAI.get()) c->set_tag("Car");
    for (const ObjRef& c : ColliderPro)
      if (c) c->set_tag("Car");
    if (engine::RigidBody* body = Rb.get(); body && saveCarMass > 0) body->set_mass(saveCarMass);
    world().destroy(ai);
  }
  if (engine::Behaviour* police = police_ai()) {
    getAI_PoliceCarSc = police;
    // Police cars flagged UseInCityAi are not removed from the two police lists; the others are
    // taken out before the behaviour goes.
    if (!partner_bool(police, "UseInCityAi", false) && AiControlSc) {
      AiControl::clear_slot(AiControlSc->AllPoliceCarInSen, &object());
      AiControl::clear_slot(AiControlSc->ListPoliceNearTarget, &object());
    }
    object().set_tag("Car");
    world().destroy(police);
  }

  if (SceneObject* c = ColliderAI.get()) c->set_active(false);
  // At most the first two detailed colliders come on for driving, whereas a traffic wreck enables
  // all of them.
  for (size_t i = 0; i < ColliderPro.size() && i < 2; ++i)
    if (SceneObject* c = ColliderPro[i].get()) c->set_active(true);
  if (AmbShadow_Driver && AmbShadow_AI) {
    AmbShadow_Driver->set_active(true);
    AmbShadow_AI->set_active(false);
  }
  if (SceneObject* w = DeriverWheels.get()) w->set_active(true);
  if (SceneObject* w = AIWheels.get()) w->set_active(false);

  hand_to_driving_model();

  CarChap = false;
  InCar = true;
  stolen_car_report();
  // Only a level car with an actor aboard moves the level on. The flag is lowered whether or not a
  // scene manager was found, so each pick-up counts once.
  if (CarUseForLevel && pikupActor) {
    if (GameStateSc)
      call_partner(find_partner(GameStateSc->GetThisLevelObjs.get(), not_built::LevelSceneManager),
                   "ChangedNextPos");
    pikupActor = false;
  }
}

void CarsInfoController::hand_to_driving_model() {
  // Needs a non-null model, which InCarSetting has checked. Body, wheels and steering values go in
  // before Start and EnterCar; lamps, sound and torques follow after them.
  CarController* model = carControllerScript.get();
  if (engine::RigidBody* body = Rb.get()) body->set_use_gravity(true);
  model->Rb = Rb;
  // A zero vector stands for "not set": with neither a marker nor a vector, this step leaves the
  // model's centre-of-mass settings as they are.
  if (SetcenterOfMassTrans)
    model->centerOfMassTrans = SetcenterOfMassTrans;
  else if (SetcenterOfMass != Vec3(0, 0, 0))
    model->SetcenterOfMass = SetcenterOfMass;
  model->GetDifferential = differential_name(SetDifferential);
  model->Wheels = Wheels;
  model->WheelTransform = WheelTransform;
  model->GetForceAddGround = SetForceAddGround;
  model->TopSpeed = TopSpeed;
  model->SidWay = SetSidWay;
  model->getSidWay = SetSidWay;
  model->Start();
  model->set_enabled(true);
  model->DriverCar = &object();
  model->EnterCar();

  model->GetBackLights = BackLights;
  model->GetBackColor = BackLightColor;
  if (engine::AudioSource* s = AudioSrc.get()) {
    if (EngineSound) s->clip = EngineSound;
    s->loop = true;
    s->play();
  }
  model->AudioSrcEngine = AudioSrc;
  model->SoundEngine = EngineSound;
  model->SetSkidObjs();
  model->MaxTorque = MaxTorque;
  model->MaxBreakTorque = MaxBreakTorque;
  // A value of 0 leaves whatever the model already holds, rather than switching the hand brake's
  // grip setting off.
  if (SetFractionsHandBrak > 0) model->SetFractionsHandBrak = SetFractionsHandBrak;
}

void CarsInfoController::stolen_car_report() {
  engine::Behaviour* report = find_partner(&object(), not_built::ReportCar);
  // The player's own car is normally exempt, but not when its ReportCar behaviour has
  // ReportThisCar set. Cars that are not the player's always go on to the report.
  if (ForPlayer && !(report && partner_bool(report, "ReportThisCar", false))) return;
  if (!report) {
    report = add_partner(object(), not_built::ReportCar);
    if (!report) return;
    // The flag is set before GetInfos is called, so the new behaviour already knows the player is
    // inside. An existing one only needs the flag and enabling.
    set_partner_field(report, "PlayerInCar", true);
    call_partner(report, "GetInfos");
    return;
  }
  set_partner_field(report, "PlayerInCar", true);
  report->set_enabled(true);
}

// ---- Contacts
// ------------------------------------------------------------------------------------

void CarsInfoController::on_contact_begin(const engine::Contact& c) {
  if (!c.object) return;
  SceneObject* root = c.root ? c.root : c.object;
  // Traffic touching traffic is ignored, as are the car's own parts and objects tagged Pepol_AI,
  // so none of them receives the extra push below.
  if (object().compare_tag("CarAI") && root->compare_tag("CarAI")) return;
  if (root == &object() || root->compare_tag("Pepol_AI")) return;
  engine::RigidBody* body = c.body ? c.body : root->get_component<engine::RigidBody>();
  if (!body || body->is_kinematic()) return;
  Vec3 away = body->object().position() - object().position();
  // Two coinciding centres give no direction, and normalising a zero vector would put invalid
  // numbers into the physics body.
  if (glm::length(away) < 1e-4f) return;
  // The direction has length 1 and VelocityChange disregards mass, so each new contact adds one
  // unit of speed to a light or a heavy body alike.
  body->add_force(glm::normalize(away), engine::ForceMode::VelocityChange);
}

// ---- The wreck
// -------------------------------------------------------------------------------------

void CarsInfoController::throw_car(float scale) {
  // Twice as much forward as up, independent of the body's mass: a scale of 20 gives 400 forward
  // and 200 up, and 30 gives 600 and 300.
  if (engine::RigidBody* body = Rb.get())
    body->add_force((object().forward() * 20.0f + object().up() * 10.0f) * scale,
                    engine::ForceMode::Acceleration);
}

void CarsInfoController::tear_wheels() {
  for (size_t i = 0; i < Wheels.size(); ++i) {
    engine::WheelCollider* wc = Wheels[i].get();
    if (!wc) continue;
    // Drive is cut on every wheel, including those that stay on.
    wc->motor_torque = 0;
    if (world().random().range_int(-1, 2) != 1) continue;  // one wheel in three comes off
    wc->set_enabled(false);
    SceneObject* holder = i < WheelTransform.size() ? WheelTransform[i].get() : nullptr;
    SceneObject* tyre = holder ? holder->child(0) : nullptr;
    if (!tyre) continue;
    // Detached first, so the tyre moves on its own and is not carried along by the wreck.
    tyre->set_parent(nullptr);
    if (auto* r = tyre->get_component<engine::MeshRenderer>(); r && r->mesh) {
      std::vector<int> idx(r->mesh->indices().begin(), r->mesh->indices().end());
      // The collider is built from the tyre's visible mesh and made convex, since physics engines
      // generally require that of a moving body. A tyre without a mesh still gets a body, only no
      // shape from here.
      auto* mc = tyre->add_component<engine::MeshCollider>();
      mc->set_mesh(r->mesh->positions(), std::move(idx));
      mc->set_convex(true);
    }
    auto* body = tyre->add_component<engine::RigidBody>();
    body->set_mass(20);
    world().destroy(tyre, world().random().range_float(10, 25));
  }
}

void CarsInfoController::ExplosionCar() {
  // Runs once per car; the flag is raised at the very end, after every step has been carried out.
  if (ThisCarExplosion) return;
  // Removal is only scheduled, with a delay of 60, so the car still exists for all the steps below
  // and remains as a wreck meanwhile.
  world().destroy(&object(), 60);
  if (CarUseForLevel && GameStateSc) GameStateSc->PlayerDeadAndDasgir(false, false, true);
  if (InCar && carControllerScript) carControllerScript->set_enabled(false);
  // The tag is read here and again for traffic below, which is why it may only become Untagged at
  // the end. Traffic cars get their stronger throw after their colliders are swapped.
  if (object().compare_tag("Car") || object().compare_tag("Car_AI_Police")) throw_car(20);

  if (engine::Behaviour* police = police_ai()) {
    // The riders are collected first and destroyed afterwards, so nothing is removed while the
    // behaviour's references are still being visited.
    std::vector<SceneObject*> riders;
    engine::FieldList list;
    police->list_fields(list);
    if (const engine::Field* f = list.find("Sarneshin"); f && f->visit_refs)
      f->visit_refs([&](engine::RefBase& r) {
        if (r.alive() && r.lifetime()->object) riders.push_back(r.lifetime()->object);
      });
    for (SceneObject* rider : riders) world().destroy(rider);
    if (AiControlSc) AiControl::clear_slot(AiControlSc->AllPoliceCarInSen, &object());
    if (SceneObject* alarm = partner_object(police, "AlarmLight")) world().destroy(alarm);
    world().destroy(police);
  }
  tear_wheels();
  if (object().compare_tag("CarAI")) {
    // A traffic car still runs on its simple collider, so the detailed ones take over for the
    // tumbling wreck.
    if (SceneObject* c = ColliderAI.get()) c->set_active(false);
    for (const ObjRef& c : ColliderPro)
      if (c) c->set_active(true);
    if (AiControlSc) AiControl::clear_slot(AiControlSc->AllCarsInCity, &object());
    if (CarAiBasic* ai = traffic_ai()) {
      if (SceneObject* spot = ai->PointDriver.get()) {
        release_seated_driver(spot);
        world().destroy(spot);
      }
      world().destroy(ai);
    }
    throw_car(30);
  }
  for (const ObjRef& lamp : BackLights) car_parts::set_light_enabled(lamp.get(), false);
  if (engine::AudioSource* s = AudioSrc.get()) s->stop();
  // Lifts the repaint ban so that even a car with a fixed colour turns black. MainMtl still limits
  // which materials are painted.
  CanChangeColor = true;
  SetColors({0, 0, 0, 1}, true);
  for (auto* bone : object().get_components_in_children<CarBoneDmgInfos>(true)) bone->ExploRbObjs();
  if (InCar)
    if (Player* p = player()) p->Health = 0;
  if (SceneObject* s = AmbShadow_AI.get()) s->set_active(false);
  // Later tag tests no longer see a usable or traffic car here, which also ends the traffic
  // exemption in on_contact_begin.
  object().set_tag("Untagged");
  ThisCarExplosion = true;
}

// The driver seated at a traffic car's seat point goes back to the population's pool
// before the seat goes: destroying the seat would take its child with it.
void CarsInfoController::release_seated_driver(SceneObject* seat_point) {
  auto* seat = seat_point->get_component<AIDeriverPoints>();
  SceneObject* driver = seat ? seat->Driver.get() : nullptr;
  // Also covers a seat point without an AIDeriverPoints, because driver is then null; past this
  // line seat is known to exist.
  if (!driver || driver->destroying()) return;
  SceneObject* population = AiControlObj ? AiControlObj.get() : world().find_with_tag("AI_Control");
  if (AiControl* pool = population ? population->get_component<AiControl>() : nullptr) {
    pool->DeactiveDrivers(driver);
  } else if (driver->is_child_of(seat_point)) {
    driver->set_parent(nullptr);  // no pool to go back to: at least not lost with the seat
  }
  // Both links to the driver are cut, but the car's only if it still names this driver, so a newer
  // one is not erased.
  if (CarAiBasic* car = seat->CarConnection.get())
    if (car->Driver.get() == driver) car->Driver.reset();
  seat->Driver.reset();
}

// ---- Fields and methods
// ------------------------------------------------------------------------------

void CarsInfoController::list_fields(engine::FieldList& f) {
  // The drive layout needs its own reader because it may arrive as a number or a name. The strings
  // here are lookup keys, in the way ExplosionCar finds Sarneshin on a police behaviour, so
  // renaming one breaks whoever asks for it.
  f.add_custom(
      "SetDifferential",
      [this](const nlohmann::json& j) {
        if (j.is_number_integer()) {
          // Numbers outside the enum are pulled to the nearest end: 7 becomes 2, D_4x4, and -1
          // becomes 0, D_Back.
          SetDifferential = static_cast<Differential>(std::clamp(j.get<int>(), 0, 2));
          return true;
        }
        if (!j.is_string()) return false;
        const std::string s = j.get<std::string>();
        // An unknown name falls back to D_Back and still counts as accepted; a value that is
        // neither an integer nor a string is refused and leaves the layout unchanged.
        SetDifferential = s == "D_Forward" ? Differential::D_Forward
                          : s == "D_4x4"   ? Differential::D_4x4
                                           : Differential::D_Back;
        return true;
      },
      [this] { return nlohmann::json(differential_name(SetDifferential)); });
  f.add("ForPlayer", ForPlayer);
  f.add("CarUseForLevel", CarUseForLevel);
  f.add("Taxi", Taxi);
  f.add("CanNotEnter", CanNotEnter);
  f.add("SetcenterOfMass", SetcenterOfMass);
  f.add("SetcenterOfMassTrans", SetcenterOfMassTrans);
  f.add("BodyColor", BodyColor);
  f.add("BodyRnder", BodyRnder);
  f.add("InCar", InCar);
  f.add("TopSpeed", TopSpeed);
  f.add("PlayerObj", PlayerObj);
  f.add("CarContollerPlayer", CarContollerPlayer);
  f.add("Wheels", Wheels);
  f.add("WheelTransform", WheelTransform);
  f.add("CamDisList", CamDisList);
  f.add("HeightsetsCar", HeightsetsCar);
  f.add("MaxTorque", MaxTorque);
  f.add("MaxBreakTorque", MaxBreakTorque);
  f.add("Doors", Doors);
  f.add("DoorsMainBones", DoorsMainBones);
  f.add("DoorMainBon", DoorMainBon);
  f.add("Door", Door);
  f.add("DriverPathsEnter", DriverPathsEnter);
  f.add("ChairPos", ChairPos);
  f.add("OtherChairPos", OtherChairPos);
  f.add("Rb", Rb);
  f.add("ColliderAI", ColliderAI);
  f.add("ColliderPro", ColliderPro);
  f.add("AudioSrc", AudioSrc);
  f.add("AmbShadow_AI", AmbShadow_AI);
  f.add("AmbShadow_Driver", AmbShadow_Driver);
  f.add("LightsMtl", LightsMtl);
  f.add("DeriverWheels", DeriverWheels);
  f.add("AIWheels", AIWheels);
  f.add("AiControlObj", AiControlObj);
  f.add("AiControlSc", AiControlSc);
  f.add("GameStateSc", GameStateSc);
  f.add("BackLights", BackLights);
  f.add("BackLightColor", BackLightColor);
  f.add("SetSidWay", SetSidWay);
  f.add("SetFractionsHandBrak", SetFractionsHandBrak);
  f.add("CarVBig", CarVBig);
  f.add("ThisCarSpeed", ThisCarSpeed);
  f.add("GetDriverMass", GetDriverMass);
  f.add("saveCarMass", saveCarMass);
  f.add("SetAIMass", SetAIMass);
  f.add("carControllerScript", carControllerScript);
  f.add("playerScript", playerScript);
  f.add("GetFristDamperWheels", GetFristDamperWheels);
  f.add("SetForceAddGround", SetForceAddGround);
  f.add("getAI_PoliceCarSc", getAI_PoliceCarSc);
  f.add("busyDoor", busyDoor);
  f.add("ChakeDoorsAI", ChakeDoorsAI);
  f.add("CarDoorsInfoScript", CarDoorsInfoScript);
  f.add("DriverDisObj", DriverDisObj);
  f.add("GetDriver", GetDriver);
  f.add("AIPepolCityScript", AIPepolCityScript);
  f.add("GetAI_ParstarScript", GetAI_ParstarScript);
  f.add("GetAI_PoliceHumanScript", GetAI_PoliceHumanScript);
  f.add("ChakeDoorsAIParstar", ChakeDoorsAIParstar);
  f.add("ChakeDoorsAIPolice", ChakeDoorsAIPolice);
  f.add("FreeDoors", FreeDoors);
  f.add("FreeDoorsMainBone", FreeDoorsMainBone);
  f.add("disDoors", disDoors);
  f.add("PoliceRayPos", PoliceRayPos);
  f.add("LdoorOpen", LdoorOpen);
  f.add("CarChap", CarChap);
  f.add("H_AI_EnterCarsSc", H_AI_EnterCarsSc);
  f.add("ChairPosCar_InfoSc", ChairPosCar_InfoSc);
  f.add("pikupActor", pikupActor);
  f.add("mtl", mtl);
  f.add("CanChangeColor", CanChangeColor);
  f.add("ColorChange", ColorChange);
  f.add("MainMtl", MainMtl);
  f.add("CarDamagedBonesSc", CarDamagedBonesSc);
  f.add("ThisCarExplosion", ThisCarExplosion);
  f.add("OpenRot", OpenRot);
  f.add("LyIngoreBusyDoor", LyIngoreBusyDoor);
}

// Makes these operations callable by name. Those that need a scene object or a colour are left out
// and are called directly.
void CarsInfoController::list_methods(engine::MethodList& m) {
  m.add("GetClick", [this] { GetClick(); });
  m.add("ClickOnCar", [this] { ClickOnCar(); });
  m.add("InCarSetting", [this] { InCarSetting(); });
  m.add("RemoveFreeDoorsItems", [this] { RemoveFreeDoorsItems(); });
  m.add("EndCheakClosedDoor", [this] { EndCheakClosedDoor(); });
  m.add("Reset", [this] { Reset(); });
  // The argument arrives as a number: 0 is a plain exit, anything else a theft.
  m.add("ExitAI", [this](const engine::MethodArg& v) { ExitAI(engine::arg_int(v) != 0); });
  m.add("CheakChap", [this] { CheakChap(); });
  m.add("ExitDriverCompSet", [this] { ExitDriverCompSet(); });
  m.add("ExplosionCar", [this] { ExplosionCar(); });
  m.add("FindSpeed", [this] { FindSpeed(); });
  m.add("Start", [this] { Start(); });
}

}  // namespace game
