/*
 * Looks up each extra OpenGL function by name and records the first one missing. Load must return
 * true before the pointers are used, and the base table must outlive this object, which keeps its
 * address.
 */
#include "DisplayGl.h"

namespace viewdisplay {

bool DisplayGl::Load(const gl::GlApi& base, const gl::GlApi::Resolver& resolve)
{
    base_ = &base;
    loaded_ = false;
    missing_ = base.Loaded() ? std::string() : "the host's entry points";
#define DISPLAY_GL_RESOLVE(name, ret, args)                          \
    name = reinterpret_cast<ret(*) args>(resolve("gl" #name));       \
    if (!name && missing_.empty()) missing_ = "gl" #name;
    DISPLAY_GL_FUNCTIONS(DISPLAY_GL_RESOLVE)
#undef DISPLAY_GL_RESOLVE
    loaded_ = missing_.empty();
    return loaded_;
}

}  // namespace viewdisplay
