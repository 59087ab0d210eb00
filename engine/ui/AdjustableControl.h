#pragma once
// An on-screen control whose place, size and opacity the player may change
// (the touch layout). The player's choices are kept in the stored settings
// under "TouchLayout.<key>.x", ".y", ".scale" and ".alpha" and applied when
// the control enters the world. While the UI's layout editing is on, dragging
// the control moves it instead of pressing it.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class AdjustableControl : public Component {
  ENGINE_COMPONENT(AdjustableControl)

  std::string key;  // name under which the layout is stored; empty: the object's name

  // Canvas units, the RectTransform's anchored position; stored at once.
  void set_position(Vec2 anchored_position);
  // Size as a multiple of the size the control was made with (0.25..4); stored at once.
  void set_scale(float scale);
  // 0..1, multiplies the control's opacity (never fully hidden: at least 0.05); stored at once.
  void set_opacity(float opacity);
  // Back to the layout the control was made with; the stored values are removed.
  void reset();

  float scale() const { return scale_; }
  float opacity() const { return opacity_; }
  Vec2 position() const;
  const std::string& stored_key() const;

  void list_fields(FieldList& fields) override;

 protected:
  void on_attach() override;

 private:
  void capture_defaults();
  void apply();
  bool captured_ = false;
  Vec2 default_position_{0, 0};
  Vec2 default_size_{0, 0};
  float scale_ = 1;
  float opacity_ = 1;
  mutable std::string resolved_key_;
};

}  // namespace engine
