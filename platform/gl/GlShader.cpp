#include "platform/gl/GlShader.h"

#include <vector>

namespace engine {

namespace {
// The info log of a shader or a program: the two only differ in their getters.
template <class GetIv, class GetLog>
std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(object, GL_INFO_LOG_LENGTH, &len);
  std::vector<char> text(static_cast<size_t>(len) + 1);
  getLog(object, len, nullptr, text.data());
  return text.data();
}
}  // namespace

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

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
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    log_ += "link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(p);
    return false;
  }
  if (program_) glDeleteProgram(program_);
  program_ = p;
  return true;
}

}  // namespace engine
