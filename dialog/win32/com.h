#pragma once

#include <objbase.h>

#include <memory>

namespace kestrin::dialog::win32 {

struct TComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};

// Owns one reference to a COM object.
template <typename T>
using TComPtr = std::unique_ptr<T, TComRelease>;

// Creates an in-process COM object; nothing when the OS has none to give.
template <typename T>
TComPtr<T> CreateComObject(const CLSID& classId) {
    T* object = nullptr;
    if (FAILED(::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(T), reinterpret_cast<void**>(&object))))
        return nullptr;
    return TComPtr<T>(object);
}

// COM on this thread for as long as the window is shown: a single-threaded apartment, which the
// OS's file dialogs need. A thread already in another apartment keeps it and is left as it
// was.
class TComApartment {
public:
    TComApartment()
        : FInitialised(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
    ~TComApartment() {
        if (FInitialised) ::CoUninitialize();
    }

private:
    bool FInitialised;
};

}  // namespace kestrin::dialog::win32
