// A word of the user's input as a message repeats it.
#include "panels/echoed_word.h"

namespace simhost {

std::string echoed(std::string_view text, std::size_t longest) {
  if (text.size() <= longest)
    return std::string(text);
  std::size_t cut = longest;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

} // namespace simhost
