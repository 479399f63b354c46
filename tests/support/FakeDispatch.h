#pragma once
// A stand-in dispatch object for the tests of callers of IDispatch: an event
// sink, or a control a host drives by name. It records every call with its
// arguments and the thread it came on, and can be told to fail or throw.

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/Dispatch.h"

namespace zeltest {

class FakeDispatch : public IDispatch {
public:
    enum class Answer { Ok, Fail, Throw };
    explicit FakeDispatch(Answer answer = Answer::Ok) : answer(answer) {}

    HRESULT QueryInterface(const IID& iid, void** object) override {
        if (iid != IID_IUnknown && iid != IID_IDispatch)
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override { return --refs; }
    HRESULT GetTypeInfo(LCID, const DispatchTable**) override { return E_NOTIMPL; }
    // Each new name gets the next identifier, except the ones listed as unknown.
    HRESULT GetIDsOfNames(const CString* names, unsigned count, LCID, DISPID* ids) override {
        if (count == 0)
            return E_FAIL;
        const std::string name = names[0].ToUtf8();
        for (const std::string& unknown : unknownNames)
            if (name == unknown)
                return DISP_E_UNKNOWNNAME;
        m_names.push_back(name);
        ids[0] = static_cast<DISPID>(m_names.size() - 1);
        return S_OK;
    }
    HRESULT Invoke(DISPID id, LCID, DISPFLAGS flags, DISPPARAMS& params, Variant* result,
                   unsigned*) override {
        events.push_back(id);
        kinds.push_back(flags);
        args.push_back(params.args);
        threads.push_back(std::this_thread::get_id());
        if (onInvoke)
            onInvoke(id, flags, params.args, result);
        if (onEvent)
            onEvent(id);
        if (answer == Answer::Throw)
            throw std::runtime_error("handler failed");
        return answer == Answer::Fail ? E_FAIL : S_OK;
    }

    // The name GetIDsOfNames gave the identifier; empty for one it did not give.
    std::string NameOf(DISPID id) const {
        return id >= 0 && static_cast<size_t>(id) < m_names.size() ? m_names[static_cast<size_t>(id)]
                                                                   : std::string();
    }

    Answer answer;
    std::atomic<ULONG> refs{1};
    // One entry per call received, in order.
    std::vector<DISPID> events;
    std::vector<DISPFLAGS> kinds;
    std::vector<std::vector<Variant>> args;
    std::vector<std::thread::id> threads;
    std::vector<std::string> unknownNames;
    std::function<void(DISPID, DISPFLAGS, const std::vector<Variant>&, Variant* result)> onInvoke;
    std::function<void(DISPID)> onEvent;

private:
    std::vector<std::string> m_names;
};

} // namespace zeltest
