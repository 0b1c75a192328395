/*
 * Keeps one error object per thread and passes it from the code that fails to the code that asks
 * why. SetErrorText builds an ErrorInfo and puts it in the thread's slot, as SetErrorInfo does
 * with an object of the caller's. GetErrorInfo moves the object out of the slot, and TakeErrorText
 * uses it to fetch the description, so reading an error also uses it up.
 */
#include "automation/error_info.h"

#include <new>

#include "automation/bstr.h"
#include "automation/com_object.h"

namespace automation {

namespace {

class ErrorInfo final : public ComObject<ErrorInfo, IErrorInfo> {
 public:
  ErrorInfo(Bstr source, Bstr description) : source_(std::move(source)), description_(std::move(description)) {}

  HRESULT GetGUID(GUID* guid) override {
    if (!guid) return E_POINTER;
    *guid = IID_NULL;
    return S_OK;
  }
  HRESULT GetSource(BSTR* source) override { return Copy(source_, source); }
  HRESULT GetDescription(BSTR* description) override { return Copy(description_, description); }
  HRESULT GetHelpFile(BSTR* file) override {
    if (!file) return E_POINTER;
    *file = nullptr;
    return S_OK;
  }
  HRESULT GetHelpContext(std::uint32_t* context) override {
    if (!context) return E_POINTER;
    *context = 0;
    return S_OK;
  }

 private:
  // The destructor is private so that the object ends through its reference count; the base class
  // needs access to delete it.
  friend class ComObject<ErrorInfo, IErrorInfo>;
  ~ErrorInfo() = default;

  static HRESULT Copy(const Bstr& text, BSTR* out) {
    if (!out) return E_POINTER;
    const std::u16string_view view = BstrView(text.get());
    *out = SysAllocStringLen(view.data(), static_cast<std::uint32_t>(view.size()));
    // A null result is a failure only when there was text to copy, since a null BSTR stands for an
    // empty string.
    return *out || view.empty() ? S_OK : E_OUTOFMEMORY;
  }

  Bstr source_;
  Bstr description_;
};

// The thread's error; released when the thread ends.
thread_local ComPtr<IErrorInfo> current;

}  // namespace

HRESULT SetErrorText(std::string_view source, std::string_view description) {
  // Cleared first, so that the early returns below cannot leave an older error to be taken for
  // this one.
  current = ComPtr<IErrorInfo>();
  Bstr sourceText(BstrFromUtf8(source)), descriptionText(BstrFromUtf8(description));
  if (!sourceText.get() || !descriptionText.get()) return E_OUTOFMEMORY;
  auto* info = new (std::nothrow) ErrorInfo(std::move(sourceText), std::move(descriptionText));
  if (!info) return E_OUTOFMEMORY;
  current = ComPtr<IErrorInfo>(info);
  return S_OK;
}

std::string TakeErrorText() {
  ComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.out()) != S_OK) return {};
  Bstr description;
  if (info->GetDescription(description.out()) != S_OK) return {};
  return Utf8FromUtf16(BstrView(description.get()));
}

}  // namespace automation

extern "C" {

HRESULT SetErrorInfo(std::uint32_t reserved, IErrorInfo* info) {
  if (reserved != 0) return E_INVALIDARG;
  // The ComPtr takes over a reference without adding one. Adding it before the assignment also
  // keeps info alive when it is already the current error.
  if (info) info->AddRef();
  automation::current = automation::ComPtr<IErrorInfo>(info);
  return S_OK;
}

HRESULT GetErrorInfo(std::uint32_t reserved, IErrorInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  automation::ComPtr<IErrorInfo> taken = std::move(automation::current);
  if (!taken) return S_FALSE;
  // This reference is the caller's; the one in taken is dropped on return.
  taken->AddRef();
  *info = taken.get();
  return S_OK;
}

}  // extern "C"
