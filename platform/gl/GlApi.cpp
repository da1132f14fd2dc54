/*
 * Fills the table of OpenGL function pointers through the caller's resolver, going through the
 * whole list even when a name is missing.
 */
#include "GlApi.h"

namespace gl {

bool GlApi::Load(const Resolver& resolve)
{
    loaded_ = false;
    missing_.clear();
#define GL_API_RESOLVE(name, ret, args)                                \
    name = reinterpret_cast<ret(*) args>(resolve("gl" #name));         \
    if (!name && missing_.empty()) missing_ = "gl" #name;
    GL_API_FUNCTIONS(GL_API_RESOLVE)
#undef GL_API_RESOLVE
    loaded_ = missing_.empty();
    return loaded_;
}

}  // namespace gl
