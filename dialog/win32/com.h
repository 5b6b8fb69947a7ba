#pragma once

#include <objbase.h>

#include <memory>

namespace kestrin::dialog::win32 {

struct ComRelease {
    void operator()(IUnknown* object) const noexcept { object->Release(); }
};

// Owns one reference to a COM object.
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// Creates an in-process COM object; nothing when the OS has none to give.
template <typename T>
ComPtr<T> CreateComObject(const CLSID& classId) {
    T* object = nullptr;
    if (FAILED(
            ::CoCreateInstance(classId, nullptr, CLSCTX_INPROC_SERVER, __uuidof(T), reinterpret_cast<void**>(&object))))
        return nullptr;
    return ComPtr<T>(object);
}

// COM on this thread for as long as the window is shown: a single-threaded apartment, which the
// OS's file dialogs need. A thread already in another apartment keeps it and is left as it
// was.
class ComApartment {
public:
    ComApartment()
        : initialised_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (initialised_) ::CoUninitialize();
    }

private:
    bool initialised_;
};

}  // namespace kestrin::dialog::win32
