#include "io/gltf_document.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace simhost {
namespace {

// Real documents nest a handful of levels (extras perhaps a dozen more); the
// JSON library walks extras recursively, so depth is bounded before parsing.
constexpr int kMaxJsonDepth = 100;
constexpr std::size_t kGlbHeaderSize = 20; // magic, version, length, chunk length, chunk type

class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  FileDescriptor(const FileDescriptor &) = delete;
  FileDescriptor &operator=(const FileDescriptor &) = delete;
  int get() const { return fd_; }

private:
  int fd_;
};

using FileIdentity = std::pair<dev_t, ino_t>;

// Opening without blocking and checking the type before reading keeps a
// pipe or device named in the document from stalling or flooding the reader.
std::vector<unsigned char> readRegularFile(const std::string &path, FileIdentity *identity) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0)
    throw std::runtime_error(std::strerror(errno));
  struct stat status {};
  if (::fstat(file.get(), &status) != 0)
    throw std::runtime_error(std::strerror(errno));
  if (!S_ISREG(status.st_mode))
    throw std::runtime_error("not a regular file");
  if (identity)
    *identity = {status.st_dev, status.st_ino};
  std::vector<unsigned char> bytes(std::size_t(status.st_size));
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw std::runtime_error(std::strerror(errno));
    if (got == 0)
      break; // the file shrank meanwhile
    filled += std::size_t(got);
  }
  bytes.resize(filled);
  return bytes;
}

// What the buffer callbacks learn while tinygltf loads.
struct BufferFiles {
  std::set<FileIdentity> read;
  std::size_t bytes = 0;
};

bool regularFileExists(const std::string &path, void *) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Each file is read once: buffers that all name one large file would
// otherwise multiply it in memory.
bool readBufferFile(std::vector<unsigned char> *out, std::string *error, const std::string &path,
                    void *userData) {
  auto *files = static_cast<BufferFiles *>(userData);
  try {
    FileIdentity identity;
    *out = readRegularFile(path, &identity);
    if (!files->read.insert(identity).second) {
      out->clear();
      *error = "the file is named by more than one buffer";
      return false;
    }
    files->bytes += out->size();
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

bool nestedTooDeep(const char *text, std::size_t size) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (std::size_t i = 0; i < size; ++i) {
    char c = text[i];
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// In a binary file every buffer without a uri is given a copy of the binary
// chunk; only the first may refer to it, or a short file could claim the
// chunk many times over.
void checkBinaryChunkUse(const char *text, std::size_t size) {
  nlohmann::json document = nlohmann::json::parse(text, text + size, nullptr, false);
  if (!document.is_object() || !document.contains("buffers") || !document["buffers"].is_array())
    return; // malformed documents are reported by the loader
  const auto &buffers = document["buffers"];
  for (std::size_t i = 1; i < buffers.size(); ++i) {
    const auto &buffer = buffers[i];
    bool hasUri = buffer.is_object() && buffer.contains("uri") && buffer["uri"].is_string() &&
                  !buffer["uri"].get<std::string>().empty();
    if (!hasUri)
      throw GltfFormatError("buffers[" + std::to_string(i) +
                            "]: only the first buffer may use the binary chunk");
  }
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text.empty() ? "not a readable glTF document" : text;
}

tinygltf::Model parseDocument(const std::vector<unsigned char> &bytes, const std::string &baseDir,
                              BufferFiles &files) {
  auto [text, textSize] = jsonText(bytes);
  if (nestedTooDeep(text, textSize))
    throw GltfFormatError("JSON nested more than " + std::to_string(kMaxJsonDepth) + " levels");
  if (isBinary(bytes))
    checkBinaryChunkUse(text, textSize);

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
  GltfDocument document;
  try {
    document.model = parseDocument(bytes, baseDir.empty() ? "." : baseDir, files);
  } catch (const std::exception &error) {
    // The library throws for some faults of its own (a bad index it looks up
    // with at()); they are faults of the file all the same.
    throw std::runtime_error(path + ": " + error.what());
  }
  document.byteSize = bytes.size() + files.bytes;
  return document;
}

} // namespace simhost
