// The entry points the display objects need beyond the host's fixed-function
// set (vertex arrays, lighting, culling, depth range, stipple), resolved from
// the current context by the same resolver that loaded the host's table.
#pragma once

#include "GlApi.h"

#include <string>

namespace viewdisplay {

#define DISPLAY_GL_FUNCTIONS(X)                                                   \
    X(DrawElements, void, (GLenum, GLsizei, GLenum, const void*))                 \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                 \
    X(VertexPointer, void, (GLint, GLenum, GLsizei, const void*))                 \
    X(NormalPointer, void, (GLenum, GLsizei, const void*))                        \
    X(ColorPointer, void, (GLint, GLenum, GLsizei, const void*))                  \
    X(EnableClientState, void, (GLenum))                                          \
    X(DisableClientState, void, (GLenum))                                         \
    X(DepthRange, void, (GLdouble, GLdouble))                                     \
    X(CullFace, void, (GLenum))                                                   \
    X(PolygonMode, void, (GLenum, GLenum))                                        \
    X(ShadeModel, void, (GLenum))                                                 \
    X(Lightfv, void, (GLenum, GLenum, const GLfloat*))                            \
    X(Lightf, void, (GLenum, GLenum, GLfloat))                                    \
    X(LightModeli, void, (GLenum, GLint))                                         \
    X(LightModelfv, void, (GLenum, const GLfloat*))                               \
    X(Materialf, void, (GLenum, GLenum, GLfloat))                                 \
    X(Materialfv, void, (GLenum, GLenum, const GLfloat*))                         \
    X(ColorMaterial, void, (GLenum, GLenum))                                      \
    X(Normal3d, void, (GLdouble, GLdouble, GLdouble))                             \
    X(Normal3dv, void, (const GLdouble*))                                         \
    X(Vertex4f, void, (GLfloat, GLfloat, GLfloat, GLfloat))                       \
    X(Vertex4d, void, (GLdouble, GLdouble, GLdouble, GLdouble))                   \
    X(Color3ub, void, (GLubyte, GLubyte, GLubyte))                                \
    X(Color3d, void, (GLdouble, GLdouble, GLdouble))                              \
    X(LineStipple, void, (GLint, GLushort))                                       \
    X(Ortho, void, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble)) \
    X(DepthFunc, void, (GLenum))                                                  \
    X(Flush, void, ())

// The host's table plus the display objects' own entry points.
class DisplayGl {
public:
    // Resolves the extra entry points through the resolver of the host's
    // table; false with the first missing name in Missing().
    bool Load(const gl::GlApi& base, const gl::GlApi::Resolver& resolve);
    bool Loaded() const { return loaded_; }
    const std::string& Missing() const { return missing_; }
    const gl::GlApi& Base() const { return *base_; }

#define DISPLAY_GL_MEMBER(name, ret, args) ret(*name) args = nullptr;
    DISPLAY_GL_FUNCTIONS(DISPLAY_GL_MEMBER)
#undef DISPLAY_GL_MEMBER

private:
    const gl::GlApi* base_ = nullptr;
    bool loaded_ = false;
    std::string missing_;
};

}  // namespace viewdisplay
