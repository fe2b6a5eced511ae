// A bound on how deeply JSON input may nest. The JSON library copies and
// compares documents recursively, so a hostile file nested a hundred
// thousand levels deep would exhaust the stack; real documents nest a
// handful of levels. The text is scanned before it is parsed.
#pragma once

#include <cstddef>
#include <optional>

namespace simhost {

constexpr int kMaxJsonDepth = 100;

// The byte offset of the first bracket that opens level kMaxJsonDepth + 1,
// or nothing when the text stays within the bound.
std::optional<std::size_t> offsetNestedTooDeep(const char *text, std::size_t size);

// The 1-based line of the byte at offset.
std::size_t lineAt(const char *text, std::size_t offset);

} // namespace simhost
