// The fixed-function entry points the 3-D view uses beyond the GL host's set
// (depth function and range, shading model, matrix load, flush), resolved from
// the current context the same way.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <string>

namespace view {

#define VIEW_GL_FUNCTIONS(X)                            \
    X(DepthFunc, void, (GLenum))                        \
    X(DepthRange, void, (GLclampd, GLclampd))           \
    X(ShadeModel, void, (GLenum))                       \
    X(LoadMatrixd, void, (const GLdouble*))             \
    X(PolygonMode, void, (GLenum, GLenum))              \
    X(VertexPointer, void, (GLint, GLenum, GLsizei, const void*)) \
    X(EnableClientState, void, (GLenum))                \
    X(DisableClientState, void, (GLenum))               \
    X(DrawElements, void, (GLenum, GLsizei, GLenum, const void*)) \
    X(Flush, void, ())

class ViewGlApi {
public:
    using Resolver = std::function<void*(const char* name)>;

    // Resolves every entry point; false with the first missing name in Missing().
    bool Load(const Resolver& resolve);
    bool Loaded() const { return loaded_; }
    const std::string& Missing() const { return missing_; }

#define VIEW_GL_MEMBER(name, ret, args) ret(*name) args = nullptr;
    VIEW_GL_FUNCTIONS(VIEW_GL_MEMBER)
#undef VIEW_GL_MEMBER

private:
    bool loaded_ = false;
    std::string missing_;
};

}  // namespace view
