#pragma once
// The population manager on the object tagged "AI_Control": it keeps the
// city alive near the player. It creates traffic cars, big vehicles,
// pedestrians, street workers, pooled car drivers and taxi passengers from
// templates, parks and recycles them at points 80 to 100 m from the camera
// (one of each kind per frame), and runs the crowd's reaction to a killing.
// Everything runs in its after-frame callback.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class RigidBody;
}  // namespace engine

namespace game {

class GameState;
class Path;
class CarAiBasic;
class AIPepolCity;

class AiControl : public engine::Behaviour {
  ENGINE_COMPONENT(AiControl)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;
  using ObjList = std::vector<ObjRef>;

  // ---- Fields, in the order the game declares them ----------------------------
  ObjRef Ambulance;            // ambulance template
  float MaxDisActvePC = 100;   // metres: outer edge of the car placement band; new cars beyond it
  float MinDisActvePC = 80;    // metres: inner edge of the car placement band
  float MaxDisActvePH = 100;   // metres: outer edge of the pedestrian placement band
  float MinDisActvePH = 80;    // metres: inner edge of the pedestrian placement band
  ObjList AllCars;             // traffic car templates
  ObjList AllBigCars;          // big vehicle templates
  ObjList AllCarsInCity;       // live traffic cars, active or parked
  int MaxCar = 7;              // cap on traffic cars; also the size of the driver pool
  int MaxPepole = 7;           // cap on pedestrians
  ObjList CarPaths;            // seen, unoccupied road points for cars
  ObjList BigCarPaths;         // seen, unoccupied road points for big vehicles
  ObjList CarDeactives;        // slots: parked traffic cars (MaxCar + 1)
  ObjList BigCarDeactives;     // slots: parked big vehicles (MaxBigCar + 1)
  ObjRef playerCamObj;         // the viewpoint all distances are measured from
  ObjRef playerTransform;      // the player
  ObjList AllPepol;            // pedestrian templates (some with a job, some officers)
  ObjList PepolPaths;          // seen, unoccupied walk points
  ObjList CarDriversDeactive;  // pool of idle car drivers
  ObjList TaxiStopPoints;      // taxi stops for passengers and destinations
  ObjList PepolDeactives;      // slots: parked pedestrians (MaxPepole + 1)
  ObjList Pepolactives;        // slots: pedestrians walking the streets (MaxPepole)
  ObjList allCarPaths;         // gathered at start; emptied after the first population
  ObjList allBigCarPaths;      // big-vehicle points tagged "BigPath", gathered at start
  ObjList allPepolPaths;       // walk points tagged "H_Path", gathered at start
  ObjList FristListPoint;      // road points of the first traffic, one per car
  ObjList FristListHPoint;     // walk points of the first pedestrians, one per pedestrian
  engine::Ref<GameState> GameStateSc;  // the game state (tag "GameState")
  ObjRef GameStateObj;                 // its object
  int getFristMaxPepolate = 0;         // the base cap, restored whenever nobody is wanted
  bool FristPopulat = true;            // the first traffic is not yet complete
  bool FristPopulatPepole = true;      // the first pedestrians are not yet complete
  bool FristBigCarPopulat = true;      // the first big vehicles are not yet complete
  ObjList AllPepolInCity;              // live pedestrians, active or parked
  ObjList Workers;                     // parked street workers, ready for reuse
  ObjRef GetFozolObj;                  // the latest dead body
  int DeadPepCounter = 0;              // killings counted for the crowd reaction
  int rndSelectReaction = 0;           // reaction drawn for the latest killing: 0 look, 1 attack
  bool CallAmbulanseActive = false;    // an ambulance call is armed
  bool GetInstAmbulance = false;       // the ambulance has been created
  float TimeWaiteForSendAmbu = 5;      // seconds between a killing and the ambulance
  float timerSendAmbu = 0;             // seconds since the call was armed
  float disAmbuPath = 0;               // metres: distance of the ambulance's start point
  int MaxBigCar = 2;                   // cap on big vehicles
  ObjList FristListBigCarPoint;        // road points where big vehicles are created
  ObjList AllBigCarCity;               // live big vehicles
  ObjRef FristPepolateDriverPos;       // hidden holding point where pooled drivers wait
  ObjList AllCarDrivers;               // every driver created for the pool
  ObjList DriversActive;               // drivers seated in a car
  ObjRef saveGetPoint;                 // the seat point waiting for a driver
  ObjList ALLParastarAmbulansIhCity;   // live ambulances and nurses
  ObjRef Passenger;                    // the current taxi passenger
  bool FindPassanger = false;          // a destination search is running
  int rndDestination = 0;              // index of the drawn destination stop

  // Police dispatch state kept on the same object (the dispatch fills these in).
  int WantedLevel = 0;             // 0 to 4
  int countAllPepDead = 0;         // wanted points
  bool ActivePoliceFuncs = false;  // a chase is running
  bool EndPoliceFuncs = false;     // the end-of-chase clean-up is running
  ObjList AllPoliceCarInSen;       // police cars on the scene
  ObjList AllHPoliceInSen;         // police officers on the scene
  ObjRef LastPointTarget;          // the road point the player's car passed last
  ObjRef PoliceTargets;            // the chase target (normally the player)
  ObjList ListPoliceNearTarget;    // police units that have the target near (kept by the police)
  engine::Ref<engine::RigidBody> SetTargetCarRb;  // the player's car while he drives, else none
  bool SetTargetDrivering = false;                // the player is driving
  ObjRef SaveCarReport;                           // the car of the running stolen-car report
  float CallPliceDis = 30;  // metres: a killing this close to a police unit is seen by it
  int counterDead = 0;      // killings after the player's shots, toward the bonus points

  // ---- Operations ------------------------------------------------------------------
  void WorkersPepols(engine::SceneObject* GetWPoints, const std::string& GetNeedJobs);
  void CheakingAllCarsInCityList();
  void CheakingAllPepolInCityList();
  void CheakingAllCarDriversInCityList();
  void CheakingAllBigCarInCityList();
  void ChangePosCarsAI();
  void ChangePosPepolAI();
  void ChangePosBigCarsAI();
  void PopulationCarAI();
  void PopulationBigCarAI();
  void PopulationPepoleAI();
  void PopulationDrivers();
  void SelectReactionPepolDead(engine::SceneObject* GetZareb);
  void PepolsFarar(engine::SceneObject* GetTargetFarar);
  // The ambulance dispatch and the police call: filled in by the emergency and police code.
  void CallAmbulance(engine::SceneObject* GetDeathBody);
  void CallPolice(engine::SceneObject* target, bool car_hit, int count);
  // A pedestrian the player shot has died: every third such killing is worth bonus points.
  void CounterDeadsCallPolice(engine::SceneObject* GetTarget);
  // A killing by `GetTarget`: police units near it saw it.
  void ChakingDisAllPolice(engine::SceneObject* GetTarget);
  // Shots fired with a target picked (every such frame): a crime the police can see.
  void khalaf(bool Shooting);
  void SetDrivers(engine::SceneObject* GetPoint);
  void DeactiveDrivers(engine::SceneObject* GetOldDriver);
  // Every seated driver whose car is gone or no longer in traffic.
  void DeactiveDrivers();
  void CheakingDeactiveDrivers();
  void ChakeScene(bool InteriorScene);
  void RemoveAllAI();
  void SelectNewPassenger();
  void PassengerDestination(engine::SceneObject* ObjReq);
  // The pursuit target: the body of the car the player drives (driving) or none (walking).
  void SetInfosTargetDriverOrWalking(engine::RigidBody* getTargetCarRb, bool getTargetDrivering);
  // The player left `getCarToRepair`: the police stop looking for it and its report ends.
  void ExitOfReportCar(engine::SceneObject* getCarToRepair, bool EndRep);

  // ---- Candidate points (the points add and remove themselves) -------------------------
  void add_car_path(engine::SceneObject* point);
  void remove_car_path(engine::SceneObject* point);
  void add_big_car_path(engine::SceneObject* point);
  void remove_big_car_path(engine::SceneObject* point);
  void add_pepol_path(engine::SceneObject* point);
  void remove_pepol_path(engine::SceneObject* point);

  // ---- Slots -------------------------------------------------------------------------------
  // Puts `o` into the first empty slot unless it already holds one; false when full.
  static bool take_slot(ObjList& slots, engine::SceneObject* o);
  static void clear_slot(ObjList& slots, const engine::SceneObject* o);
  static bool holds(const ObjList& list, const engine::SceneObject* o);

  // The viewpoint distances are measured from (the main camera when unset).
  engine::SceneObject* camera();
  // Height of the ground under `p`, or p.y when nothing is found.
  float ground_height(engine::Vec3 p) const;

  void on_first_frame() override;
  void after_frame() override;
  void list_fields(engine::FieldList& f) override;
  void list_methods(engine::MethodList& m) override;

 private:
  struct FastList {  // a candidate list with O(1) membership and removal
    std::unordered_map<const engine::SceneObject*, size_t> index;
  };
  bool first_list_ran_out(const char* list_name, const ObjList& list, int i, int cap);
  void fast_add(ObjList& list, FastList& fast, engine::SceneObject* p);
  void fast_remove(ObjList& list, FastList& fast, const engine::SceneObject* p);

  engine::SceneObject* create_from(const ObjRef& tpl, engine::Vec3 pos, engine::Quat rot);
  engine::SceneObject* draw_template(const ObjList& templates);
  void face(engine::SceneObject* o, engine::SceneObject* target) const;
  // The turn that faces `target` (on the level) from `at`; `otherwise` without one.
  static engine::Quat facing(engine::Vec3 at, const engine::SceneObject* target,
                             engine::Quat otherwise);
  // Whether the whole body of `car` (a car or its template) fits at `at` turned by `rot`.
  bool room_for_car(const engine::SceneObject& car, engine::Vec3 at, engine::Quat rot) const;
  void give_car_next(engine::SceneObject* car, engine::SceneObject* point);
  void give_pedestrian_next(engine::SceneObject* pep, engine::SceneObject* point);
  void mark_occupied(engine::SceneObject* point);
  engine::SceneObject* instWorkers(engine::SceneObject* point, const std::string& job);
  static void drop_dead(ObjList& list);
  static bool is_police_car(const engine::SceneObject* o);
  static bool is_police_officer(const engine::SceneObject* o);
  float distance_to_camera(const engine::SceneObject* o);
  static void resize_slots(ObjList& slots, int n);

  FastList car_paths_fast_, big_paths_fast_, pepol_paths_fast_;
};

}  // namespace game
