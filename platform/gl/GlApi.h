// The fixed-function OpenGL entry points the drawing code uses, resolved from the
// current context (Qt's or the headless one), so that every call reaches the
// context that is current whichever GL library the process loaded first.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <string>

namespace gl {

#define GL_API_FUNCTIONS(X)                                                                  \
    X(Begin, void, (GLenum))                                                                 \
    X(End, void, ())                                                                         \
    X(Vertex2f, void, (GLfloat, GLfloat))                                                    \
    X(Vertex3f, void, (GLfloat, GLfloat, GLfloat))                                           \
    X(Vertex3d, void, (GLdouble, GLdouble, GLdouble))                                        \
    X(Color3f, void, (GLfloat, GLfloat, GLfloat))                                            \
    X(Color3fv, void, (const GLfloat*))                                                      \
    X(Rectf, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                     \
    X(ClearColor, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                \
    X(ClearDepth, void, (GLdouble))                                                          \
    X(Clear, void, (GLbitfield))                                                             \
    X(Enable, void, (GLenum))                                                                \
    X(Disable, void, (GLenum))                                                               \
    X(MatrixMode, void, (GLenum))                                                            \
    X(LoadIdentity, void, ())                                                                \
    X(PushMatrix, void, ())                                                                  \
    X(PopMatrix, void, ())                                                                   \
    X(Translated, void, (GLdouble, GLdouble, GLdouble))                                      \
    X(MultMatrixd, void, (const GLdouble*))                                                  \
    X(GetDoublev, void, (GLenum, GLdouble*))                                                 \
    X(GetIntegerv, void, (GLenum, GLint*))                                                   \
    X(Viewport, void, (GLint, GLint, GLsizei, GLsizei))                                      \
    X(LineWidth, void, (GLfloat))                                                            \
    X(PointSize, void, (GLfloat))                                                            \
    X(RasterPos3f, void, (GLfloat, GLfloat, GLfloat))                                        \
    X(Bitmap, void, (GLsizei, GLsizei, GLfloat, GLfloat, GLfloat, GLfloat, const GLubyte*)) \
    X(GenLists, GLuint, (GLsizei))                                                           \
    X(DeleteLists, void, (GLuint, GLsizei))                                                  \
    X(NewList, void, (GLuint, GLenum))                                                       \
    X(EndList, void, ())                                                                     \
    X(CallLists, void, (GLsizei, GLenum, const void*))                                       \
    X(ListBase, void, (GLuint))                                                              \
    X(PushAttrib, void, (GLbitfield))                                                        \
    X(PopAttrib, void, ())                                                                   \
    X(PixelStorei, void, (GLenum, GLint))                                                    \
    X(ReadPixels, void, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*))             \
    X(Finish, void, ())                                                                      \
    X(GetError, GLenum, ())

class GlApi {
public:
    using Resolver = std::function<void*(const char* name)>;

    // Resolves every entry point; false with the first missing name in Missing().
    bool Load(const Resolver& resolve);
    bool Loaded() const { return loaded_; }
    const std::string& Missing() const { return missing_; }

#define GL_API_MEMBER(name, ret, args) ret(*name) args = nullptr;
    GL_API_FUNCTIONS(GL_API_MEMBER)
#undef GL_API_MEMBER

private:
    bool loaded_ = false;
    std::string missing_;
};

}  // namespace gl
