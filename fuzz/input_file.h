// A fuzz input written to a file of this process's own, for readers that take
// a path (whose extension may choose the format); removed when it goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

class InputFile {
public:
  InputFile(const char *target, const std::uint8_t *data, std::size_t size, const char *extension)
      : path_("/tmp/kova-" + std::string(target) + "-fuzz-" + std::to_string(::getpid()) +
              extension) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char *>(data), std::streamsize(size));
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile &) = delete;
  InputFile &operator=(const InputFile &) = delete;

  const std::string &path() const { return path_; }

private:
  std::string path_;
};
