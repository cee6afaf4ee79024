/*
 * Turns a vertex and a fragment body into a linked program and answers uniform lookups from a list
 * kept on the CPU. Build puts the version header on both bodies, compiles them, links them and
 * then fills the list, which Uniform searches by name. Compile and link errors gather in one log
 * that each Build starts afresh.
 */
#include "platform/gl/GlShader.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace engine {

namespace {
// The info log of a shader or a program: the two only differ in their getters.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &len);
  // The extra zeroed char keeps the text terminated, and the buffer non-empty, when the reported
  // length is 0.
  std::vector<char> text(static_cast<size_t>(len) + 1);
  getLog(object, len, nullptr, text.data());
  return text.data();
}
}  // namespace

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

// GLSL wants #version ahead of all other code, so a body must not bring its own.
std::string GlShader::WithVersion(const char* body, GlslDialect dialect) {
  std::string head = dialect == GlslDialect::Es300
                         ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         : "#version 330 core\n";
  return head + body;
}

GLuint GlShader::Compile(GLenum type, const std::string& source) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    log_ += (type == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") +
            InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

bool GlShader::Build(const char* vertexBody, const char* fragmentBody, GlslDialect dialect) {
  log_.clear();
  // Both stages are compiled before either is checked, so one failed Build logs the errors of
  // both.
  GLuint vs = Compile(GL_VERTEX_SHADER, WithVersion(vertexBody, dialect));
  GLuint fs = Compile(GL_FRAGMENT_SHADER, WithVersion(fragmentBody, dialect));
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // A shader still attached is only marked here; GL frees it when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    log_ += "link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return false;
  }
  // The old program is replaced only after a successful link, so a failed rebuild leaves it and
  // its uniform list in use.
  if (program_) glDeleteProgram(program_);
  program_ = p;
  LearnUniforms();
  return true;
}

void GlShader::LearnUniforms() {
  uniforms_.clear();
  GLint count = 0, longest = 0;
  glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
  glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
  std::vector<char> name(static_cast<size_t>(std::max(longest, 1)) + 1);
  for (GLint i = 0; i < count; ++i) {
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program_, static_cast<GLuint>(i), static_cast<GLsizei>(name.size()), nullptr,
                       &size, &type, name.data());
    // "tint[0]" (7 chars) is stored as "tint", so Uniform finds the array by its bare name and
    // answers -1 for "tint[0]".
    std::string n = name.data();
    // An array answers to its bare name too, as glGetUniformLocation does.
    if (n.size() > 3 && n.compare(n.size() - 3, 3, "[0]") == 0) n.resize(n.size() - 3);
    uniforms_.emplace_back(n, glGetUniformLocation(program_, n.c_str()));
  }
}

GLint GlShader::Uniform(const char* name) const {
  for (const auto& [n, location] : uniforms_)
    if (std::strcmp(n.c_str(), name) == 0) return location;
  return -1;
}

}  // namespace engine
