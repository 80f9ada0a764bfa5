// Checks a GL ES 3 driver's shader arithmetic and texture filtering against the C library: for
// each expression, one full-window quad whose fragment shader writes it, read back at one pixel;
// then an 8x8 texture in four one-colour quarters, drawn over the window with linear filtering
// and read back at the quarters' centres. Prints each result; exits 1 if any is wrong, 2 if no
// context can be made. Built and run (natively or under qemu) by tools/gl_driver_check.sh.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kSize = 64 };
static const float kX = 20.5f, kY = 12.5f;  // the probed pixel's centre, as gl_FragCoord has it

static double smooth(double a, double b, double v) {
  double t = fmin(fmax((v - a) / (b - a), 0.0), 1.0);
  return t * t * (3.0 - 2.0 * t);
}

struct Case {
  const char* glsl;  // of x and y (gl_FragCoord), in 0..1 at the probed pixel
  double want;
};

static GLuint compile(GLenum kind, const char* src) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, NULL);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, NULL, log);
    fprintf(stderr, "shader: %s\n", log);
  }
  return s;
}

static GLuint program(GLuint vs, const char* fs) {
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(p);
  glUseProgram(p);
  return p;
}

static int near(int got, double want) { return abs(got - (int)lround(want * 255.0)) <= 2; }

int main(void) {
  if (!getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "SDL: %s\n", SDL_GetError());
    return 2;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("gl check", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
  if (!context) {
    fprintf(stderr, "GL: %s\n", SDL_GetError());
    return 2;
  }
  printf("driver: %s, %s\n", (const char*)glGetString(GL_RENDERER), (const char*)glGetString(GL_VERSION));

  const double x = kX, y = kY;
  const struct Case cases[] = {
      {"x / 64.0", x / 64},
      {"1.0 / (x * 0.125)", 1 / (x * 0.125)},
      {"sqrt(x) * 0.1", sqrt(x) * 0.1},
      {"inversesqrt(x) * 2.0", 2 / sqrt(x)},
      {"length(vec2(x, y)) / 32.0", hypot(x, y) / 32},
      {"normalize(vec3(x, y, 0.0)).x", x / hypot(x, y)},
      {"fract(x * 0.37)", x * 0.37 - floor(x * 0.37)},
      {"floor(x * 0.37) / 10.0", floor(x * 0.37) / 10},
      {"smoothstep(10.0, 30.0, x)", smooth(10, 30, x)},
      {"clamp(1.0 - x / 40.0, 0.0, 1.0)", 1 - x / 40},
      {"log2(x) / 8.0", log2(x) / 8},
      {"exp2(-x * 0.1)", exp2(-x * 0.1)},
      {"pow(x / 64.0, 2.0)", pow(x / 64, 2)},
      {"cos(x * 0.1) * 0.5 + 0.5", cos(x * 0.1) * 0.5 + 0.5},
      {"dFdx(x * 0.25)", 0.25},
      {"fwidth(x * 0.125 + y * 0.125)", 0.25},
  };
  GLuint vs = compile(GL_VERTEX_SHADER,
                      "#version 300 es\nlayout(location = 0) in vec2 p;\nout vec2 uv;\n"
                      "void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0.0, 1.0); }\n");
  const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  GLuint vao, vbo;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, NULL);
  glViewport(0, 0, kSize, kSize);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  int wrong = 0;
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    char fs[512];
    snprintf(fs, sizeof fs,
             "#version 300 es\nprecision highp float;\nout vec4 o;\n"
             "void main() { float x = gl_FragCoord.x, y = gl_FragCoord.y; o = vec4(%s, 0.0, 0.0, 1.0); }\n",
             cases[i].glsl);
    GLuint p = program(vs, fs);
    glClear(GL_COLOR_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    unsigned char px[4];
    glReadPixels((int)kX, (int)kY, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    int ok = near(px[0], cases[i].want);
    wrong += !ok;
    printf("%-34s %3d, want %3ld%s\n", cases[i].glsl, px[0], lround(cases[i].want * 255.0), ok ? "" : "  WRONG");
    glDeleteProgram(p);
  }

  // Texture rows go up from GL's t = 0: red | green along the bottom, blue | white above.
  const unsigned char colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  unsigned char texels[8 * 8 * 4];
  for (int ty = 0; ty < 8; ++ty)
    for (int tx = 0; tx < 8; ++tx) memcpy(texels + (ty * 8 + tx) * 4, colours[(ty >= 4) * 2 + (tx >= 4)], 4);
  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  GLuint p = program(vs, "#version 300 es\nprecision mediump float;\nin vec2 uv;\nuniform sampler2D t;\nout vec4 o;\n"
                         "void main() { o = texture(t, uv); }\n");
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  static unsigned char frame[kSize * kSize * 4];
  glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, frame);
  const char* names[4] = {"linear texture, lower left", "linear texture, lower right", "linear texture, upper left",
                          "linear texture, upper right"};
  for (int q = 0; q < 4; ++q) {
    int fx = (q % 2) ? 3 * kSize / 4 : kSize / 4, fy = (q / 2) ? 3 * kSize / 4 : kSize / 4;
    const unsigned char* got = frame + (fy * kSize + fx) * 4;
    int ok = near(got[0], colours[q][0] / 255.0) && near(got[1], colours[q][1] / 255.0) &&
             near(got[2], colours[q][2] / 255.0);
    wrong += !ok;
    printf("%-34s %3d %3d %3d, want %3d %3d %3d%s\n", names[q], got[0], got[1], got[2], colours[q][0], colours[q][1],
           colours[q][2], ok ? "" : "  WRONG");
  }
  glDeleteProgram(p);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  printf("%d wrong\n", wrong);
  return wrong ? 1 : 0;
}
