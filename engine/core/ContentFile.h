#pragma once
// The one way content files are read (scenes, templates, navigation meshes, behaviour trees,
// themes, recipes, textures, sounds, preferences): whole, and only when the name is a regular
// file. A pipe, a device or a folder in a content file's place is an error naming the path; it
// is never opened for reading, where a pipe would block the game and a device never end.
#include <cstddef>
#include <string>

namespace eng {

// Reads `path` into `bytes`. False with `error` ("PATH: ...") when it is missing, not a regular
// file, larger than `maxBytes` or cannot be read.
bool ReadContentFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error);

}  // namespace eng
