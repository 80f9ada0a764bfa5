// Must not compile: a component field of a type the field printer does not know.
#include "engine/scene/fields.h"

struct Unknown {
  int a = 0;
};

struct Holder {
  Unknown value;
  template <typename V>
  void fields(V& v) {
    v("value", value);
  }
};

int main() {
  Holder h;
  engine::FieldPrinter p;
  h.fields(p);
}
