/*
 * Checks an Effector's starting values, which of its setters limit their input, and how effectors
 * chain into a list. The list is led by a head element that its count leaves out, and append()
 * returns the new element.
 */
#include <gtest/gtest.h>

#include "model/effector.h"

namespace {

TEST(Effector, Defaults) {
  Effector effector;
  EXPECT_EQ(effector.item(), LWITEM_NULL);
  EXPECT_EQ(effector.intensity(), 1.0);
  EXPECT_EQ(effector.easeOut(), 0.0);
  EXPECT_EQ(effector.easeIn(), 0.0);
  EXPECT_EQ(effector.falloff(), 0.0);
  EXPECT_EQ(effector.position().x, 0.0);
  EXPECT_EQ(effector.size(), 1.0);
}

// Eases are held to -1..1, so 3.0 becomes 1.0 and -1.5 becomes -1.0, while falloff 1.5 and
// intensity -2.0 pass through unchanged.
TEST(Effector, EasesAreClampedOtherValuesAreNot) {
  Effector effector;
  effector.setEaseIn(3.0);
  effector.setEaseOut(-1.5);
  effector.setFalloff(1.5);
  effector.setIntensity(-2.0);
  EXPECT_EQ(effector.easeIn(), 1.0);
  EXPECT_EQ(effector.easeOut(), -1.0);
  EXPECT_EQ(effector.falloff(), 1.5);
  EXPECT_EQ(effector.intensity(), -2.0);
  effector.setEaseIn(-0.25);
  effector.setEaseOut(0.75);
  EXPECT_EQ(effector.easeIn(), -0.25);
  EXPECT_EQ(effector.easeOut(), 0.75);
}

TEST(Effector, ListAppendsAtTheEndAndCountsAfterTheHead) {
  Effector *head = new Effector;
  EXPECT_EQ(head->count(), 0);
  Effector *first = head->append();
  Effector *second = head->append();
  EXPECT_EQ(head->nextEffector(), first);
  EXPECT_EQ(first->nextEffector(), second);
  EXPECT_EQ(head->count(), 2);
  delete head;
}

} // namespace
