/*
 * Moves one texture offset of a material, and only while the board is on screen. Creation leaves
 * the component disabled; becoming visible enables it, and after_frame then writes the offset
 * until the board goes out of view.
 */
#include "game/environment/Tablo_Lights_Move.h"

#include "engine/core/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void Tablo_Lights_Move::on_create() {
  ActiveCod = false;
  set_enabled(false);
  Offset = 0;
  if (AtuGetMat && !Mtl)
    if (auto* r = object().get_component<engine::MeshRenderer>()) Mtl = r->material();
}

void Tablo_Lights_Move::on_became_visible() {
  ActiveCod = true;
  set_enabled(true);
}

void Tablo_Lights_Move::on_became_invisible() {
  ActiveCod = false;
  // Timer is left alone here, so a flipping board resumes mid-phase while a scrolling one restarts
  // from 0.
  Offset = 0;
  set_enabled(false);
}

void Tablo_Lights_Move::after_frame() {
  float at = 0;
  if (PingPongi) {
    Timer -= dt();
    // With TimeReset 1 the timer runs from 1 down to -1, showing Offset1 above 0 and Offset2 for
    // the rest.
    if (Timer < -TimeReset) Timer = TimeReset;
    at = Timer > 0 ? Offset1 : Offset2;
  } else {
    Offset += OffsetSpeed * dt();
    if (Offset > 1) Offset -= 1;  // a repeating pattern: keep the number small
    at = Offset;
  }
  if (Mtl) Mtl->set_texture_offset(MtlTyp, Offset_X ? engine::Vec2(at, 0) : engine::Vec2(0, at));
}

void Tablo_Lights_Move::list_fields(engine::FieldList& f) {
  f.add("MtlTyp", MtlTyp);
  f.add("OffsetSpeed", OffsetSpeed);
  f.add("Offset", Offset);
  f.add("Offset_X", Offset_X);
  f.add("PingPongi", PingPongi);
  f.add("Offset1", Offset1);
  f.add("Offset2", Offset2);
  f.add("AtuGetMat", AtuGetMat);
  f.add("TimeReset", TimeReset);
  f.add("Timer", Timer);
  f.add("ActiveCod", ActiveCod);
}

}  // namespace game
