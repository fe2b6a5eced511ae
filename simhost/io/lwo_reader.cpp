#include "io/lwo_reader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "io/byte_reader.h"
#include "io/file_form.h"
#include "io/lwo_layer_builder.h"

namespace simhost {
namespace {

constexpr std::size_t kHeaderSize = 12; // FORM, size, form type

// Map indices cost one slot per map and point. A few maps over many points
// take far fewer bytes in the file than in memory, so the slots are capped in
// proportion to the file: generous for real objects, bounded for hostile ones.
std::size_t mapIndexBudget(std::size_t fileSize) {
  return (std::size_t(1) << 24) + 16 * fileSize;
}

// Sorts the chunks of a form into layers.
class LayerAssembler {
public:
  explicit LayerAssembler(std::size_t fileSize) : indexBudget_(mapIndexBudget(fileSize)) {}

  void addChunk(std::uint32_t id, ByteReader content, std::size_t chunkOffset);
  std::vector<LwoLayer> finish();

private:
  LwoLayerBuilder &current(std::size_t chunkOffset);
  void closeLayer();

  std::optional<LwoLayerBuilder> building_;
  std::vector<LwoLayer> layers_;
  std::size_t indexBudget_;
};

void LayerAssembler::addChunk(std::uint32_t id, ByteReader content, std::size_t chunkOffset) {
  if (id == mapType("LAYR"))
    closeLayer(); // outside the try: its faults belong to the layer it closes
  try {
    if (id == mapType("LAYR")) {
      building_.emplace(readLayerHeader(content), chunkOffset);
    } else if (id == mapType("PNTS")) {
      current(chunkOffset).addPoints(content);
    } else if (id == mapType("POLS")) {
      current(chunkOffset).addPolygons(content);
    } else if (id == mapType("VMAP")) {
      current(chunkOffset).addVertexMap(content);
    }
    // Everything else (VMAD, TAGS, PTAG, SURF, CLIP, ENVL, nested FORMs, ...)
    // plays no part in the meshes and is skipped whole by its size.
  } catch (const BinaryDataError &error) {
    throw BinaryDataError(mapTypeText(id) + " chunk: " + error.what(), error.offset());
  }
}

// Geometry before the first LAYR belongs to an implicit layer 0.
LwoLayerBuilder &LayerAssembler::current(std::size_t chunkOffset) {
  if (!building_)
    building_.emplace(LwoLayer{}, chunkOffset);
  return *building_;
}

void LayerAssembler::closeLayer() {
  if (building_)
    layers_.push_back(building_->finish(indexBudget_));
  building_.reset();
}

std::vector<LwoLayer> LayerAssembler::finish() {
  closeLayer();
  if (layers_.empty())
    layers_.push_back(LwoLayer{});
  return std::move(layers_);
}

// Form: a ByteReader over the bytes in memory or a FileForm over the file,
// which answer the same calls the same way.
template <class Form> void walkChunks(Form &form, LayerAssembler &assembler) {
  while (!form.atEnd()) {
    std::size_t chunkOffset = form.offset();
    if (form.remaining() < 8)
      form.fail("chunk header cut short: " + std::to_string(form.remaining()) +
                " byte(s) left in the form");
    std::uint32_t id = form.u4();
    std::uint32_t size = form.u4();
    if (size > form.remaining())
      throw BinaryDataError(mapTypeText(id) + " chunk of " + std::to_string(size) +
                                " bytes runs past the end of the form (" +
                                std::to_string(form.remaining()) + " bytes left)",
                            chunkOffset);
    assembler.addChunk(id, form.take(size), chunkOffset);
    bool padded = (size & 1) != 0;
    if (padded && !form.atEnd())
      form.skip(1);
  }
}

// Refuses, with a message that says what to do, every form but LWO2 and LWO3.
void checkFormType(std::uint32_t formType, const std::string &name) {
  if (formType == mapType("LWO2") || formType == mapType("LWO3"))
    return;
  if (formType == mapType("LWOB"))
    throw LwoError(name, "LWOB objects (LightWave 5) are not supported; save it as LWO2");
  if (formType == mapType("LWLO"))
    throw LwoError(name, "LWLO objects (LightWave 5 layered) are not supported; save it as LWO2");
  throw LwoError(name, "not a LightWave object (form " + mapTypeText(formType) + ")");
}

ByteReader formPart(ByteReader &file, std::size_t size) {
  return file.take(size);
}

FileForm &formPart(FileForm &file, std::size_t size) {
  return file.limit(size);
}

template <class Form> LwoObject parseForm(Form &file, const std::string &name) {
  std::size_t fileSize = file.remaining();
  if (fileSize < 4 || file.u4() != mapType("FORM"))
    throw LwoError(name, "not a LightWave object");
  if (fileSize < kHeaderSize)
    file.fail("file ends inside the header");
  std::uint32_t formSize = file.u4();
  std::uint32_t formType = file.u4();
  checkFormType(formType, name);
  // The form size counts the form type and everything after it.
  if (formSize < 4 || formSize - 4 > file.remaining())
    throw BinaryDataError("form size " + std::to_string(formSize) + " does not fit the file's " +
                              std::to_string(fileSize) + " bytes",
                          4);

  LayerAssembler assembler(fileSize);
  auto &&form = formPart(file, formSize - 4);
  walkChunks(form, assembler);
  return LwoObject{mapTypeText(formType), name, assembler.finish()};
}

} // namespace

LwoError::LwoError(const std::string &file, const std::string &what)
    : std::runtime_error(file + ": " + what) {}

LwoError::LwoError(const std::string &file, const std::string &what, std::size_t offset)
    : std::runtime_error(file + ": " + what + " at byte " + std::to_string(offset)) {}

LwoObject parseLwo(const std::uint8_t *data, std::size_t size, const std::string &nameForMessages) {
  try {
    ByteReader file(data, size);
    return parseForm(file, nameForMessages);
  } catch (const BinaryDataError &error) {
    throw LwoError(nameForMessages, error.what(), error.offset());
  }
}

// Read a chunk at a time, not whole: the same results and messages as
// parseLwo over the file's bytes.
LwoObject readLwo(const std::string &path) {
  std::optional<FileForm> file;
  try {
    file.emplace(path);
  } catch (const std::runtime_error &error) {
    throw LwoError(path, std::string("cannot read the file: ") + error.what());
  }
  try {
    return parseForm(*file, path);
  } catch (const BinaryDataError &error) {
    throw LwoError(path, error.what(), error.offset());
  }
}

} // namespace simhost
