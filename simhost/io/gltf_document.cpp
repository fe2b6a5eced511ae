#include "io/gltf_document.h"

#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "io/gltf_precheck.h"
#include "io/json_depth.h"
#include "io/regular_file.h"

namespace simhost {
namespace {

constexpr std::size_t kGlbHeaderSize = 20; // magic, version, length, chunk length, chunk type

// What the buffer callbacks learn while tinygltf loads.
struct BufferFiles {
  std::string baseDir;              // the model's folder as the loader is given it
  std::filesystem::path folder;     // the same, absolute and normal
  std::filesystem::path realFolder; // the same with every link followed
  std::set<FileIdentity> read;
  std::vector<std::string> paths;
  std::size_t bytes = 0;
};

// Buffers resolve inside the model's folder or below it: "../" is refused
// however it is spelled, and an absolute uri joined to the folder is looked
// for inside it. The library also tries each uri in the working directory,
// which this refuses too.
bool insideFolder(const std::filesystem::path &folder, const std::string &path) {
  std::filesystem::path relative =
      std::filesystem::absolute(path).lexically_normal().lexically_relative(folder);
  return !relative.empty() && *relative.begin() != "..";
}

// Where the file really is: a link inside the folder ("up" -> "..", or
// "data.bin" -> "../secret.bin") must not reach out of it either.
bool resolvesInsideFolder(const std::filesystem::path &realFolder, const std::string &path) {
  std::error_code error;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
  if (error)
    return false;
  std::filesystem::path relative = real.lexically_relative(realFolder);
  return !relative.empty() && *relative.begin() != "..";
}

// A buffer outside the folder "exists" when it is the document's own
// candidate (the folder joined with the uri), so that reading it fails with
// a message saying why; the library's second candidate, in the working
// directory, is simply not there.
bool regularFileExists(const std::string &path, void *userData) {
  auto *files = static_cast<BufferFiles *>(userData);
  if (!insideFolder(files->folder, path))
    return path.rfind(files->baseDir, 0) == 0;
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Each file is read once: buffers that all name one large file would
// otherwise multiply it in memory.
bool readBufferFile(std::vector<unsigned char> *out, std::string *error, const std::string &path,
                    void *userData) {
  auto *files = static_cast<BufferFiles *>(userData);
  if (!insideFolder(files->folder, path) || !resolvesInsideFolder(files->realFolder, path)) {
    *error = "lies outside the model's folder";
    return false;
  }
  try {
    FileIdentity identity;
    *out = readRegularFile(path, &identity);
    if (!files->read.insert(identity).second) {
      out->clear();
      *error = "the file is named by more than one buffer";
      return false;
    }
    files->bytes += out->size();
    files->paths.push_back(path);
    return true;
  } catch (const std::runtime_error &failure) {
    *error = failure.what();
    return false;
  }
}

bool refuseWrite(std::string *error, const std::string &, const std::vector<unsigned char> &,
                 void *) {
  *error = "writing is not supported";
  return false;
}

bool skipImage(tinygltf::Image *, const int, std::string *, std::string *, int, int,
               const unsigned char *, int, void *) {
  return true; // geometry only
}

bool isBinary(const std::vector<unsigned char> &bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
}

std::uint32_t littleEndianAt(const std::vector<unsigned char> &bytes, std::size_t offset) {
  return std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
         (std::uint32_t(bytes[offset + 2]) << 16) | (std::uint32_t(bytes[offset + 3]) << 24);
}

// The JSON text: all of a text file, the first chunk of a binary one (as far
// as the file holds it; the loader reports a broken header itself).
std::pair<const char *, std::size_t> jsonText(const std::vector<unsigned char> &bytes) {
  const char *text = reinterpret_cast<const char *>(bytes.data());
  if (!isBinary(bytes))
    return {text, bytes.size()};
  if (bytes.size() < kGlbHeaderSize)
    return {text, 0};
  std::size_t length = littleEndianAt(bytes, 12);
  return {text + kGlbHeaderSize, std::min(length, bytes.size() - kGlbHeaderSize)};
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text.empty() ? "not a readable glTF document" : text;
}

tinygltf::Model parseDocument(const std::vector<unsigned char> &bytes, const std::string &baseDir,
                              BufferFiles &files) {
  auto [text, textSize] = jsonText(bytes);
  if (offsetNestedTooDeep(text, textSize))
    throw GltfFormatError("JSON nested more than " + std::to_string(kMaxJsonDepth) + " levels");
  precheckGltfJson(text, textSize, isBinary(bytes));

  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&skipImage, nullptr);
  loader.SetFsCallbacks(tinygltf::FsCallbacks{&regularFileExists, &tinygltf::ExpandFilePath,
                                              &readBufferFile, &refuseWrite, &files});
  tinygltf::Model model;
  std::string error, warning;
  bool loaded = isBinary(bytes)
                    ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(),
                                                  unsigned(bytes.size()), baseDir)
                    : loader.LoadASCIIFromString(&model, &error, &warning,
                                                 reinterpret_cast<const char *>(bytes.data()),
                                                 unsigned(bytes.size()), baseDir);
  if (!loaded)
    throw GltfFormatError(trimmed(error));
  return model;
}

} // namespace

GltfDocument readGltfDocument(const std::string &path) {
  std::vector<unsigned char> bytes;
  try {
    bytes = readRegularFile(path, nullptr);
  } catch (const std::runtime_error &error) {
    throw std::runtime_error(path + ": cannot read: " + error.what());
  }
  if (bytes.size() > std::numeric_limits<unsigned>::max())
    throw std::runtime_error(path + ": too large for a glTF file");

  std::string baseDir = std::filesystem::path(path).parent_path().string();
  BufferFiles files;
  files.baseDir = baseDir.empty() ? "." : baseDir;
  files.folder = std::filesystem::absolute(files.baseDir).lexically_normal();
  std::error_code unresolved; // then no buffer resolves inside it
  files.realFolder = std::filesystem::weakly_canonical(files.folder, unresolved);
  GltfDocument document;
  try {
    document.model = parseDocument(bytes, baseDir.empty() ? "." : baseDir, files);
  } catch (const std::exception &error) {
    // The library throws for some faults of its own (a bad index it looks up
    // with at()); they are faults of the file all the same.
    throw std::runtime_error(path + ": " + error.what());
  }
  document.byteSize = bytes.size() + files.bytes;
  document.bufferFiles = std::move(files.paths);
  return document;
}

} // namespace simhost
