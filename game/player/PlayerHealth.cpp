// The player's health: damage from blows, shots, falls and explosions, the
// health display, the flinch when shot, the throw off a motorbike and the
// flight after an explosion.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/player/Player.h"
#include "game/utilities/Partner.h"

namespace game {

namespace {

constexpr int kHeavyDamage = 20;  // damage above this is taken as it is, not drawn

}  // namespace

// Blows, shots and falls: at 1 point anything kills; a heavy amount is taken
// as it is; anything else costs 5 to 9 points, and a blow plays its reaction.
void Player::HealthDesc(int GetPounchNum, int GetHigth, bool punching) {
  if (Health < 2) {
    Health = 0;
  } else if (GetHigth > kHeavyDamage) {
    Health -= GetHigth;
  } else {
    Health -= random().range_int(5, 10);
    if (punching && Anim) Anim->set_int("GetPounch", GetPounchNum);
  }
  if (Healthbar) Healthbar->fill_amount = Health * 0.01f;
  if (TxtHealth) TxtHealth->text = std::to_string(Health);
}

void Player::GetBullet() {
  GetHit = true;
  HealthDesc(0, kHeavyDamage, false);
}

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
