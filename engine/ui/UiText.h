#pragma once
// A line (or lines, split at '\n') of text drawn glyph by glyph from left to
// right exactly as stored. Persian texts are stored in visual order with
// presentation forms, so they come out joined and in the right order with no
// shaping or reordering here.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class UiText : public Component {
  ENGINE_COMPONENT(UiText)

  std::string text;                        // UTF-8
  float font_size = 24;                    // canvas units from the font's top to its bottom
  Color color{0.196f, 0.196f, 0.196f, 1};  // dark grey
  TextAlign alignment = TextAlign::UpperLeft;
  bool raycast_target = false;  // true: presses on the text stop here

  void list_fields(FieldList& fields) override;
};

}  // namespace engine
