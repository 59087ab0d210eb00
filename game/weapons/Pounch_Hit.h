#pragma once
// A limb's hit volume: a small trigger on a fist or a foot of a character that
// punches (the player, pedestrians, officers, actors). Its owner switches it
// on for the length of a blow; what it touches then is hit with the blow's
// number. The owner's own body is never hit by its own limbs, and a volume is
// not something a limb can hit: only bodies count.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class Collider;
}  // namespace engine

namespace game {

class GameState;
class Player;

// The owner's animator is throwing a blow: its state is tagged `tag`, or it is
// fading into a state so tagged (the blow has begun, its first frames blend in).
bool in_state_tagged(const engine::Animator* anim, const char* tag);
// The same for a state's name.
bool in_state_named(const engine::Animator* anim, const char* name);

class Pounch_Hit : public engine::Behaviour {
  ENGINE_COMPONENT(Pounch_Hit)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  engine::Ref<Player> GetPlayerScript;        // the player, once a blow reached him
  engine::Ref<engine::Animator> GetAnim;      // the owner's animator (MainBody's by default)
  int HandNum = 1;                            // the blow's number passed to the victim
  ObjRef MainBody;                            // the owner's body: never hit by its own limbs
  engine::Ref<engine::AudioSource> AudioSor;  // added on the first contact
  std::vector<std::shared_ptr<engine::AudioClip>> SoundsHit;  // hit clips
  engine::Ref<GameState> GameStateSc;
  bool Hits = false;  // has already hit a mission actor during this blow

  static constexpr float kSoundMinDistance = 8;  // metres of full volume
  // Seconds within which a body that came out of the volume and touches it
  // again is still the same contact (a fist grazing its surface).
  static constexpr float kGrazeSeconds = 0.2f;

  void list_fields(engine::FieldList& f) override;
  void on_enable() override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_trigger_exit(const engine::TriggerEvent& e) override;
  // A limb carried by its character meets still things (walls, a body's box) as contacts.
  void on_contact_begin(const engine::Contact& c) override;
  void on_contact_end(const engine::Contact& c) override;

 private:
  void touched(const engine::Collider* other);
  void let_go(const engine::Collider* other);
  engine::Animator* owner_anim();
  bool own_part(const engine::SceneObject& o) const;
  // Whether another collider of `o` is inside already, or `o` came out just now:
  // one body, one contact.
  bool already_touching(const engine::SceneObject& o, const engine::Collider* besides) const;
  void hit_sound();
  void hit_player(engine::SceneObject& o);
  void hit_actor(engine::SceneObject& o);

  struct Touch {
    const engine::Collider* collider;
    ObjRef object;
  };
  struct Left {
    ObjRef object;
    float at;  // seconds of game time it came out
  };
  std::vector<Touch> inside_;  // bodies' colliders inside the volume now
  std::vector<Left> left_;     // bodies that came out of it lately
};

// The gun butt of an officer's weapon: a trigger that hurts the player it
// touches.
class Gun_Botom : public engine::Behaviour {
  ENGINE_COMPONENT(Gun_Botom)
 public:
  using ObjRef = engine::Ref<engine::SceneObject>;

  engine::Ref<Player> GetPlayerScript;  // the player, once hit
  int HandNum = 3;                      // the blow's number: the player's reaction
  ObjRef MainBody;                      // the officer's body

  static constexpr int kBlow = 20;  // what the butt asks of the player's health: a blow

  // The officer drew: this volume is his, on the layer named `SetLy`.
  void SetInfos(const std::string& SetLy, engine::SceneObject* SetMainBody);

  void list_fields(engine::FieldList& f) override;
  void on_trigger_enter(const engine::TriggerEvent& e) override;
  void on_contact_begin(const engine::Contact& c) override;

 private:
  void touched(const engine::Collider* other);
};

}  // namespace game
