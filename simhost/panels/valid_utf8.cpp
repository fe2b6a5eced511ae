// The plug-in's texts are its bytes, in no promised encoding.
#include "panels/valid_utf8.h"

namespace simhost {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// How many bytes at the start of `bytes` one character takes: `valid` when
// they form one well-formed character, otherwise they are the longest start
// of one (at least a byte), shown as a single U+FFFD. The ranges of the
// second byte exclude overlong forms, surrogates and code points past
// U+10FFFF.
struct Character {
  std::size_t length;
  bool valid;
};

Character nextCharacter(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  unsigned char lead = at(0);
  if (lead < 0x80)
    return {1, true};
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else
    return {1, false};
  for (std::size_t i = 1; i < length; ++i) {
    bool fits =
        i < bytes.size() && at(i) >= (i == 1 ? low : 0x80) && at(i) <= (i == 1 ? high : 0xBF);
    if (!fits)
      return {i, false};
  }
  return {length, true};
}

bool isValid(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    Character next = nextCharacter(bytes.substr(i));
    if (!next.valid)
      return false;
    i += next.length;
  }
  return true;
}

} // namespace

std::string validUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    Character next = nextCharacter(bytes.substr(i));
    if (next.valid)
      text += bytes.substr(i, next.length);
    else
      text += replacement;
    i += next.length;
  }
  return text;
}

void makeValidUtf8(nlohmann::json &value) {
  if (value.is_string()) {
    const std::string &text = value.get_ref<const std::string &>();
    if (!isValid(text))
      value = validUtf8(text);
  } else if (value.is_structured()) {
    for (auto &element : value)
      makeValidUtf8(element);
  }
}

} // namespace simhost
