// The fixed-function OpenGL entry points the drawing code uses (the view's
// display objects included: vertex arrays, lighting, culling, depth range,
// stipple), resolved from the current context (Qt's or the headless one), so that every call reaches the
// context that is current whichever GL library the process loaded first.
#pragma once

#include <GL/gl.h>

#include <functional>
#include <string>

namespace gl {

// The one list of entry points, expanded twice: in the class to declare a pointer per row, and in
// Load to look each one up. A row holds the name without its gl prefix, the return type and the
// parameter list, whose parentheses keep its commas within one macro argument. X(Vertex2f, void,
// (GLfloat, GLfloat)) thus becomes a member Vertex2f and a lookup of "glVertex2f". The types must
// match OpenGL's own exactly, because Load casts an untyped address and the compiler cannot check
// it. A new row also becomes a requirement: Load fails where the name cannot be resolved.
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
    X(GetError, GLenum, ())                                                                  \
    X(DrawElements, void, (GLenum, GLsizei, GLenum, const void*))                            \
    X(DrawArrays, void, (GLenum, GLint, GLsizei))                                            \
    X(VertexPointer, void, (GLint, GLenum, GLsizei, const void*))                            \
    X(NormalPointer, void, (GLenum, GLsizei, const void*))                                   \
    X(ColorPointer, void, (GLint, GLenum, GLsizei, const void*))                             \
    X(EnableClientState, void, (GLenum))                                                     \
    X(DisableClientState, void, (GLenum))                                                    \
    X(DepthRange, void, (GLdouble, GLdouble))                                                \
    X(DepthFunc, void, (GLenum))                                                             \
    X(DepthMask, void, (GLboolean))                                                          \
    X(CullFace, void, (GLenum))                                                              \
    X(PolygonMode, void, (GLenum, GLenum))                                                   \
    X(PolygonOffset, void, (GLfloat, GLfloat))                                               \
    X(ShadeModel, void, (GLenum))                                                            \
    X(Lightfv, void, (GLenum, GLenum, const GLfloat*))                                       \
    X(Lightf, void, (GLenum, GLenum, GLfloat))                                               \
    X(LightModeli, void, (GLenum, GLint))                                                    \
    X(LightModelfv, void, (GLenum, const GLfloat*))                                          \
    X(Materialf, void, (GLenum, GLenum, GLfloat))                                            \
    X(Materialfv, void, (GLenum, GLenum, const GLfloat*))                                    \
    X(ColorMaterial, void, (GLenum, GLenum))                                                 \
    X(Normal3d, void, (GLdouble, GLdouble, GLdouble))                                        \
    X(Normal3dv, void, (const GLdouble*))                                                    \
    X(Vertex4f, void, (GLfloat, GLfloat, GLfloat, GLfloat))                                  \
    X(Vertex4d, void, (GLdouble, GLdouble, GLdouble, GLdouble))                              \
    X(Color3ub, void, (GLubyte, GLubyte, GLubyte))                                           \
    X(Color3d, void, (GLdouble, GLdouble, GLdouble))                                         \
    X(LineStipple, void, (GLint, GLushort))                                                  \
    X(Ortho, void, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))            \
    X(Flush, void, ())

// A table of function pointers that are null until Load fills them, so Load has to succeed before
// the first call through it. The resolver is used only during Load and not kept. After a failed
// Load the names that were found stay set and the others are null, so callers should go by
// Loaded() and not by a single pointer. Loading again replaces every pointer, which is the way to
// move the table to a context whose addresses differ.
class GlApi {
public:
    using Resolver = std::function<void*(const char* name)>;

    // Resolves every entry point; false with the first missing name in Missing().
    bool Load(const Resolver& resolve);
    // True only after a Load that found every name; a later Load that fails turns it back to
    // false. It says nothing about whether a context is current at the moment of a call.
    bool Loaded() const { return loaded_; }
    // The full name with its prefix, such as "glFlush", and only the first one in list order even
    // if several are missing. It is empty before the first Load as well as after a successful one,
    // so an empty text alone does not mean success.
    const std::string& Missing() const { return missing_; }

// Turns a row into a public data member, for example void(*Vertex2f)(GLfloat, GLfloat) = nullptr.
// The semicolon is part of the macro because the rows follow each other without separators.
// Leaving out the prefix keeps the members apart from the functions that GL/gl.h declares.
#define GL_API_MEMBER(name, ret, args) ret(*name) args = nullptr;
    // Being pointers, these can be called through a const GlApi as well, which is how the font
    // code takes it: const protects the pointer from change, not the call.
    GL_API_FUNCTIONS(GL_API_MEMBER)
#undef GL_API_MEMBER

private:
    // Load clears this first and sets it last, so it stays false if the resolver throws halfway.
    bool loaded_ = false;
    // Written only while still empty, which is what keeps the first missing name; Load clears it
    // at the start so that an old failure does not count again.
    std::string missing_;
};

}  // namespace gl
