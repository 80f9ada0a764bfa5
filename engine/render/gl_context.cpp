#include "engine/render/gl_context.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/render/gl.h"

namespace engine {

namespace {

std::string sdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown SDL error";
}

const char* glString(GLenum name) {
  const GLubyte* s = glGetString(name);
  return s ? reinterpret_cast<const char*>(s) : "?";
}

}  // namespace

GlContext::GlContext(const GlContextDef& def) {
  headless_ = def.mode == ContextMode::Headless;
  // Headless runs go to the offscreen driver unless the caller's environment picked one;
  // the override lasts only for this initialisation.
  const char* envDriver = std::getenv("SDL_VIDEODRIVER");
  bool forceOffscreen = headless_ && !(envDriver && *envDriver);
  if (forceOffscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (forceOffscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    std::string why = sdlError();
    throw GlContextError(headless_ ? "cannot start SDL video for a headless run: " + why
                                   : "cannot open a window (no display?): " + why + "; run headless instead");
  }
  videoInit_ = true;
  const char* drv = SDL_GetCurrentVideoDriver();
  driver_ = drv ? drv : "?";
  if (driver_ == "offscreen" || driver_ == "dummy") headless_ = true;

  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (def.resizable && !headless_) flags |= SDL_WINDOW_RESIZABLE;
  if (def.highDpi && !headless_) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  int w = def.width > 0 ? def.width : 540, h = def.height > 0 ? def.height : 960;
  window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    std::string why = sdlError();
    release();
    throw GlContextError("cannot create a " + std::to_string(w) + "x" + std::to_string(h) + " GL window on SDL driver " +
                         driver_ + ": " + why);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::string why = sdlError();
    release();
    throw GlContextError("cannot create an OpenGL ES 3.0 context on SDL driver " + driver_ + ": " + why);
  }
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
    std::string why = sdlError();
    release();
    throw GlContextError("cannot make the OpenGL ES context current: " + why);
  }
  std::string version = glString(GL_VERSION);
  GLint major = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  if (version.rfind("OpenGL ES", 0) != 0 || major < 3) {
    release();
    throw GlContextError("got \"" + version + "\" where OpenGL ES 3.0 or later is needed");
  }
  vsync_ = def.vsync && !headless_;
  SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
  int dw = 0, dh = 0;
  drawableSize(dw, dh);
  description_ = "video: SDL " + driver_ + (headless_ ? " (headless, hidden " : " (window ") + std::to_string(dw) + "x" +
                 std::to_string(dh) + "), " + version + ", " + glString(GL_RENDERER);
}

GlContext::~GlContext() { release(); }

// Undoes the steps in reverse order. Each is guarded and then cleared, so it works on a partly
// built object and may run twice.
void GlContext::release() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoInit_ = false;
}

void GlContext::replaceContext() {
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) throw GlContextError("cannot make a new OpenGL ES context: " + sdlError());
  if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0)
    throw GlContextError("cannot make the new OpenGL ES context current: " + sdlError());
  SDL_GL_SetSwapInterval(vsync_ ? 1 : 0);
}

void GlContext::adoptCurrentContext() {
  if (SDL_GLContext current = SDL_GL_GetCurrentContext()) context_ = current;
}

void GlContext::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlContext::swap() { SDL_GL_SwapWindow(window_); }

void GlContext::drawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

}  // namespace engine
