#pragma once
// The small records that the city's placed logic carries until the game's
// behaviours take them over: population lists, junction lights, roadblocks,
// water, doors, seams, the repair shop, lamps and map destinations.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace content {

using ObjRef = engine::Ref<engine::SceneObject>;
using ObjList = std::vector<ObjRef>;

// The first population's points, on the "CityLogic" root.
class PopulationLists : public engine::Component {
  ENGINE_COMPONENT(PopulationLists)
  ObjList FristListPoint;         // lane points for the first traffic cars
  ObjList FristListHPoint;        // sidewalk points for the first pedestrians
  ObjList FristListBigCarPoint;   // big-vehicle loop points
  ObjList TaxiStopPoints;         // taxi stop walk points
  ObjRef FristPepolateDriverPos;  // hidden holding point for pooled drivers
  ObjList ListPoliceClosePaths;   // roadblock sites

  void list_fields(engine::FieldList& f) override {
    f.add("FristListPoint", FristListPoint);
    f.add("FristListHPoint", FristListHPoint);
    f.add("FristListBigCarPoint", FristListBigCarPoint);
    f.add("TaxiStopPoints", TaxiStopPoints);
    f.add("FristPepolateDriverPos", FristPepolateDriverPos);
    f.add("ListPoliceClosePaths", ListPoliceClosePaths);
  }
};

// A signalised junction: two groups of light heads that alternate.
class IntersectionData : public engine::Component {
  ENGINE_COMPONENT(IntersectionData)
  ObjList TraficLightsG1;  // heads of the north and south approaches (empty slot: none)
  ObjList TraficLightsG2;  // heads of the east and west approaches
  float MaxDis = 100;      // metres: unseen beyond this, the junction releases its cars

  void list_fields(engine::FieldList& f) override {
    f.add("TraficLightsG1", TraficLightsG1);
    f.add("TraficLightsG2", TraficLightsG2);
    f.add("MaxDis", MaxDis);
  }
};

// One light head: its lamp mesh and the stop line it guards.
class TrafficLightData : public engine::Component {
  ENGINE_COMPONENT(TrafficLightData)
  ObjRef MeshObj;  // the lamp head
  int Cars = 40;   // cars it can hold

  void list_fields(engine::FieldList& f) override {
    f.add("MeshObj", MeshObj);
    f.add("Cars", Cars);
  }
};

// Hands emergency vehicles a shortcut.
class EmergencyHelpData : public engine::Component {
  ENGINE_COMPONENT(EmergencyHelpData)
  ObjList HelpPaths;      // points to offer
  float LimitSpeed = 40;  // km/h given to police cars inside

  void list_fields(engine::FieldList& f) override {
    f.add("HelpPaths", HelpPaths);
    f.add("LimitSpeed", LimitSpeed);
  }
};

// A roadblock site's closing volume and the places of its cars and officers.
class RoadblockData : public engine::Component {
  ENGINE_COMPONENT(RoadblockData)
  ObjRef PointsPos;                         // 40 m beyond the volume in the blocked direction
  ObjList PointPoliceCars;                  // where the police cars stand
  ObjList PointPoliceHuman;                 // where the officers stand
  std::string PoliceCarInst = "PoliceCar";  // template names
  std::string PoliceHumanInst = "PoliceHuman";

  void list_fields(engine::FieldList& f) override {
    f.add("PointsPos", PointsPos);
    f.add("PointPoliceCars", PointPoliceCars);
    f.add("PointPoliceHuman", PointPoliceHuman);
    f.add("PoliceCarInst", PoliceCarInst);
    f.add("PoliceHumanInst", PoliceHumanInst);
  }
};

// The canal's floating volume and the ways out of it.
class WaterData : public engine::Component {
  ENGINE_COMPONENT(WaterData)
  float SurfaceY = -10;          // metres
  float FloorY = -18;            // metres
  ObjList ExitPointsList;        // stairs at street level, facing land
  float MaxTimeWateForExit = 3;  // seconds in the water before climbing out
  std::string SplashTemplate = "Water_Splash";

  void list_fields(engine::FieldList& f) override {
    f.add("SurfaceY", SurfaceY);
    f.add("FloorY", FloorY);
    f.add("ExitPointsList", ExitPointsList);
    f.add("MaxTimeWateForExit", MaxTimeWateForExit);
    f.add("SplashTemplate", SplashTemplate);
  }
};

// A door between the city and an interior.
class SceneDoorData : public engine::Component {
  ENGINE_COMPONENT(SceneDoorData)
  std::string LoadScens;                        // scene to load
  std::string UnloadScens;                      // scene to unload
  std::vector<int> UnworkInLevelCinematics{0};  // story positions at which the door is shut
  std::string PlayerPosition;                   // name of the marker where the player comes out

  void list_fields(engine::FieldList& f) override {
    f.add("LoadScens", LoadScens);
    f.add("UnloadScens", UnloadScens);
    f.add("UnworkInLevelCinematics", UnworkInLevelCinematics);
    f.add("PlayerPosition", PlayerPosition);
  }
};

// A seam between the west and east districts.
class SeamData : public engine::Component {
  ENGINE_COMPONENT(SeamData)
  std::string LoadSceneName;
  std::string UnLoadSceneName;

  void list_fields(engine::FieldList& f) override {
    f.add("LoadSceneName", LoadSceneName);
    f.add("UnLoadSceneName", UnLoadSceneName);
  }
};

// The repair shop's bay.
class RepairShopData : public engine::Component {
  ENGINE_COMPONENT(RepairShopData)
  ObjRef ShopCamera;                 // looks at the bay, off until used
  std::vector<engine::Vec3> colors;  // paint choices, rgb 0..1

  void list_fields(engine::FieldList& f) override {
    f.add("ShopCamera", ShopCamera);
    f.add("colors", colors);
  }
};

// A street lamp's light position.
class LampPointData : public engine::Component {
  ENGINE_COMPONENT(LampPointData)
  bool BetonTowers = false;  // concrete tower (pool "LightPooling"), else metal post

  void list_fields(engine::FieldList& f) override { f.add("BetonTowers", BetonTowers); }
};

// A placed piece of city logic named by kind, with a free text value.
class CityMarkerData : public engine::Component {
  ENGINE_COMPONENT(CityMarkerData)
  std::string kind;   // e.g. "Destination", "MapLoc", "Ladder", "Prop", "Sign", "ParkedCar"
  std::string value;  // kind-specific: prop kind, template name, sign style
  ObjRef Other;       // a partner object (a ladder's top, a prop's broken version holder)

  void list_fields(engine::FieldList& f) override {
    f.add("kind", kind);
    f.add("value", value);
    f.add("Other", Other);
  }
};

}  // namespace content
