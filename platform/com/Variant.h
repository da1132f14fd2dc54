// The small variant of dispatch calls: the value types the servers' members take
// (32-bit integers, floats, 8-bit strings, dispatch pointers) and the by-reference
// forms (pointer to int, to float, to a zero-terminated 8-bit text). A variant never
// owns what a by-reference form points to; it holds a reference on a dispatch pointer.
#pragma once

#include <cstdint>
#include <string>

namespace com {

class IDispatch;

enum class VarType { Empty, Int32, Float, String, Dispatch, Int32Ref, FloatRef, TextRef };

const char* VarTypeName(VarType type);

class Variant {
public:
    Variant() = default;
    Variant(std::int32_t v) : type_(VarType::Int32), i_(v) {}
    Variant(float v) : type_(VarType::Float), f_(v) {}
    Variant(std::string v) : type_(VarType::String), s_(std::move(v)) {}
    Variant(const char*) = delete;  // say Text() or String: a bare pointer is ambiguous
    Variant(std::int32_t* p) : type_(VarType::Int32Ref), pi_(p) {}
    Variant(float* p) : type_(VarType::FloatRef), pf_(p) {}
    explicit Variant(IDispatch* d);
    // A zero-terminated 8-bit text passed by reference.
    static Variant Text(const char* p);

    Variant(const Variant& other);
    Variant& operator=(const Variant& other);
    ~Variant();

    VarType Type() const { return type_; }
    std::int32_t Int() const { return i_; }
    float Float() const { return f_; }
    const std::string& String() const { return s_; }
    IDispatch* Dispatch() const { return disp_; }
    std::int32_t* IntRef() const { return pi_; }
    float* FloatRef() const { return pf_; }
    const char* TextRef() const { return pc_; }

private:
    void Clear();
    void CopyFrom(const Variant& other);

    VarType type_ = VarType::Empty;
    union {
        std::int32_t i_;
        float f_;
        IDispatch* disp_;
        std::int32_t* pi_;
        float* pf_;
        const char* pc_ = nullptr;
    };
    std::string s_;
};

}  // namespace com
