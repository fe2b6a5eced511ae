// A scene object used as a soft spherical influence.
#include "model/effector.h"

#include "model/clamp_unit.h"

// Holds one effector's settings and its place in a linked list. A new one has no item, full
// intensity and radius 1. The ease writers clamp what they store, so 1.5 becomes 1, while the
// other writers keep the value as given.
Effector::Effector()
    : item_(LWITEM_NULL), intensity_(1.0), easeOut_(0.0), easeIn_(0.0), falloff_(0.0), size_(1.0) {}

Effector::~Effector() = default;

LWItemID Effector::item() const {
  return item_;
}

void Effector::setItem(LWItemID object) {
  item_ = object;
}

double Effector::intensity() const {
  return intensity_;
}

void Effector::setIntensity(double amount) {
  intensity_ = amount;
}

double Effector::easeOut() const {
  return easeOut_;
}

void Effector::setEaseOut(double shape) {
  easeOut_ = clampUnit(shape);
}

double Effector::easeIn() const {
  return easeIn_;
}

void Effector::setEaseIn(double shape) {
  easeIn_ = clampUnit(shape);
}

double Effector::falloff() const {
  return falloff_;
}

void Effector::setFalloff(double fraction) {
  falloff_ = fraction;
}

const Vec3 &Effector::position() const {
  return position_;
}

void Effector::setPosition(const Vec3 &where) {
  position_ = where;
}

double Effector::size() const {
  return size_;
}

void Effector::setSize(double radius) {
  size_ = radius;
}

Effector *Effector::nextEffector() const {
  // The cast relies on the nodes that follow being Effectors; append keeps to this by creating
  // nothing else.
  return static_cast<Effector *>(nextNode());
}

Effector *Effector::append() {
  Effector *effector = new Effector;
  appendNode(effector);
  // Returned so that the caller can set the item, which is still LWITEM_NULL.
  return effector;
}

int Effector::count() const {
  return countAfter();
}
