#include "tests/support/gl/GlQueryCounter.h"

#include <epoxy/gl.h>

#include <cassert>

namespace nursery_test {

namespace {

std::map<std::string, int> gCalls;
bool gInstalled = false;

// One entry point of libepoxy: `Slot` is its global function pointer. Until
// a function is first called that pointer leads to libepoxy's resolver, which
// writes the driver's function over it and calls through it again: so the
// first call goes through the pointer as it was, and the hook comes back
// after it over what the resolver wrote.
template <auto Slot>
struct Hook;
template <class R, class... A, R(EPOXY_CALLSPEC** Slot)(A...)>
struct Hook<Slot> {
  static inline R(EPOXY_CALLSPEC* real)(A...) = nullptr;
  static inline const char* name = nullptr;
  static inline bool resolved = false;
  static R EPOXY_CALLSPEC Call(A... a) {
    ++gCalls[name];
    if (resolved) return real(a...);
    struct Again {
      ~Again() {
        real = *Slot;
        *Slot = &Call;
        resolved = true;
      }
    } again;
    *Slot = real;
    return real(a...);
  }
  static void Install(const char* n) {
    name = n;
    real = *Slot;
    resolved = false;
    *Slot = &Call;
  }
  static void Remove() { *Slot = real; }
};

#define NURSERY_HOOKS(X)                                                                           \
  X(glGetIntegerv)                                                                                 \
  X(glGetBooleanv) X(glGetFloatv) X(glGetDoublev) X(glGetInteger64v) X(glGetIntegeri_v)            \
      X(glGetString) X(glGetStringi) X(glGetError) X(glIsEnabled) X(glGetShaderiv)                 \
          X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetProgramInfoLog) X(glGetUniformLocation)   \
              X(glGetAttribLocation) X(glGetActiveUniform) X(glGetTexParameteriv)                  \
                  X(glGetTexLevelParameteriv) X(glGetBufferParameteriv)                            \
                      X(glGetFramebufferAttachmentParameteriv) X(glGetRenderbufferParameteriv)     \
                          X(glGetQueryObjectiv) X(glGetQueryObjectuiv) X(glCheckFramebufferStatus) \
                              X(glReadPixels) X(glGetTexImage) X(glGetBufferSubData)               \
                                  X(glMapBuffer) X(glMapBufferRange) X(glFinish)                   \
                                      X(glClientWaitSync) X(glGetSynciv)

}  // namespace

GlQueryCounter::GlQueryCounter() {
  assert(!gInstalled);
  gInstalled = true;
  gCalls.clear();
#define NURSERY_INSTALL(f) Hook<&epoxy_##f>::Install(#f);
  NURSERY_HOOKS(NURSERY_INSTALL)
#undef NURSERY_INSTALL
}

GlQueryCounter::~GlQueryCounter() {
#define NURSERY_REMOVE(f) Hook<&epoxy_##f>::Remove();
  NURSERY_HOOKS(NURSERY_REMOVE)
#undef NURSERY_REMOVE
  gInstalled = false;
}

int GlQueryCounter::Count() const {
  int n = 0;
  for (const auto& [name, calls] : gCalls) n += calls;
  return n;
}

std::string GlQueryCounter::Calls() const {
  std::string out;
  for (const auto& [name, calls] : gCalls)
    out += (out.empty() ? "" : ", ") + name + " " + std::to_string(calls);
  return out;
}

void GlQueryCounter::Reset() {
  gCalls.clear();
}

}  // namespace nursery_test
