/*
 * Implements a tagged value that owns its string and its dispatch reference but only borrows the
 * targets of its pointer types. Copying goes through CopyFrom and letting go through Clear, which
 * together keep AddRef and Release balanced.
 */
#include "Variant.h"

#include "IDispatch.h"

namespace com {

const char* VarTypeName(VarType type)
{
    switch (type) {
    case VarType::Empty: return "empty";
    case VarType::Int32: return "int";
    case VarType::Float: return "float";
    case VarType::String: return "string";
    case VarType::Dispatch: return "dispatch";
    case VarType::Int32Ref: return "int*";
    case VarType::FloatRef: return "float*";
    case VarType::TextRef: return "char*";
    }
    return "?";
}

Variant::Variant(IDispatch* d) : type_(VarType::Dispatch), disp_(d)
{
    if (disp_) disp_->AddRef();
}

// Stores the pointer without copying the text, so the characters must outlive this Variant and its
// copies.
Variant Variant::Text(const char* p)
{
    Variant v;
    v.type_ = VarType::TextRef;
    v.pc_ = p;
    return v;
}

Variant::Variant(const Variant& other) { CopyFrom(other); }

Variant& Variant::operator=(const Variant& other)
{
    if (this != &other) {
        Variant keep(other);  // other may be owned by what Clear() releases
        Clear();
        CopyFrom(keep);
    }
    return *this;
}

void Variant::CopyFrom(const Variant& other)
{
    // Overwrites without releasing, so the target must hold no dispatch reference; assignment
    // therefore calls Clear first.
    type_ = other.type_;
    s_ = other.s_;
    switch (type_) {
    case VarType::Empty:
    case VarType::String: pc_ = nullptr; break;
    case VarType::Int32: i_ = other.i_; break;
    case VarType::Float: f_ = other.f_; break;
    case VarType::Dispatch:
        disp_ = other.disp_;
        // Each copy takes its own reference, which its Clear gives back.
        if (disp_) disp_->AddRef();
        break;
    case VarType::Int32Ref: pi_ = other.pi_; break;
    case VarType::FloatRef: pf_ = other.pf_; break;
    case VarType::TextRef: pc_ = other.pc_; break;
    }
}

Variant::~Variant() { Clear(); }

void Variant::Clear()
{
    if (type_ == VarType::Dispatch && disp_) disp_->Release();
    // Resetting the type keeps a second Clear from releasing the object again.
    type_ = VarType::Empty;
    pc_ = nullptr;
    s_.clear();
}

}  // namespace com
