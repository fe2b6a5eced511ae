// The cube of LightWave's own move_*.lws scenes: its world position at a
// table of times equals what the keys in the file give by hand, for every
// span type and behaviour those scenes use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "host.h"
#include "host/host_services.h"
#include "io/scene_source.h"
#include "scene/item_motion.h"
#include "test_paths.h"

namespace {

// The folder of LightWave's sample scenes, or empty when the shared test data
// is not beside the project.
std::string scenes() {
  std::string cube = testing_paths::testdata("lwo/assimp/LWS/simple_cube.lwo");
  return cube.empty() ? cube : cube.substr(0, cube.size() - std::string("simple_cube.lwo").size());
}
const double kRates[] = {24, 25, 29.97, 30, 60};

double lerp(double a, double b, double s) {
  return a + (b - a) * s;
}

// A span of a curve as Hermite: values and tangents in value per span.
double hermite(double v0, double v1, double out0, double in1, double s) {
  double s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * v0 + (-2 * s3 + 3 * s2) * v1 + (s3 - 2 * s2 + s) * out0 +
         (s3 - s2) * in1;
}

struct Key {
  double time, value, in, out; // tangents as LightWave cached them
};

// Inside the keys, as Hermite spans over the stored tangents.
double alongKeys(const std::vector<Key> &keys, double t) {
  if (t <= keys.front().time)
    return keys.front().value;
  for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
    const Key &a = keys[k], &b = keys[k + 1];
    if (t <= b.time)
      return hermite(a.value, b.value, a.out, b.in, (t - a.time) / (b.time - a.time));
  }
  return keys.back().value;
}

// move_x_post_*.lws, channel 0: a TCB curve.
const std::vector<Key> kPostKeys = {
    {0, 0, 0, 2.1372954575696919},
    {0.66666666666666663, 2.1381859973436792, -0.8400939672421186, -0.79808926888001264},
    {1.3, -1.6381832361221313, -3.7747136573003282, 0}};

struct Case {
  const char *scene;
  int axis; // 0 x, 1 y, 2 z
  std::function<double(double)> expected;
  double tolerance;
};

double linearX(double t) {
  if (t < 0.66666666666666663)
    return lerp(0, 1.924918483918713, t / 0.66666666666666663);
  if (t < 2)
    return lerp(1.924918483918713, -0.52300345897674561,
                (t - 0.66666666666666663) / (2 - 0.66666666666666663));
  return -0.52300345897674561;
}

double steppedZ(double t) {
  return t < 1.3333333333333333   ? 0
         : t < 2.9666666666666668 ? -2.6561167240142822
                                  : -0.095800442759067794;
}

// Hermite keys keep their tangents over both spans around them: a tangent is
// scaled by its span's share of the two (formats.md's rule, written out).
double hermiteX(double t) {
  const double t0 = 0, t1 = 0.66666666666666663, t2 = 2;
  const double v0 = 0, v1 = 1.924918483918713, v2 = -0.52300345897674561;
  if (t <= t1)
    return hermite(v0, v1, 2.0144942798797212, -0.17433448632558185 * (t1 - t0) / (t2 - t0),
                   (t - t0) / (t1 - t0));
  if (t <= t2)
    return hermite(v1, v2, -0.3486689726511637 * (t2 - t1) / (t2 - t0), -2.4474120653818376,
                   (t - t1) / (t2 - t1));
  return v2;
}

const double kPeriod = 1.3;
const double kRise = -1.6381832361221313;

const Case kCases[] = {
    {"move_xz_linear.lws", 0, linearX, 1e-9},
    {"move_xz_stepped.lws", 2, steppedZ, 1e-9},
    {"move_xz_hermite.lws", 0, hermiteX, 1e-9},
    // TCB: LightWave's cached end tangents differ from the rule by 0.04 %.
    {"move_x_post_constant.lws", 0, [](double t) { return alongKeys(kPostKeys, t); }, 2e-3},
    {"move_x_post_reset.lws", 0,
     [](double t) { return t > kPeriod ? 0.0 : alongKeys(kPostKeys, t); }, 2e-3},
    {"move_x_post_repeat.lws", 0,
     [](double t) { return alongKeys(kPostKeys, std::fmod(t, kPeriod)); }, 2e-3},
    {"move_x_post_offset_repeat.lws", 0,
     [](double t) {
       double cycles = std::floor(t / kPeriod);
       return alongKeys(kPostKeys, t - cycles * kPeriod) + cycles * kRise;
     },
     2e-3},
};

TEST(LightWaveMotion, TheCubeIsWhereTheKeysPutIt) {
  if (scenes().empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  for (const Case &c : kCases) {
    simhost::Host host;
    simhost::openSceneOrObject(scenes() + c.scene, host.scene());
    EXPECT_EQ(host.scene().framesPerSecond, 30);
    EXPECT_EQ(host.scene().firstFrame, 1);
    simhost::Item &cube = *host.scene().items(simhost::ItemKind::Object).front();
    EXPECT_EQ(cube.name, "simple_cube");
    for (double fps : kRates) {
      for (int frame : {0, 3, 10, 17, 20, 31, 40, 45, 59, 75, 90, 100}) {
        double t = frame / fps;
        simhost::Vec3d position = simhost::itemParamAt(cube, LWIP_W_POSITION, t);
        double along = position[std::size_t(c.axis)];
        EXPECT_NEAR(along, c.expected(t), c.tolerance)
            << c.scene << " at frame " << frame << " of " << fps << " fps";
      }
    }
  }
}

// move_y_pre_ofrep_post_osc.lws: offset repeat before the keys, oscillation
// after them, on Y; the constant channels hold the values of their one key.
TEST(LightWaveMotion, BehavioursOnBothSidesOfTheKeys) {
  if (scenes().empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  const std::vector<Key> keys = {{0, 0, 0, 0},
                                 {1, 0, 0.58182278100182028, 0.40727594670127421},
                                 {1.7, 0.98909872770309448, 0.98870638389995957, 0}};
  simhost::Host host;
  simhost::openSceneOrObject(scenes() + "move_y_pre_ofrep_post_osc.lws", host.scene());
  simhost::Item &cube = *host.scene().items(simhost::ItemKind::Object).front();
  for (double fps : kRates) {
    for (int frame : {-40, -7, 0, 12, 30, 50, 55, 70, 90}) {
      double t = frame / fps;
      double expected;
      if (t < 0)
        expected = alongKeys(keys, t + 1.7) - 0.98909872770309448;
      else if (t <= 1.7)
        expected = alongKeys(keys, t);
      else { // forth and back, starting backwards from the last key
        double past = t - 1.7;
        double turns = std::floor(past / 1.7);
        double into = past - turns * 1.7;
        expected = alongKeys(keys, std::fmod(turns, 2) == 0 ? 1.7 - into : into);
      }
      EXPECT_NEAR(simhost::itemParamAt(cube, LWIP_W_POSITION, t)[1], expected, 2e-3)
          << "frame " << frame << " of " << fps << " fps";
    }
  }
}

// The same scene written by LightWave 6 (version 3) and by an older host
// (version 2, rotations in degrees, TCB keys only): the cube follows the
// same X curve, and the two agree.
TEST(LightWaveMotion, OlderVersionsOfOneSceneAgree) {
  if (scenes().empty())
    GTEST_SKIP() << "the shared test data is not beside the project";
  simhost::Host v3, v2;
  simhost::openSceneOrObject(scenes() + "move_x_oldformat_6.lws", v3.scene());
  simhost::openSceneOrObject(scenes() + "move_x_oldformat_56.lws", v2.scene());
  simhost::Item &a = *v3.scene().items(simhost::ItemKind::Object).front();
  simhost::Item &b = *v2.scene().items(simhost::ItemKind::Object).front();
  for (int frame : {0, 10, 20, 30, 40}) {
    double t = frame / 30.0;
    EXPECT_NEAR(simhost::itemParamAt(a, LWIP_W_POSITION, t)[0],
                simhost::itemParamAt(b, LWIP_W_POSITION, t)[0], 1e-5)
        << frame;
  }
  EXPECT_NEAR(simhost::itemParamAt(b, LWIP_W_POSITION, 0)[1], -0.04, 1e-9);
}

} // namespace
