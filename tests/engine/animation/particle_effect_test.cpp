#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animation/particle_effect.h"
#include "engine/scene/engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 0.02f;

struct ParticleTest : ::testing::Test {
  Engine e;
  SceneObject& holder = e.createObject("HitEffect");
  ParticleEffect* fx = nullptr;

  // The holder is off from the start, so adding the component does not yet play it and make can
  // set its fields first.
  ParticleTest() { holder.setActive(false); }
  // Has to be called before the holder is activated, because activation starts the effect with
  // whatever values it has then.
  ParticleEffect& make(float duration, float lifetime, bool looping = false) {
    fx = &holder.addComponent<ParticleEffect>();
    fx->duration = duration;
    fx->lifetime = lifetime;
    fx->looping = looping;
    fx->burstCount = 8;
    return *fx;
  }
  void run(float seconds) {
    int n = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < n; ++i) e.frame(kFrame);
  }
  std::vector<ParticleView> particles() const {
    std::vector<ParticleView> out;
    fx->forEachParticle([&](const ParticleView& p) { out.push_back(p); });
    return out;
  }
};

TEST_F(ParticleTest, PlaysOnActivationForItsDurationAndRestartsOnTheNext) {
  make(1.0f, 0.5f);
  EXPECT_FALSE(fx->isPlaying());
  holder.setActive(true);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->time(), 0);
  EXPECT_EQ(ParticleEffect::active(e).size(), 1u);
  run(0.4f);
  EXPECT_NEAR(fx->time(), 0.4f, 1e-4f);
  EXPECT_EQ(fx->aliveCount(), 8);
  run(0.2f);
  EXPECT_EQ(fx->aliveCount(), 0) << "the burst has died, the timeline runs on";
  EXPECT_TRUE(fx->isPlaying());
  // 0.4 + 0.2 + 0.38 is 0.98 s, one frame short of the duration, so the next frame must be the one
  // that ends it.
  run(0.38f);
  EXPECT_TRUE(fx->isPlaying());
  e.frame(kFrame);  // 1.0 s: the configured duration is over
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_TRUE(ParticleEffect::active(e).empty());

  // A pooled effect is deactivated and shown again: the timeline starts over.
  holder.setActive(false);
  holder.setActive(true);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_EQ(fx->time(), 0);
  EXPECT_EQ(fx->aliveCount(), 8);
  holder.setActive(false);
  EXPECT_FALSE(fx->isPlaying()) << "deactivation clears it";
  EXPECT_TRUE(ParticleEffect::active(e).empty());
}

// An effect is over only when its timeline has ended and its last particle has died. Here the
// timeline ends at 0.2 s, but the burst lives until 0.5 s.
TEST_F(ParticleTest, ParticlesOutlivingTheDurationKeepItPlaying) {
  make(0.2f, 0.5f);
  holder.setActive(true);
  run(0.3f);
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_NEAR(fx->time(), 0.2f, 1e-4f) << "the timeline holds at its end";
  run(0.2f);
  EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleTest, LoopingBurstsEveryCycleUntilStopped) {
  make(0.5f, 0.7f, true);
  holder.setActive(true);
  // Bursts come at 0 and 0.5 s. At 0.6 s the time has wrapped to 0.1, and the first burst still
  // has 0.1 s to live, which gives 2 × 8 particles.
  run(0.6f);
  EXPECT_NEAR(fx->time(), 0.1f, 1e-4f);
  EXPECT_EQ(fx->aliveCount(), 16) << "the first burst lives on beside the second";
  run(5);
  EXPECT_TRUE(fx->isPlaying());
  fx->stop();
  EXPECT_FALSE(fx->isPlaying());
  EXPECT_EQ(fx->aliveCount(), 0);
  EXPECT_TRUE(particles().empty());
}

TEST_F(ParticleTest, WithoutPlayOnAwakeItWaitsForPlay) {
  make(1, 1);
  fx->playOnAwake = false;
  holder.setActive(true);
  run(0.1f);
  EXPECT_FALSE(fx->isPlaying());
  fx->play();
  EXPECT_TRUE(fx->isPlaying());
  run(0.1f);
  EXPECT_NEAR(fx->time(), 0.1f, 1e-4f);
}

TEST_F(ParticleTest, ParticlesFlyOutFallAndFadeTheSameWayEveryRun) {
  make(1, 1);
  fx->speed = 4;
  fx->speedSpread = 0;
  fx->coneAngle = 30;  // a fountain about the object's up axis
  fx->gravity = 1;
  holder.transform().setPosition({2, 1, 0});
  holder.setActive(true);
  run(0.1f);
  std::vector<ParticleView> early = particles();
  ASSERT_EQ(early.size(), 8u);
  for (const ParticleView& p : early) {
    Vec3 d = p.position - Vec3(2, 1, 0);
    EXPECT_NEAR(d.magnitude(), 0.4f, 0.06f) << "speed × time, less a little gravity";
    // A particle at the edge of the cone has risen 0.4 × cos 30°, about 0.35, before gravity takes
    // its share.
    EXPECT_GT(d.y, 0.25f) << "within 30° of up";
    EXPECT_LT(p.color.a, fx->startColor.a);
    EXPECT_GT(p.color.a, fx->endColor.a);
  }
  // This makes 0.9 s in all, still inside the lifetime of 1 s, so there are particles left to look
  // at.
  run(0.8f);
  for (const ParticleView& p : particles()) EXPECT_LT(p.position.y, 1) << "gravity has brought them down";

  // The same effect in a fresh run gives the same particles.
  Engine other;
  SceneObject& o = other.createObject("HitEffect");
  o.transform().setPosition({2, 1, 0});
  o.setActive(false);
  auto& twin = o.addComponent<ParticleEffect>();
  // These values repeat the first effect's. Gravity is left at its default, so the match also
  // needs that default to equal the 1 set above.
  twin.duration = 1;
  twin.lifetime = 1;
  twin.burstCount = 8;
  twin.speed = 4;
  twin.speedSpread = 0;
  twin.coneAngle = 30;
  o.setActive(true);
  // Five frames are the same 0.1 s after which the first effect was sampled.
  for (int i = 0; i < 5; ++i) other.frame(kFrame);
  std::vector<ParticleView> again;
  twin.forEachParticle([&](const ParticleView& p) { again.push_back(p); });
  ASSERT_EQ(again.size(), early.size());
  for (std::size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].position, early[i].position);

  // Another play spreads them differently.
  fx->play();
  run(0.1f);
  std::vector<ParticleView> replay = particles();
  ASSERT_EQ(replay.size(), early.size());
  // Both samples are 0.1 s old, so a difference comes from the spread and not from age.
  EXPECT_NE(replay[0].position, early[0].position);
}

TEST(SharedRandom, OnePerRunSeededTheSameInEveryFreshRun) {
  std::vector<float> first;
  {
    Engine e;
    for (int i = 0; i < 5; ++i) first.push_back(e.random().range(-1, 1));
    for (float v : first) {
      EXPECT_GE(v, -1);
      EXPECT_LE(v, 1);
    }
  }
  Engine e;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(e.random().range(-1, 1), first[i]) << "a fresh run starts the generator afresh";
  e.random().seed(7);
  float a = e.random().range(0, 100);
  e.random().seed(7);
  EXPECT_EQ(e.random().range(0, 100), a);
}

}  // namespace
