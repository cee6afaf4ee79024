// GlShader: one linked GL program. Shader bodies are written in the subset
// shared by GLSL 3.30 core and GLSL ES 3.00; the version line (and ES's
// precision) is prepended per target, so the same sources serve the desktop,
// phones and WebGL2. The uniforms' locations are learnt once at link, so a
// frame asks the driver nothing (in a browser each question waits on the GPU
// process). Needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class GlslDialect { Core330, Es300 };

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  // Compiles and links; false (with Log() saying why) on failure.
  bool Build(const char* vertexBody, const char* fragmentBody,
             GlslDialect dialect = GlslDialect::Core330);
  static std::string WithVersion(const char* body, GlslDialect dialect);

  GLuint Program() const { return program_; }
  // Location of an active uniform, -1 for any other name (as GL answers).
  GLint Uniform(const char* name) const;
  const std::string& Log() const { return log_; }
  void Use() const { glUseProgram(program_); }

 private:
  GLuint Compile(GLenum type, const std::string& source);
  void LearnUniforms();
  GLuint program_ = 0;
  std::string log_;
  std::vector<std::pair<std::string, GLint>> uniforms_;
};

}  // namespace engine
