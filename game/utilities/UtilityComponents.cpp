/*
 * Adds a set of component types to the shared ComponentRegistry, from which they can be created by
 * type name, as add_partner does.
 */
#include "game/utilities/UtilityComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/utilities/ArrayActiveDistanse_Cs.h"
#include "game/utilities/DisDebug.h"
#include "game/utilities/EndDestroyeds.h"
#include "game/utilities/FadeDeactive.h"
#include "game/utilities/Helecopter_Rot.h"
#include "game/utilities/Move.h"
#include "game/utilities/ObjectDestroyDist.h"
#include "game/utilities/ObjectHitSounds.h"
#include "game/utilities/ObjectTagActiveDeactive.h"
#include "game/utilities/TestRotaton_CustPoint.h"
#include "game/utilities/TimerDeactiveObjCs.h"
#include "game/utilities/kofti.h"
#include "game/weapons/ObjectTaggedDamage.h"

namespace game {

void register_utility_components() {
  // This has to run before anything asks the registry for one of these types; until then
  // note_missing would report it as not built yet. A further type needs its header included above
  // and its own line here.
  auto& r = engine::ComponentRegistry::instance();
  r.add<ObjectDestroyDist>();
  r.add<TimerDeactiveObjCs>();
  r.add<FadeDeactive>();
  r.add<EndDestroyeds>();
  r.add<ObjectHitSounds>();
  r.add<ObjectTagActiveDeactive>();
  r.add<ArrayActiveDistanse_Cs>();
  r.add<Helecopter_Rot>();
  r.add<Move>();
  r.add<kofti>();
  r.add<TestRotaton_CustPoint>();
  r.add<DisDebug>();
  r.add<ObjectTaggedDamage>();
}

}  // namespace game
