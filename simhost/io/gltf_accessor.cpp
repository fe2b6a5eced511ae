/*
 * Reads glTF accessors into plain vectors of floats, points or indices. A public function builds
 * an AccessorReader, which checks the accessor index, then checks the element type with expect()
 * and calls read(). That locates the base data, copies or decodes it and lays sparse replacements
 * on top. Ranges are checked against the view and the buffer before a pointer is formed, and
 * failures become a GltfFormatError naming the caller's place and the accessor. The type check has
 * to come before read(), which relies on it for component sizes and counts.
 */
#include "io/gltf_accessor.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "io/gltf_document.h"

namespace simhost {
namespace {

using tinygltf::Accessor;
using tinygltf::Model;

// Elements of one accessor in a buffer; no data means zeros.
struct Strided {
  // Points at the first element itself, with the view's and the accessor's offsets already added.
  const unsigned char *data = nullptr;
  std::size_t stride = 0;
};

// Holds references to the model and to the place name, so both must outlive the reader. It is
// meant to live for one call.
class AccessorReader {
public:
  AccessorReader(const Model &model, int index, const std::string &where)
      : model_(model), index_(index), where_(where) {
    if (index < 0 || std::size_t(index) >= model.accessors.size())
      fail("no such accessor");
  }

  const Accessor &accessor() const { return model_.accessors[std::size_t(index_)]; }

  // Both the shape and the component type must match; read() itself does not compare its
  // components argument with the accessor's type.
  void expect(int type, std::initializer_list<int> componentTypes, const char *expected) const {
    const Accessor &a = accessor();
    if (a.type != type || std::find(componentTypes.begin(), componentTypes.end(),
                                    a.componentType) == componentTypes.end())
      fail(std::string("expected ") + expected);
  }

  // count × components values, base data with the sparse entries over it.
  template <class T> std::vector<T> read(int components) const {
    const Accessor &a = accessor();
    std::size_t elementSize = componentSize(a.componentType) * std::size_t(components);
    Strided base;
    // An accessor may have no bufferView. Its base then stays null and the values stay zero, to be
    // filled in by the sparse entries if it has them.
    if (a.bufferView >= 0)
      base = locate(a.bufferView, a.byteOffset, a.count, elementSize, true, "");
    std::vector<T> values(a.count * std::size_t(components), T{});
    if (base.data && copiesAsIs<T>(a.componentType)) {
      // Goes element by element because the stride may exceed the element size, as with
      // interleaved vertices; the output is packed.
      for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(values.data() + i * std::size_t(components), base.data + i * base.stride,
                    elementSize);
    } else if (base.data) {
      for (std::size_t i = 0; i < a.count; ++i)
        decode(base.data + i * base.stride, a.componentType, components,
               values.data() + i * std::size_t(components));
    }
    // Must follow the base data, which would otherwise overwrite the replacements.
    if (a.sparse.isSparse)
      applySparse(values, components, elementSize);
    return values;
  }

  [[noreturn]] void fail(const std::string &what) const {
    throw GltfFormatError(where_ + " (accessors[" + std::to_string(index_) + "]): " + what);
  }

private:
  static std::size_t componentSize(int componentType) {
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
      return 1;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
      return 2;
    default: // unsigned int, float: the only others let through
      return 4;
    }
  }

  // Floats stored as this machine keeps them need no decoding: they are
  // copied byte for byte (millions of them in a large mesh's morph targets).
  template <class T> static bool copiesAsIs(int componentType) {
    return std::is_same_v<T, float> && componentType == TINYGLTF_COMPONENT_TYPE_FLOAT &&
           std::endian::native == std::endian::little;
  }

  // Little-endian whatever the host, and no alignment assumed.
  static std::uint32_t unsignedAt(const unsigned char *p, std::size_t size) {
    std::uint32_t value = 0;
    // Starts at the highest byte: the bytes 34 12 (hex) give 12 first, then 1234.
    for (std::size_t i = size; i-- > 0;)
      value = (value << 8) | p[i];
    return value;
  }

  template <class T>
  static void decode(const unsigned char *p, int componentType, int components, T *out) {
    std::size_t size = componentSize(componentType);
    for (int c = 0; c < components; ++c, p += size) {
      // A float's four bytes are gathered as an integer and then reinterpreted, while integer
      // components are converted by value, without normalizing.
      std::uint32_t bits = unsignedAt(p, size);
      if (componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
        out[c] = static_cast<T>(std::bit_cast<float>(bits));
      else
        out[c] = static_cast<T>(bits);
    }
  }

  // Checks that `count` elements fit in the view and the view in its buffer.
  Strided locate(int viewIndex, std::size_t offset, std::size_t count, std::size_t elementSize,
                 bool strided, const std::string &part) const {
    if (viewIndex < 0 || std::size_t(viewIndex) >= model_.bufferViews.size())
      fail(part + "no such bufferView " + std::to_string(viewIndex));
    const tinygltf::BufferView &view = model_.bufferViews[std::size_t(viewIndex)];
    std::string viewName = "bufferViews[" + std::to_string(viewIndex) + "]";
    if (view.buffer < 0 || std::size_t(view.buffer) >= model_.buffers.size())
      fail(viewName + " refers to no buffer");
    std::size_t bufferSize = model_.buffers[std::size_t(view.buffer)].data.size();
    // Compares the length first, so that the subtraction after it cannot wrap; adding offset and
    // length could overflow.
    if (view.byteLength > bufferSize || view.byteOffset > bufferSize - view.byteLength)
      fail(viewName + " runs past the end of its buffer");
    // A byteStride of 0 means tightly packed. Sparse data passes strided as false and is always
    // read packed.
    std::size_t stride = strided && view.byteStride != 0 ? view.byteStride : elementSize;
    // Also keeps the stride above zero, as fits() divides by it.
    if (stride < elementSize)
      fail(viewName + " has a byteStride shorter than an element");
    if (!fits(offset, count, stride, elementSize, view.byteLength))
      fail(part + std::to_string(count) + " elements from byte " + std::to_string(offset) +
           " run past the end of " + viewName);
    return {model_.buffers[std::size_t(view.buffer)].data.data() + view.byteOffset + offset,
            stride};
  }

  // offset + (count - 1) × stride + elementSize <= length, without overflow.
  static bool fits(std::size_t offset, std::size_t count, std::size_t stride,
                   std::size_t elementSize, std::size_t length) {
    // With no elements only the starting offset has to lie within the view.
    if (count == 0)
      return offset <= length;
    if (offset > length || length - offset < elementSize)
      return false;
    // For offset 12, stride 16, element size 12 and length 56, the room after the first element is
    // 32, so two more strides fit: a count of 3 passes and 4 fails.
    return (count - 1) <= (length - offset - elementSize) / stride;
  }

  template <class T>
  void applySparse(std::vector<T> &values, int components, std::size_t elementSize) const {
    const Accessor &a = accessor();
    const auto &sparse = a.sparse;
    // Checked as a signed number before the conversion to size_t, so a negative count cannot turn
    // into a huge one.
    if (sparse.count < 1 || std::size_t(sparse.count) > a.count)
      fail("sparse.count " + std::to_string(sparse.count) + " is not within 1.." +
           std::to_string(a.count));
    if (sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0)
      fail("sparse byteOffset is negative");
    int indexType = sparse.indices.componentType;
    if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      fail("sparse.indices: expected unsigned byte, short or int components");
    std::size_t count = std::size_t(sparse.count);
    Strided indices = locate(sparse.indices.bufferView, std::size_t(sparse.indices.byteOffset),
                             count, componentSize(indexType), false, "sparse.indices: ");
    Strided replacements = locate(sparse.values.bufferView, std::size_t(sparse.values.byteOffset),
                                  count, elementSize, false, "sparse.values: ");
    for (std::size_t i = 0; i < count; ++i) {
      // Indices are packed, so their stride is also the width of one index: 1, 2 or 4 bytes.
      std::uint32_t target = unsignedAt(indices.data + i * indices.stride, indices.stride);
      // Keeps the write inside values, which holds a.count elements. The order of indices is not
      // checked; if one repeats, the later entry wins.
      if (target >= a.count)
        fail("sparse index " + std::to_string(target) + " is not below the count " +
             std::to_string(a.count));
      decode(replacements.data + i * replacements.stride, a.componentType, components,
             values.data() + std::size_t(target) * std::size_t(components));
    }
  }

  const Model &model_;
  int index_;
  const std::string &where_;
};

} // namespace

// Gives the count the accessor declares; neither its type nor its buffer data is checked here.
std::size_t gltfAccessorCount(const Model &model, int accessor, const std::string &where) {
  return AccessorReader(model, accessor, where).accessor().count;
}

// Returns x, y, z in a row for each element, so the vector is three times as long as the
// accessor's count.
std::vector<float> readGltfVec3Floats(const Model &model, int accessor, const std::string &where) {
  AccessorReader reader(model, accessor, where);
  reader.expect(TINYGLTF_TYPE_VEC3, {TINYGLTF_COMPONENT_TYPE_FLOAT}, "VEC3 of floats");
  return reader.read<float>(3);
}

std::vector<Point> readGltfVec3(const Model &model, int accessor, const std::string &where) {
  std::vector<float> values = readGltfVec3Floats(model, accessor, where);
  std::vector<Point> points(values.size() / 3);
  for (std::size_t i = 0; i < points.size(); ++i)
    points[i] = Point{values[3 * i], values[3 * i + 1], values[3 * i + 2]};
  return points;
}

// Narrower indices are widened, so callers handle a single type whatever the file stores.
std::vector<std::uint32_t> readGltfIndices(const Model &model, int accessor,
                                           const std::string &where) {
  AccessorReader reader(model, accessor, where);
  reader.expect(TINYGLTF_TYPE_SCALAR,
                {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT},
                "SCALAR of unsigned bytes, shorts or ints");
  return reader.read<std::uint32_t>(1);
}

std::vector<float> readGltfScalarFloats(const Model &model, int accessor,
                                        const std::string &where) {
  AccessorReader reader(model, accessor, where);
  reader.expect(TINYGLTF_TYPE_SCALAR,
                {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                 TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT},
                "SCALAR of floats or normalized unsigned bytes or shorts");
  const Accessor &a = reader.accessor();
  if (a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT)
    return reader.read<float>(1);
  // Without the normalized flag an integer would be a plain number rather than a fraction, so it
  // is refused instead of scaled.
  if (!a.normalized)
    reader.fail("integer components must be normalized");
  // Read as integers first, since the division needs the raw values; sparse replacements are
  // already in place and get scaled alike.
  std::vector<std::uint32_t> raw = reader.read<std::uint32_t>(1);
  // The largest value of the type maps to 1: a byte of 51 gives 51 / 255 = 0.2, and a short of
  // 65535 gives 1.
  float scale = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ? 255.0f : 65535.0f;
  std::vector<float> values(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i)
    values[i] = float(raw[i]) / scale;
  return values;
}

} // namespace simhost
