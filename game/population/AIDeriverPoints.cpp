/*
 * Ties a driver's seat to its car and to the population manager, and copies the seat's driver to
 * the car after each frame. Coming into view asks the manager for a driver; going out of view sets
 * EndShow, and after_frame then waits for the driver's own behaviour to be disabled before handing
 * it back. With EmrgyService set the pool is left alone, and a police seat only reports its driver
 * to the police car.
 */
#include "game/population/AIDeriverPoints.h"

#include "engine/core/World.h"
#include "game/population/AIPepolCity.h"
#include "game/population/AiControl.h"
#include "game/population/CarAiBasic.h"
#include "game/utilities/Partner.h"

namespace game {

void AIDeriverPoints::find_partners() {
  if (found_ || EmrgyService) return;
  // Set before the lookups, so a search that finds nothing is not repeated.
  found_ = true;
  AIControlObj = world().find_with_tag("AI_Control");
  if (AIControlObj) aiControlScript = AIControlObj->get_component<AiControl>();
  if (!CarConnection)
    if (engine::SceneObject* p = object().parent())
      CarConnection = p->get_component_in_parent<CarAiBasic>();
  if (CarAiBasic* car = CarConnection.get()) car->PointDriver = &object();
}

void AIDeriverPoints::on_first_frame() {
  find_partners();
}

void AIDeriverPoints::on_became_visible() {
  find_partners();
  if (EmrgyService || Driver || Exit || !aiControlScript) return;
  aiControlScript->SetDrivers(&object());
}

void AIDeriverPoints::on_became_invisible() {
  if (EmrgyService || !Driver) return;
  EndShow = true;
  // Run at once, so a driver already disabled goes back without waiting for the next frame.
  after_frame();
}

void AIDeriverPoints::after_frame() {
  if (EmrgyService) {
    if (!DriverPointPolice) return;
    engine::Behaviour* police = PoliceCarConnection.get();
    AIPepolCity* pep = Driver ? Driver->get_component<AIPepolCity>() : nullptr;
    // A pedestrian with ExitOfCar set has left the seat, so the police car is then given null.
    const bool seated = Driver && !(pep && pep->ExitOfCar);
    if (police) set_partner_ref(police, "DriverThisCar", seated ? Driver.get() : nullptr);
    return;
  }
  CarAiBasic* car = CarConnection.get();
  if (car && !(car->Driver == Driver.get())) car->Driver = Driver;
  if (!EndShow) return;
  AIPepolCity* pep = Driver ? Driver->get_component<AIPepolCity>() : nullptr;
  // AIPepolCity::Deactive disables the behaviour when it parks the driver; until then EndShow
  // stays set and this is tried again after each frame.
  if (pep && !pep->enabled()) {
    if (aiControlScript) aiControlScript->DeactiveDrivers(Driver.get());
    if (car) car->Driver.reset();
    Driver.reset();
    EndShow = false;
  } else if (!Driver) {
    EndShow = false;
  }
}

void AIDeriverPoints::list_fields(engine::FieldList& f) {
  f.add("CarConnection", CarConnection);
  f.add("PoliceCarConnection", PoliceCarConnection);
  f.add("AIControlObj", AIControlObj);
  f.add("aiControlScript", aiControlScript);
  f.add("Driver", Driver);
  f.add("DriverPointPolice", DriverPointPolice);
  f.add("EmrgyService", EmrgyService);
  f.add("Exit", Exit);
  f.add("EndShow", EndShow);
}

}  // namespace game
