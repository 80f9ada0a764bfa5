#include <cstdio>

int main(int argc, char** argv) {
  std::puts("knockabout: the runner is being built");
  return 0;
}
