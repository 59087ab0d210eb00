#pragma once
// Checks a text against a shape where '9' stands for any digit and every
// other character for itself ("9999-99-99" fits "2024-03-05").
#include <cctype>
#include <string_view>

namespace test {

inline bool has_shape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool ok = shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(text[i])) != 0
                              : text[i] == shape[i];
    if (!ok) return false;
  }
  return true;
}

}  // namespace test
