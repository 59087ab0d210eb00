/*
 * Exposes the seat's references and flags to the engine by name, in the order the header declares
 * them.
 */
#include "game/vehicles/ChairPosCar_Info.h"

#include "engine/core/Fields.h"

namespace game {

void ChairPosCar_Info::list_fields(engine::FieldList& f) {
  f.add("Select", Select);
  f.add("Sarneshin", Sarneshin);
  f.add("DoorPos", DoorPos);
  f.add("DoorBone", DoorBone);
  f.add("Left", Left);
  f.add("Right", Right);
}

}  // namespace game
