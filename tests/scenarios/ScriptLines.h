#pragma once
// Input-script lines written relative to now: "+N" at the start of a line
// means N frames from the current frame.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/input/InputScript.h"

namespace scenario {

inline engine::InputScriptResult script_from_lines(const std::string& lines, uint64_t now,
                                                   const std::string& source) {
  std::string text;
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    std::string line = lines.substr(start, end == std::string::npos ? end : end - start);
    if (!line.empty() && line[0] == '+') {
      size_t space = line.find(' ');
      uint64_t offset = std::stoull(line.substr(1, space - 1));
      line = std::to_string(now + offset) + line.substr(space);
    }
    text += line + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return engine::parse_input_script(text, source);
}

}  // namespace scenario
