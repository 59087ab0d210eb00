#pragma once
// Fighting joined to the content: the weapon behaviour on the gun, pickup and
// baton templates, the limb hit volumes of every character that punches, the
// player's weapons, fight buttons and ammunition display, and the pickup spots
// in the city.
#include <string>

#include "content/attach/Attach.h"

namespace game {
class Player;
}

namespace content {

// Weapons (and the baton's Gun_Botom) from a template's WeaponData; a timed
// removal on the hit effects from their EffectData.
void attach_weapon_template(engine::World& world, engine::SceneObject* root);
// Pounch_Hit on the fists of a person template (HandNum 1, 2) and the player's kicks (3, 4).
void attach_limb_volumes(engine::SceneObject* root, const std::string& kind);
// The player's aim, weapon list, fight, fire and reload buttons on the on-foot panel,
// the weapon icon and the ammunition text.
void attach_player_combat(engine::World& world, const PlaySceneParts& parts,
                          engine::SceneObject* panel, game::Player& player);
// A city marker of kind "WeaponSpot" lays out the pickup its value names.
void attach_weapon_spot(engine::World& world, engine::SceneObject* marker);

}  // namespace content
