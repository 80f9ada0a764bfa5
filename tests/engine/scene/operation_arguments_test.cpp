// Operations bound to member functions: text arguments converted by the parameters' types, and
// what the function returns given back as text.
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/type_registry.h"

namespace engine {
namespace {

struct Mover : Component {
  std::string seen;
  // With 3, 0.5 and true this gives -1 * 3 * 0.5 = -1.5 and leaves "3 back" in seen. The write to
  // seen is the trace by which a test can tell that the body ran.
  float step(int count, float length, bool backwards) {
    seen = std::to_string(count) + (backwards ? " back" : " on");
    return (backwards ? -1 : 1) * count * length;
  }
  Vec3 shift(Vec3 by) { return {by.x + 1, by.y + 1, by.z + 1}; }
  void turn(std::string name, Quat q) { seen = name + " " + std::to_string(q.w); }
};

struct OperationArguments : ::testing::Test {
  Engine e;
  Mover* mover = nullptr;
  OperationArguments() {
    // The names given to op are the ones call() passes to callOperation, and the parameter types
    // of each member function decide how its text arguments are read. mover refers to a component
    // of an object made by e, so it must not be used once e is gone.
    e.registry().add<Mover>("Mover").op("step", &Mover::step).op("shift", &Mover::shift).op("turn", &Mover::turn);
    mover = &e.createObject("M").addComponent<Mover>();
  }
  OpResult call(const char* op, std::vector<std::string> args) { return e.callOperation(*mover, op, OpArgs(std::move(args))); }
};

TEST_F(OperationArguments, EachArgumentIsConvertedByItsParameterAndTheResultComesBackAsText) {
  EXPECT_EQ(call("step", {"3", "0.5", "true"}), OpResult("-1.5"));
  EXPECT_EQ(mover->seen, "3 back");
  EXPECT_EQ(call("shift", {"v:1,2,-3"}), OpResult("(2, 3, -2)"));
  // turn returns void, which comes back as an empty optional and not as an empty string.
  EXPECT_EQ(call("turn", {"left", "q:0,0,0,1"}), std::nullopt) << "nothing returned, nothing to print";
  EXPECT_EQ(mover->seen, "left 1.000000");
}

TEST_F(OperationArguments, ArgumentsThatDoNotFitAreRefusedBeforeTheCall) {
  struct Case {
    const char* op;
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {"step", {"3", "0.5"}, "step takes 3 arguments, not 2"},
      {"shift", {"v:1,2,3", "x"}, "shift takes 1 argument, not 2"},
      {"step", {"three", "0.5", "true"}, "not an integer: three"},
      {"step", {"3", "0.5", "yes"}, "not true or false: yes"},
      {"shift", {"v:1,2"}, "not a vector (v:x,y,z): v:1,2"},
      {"shift", {"1,2,3"}, "not a vector (v:x,y,z): 1,2,3"},
      {"turn", {"left", "q:0,0,1"}, "not a rotation (q:x,y,z,w): q:0,0,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // One mover serves all the cases, so seen is emptied before each: text left by an earlier call
    // would look like a call made in this one.
    mover->seen.clear();
    try {
      call(c.op, c.args);
      ADD_FAILURE() << "called";
    } catch (const OperationError& err) {
      EXPECT_EQ(std::string(err.what()), c.error);
    }
    EXPECT_EQ(mover->seen, "");
  }
}

}  // namespace
}  // namespace engine
