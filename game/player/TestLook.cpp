/*
 * Turns the object toward one target, then moves it over another at its own height, so the turn
 * uses the position before the move.
 */
#include "game/player/TestLook.h"

#include "engine/core/Fields.h"

namespace game {

void TestLook::on_frame() {
  if (Loockatin) object().look_at(Loockatin->position());
  if (Player_) {
    engine::Vec3 p = Player_->position();
    object().set_position({p.x, object().position().y, p.z});
  }
}

void TestLook::list_fields(engine::FieldList& f) {
  f.add("Player_", Player_);
  f.add("Loockatin", Loockatin);
}

}  // namespace game
