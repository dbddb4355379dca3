/*
 * Provides ASCII case mapping both ways as two lambdas; they must stay captureless to convert to
 * the plain function pointers CaseMap holds.
 */
#include "model/case_map.h"

namespace vk::model {

CaseMap AsciiCase() {
  return {[](std::string& text) {
            for (char& c : text)
              if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          },
          [](std::string& text) {
            for (char& c : text)
              if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
          }};
}

}  // namespace vk::model
