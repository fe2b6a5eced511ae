// Item motion as plain math: local and world transforms in Layout's left-handed, Y-up frame.
#include "scene/motion.h"

#include <cmath>

#include "host/host_services.h"

namespace simhost {

namespace {

// Column 2 is the image of +Z: at an angle of π/2 it is (1, 0, 0), which is +X.
Matrix4 aboutY(double angle) {
  Matrix4 r;
  double c = std::cos(angle), s = std::sin(angle);
  r.m[0][0] = c, r.m[0][2] = s;
  r.m[2][0] = -s, r.m[2][2] = c;
  return r;
}

// At π/2 the image of +Z is (0, -1, 0), so a positive pitch looks down.
Matrix4 aboutX(double angle) {
  Matrix4 r;
  double c = std::cos(angle), s = std::sin(angle);
  r.m[1][1] = c, r.m[1][2] = -s;
  r.m[2][1] = s, r.m[2][2] = c;
  return r;
}

Matrix4 aboutZ(double angle) {
  Matrix4 r;
  double c = std::cos(angle), s = std::sin(angle);
  r.m[0][0] = c, r.m[0][1] = -s;
  r.m[1][0] = s, r.m[1][1] = c;
  return r;
}

// The chain must not be empty, which both callers check first. For an item without a parent the
// result is empty, and worldTransform turns that into the identity.
std::vector<LocalMotion> parentsOf(const std::vector<LocalMotion> &chain) {
  return {chain.begin() + 1, chain.end()};
}

// A rotation's inverse is its transpose.
Vec3d undoRotation(const Matrix4 &rotation, const Vec3d &v) {
  // Row and column swap roles compared with transformDirection, which applies the transpose
  // without building it.
  Vec3d out{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      out[col] += rotation.m[row][col] * v[row];
  return out;
}

Vec3d subtract(const Vec3d &a, const Vec3d &b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

} // namespace

Matrix4 Matrix4::translation(const Vec3d &offset) {
  Matrix4 t;
  for (int row = 0; row < 3; ++row)
    t.m[row][3] = offset[row];
  return t;
}

Matrix4 Matrix4::scaling(const Vec3d &factors) {
  Matrix4 s;
  for (int i = 0; i < 3; ++i)
    s.m[i][i] = factors[i];
  return s;
}

// Only points take the translation in column 3; directions leave it out.
Vec3d Matrix4::transformPoint(const Vec3d &point) const {
  Vec3d moved = transformDirection(point);
  for (int row = 0; row < 3; ++row)
    moved[row] += m[row][3];
  return moved;
}

Vec3d Matrix4::transformDirection(const Vec3d &direction) const {
  Vec3d out{};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      out[row] += m[row][col] * direction[col];
  return out;
}

Matrix4 operator*(const Matrix4 &left, const Matrix4 &right) {
  Matrix4 product;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      double sum = 0;
      for (int k = 0; k < 4; ++k)
        sum += left.m[row][k] * right.m[k][col];
      product.m[row][col] = sum;
    }
  return product;
}

std::optional<Matrix4> inverseAffine(const Matrix4 &transform) {
  const auto &a = transform.m;
  // Cofactors of the 3x3 part; its inverse is their transpose over the determinant.
  double c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  // The sign of this cofactor is already in the order of its two products, so the determinant
  // below is a plain sum.
  double c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
  double c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  double det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
  // The second test also refuses a determinant so small that its reciprocal overflows, and one
  // that is NaN.
  if (det == 0.0 || !std::isfinite(1.0 / det))
    return std::nullopt;
  double f = 1.0 / det;
  Matrix4 inv;
  inv.m[0][0] = c00 * f;
  inv.m[1][0] = c01 * f;
  inv.m[2][0] = c02 * f;
  inv.m[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * f;
  inv.m[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * f;
  inv.m[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * f;
  inv.m[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * f;
  inv.m[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * f;
  inv.m[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * f;
  // From p' = A·p + t follows p = A⁻¹·p' − A⁻¹·t, so the new translation is the old one taken
  // through the inverted 3x3 part and negated. A scale of 2 with an offset of 4 inverts to a scale
  // of 0.5 with an offset of -2.
  Vec3d back = inv.transformDirection(transform.column(3));
  for (int row = 0; row < 3; ++row)
    inv.m[row][3] = -back[row];
  return inv;
}

Matrix4 rotationMatrix(const Vec3d &hpb) {
  return aboutY(hpb[0]) * aboutX(hpb[1]) * aboutZ(hpb[2]);
}

Matrix4 localTransform(const LocalMotion &motion) {
  Vec3d negativePivot{-motion.pivot[0], -motion.pivot[1], -motion.pivot[2]};
  // The rightmost factor acts first: the pivot moves to the origin, then scale, rotation and pivot
  // rotation apply, and the position is added last. Changing the order changes what the item turns
  // about.
  return Matrix4::translation(motion.position) * rotationMatrix(motion.pivotRotation) *
         rotationMatrix(motion.rotation) * Matrix4::scaling(motion.scale) *
         Matrix4::translation(negativePivot);
}

Matrix4 worldTransform(const std::vector<LocalMotion> &chain) {
  Matrix4 world;
  // The chain runs from item to root, so it is walked backwards to put the root's transform
  // leftmost.
  for (auto motion = chain.rbegin(); motion != chain.rend(); ++motion)
    world = world * localTransform(*motion);
  return world;
}

Vec3d itemParam(int lwipParam, const std::vector<LocalMotion> &chain) {
  if (chain.empty())
    return {};
  const LocalMotion &own = chain.front();
  switch (lwipParam) {
  case LWIP_POSITION:
    return own.position;
  case LWIP_ROTATION:
    return own.rotation;
  case LWIP_SCALING:
    return own.scale;
  case LWIP_PIVOT:
    return own.pivot;
  case LWIP_PIVOT_ROT:
    return own.pivotRotation;
  case LWIP_RIGHT:
  case LWIP_UP:
  case LWIP_FORWARD:
    // The difference is used as the column index 0, 1 or 2, so the three codes must be consecutive
    // in this order.
    return worldTransform(chain).column(lwipParam - LWIP_RIGHT);
  case LWIP_W_POSITION:
    // The item's own transform takes its pivot to its position, so only the parents' transforms
    // are left to apply.
    return worldTransform(parentsOf(chain)).transformPoint(own.position);
  case LWIP_W_RIGHT:
  case LWIP_W_UP:
  case LWIP_W_FORWARD: {
    auto toItem = inverseAffine(worldTransform(chain));
    // Column i of the inverse is world axis i as seen from the item.
    return toItem ? toItem->column(lwipParam - LWIP_W_RIGHT) : Vec3d{};
  }
  default:
    return {};
  }
}

Vec3d aimHeadingPitch(const Vec3d &from, const Vec3d &to) {
  // Forward is (sin h·cos p, −sin p, cos h·cos p); solve it for the direction.
  Vec3d d = subtract(to, from);
  double level = std::hypot(d[0], d[2]);
  if (level == 0.0 && d[1] == 0.0)
    return {};
  // Straight up or down, heading is set to 0 outright, because atan2 of signed zeros can give π.
  // For a direction of (0, 1, 1) the level length is 1, heading is 0 and pitch is -π/4, which tips
  // +Z up.
  double heading = level == 0.0 ? 0.0 : std::atan2(d[0], d[2]);
  return {heading, std::atan2(-d[1], level), 0.0};
}

Vec3d aimAtWorldPoint(const std::vector<LocalMotion> &chain, const Vec3d &targetWorld) {
  if (chain.empty())
    return {};
  // The parents' world transform is inverted without the item's own, because the angles sought are
  // part of that own transform.
  auto toParent = inverseAffine(worldTransform(parentsOf(chain)));
  if (!toParent)
    return {};
  const LocalMotion &own = chain.front();
  // The position is where the pivot lands, and so the point the item turns about; the direction is
  // measured from there.
  Vec3d direction = subtract(toParent->transformPoint(targetWorld), own.position);
  // The pivot rotation turns the item after its own rotation; undo it so that
  // the item's +Z, not the pivot-rotated one, ends up on the target.
  return aimHeadingPitch({}, undoRotation(rotationMatrix(own.pivotRotation), direction));
}

} // namespace simhost
