// A chart control that records every dispatch call, for tests of its hosts.
#pragma once

#include "IDispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RecordingChartControl : public com::IDispatch {
public:
    struct Call {
        com::DISPID id;
        std::vector<com::Variant> args;
        std::vector<std::string> texts;  // copies of the texts passed by reference, "" for other kinds
    };
    com::HRESULT QueryInterface(const com::Guid& iid, void** out) override
    {
        *out = nullptr;
        if (iid != com::IID_IUnknown && iid != com::IID_IDispatch)
            return com::E_NOINTERFACE;
        *out = static_cast<com::IDispatch*>(this);
        AddRef();
        return com::S_OK;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    com::HRESULT Invoke(com::DISPID id, com::InvokeKind kind, std::span<const com::Variant> args, com::Variant*,
                        unsigned*) override
    {
        EXPECT_EQ(kind, com::InvokeKind::Method);
        Call call{id, {args.begin(), args.end()}, {}};
        for (const com::Variant& a : args)
            call.texts.push_back(a.Type() == com::VarType::TextRef && a.TextRef() ? a.TextRef() : "");
        calls.push_back(std::move(call));
        return com::S_OK;
    }
    // The last call with that id; null when there was none.
    const Call* Last(com::DISPID id) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->id == id)
                return &*it;
        return nullptr;
    }

    std::vector<Call> calls;
    std::uint32_t refs = 1;
};
