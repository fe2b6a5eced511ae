// Checks on a glTF document's JSON that the loading library does not make:
// it reads a glTF 1.0 document as if it were 2.0, takes a negative offset or
// length as 0, and lets every uri-less buffer of a binary file claim the
// binary chunk. Each fault is a GltfFormatError naming its place.
#pragma once

#include <cstddef>

namespace simhost {

// text is the document's JSON (the first chunk of a binary file). A text
// that is not JSON passes: the loader reports it with its own message.
void precheckGltfJson(const char *text, std::size_t size, bool binary);

} // namespace simhost
