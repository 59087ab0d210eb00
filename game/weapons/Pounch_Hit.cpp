/*
 * Turns collider touches into blows. Trigger and contact events both feed touched() and let_go(),
 * which keep two lists, colliders inside and bodies that lately left, so that a body made of many
 * colliders is struck once. A new touch then goes by the victim's tag to the player, a pedestrian,
 * an actor or an officer, with the owner's animator deciding whether player and actor hits count.
 * The gun butt at the end is simpler: it keeps no lists and hurts the player on each touch.
 */
#include "game/weapons/Pounch_Hit.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "game/gamestate/GameState.h"
#include "game/player/Player.h"
#include "game/population/AIPepolCity.h"
#include "game/utilities/Partner.h"

namespace game {

bool in_state_tagged(const engine::Animator* anim, const char* tag) {
  if (!anim) return false;
  if (anim->current_state().has_tag(tag)) return true;
  // The next state is asked for only during a transition, so a blow counts from the start of its
  // fade in.
  return anim->is_in_transition() && anim->next_state().has_tag(tag);
}

bool in_state_named(const engine::Animator* anim, const char* name) {
  if (!anim) return false;
  if (anim->current_state().is_name(name)) return true;
  return anim->is_in_transition() && anim->next_state().is_name(name);
}

// ---- Pounch_Hit --------------------------------------------------------------------------

void Pounch_Hit::on_enable() {
  // A new blow: what the volume touched before it was switched off is forgotten.
  inside_.clear();
  // Without this, a second blow within 0.2 s of the last touch would be taken for the same contact
  // and do nothing.
  left_.clear();
}

// Looked up on first need and kept. It may return null, which in_state_tagged() reads as no blow
// running.
engine::Animator* Pounch_Hit::owner_anim() {
  if (!GetAnim && MainBody) GetAnim = MainBody->get_component<engine::Animator>();
  return GetAnim.get();
}

// With MainBody unset nothing counts as the owner's own, so it has to be set before the volume is
// switched on.
bool Pounch_Hit::own_part(const engine::SceneObject& o) const {
  return MainBody && (o.is_child_of(MainBody.get()) || &o == MainBody.get());
}

// `besides` is the collider now arriving, left out so that it cannot vouch for itself. A body that
// left at 10.0 s and returns at 10.1 s is the same contact; at 10.3 s it is a new one.
bool Pounch_Hit::already_touching(const engine::SceneObject& o,
                                  const engine::Collider* besides) const {
  const float now = time().time;
  return std::any_of(
             inside_.begin(), inside_.end(),
             [&](const Touch& t) { return t.collider != besides && t.object.get() == &o; }) ||
         std::any_of(left_.begin(), left_.end(), [&](const Left& l) {
           return l.object.get() == &o && now - l.at < kGrazeSeconds;
         });
}

void Pounch_Hit::on_trigger_enter(const engine::TriggerEvent& e) {
  touched(e.other);
}

void Pounch_Hit::on_trigger_exit(const engine::TriggerEvent& e) {
  let_go(e.other);
}

void Pounch_Hit::on_contact_begin(const engine::Contact& c) {
  touched(c.collider);
}

void Pounch_Hit::on_contact_end(const engine::Contact& c) {
  let_go(c.collider);
}

void Pounch_Hit::let_go(const engine::Collider* other) {
  const float now = time().time;
  // Expired entries are dropped here, so the list stays short however long the volume is on.
  std::erase_if(left_, [&](const Left& l) { return !l.object || now - l.at >= kGrazeSeconds; });
  for (const Touch& t : inside_) {
    if (t.collider != other || !t.object) continue;
    const engine::SceneObject* body = t.object.get();
    const bool still_in = std::any_of(inside_.begin(), inside_.end(), [&](const Touch& u) {
      return u.collider != other && u.object.get() == body;
    });
    // The body counts as out only when its last collider leaves; an arm leaving while the chest is
    // inside starts no graze time.
    if (!still_in) left_.push_back({t.object, now});
  }
  // Erased after the loop, which still reads these entries. Entries whose object is gone are
  // dropped too.
  std::erase_if(inside_, [&](const Touch& t) { return t.collider == other || !t.object; });
}

void Pounch_Hit::touched(const engine::Collider* other) {
  if (!other || other->is_trigger()) return;
  engine::SceneObject& o = other->object();
  if (own_part(o)) return;
  const bool again = already_touching(o, other);
  // Recorded even for a repeat touch, since let_go() needs every collider to tell when the whole
  // body is out.
  inside_.push_back({other, &o});
  if (again) return;  // another collider of a body already inside: one contact

  // The player is hurt only during a blow, but the sound below plays for whatever is touched,
  // walls included.
  if (o.compare_tag("Player") && in_state_tagged(owner_anim(), "Pounching")) hit_player(o);
  hit_sound();
  if (o.compare_tag("Pepol_AI")) {
    if (auto* pep = o.get_component<AIPepolCity>())
      pep->RndSelectAttackOrFarar(MainBody.get(), HandNum);
    else
      object().set_active(false);
  } else if (o.compare_tag("Actor_AI")) {
    hit_actor(o);
  } else if (o.compare_tag("AI_HPolice")) {
    call_partner(find_partner(&o, not_built::AI_PoliceHuman), "GetPounch", HandNum);
  }
}

void Pounch_Hit::hit_player(engine::SceneObject& o) {
  if (!GetPlayerScript) GetPlayerScript = o.get_component<Player>();
  if (GetPlayerScript) GetPlayerScript->HealthDesc(HandNum, 0, true);
}

// An actor takes one hit per blow, and only while a blow runs.
void Pounch_Hit::hit_actor(engine::SceneObject& o) {
  engine::Animator* anim = owner_anim();
  const bool gun_butt = in_state_tagged(anim, "PunchGun");
  if (!gun_butt && !in_state_tagged(anim, "Pounching")) return;
  if (Hits) return;
  // The combat behaviour is preferred. Otherwise the actor is given its target before ActiveCombat
  // is called, so that the fight starts with the target known.
  if (engine::Behaviour* combat = find_partner(&o, not_built::H_AI_Combat)) {
    call_partner(combat, "GetHit", HandNum);
  } else if (engine::Behaviour* actor = find_partner(&o, not_built::Actors_AI)) {
    set_partner_ref(actor, "TargetFallowing", MainBody.get());
    call_partner(actor, "ActiveCombat");
  }
  // A fist switches its whole object off after the hit; a gun butt stays on and relies on `Hits`
  // to refuse further ones.
  if (!gun_butt) object().set_active(false);
  Hits = true;
}

void Pounch_Hit::hit_sound() {
  if (!AudioSor) {
    if (!GameStateSc)
      if (engine::SceneObject* gs = world().find_with_tag("GameState"))
        GameStateSc = gs->get_component<GameState>();
    AudioSor = object().get_component<engine::AudioSource>();
    if (!AudioSor) AudioSor = object().add_component<engine::AudioSource>();
    AudioSor->spatial_blend = 1;
    AudioSor->min_distance = kSoundMinDistance;
    // Clips set beforehand win; the shared ones only fill an empty list.
    if (SoundsHit.empty() && GameStateSc) SoundsHit = GameStateSc->PunchsSounds;
  }
  if (SoundsHit.empty() || AudioSor->is_playing()) return;
  // The index must stay below the size, so this counts on range_int leaving out its upper bound:
  // three clips give 0 to 2.
  auto& clip =
      SoundsHit[static_cast<size_t>(random().range_int(0, static_cast<int>(SoundsHit.size())))];
  AudioSor->clip = clip;
  AudioSor->play();
}

void Pounch_Hit::list_fields(engine::FieldList& f) {
  f.add("GetPlayerScript", GetPlayerScript);
  f.add("GetAnim", GetAnim);
  f.add("HandNum", HandNum);
  f.add("MainBody", MainBody);
  f.add("AudioSor", AudioSor);
  f.add("GameStateSc", GameStateSc);
  f.add("Hits", Hits);
}

// ---- Gun_Botom ---------------------------------------------------------------------------

void Gun_Botom::SetInfos(const std::string& SetLy, engine::SceneObject* SetMainBody) {
  MainBody = SetMainBody;
  const int layer = world().layers().name_to_layer(SetLy);
  // A negative number means no layer has that name; the object then keeps the layer it has.
  if (layer >= 0) object().set_layer(layer);
}

void Gun_Botom::on_trigger_enter(const engine::TriggerEvent& e) {
  touched(e.other);
}

void Gun_Botom::on_contact_begin(const engine::Contact& c) {
  touched(c.collider);
}

void Gun_Botom::touched(const engine::Collider* other) {
  if (!other || other->is_trigger()) return;
  engine::SceneObject& o = other->object();
  // Only the very object in MainBody is spared here, not its children as in Pounch_Hit.
  if (!o.compare_tag("Player") || &o == MainBody.get()) return;
  if (!GetPlayerScript) GetPlayerScript = o.get_component<Player>();
  if (GetPlayerScript) GetPlayerScript->HealthDesc(HandNum, kBlow, true);
}

void Gun_Botom::list_fields(engine::FieldList& f) {
  f.add("GetPlayerScript", GetPlayerScript);
  f.add("HandNum", HandNum);
  f.add("MainBody", MainBody);
}

}  // namespace game
