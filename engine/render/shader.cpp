/*
 * Builds a GL program from two source strings, or throws ShaderError with the driver's log. The
 * ShaderProgram constructor compiles both stages through compile, links them and checks the
 * result, with infoLog fetching the text for either kind of failure. A GL context must be current
 * during construction and destruction.
 */
#include "engine/render/shader.h"

#include <string>
#include <vector>

namespace engine {

namespace {

std::string infoLog(GLuint object, bool program) {
  GLint len = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &len);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &len);
  // At least one zeroed char, so a log length of 0 gives an empty string.
  std::vector<char> buf(static_cast<std::size_t>(len > 1 ? len : 1));
  if (program)
    glGetProgramInfoLog(object, len, nullptr, buf.data());
  else
    glGetShaderInfoLog(object, len, nullptr, buf.data());
  return buf.data();
}

GLuint compile(const char* name, GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = infoLog(s, false);
    glDeleteShader(s);
    throw ShaderError(std::string("shader ") + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                      " does not compile: " + log);
  }
  return s;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* name, const char* vs, const char* fs) {
  GLuint v = compile(name, GL_VERTEX_SHADER, vs);
  GLuint f = 0;
  try {
    f = compile(name, GL_FRAGMENT_SHADER, fs);
  } catch (...) {
    // The destructor does not run when the constructor throws, so the vertex shader is freed here.
    glDeleteShader(v);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  // GL only marks attached shaders for deletion; they go away with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = infoLog(id_, true);
    glDeleteProgram(id_);
    id_ = 0;
    throw ShaderError(std::string("shader ") + name + " does not link: " + log);
  }
}

ShaderProgram::~ShaderProgram() {
  if (id_) glDeleteProgram(id_);
}

}  // namespace engine
