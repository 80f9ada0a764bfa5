// First-contact calls: who gets them, with what, and when objects go away meanwhile.
#include "physics_scene_fixture.h"

namespace engine::test {
namespace {

using ContactCalls = PhysicsScene;

// Destroys (or switches off) the object it touches, from inside its own call.
class Wrecker : public Component {
 public:
  bool deactivateInstead = false;
  void onCollisionEnter(const Collision& c) override {
    if (deactivateInstead) {
      c.otherObject->setActive(false);
    } else {
      engine().destroy(c.otherObject);
    }
  }
};

TEST_F(ContactCalls, BothObjectsHearOnceWithTheOtherColliderAndBody) {
  SceneObject& ground = floor();
  auto& groundLog = ground.addComponent<ContactRecorder>();
  SceneObject& ball = engine.createObject("Ball");
  ball.transform().setPosition({0, 2, 0});
  auto& rb = ball.addComponent<Rigidbody>();
  auto& sphere = ball.addComponent<SphereCollider>();
  auto& ballLog = ball.addComponent<ContactRecorder>();
  auto& secondLog = ball.addComponent<ContactRecorder>();  // every component of the object

  run(2.0);  // falls, lands and rests: one first contact only

  ASSERT_EQ(ballLog.calls.size(), 1u);
  ASSERT_EQ(secondLog.calls.size(), 1u);
  ASSERT_EQ(groundLog.calls.size(), 1u);
  const Collision& toBall = ballLog.calls[0];
  EXPECT_EQ(toBall.collider.get(), ground.getComponent<BoxCollider>());
  EXPECT_FALSE(toBall.rigidbody);
  EXPECT_EQ(toBall.otherObject, &ground);
  EXPECT_NEAR(toBall.normal.y, 1.0f, 1e-3f);  // from the floor towards the ball
  EXPECT_NEAR(toBall.point.y, 0.0f, 0.05f);
  EXPECT_LT(toBall.relativeVelocity.y, -4.0f);  // the ball was falling at about 6 m/s

  const Collision& toGround = groundLog.calls[0];
  EXPECT_EQ(toGround.collider.get(), &sphere);
  EXPECT_EQ(toGround.rigidbody.get(), &rb);
  EXPECT_EQ(rigidbodyOf(toGround), &rb);
  EXPECT_EQ(colliderOf(toGround), &sphere);
  EXPECT_EQ(toGround.otherObject, &ball);
  EXPECT_NEAR(toGround.normal.y, -1.0f, 1e-3f);
  EXPECT_GT(toGround.relativeVelocity.y, 4.0f);
}

TEST_F(ContactCalls, ChildColliderOfABodyReportsToBothObjects) {
  floor();
  SceneObject& body = engine.createObject("Body");
  body.transform().setPosition({0, 2, 0});
  body.addComponent<Rigidbody>();
  auto& bodyLog = body.addComponent<ContactRecorder>();
  SceneObject& foot = engine.createObject("Foot", &body.transform());
  foot.transform().setLocalPosition({0, -0.5f, 0});
  auto& footCollider = foot.addComponent<SphereCollider>();
  footCollider.radius = 0.25f;
  auto& footLog = foot.addComponent<ContactRecorder>();
  SceneObject& ground = *engine.find("Floor");
  auto& groundLog = ground.addComponent<ContactRecorder>();

  run(1.5);
  ASSERT_EQ(bodyLog.calls.size(), 1u);
  ASSERT_EQ(footLog.calls.size(), 1u);
  ASSERT_EQ(groundLog.calls.size(), 1u);
  EXPECT_EQ(groundLog.calls[0].collider.get(), &footCollider);
  EXPECT_EQ(groundLog.calls[0].rigidbody.get(), body.getComponent<Rigidbody>());
  EXPECT_EQ(groundLog.calls[0].otherObject, &foot);
  // The foot rests on the floor: the body hangs 0.25 + 0.5 above it.
  EXPECT_NEAR(body.transform().position().y, 0.75f, 0.03f);
}

// Counts into a number that outlives the component (its object may be freed).
class ContactCounter : public Component {
 public:
  int* count = nullptr;
  void onCollisionEnter(const Collision&) override { ++*count; }
};

TEST_F(ContactCalls, AnObjectDestroyedOrSwitchedOffByAnEarlierCallHearsNothing) {
  // Each side wrecks the other: whichever hears first, the other side must then hear nothing.
  for (bool deactivate : {false, true}) {
    float x = deactivate ? 10.0f : 0.0f;
    int groundCalls = 0, ballCalls = 0;
    SceneObject& ground = staticBox("Ground", {x, -0.5f, 0}, {4, 1, 4});
    ground.addComponent<Wrecker>().deactivateInstead = deactivate;
    ground.addComponent<ContactCounter>().count = &groundCalls;
    SceneObject& ball = engine.createObject("Ball");
    ball.transform().setPosition({x, 1, 0});
    ball.addComponent<Rigidbody>();
    ball.addComponent<SphereCollider>();
    ball.addComponent<Wrecker>().deactivateInstead = deactivate;
    ball.addComponent<ContactCounter>().count = &ballCalls;
    run(1.0);
    EXPECT_EQ(ballCalls + groundCalls, 1) << deactivate;
    const char* wrecked = ballCalls == 0 ? "Ball" : "Ground";
    if (deactivate) {
      EXPECT_FALSE((ballCalls == 0 ? ball : ground).activeSelf());
      EXPECT_EQ(engine.find(wrecked), nullptr);  // find sees active objects only
    } else {
      EXPECT_EQ(engine.findPath(std::string("/") + wrecked), nullptr);
    }
  }
}

TEST_F(ContactCalls, AFailingHandlerIsLoggedAndTheOthersStillRun) {
  struct Thrower : Component {
    void onCollisionEnter(const Collision&) override { throw std::runtime_error("handler failed"); }
  };
  std::vector<std::string> errors;
  struct Sink : LogSink {
    std::vector<std::string>* out;
    void write(LogLevel level, std::string_view text) override {
      if (level == LogLevel::Error) out->emplace_back(text);
    }
  } sink;
  sink.out = &errors;
  engine.log().addSink(&sink);
  floor();
  SceneObject& ball = engine.createObject("Ball");
  ball.transform().setPosition({0, 1, 0});
  ball.addComponent<Rigidbody>();
  ball.addComponent<SphereCollider>();
  ball.addComponent<Thrower>();
  auto& log = ball.addComponent<ContactRecorder>();
  run(1.0);
  engine.log().removeSink(&sink);
  EXPECT_EQ(errors, std::vector<std::string>{"handler failed"});
  EXPECT_EQ(log.calls.size(), 1u);
}

}  // namespace
}  // namespace engine::test
