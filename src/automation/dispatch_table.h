// A dispatch table: the members a dispatch interface offers, each bound to
// a member function of the object that carries it, with the parameter
// types the type library declares and the types the function receives.
//
// Invoke takes the caller's variants (last argument first, as DISPPARAMS
// holds them), converts each to the type the function receives, calls it
// and turns its result into a variant:
//
//   received  function parameter   from the caller's variant
//   VT_I4     std::int32_t         coerced as VariantChangeType does
//             (or std::uint32_t, for window handles)
//   VT_INT    std::int32_t         the same
//   VT_R8     double               the same
//   VT_BOOL   std::int32_t (BOOL)  coerced, then 1 or 0
//   VT_BSTR   const char*          coerced, then Windows-1252 ("?" for
//                                  characters outside it), NUL-terminated;
//                                  a file name (Param::kPath) as UTF-8
//                                  instead, as the system names files, and
//                                  DISP_E_TYPEMISMATCH for one holding a NUL
//   PTR(I4)   std::int32_t*        exactly VT_BYREF | VT_I4
//   PTR(R8)   double*              exactly VT_BYREF | VT_R8
//   PTR(BOOL) std::int32_t* (BOOL*) exactly VT_BYREF | VT_BOOL; the caller's
//                                  variable is written back only when the
//                                  function changed the value
//
// Results: std::int32_t as VT_I4 or, declared VT_BOOL, as an automation
// boolean; std::string as a BSTR built from Windows-1252; void as none.
//
// Failures, with *argErr the index in rgvarg of the argument at fault:
// DISP_E_MEMBERNOTFOUND (no such identifier, or a property put),
// DISP_E_NONAMEDARGS, DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL (an
// argument marked missing) and, from the coercion, DISP_E_TYPEMISMATCH,
// DISP_E_OVERFLOW or DISP_E_BADVARTYPE; E_POINTER for a by-reference
// argument that points nowhere. An exception thrown by the function stops
// at Invoke as DISP_E_EXCEPTION, described in the EXCEPINFO.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "automation/automation_api.h"
#include "automation/dispatch_names.h"
#include "automation/type_library.h"
#include "tolvex3d/automation.h"

namespace automation {

struct TOLVEX_AUTOMATION_API Param {
  // How a text reaches the function: the control's own narrow text, or a
  // file name for the system.
  enum Text { kWindows1252, kPath };

  const char* name;
  VARTYPE declared;
  // The type the function receives when it differs from the declared one
  // (an R8 taken as I4); VT_EMPTY: the declared type.
  VARTYPE received = VT_EMPTY;
  Text text = kWindows1252;
};

// The converted arguments of one call, in the function's order.
class TOLVEX_AUTOMATION_API Arguments {
 public:
  std::int32_t Int(std::size_t i) const { return slots_[i].value.lVal; }
  double Real(std::size_t i) const { return slots_[i].value.dblVal; }
  const char* Text(std::size_t i) const { return slots_[i].text.c_str(); }
  std::int32_t* IntRef(std::size_t i) { return slots_[i].intTarget; }
  double* RealRef(std::size_t i) const { return slots_[i].value.pdblVal; }

 private:
  friend class DispatchInvoker;
  struct Slot {
    VARIANT value{};  // converted, owning nothing; for VT_BOOL, lVal holds 1 or 0
    std::string text;
    std::int32_t* intTarget = nullptr;  // PTR(I4), or boolCell for PTR(BOOL)
    std::int32_t boolCell = 0;
    std::int32_t boolGiven = 0;
    VARIANT_BOOL* boolTarget = nullptr;
  };
  std::vector<Slot> slots_;
};

// The part of Invoke that does not depend on the object's class.
class TOLVEX_AUTOMATION_API DispatchInvoker {
 public:
  struct Member {
    FuncInfo info;                // as the type library declares it
    std::vector<VARTYPE> received;  // per parameter
    std::vector<Param::Text> texts;  // per parameter
    // Calls the function on target with args; writes the result.
    void (*call)(void* target, Arguments& args, VARTYPE declaredResult, VARIANT* result);
  };

  void Add(Member member);
  const std::vector<Member>& members() const { return members_; }
  // The members as the type library lists them.
  std::vector<FuncInfo> Functions() const;

  HRESULT GetIDsOfNames(OLECHAR** names, std::uint32_t count, DISPID* ids) const;
  HRESULT Invoke(void* target, DISPID id, const IID* riid, std::uint16_t flags, DISPPARAMS* params,
                 VARIANT* result, EXCEPINFO* exception, std::uint32_t* argErr) const;

 private:
  const Member* Find(DISPID id) const;

  std::vector<Member> members_;
  std::vector<MemberNames> names_;
};

// The typed front of a DispatchInvoker for the class T.
template <class T>
class DispatchTable {
 public:
  // Binds id and name to the member function Method of T. The parameters
  // list what the type library declares, in the function's order; result
  // is the declared result type (VT_EMPTY for none).
  template <auto Method>
  DispatchTable& Add(DISPID id, const char* name, VARTYPE result, std::initializer_list<Param> params = {}) {
    using Traits = MethodTraits<decltype(Method)>;
    static_assert(std::is_same_v<typename Traits::Class, T>, "the function must be a member of the table's class");
    DispatchInvoker::Member m;
    m.info.id = id;
    m.info.name = name;
    m.info.result = result;
    for (const Param& p : params) {
      m.info.params.push_back(ParamInfo{p.name, p.declared});
      m.received.push_back(p.received == VT_EMPTY ? p.declared : p.received);
      m.texts.push_back(p.text);
    }
    // A table that disagrees with its function is a programming error.
    assert(m.received.size() == Traits::kArity);
    assert(Traits::ResultFits(result));
    m.call = &Call<Method>;
    invoker_.Add(std::move(m));
    return *this;
  }

  const DispatchInvoker& invoker() const { return invoker_; }
  std::vector<FuncInfo> Functions() const { return invoker_.Functions(); }
  HRESULT GetIDsOfNames(OLECHAR** names, std::uint32_t count, DISPID* ids) const {
    return invoker_.GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(T& target, DISPID id, const IID* riid, std::uint16_t flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* exception, std::uint32_t* argErr) const {
    return invoker_.Invoke(&target, id, riid, flags, params, result, exception, argErr);
  }

 private:
  template <class M>
  struct MethodTraits;
  template <class C, class R, class... A>
  struct MethodTraits<R (C::*)(A...)> {
    using Class = C;
    using Result = R;
    static constexpr std::size_t kArity = sizeof...(A);
    static bool ResultFits(VARTYPE vt) { return ResultMatches<R>(vt); }
    template <auto Method, std::size_t... I>
    static R Apply(C& target, Arguments& args, std::index_sequence<I...>) {
      return (target.*Method)(Take<A>(args, I)...);
    }
  };
  template <class C, class R, class... A>
  struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {
    template <auto Method, std::size_t... I>
    static R Apply(const C& target, Arguments& args, std::index_sequence<I...>) {
      return (target.*Method)(Take<A>(args, I)...);
    }
  };

  template <class R>
  static bool ResultMatches(VARTYPE vt) {
    if constexpr (std::is_void_v<R>) {
      return vt == VT_EMPTY;
    } else if constexpr (std::is_same_v<R, std::int32_t>) {
      return vt == VT_I4 || vt == VT_INT || vt == VT_BOOL;
    } else if constexpr (std::is_same_v<R, std::string>) {
      return vt == VT_BSTR;
    } else {
      static_assert(sizeof(R) == 0, "unsupported result type");
      return false;
    }
  }

  template <class A>
  static A Take(Arguments& args, std::size_t i) {
    if constexpr (std::is_same_v<A, std::int32_t>) {
      return args.Int(i);
    } else if constexpr (std::is_same_v<A, std::uint32_t>) {
      // Window handles are 32-bit values passed as I4.
      return static_cast<std::uint32_t>(args.Int(i));
    } else if constexpr (std::is_same_v<A, double>) {
      return args.Real(i);
    } else if constexpr (std::is_same_v<A, const char*>) {
      return args.Text(i);
    } else if constexpr (std::is_same_v<A, std::int32_t*>) {
      return args.IntRef(i);
    } else if constexpr (std::is_same_v<A, double*>) {
      return args.RealRef(i);
    } else {
      static_assert(sizeof(A) == 0, "unsupported parameter type");
    }
  }

  template <auto Method>
  static void Call(void* target, Arguments& args, VARTYPE declaredResult, VARIANT* result) {
    using Traits = MethodTraits<decltype(Method)>;
    using R = typename Traits::Result;
    auto& object = *static_cast<T*>(target);
    const auto indices = std::make_index_sequence<Traits::kArity>();
    if constexpr (std::is_void_v<R>) {
      Traits::template Apply<Method>(object, args, indices);
    } else {
      StoreResult(Traits::template Apply<Method>(object, args, indices), declaredResult, result);
    }
  }

  static void StoreResult(std::int32_t value, VARTYPE declared, VARIANT* result);
  static void StoreResult(const std::string& windows1252, VARTYPE declared, VARIANT* result);

  DispatchInvoker invoker_;
};

// Result conversions shared by every table.
TOLVEX_AUTOMATION_API void StoreInt32Result(std::int32_t value, VARTYPE declared, VARIANT* result);
TOLVEX_AUTOMATION_API void StoreTextResult(const std::string& windows1252, VARIANT* result);

template <class T>
void DispatchTable<T>::StoreResult(std::int32_t value, VARTYPE declared, VARIANT* result) {
  StoreInt32Result(value, declared, result);
}

template <class T>
void DispatchTable<T>::StoreResult(const std::string& windows1252, VARTYPE, VARIANT* result) {
  StoreTextResult(windows1252, result);
}

}  // namespace automation
