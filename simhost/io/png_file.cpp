// Writes a cairo surface as a PNG file that appears only when complete.
#include "io/png_file.h"

#include <exception>
#include <stdexcept>

#include "io/atomic_file.h"

namespace simhost {

namespace {

// Cairo's stream callback is C: exceptions are parked and rethrown after.
struct PngSink {
  AtomicFile *file;
  std::exception_ptr error;

  static cairo_status_t write(void *closure, const unsigned char *data, unsigned int length) {
    auto *sink = static_cast<PngSink *>(closure);
    // An exception must not unwind through cairo's C frames; the error status makes cairo give up
    // instead.
    try {
      sink->file->write(data, length);
      return CAIRO_STATUS_SUCCESS;
    } catch (...) {
      sink->error = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
  }
};

} // namespace

void writeSurfacePng(const std::string &path, cairo_surface_t *surface) {
  AtomicFile file(path);
  PngSink sink{&file, nullptr};
  cairo_status_t status = cairo_surface_write_to_png_stream(surface, &PngSink::write, &sink);
  // Checked before the status, which would only say that a write failed and hide the real cause.
  if (sink.error)
    std::rethrow_exception(sink.error);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error(path + ": cannot write PNG: " + cairo_status_to_string(status));
  file.commit();
}

} // namespace simhost
