// The player's health: damage from blows, shots, falls and explosions, the
// health display, the flinch when shot, the throw off a motorbike and the
// flight after an explosion.
#include "engine/core/Fields.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/Player.h"
#include "game/utilities/Partner.h"

namespace game {

void Player::HealthDesc(int, int, bool) {}

void Player::GetBullet() {}

void Player::GetExploForce(int) {}

void Player::GetExplosion(bool, float) {}

void Player::Pert() {}

void Player::on_contact_begin(const engine::Contact&) {}

void Player::ExplosionEffect() {}

void Player::refBoneGetHit() {}

void Player::shangolipangoli() {}

void Player::low_health_pulse() {
  const engine::Component* displays[] = {TxtHealth.get(), Healthbar.get()};
  for (const engine::Component* display : displays) {
    if (!display) continue;
    engine::Behaviour* pulse = find_partner(&display->object(), not_built::HealthTextAction);
    if (!pulse) continue;
    pulse->set_enabled(true);
    set_partner_field(pulse, "Timer", 0.0f);
    set_partner_field(pulse, "ActiveHealth", true);
  }
}

void Player::list_health_fields(engine::FieldList&) {}

void Player::list_health_methods(engine::MethodList&) {}

}  // namespace game
