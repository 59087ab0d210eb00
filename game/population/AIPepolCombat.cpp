// A pedestrian's fights, hits and death.
#include "engine/core/Random.h"
#include "game/player/PlayerShooting.h"
#include "game/population/AIPepolCity.h"

namespace game {
namespace {

constexpr int kPunchDamage = 15;
constexpr int kBulletDamage = 50;
constexpr int kHeavyHitBelow = 30;  // health under which a blow knocks it back hard
constexpr int kHeavyReaction = 5;

}  // namespace

// The first blow decides for life whether it fights back or runs; a blow that
// lands while it already fights someone leaves that choice undrawn.
void AIPepolCity::RndSelectAttackOrFarar(engine::SceneObject* GetTargetAttac, int HitPounchNum) {
  if (!TargerAttack && rndActionAttack == 0) rndActionAttack = random().range_int(1, 3);
  if (rndActionAttack == 1) {
    TargerAttack = GetTargetAttac;
  } else if (rndActionAttack == 2) {
    Farar = true;
    TargetFararObj = GetTargetAttac;
  }
  GetPounchLevel = HitPounchNum;
  GetHit();
}

void AIPepolCity::GetHit() {
  timerAttack = 0;
  RndTimeAttack = 0;
  if (Health < kHeavyHitBelow) GetPounchLevel = kHeavyReaction;
  if (Anim) Anim->set_int("Get_Pounch", GetPounchLevel);
  GetPounchLevel = 0;
  Health -= kPunchDamage;
}

void AIPepolCity::GetBullet(engine::SceneObject* ShooterObj) {
  Health -= kBulletDamage;
  GetBulet = true;
  if (Anim) Anim->set_int("GetBullet", random().range_int(1, 4));
  if (!ShooterObj || ShooterObj->tag() != "Player") return;
  GetShooterObj = ShooterObj;
  if (Health <= 0)
    if (auto* aim = ShooterObj->get_component<PlayerShooting>()) aim->EndLookTarget();
}

}  // namespace game
