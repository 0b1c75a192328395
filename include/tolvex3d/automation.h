/* The automation object model a host drives the control through: GUIDs,
 * result codes, BSTR, VARIANT, DISPPARAMS and the interfaces IUnknown,
 * IDispatch, IClassFactory, ITypeInfo, ITypeLib, ISpecifyPropertyPages,
 * IPropertyPage, IOleObjectVerbs and IErrorInfo.
 *
 * One header for C and C++. In C++ an interface is a class of pure virtual
 * functions without a virtual destructor, so its table of functions is the
 * one a C caller sees: in C an interface is a struct whose first member
 * lpVtbl points to a struct of function pointers in declaration order, each
 * taking the interface pointer first. Call p->lpVtbl->Release(p) in C,
 * p->Release() in C++.
 *
 * The functions below (BSTR, VARIANT, task memory and error information)
 * are exported with C linkage by libtolvex-automation.
 *
 * Ownership follows the automation rules: a BSTR or VARIANT passed in
 * belongs to the caller; a BSTR, VARIANT or interface pointer handed out
 * belongs to the receiver, who frees it (SysFreeString, VariantClear,
 * Release). Arguments in DISPPARAMS come last first: rgvarg[cArgs - 1] is
 * the first argument.
 */
#ifndef TOLVEX3D_AUTOMATION_H
#define TOLVEX3D_AUTOMATION_H

#include <stddef.h>
#include <stdint.h>

#include "tolvex3d/export.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t HRESULT;
typedef int32_t SCODE;
typedef int32_t DISPID;
typedef int32_t MEMBERID;
typedef uint32_t LCID;
typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
#ifdef __cplusplus
typedef char16_t OLECHAR;
#else
typedef uint16_t OLECHAR;
#endif
/* A length-prefixed UTF-16 text: the 32-bit byte count sits just before
 * the first character, and a NUL follows the last. A null BSTR is the
 * empty text. */
typedef OLECHAR* BSTR;

typedef struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;

/* Result codes. */
#ifdef __cplusplus
#define TOLVEX_HRESULT(name, value) inline constexpr HRESULT name = static_cast<HRESULT>(value##u);
#else
#define TOLVEX_HRESULT(name, value) enum { name = (int)(value##u) };
#endif
TOLVEX_HRESULT(S_OK, 0x00000000)
TOLVEX_HRESULT(S_FALSE, 0x00000001)
TOLVEX_HRESULT(E_NOTIMPL, 0x80004001)
TOLVEX_HRESULT(E_NOINTERFACE, 0x80004002)
TOLVEX_HRESULT(E_POINTER, 0x80004003)
TOLVEX_HRESULT(E_FAIL, 0x80004005)
TOLVEX_HRESULT(E_UNEXPECTED, 0x8000FFFF)
TOLVEX_HRESULT(E_OUTOFMEMORY, 0x8007000E)
TOLVEX_HRESULT(E_INVALIDARG, 0x80070057)
TOLVEX_HRESULT(DISP_E_UNKNOWNINTERFACE, 0x80020001)
TOLVEX_HRESULT(DISP_E_MEMBERNOTFOUND, 0x80020003)
TOLVEX_HRESULT(DISP_E_PARAMNOTFOUND, 0x80020004)
TOLVEX_HRESULT(DISP_E_TYPEMISMATCH, 0x80020005)
TOLVEX_HRESULT(DISP_E_UNKNOWNNAME, 0x80020006)
TOLVEX_HRESULT(DISP_E_NONAMEDARGS, 0x80020007)
TOLVEX_HRESULT(DISP_E_BADVARTYPE, 0x80020008)
TOLVEX_HRESULT(DISP_E_EXCEPTION, 0x80020009)
TOLVEX_HRESULT(DISP_E_OVERFLOW, 0x8002000A)
TOLVEX_HRESULT(DISP_E_BADINDEX, 0x8002000B)
TOLVEX_HRESULT(DISP_E_BADPARAMCOUNT, 0x8002000E)
TOLVEX_HRESULT(DISP_E_PARAMNOTOPTIONAL, 0x8002000F)
TOLVEX_HRESULT(TYPE_E_ELEMENTNOTFOUND, 0x8002802B)
TOLVEX_HRESULT(CLASS_E_NOAGGREGATION, 0x80040110)
TOLVEX_HRESULT(CLASS_E_CLASSNOTAVAILABLE, 0x80040111)
TOLVEX_HRESULT(SELFREG_E_TYPELIB, 0x80040200)
TOLVEX_HRESULT(SELFREG_E_CLASS, 0x80040201)
TOLVEX_HRESULT(OLEOBJ_S_INVALIDVERB, 0x00040180)
#undef TOLVEX_HRESULT

/* Variant types. */
enum {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_BYREF = 0x4000
};

/* Currency: a whole number of ten-thousandths. */
typedef struct CY {
  int64_t int64;
} CY;

/* A date: days since 30 December 1899, midnight; the fraction is the time
 * of day (for days before that, the fraction is still the time forward
 * from midnight: -1.25 is 29 December 1899, 06:00). */
typedef double DATE;

/* A decimal: (Hi32 * 2^64 + Lo64) / 10^scale, negative when sign holds
 * DECIMAL_NEG; scale 0 to 28. It overlays a whole VARIANT, its wReserved
 * standing where the VARIANT's vt does. */
typedef struct DECIMAL {
  uint16_t wReserved;
  uint8_t scale;
  uint8_t sign;
  uint32_t Hi32;
  uint64_t Lo64;
} DECIMAL;
enum { DECIMAL_NEG = 0x80 };

enum { VARIANT_TRUE = -1, VARIANT_FALSE = 0 };

/* IDispatch::Invoke flags. */
enum { DISPATCH_METHOD = 1, DISPATCH_PROPERTYGET = 2, DISPATCH_PROPERTYPUT = 4, DISPATCH_PROPERTYPUTREF = 8 };

enum { DISPID_UNKNOWN = -1, MEMBERID_NIL = -1 };

/* VariantChangeType flags. */
enum { VARIANT_NOVALUEPROP = 1, VARIANT_ALPHABOOL = 2 };

struct IUnknown;
struct IDispatch;

typedef struct VARIANT {
  union {
    struct {
      VARTYPE vt;
      uint16_t wReserved1;
      uint16_t wReserved2;
      uint16_t wReserved3;
      union {
        int8_t cVal;          /* VT_I1 */
        uint8_t bVal;         /* VT_UI1 */
        int16_t iVal;         /* VT_I2 */
        uint16_t uiVal;       /* VT_UI2 */
        int32_t lVal;         /* VT_I4 */
        uint32_t ulVal;       /* VT_UI4 */
        int64_t llVal;        /* VT_I8 */
        uint64_t ullVal;      /* VT_UI8 */
        int32_t intVal;       /* VT_INT */
        uint32_t uintVal;     /* VT_UINT */
        float fltVal;         /* VT_R4 */
        double dblVal;        /* VT_R8 */
        CY cyVal;             /* VT_CY */
        DATE date;            /* VT_DATE */
        VARIANT_BOOL boolVal; /* VT_BOOL: VARIANT_TRUE or VARIANT_FALSE */
        SCODE scode;          /* VT_ERROR */
        BSTR bstrVal;         /* VT_BSTR */
        struct IUnknown* punkVal;
        struct IDispatch* pdispVal;
        int8_t* pcVal;              /* VT_BYREF | VT_I1, and so on */
        uint8_t* pbVal;
        int16_t* piVal;
        uint16_t* puiVal;
        int32_t* plVal;
        uint32_t* pulVal;
        int64_t* pllVal;
        uint64_t* pullVal;
        int32_t* pintVal;
        uint32_t* puintVal;
        float* pfltVal;
        double* pdblVal;
        CY* pcyVal;
        DATE* pdate;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        BSTR* pbstrVal;
        DECIMAL* pdecVal;           /* VT_BYREF | VT_DECIMAL */
        struct VARIANT* pvarVal;    /* VT_BYREF | VT_VARIANT */
        void* byref;
      };
    };
    DECIMAL decVal; /* VT_DECIMAL: the whole variant, vt kept in wReserved */
  };
} VARIANT;
typedef VARIANT VARIANTARG;

typedef struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  uint32_t cArgs;
  uint32_t cNamedArgs;
} DISPPARAMS;

typedef struct EXCEPINFO {
  uint16_t wCode;
  uint16_t wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  uint32_t dwHelpContext;
  void* pvReserved;
  HRESULT (*pfnDeferredFillIn)(struct EXCEPINFO*);
  SCODE scode;
} EXCEPINFO;

/* Type information. */
typedef enum TYPEKIND {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5
} TYPEKIND;

enum {
  TYPEFLAG_FAPPOBJECT = 0x1,
  TYPEFLAG_FCANCREATE = 0x2,
  TYPEFLAG_FHIDDEN = 0x10,
  TYPEFLAG_FCONTROL = 0x20,
  TYPEFLAG_FDISPATCHABLE = 0x1000
};

enum { IMPLTYPEFLAG_FDEFAULT = 0x1, IMPLTYPEFLAG_FSOURCE = 0x2 };

typedef uint32_t HREFTYPE;

typedef struct TYPEATTR {
  GUID guid;
  LCID lcid;
  TYPEKIND typekind;
  uint16_t cFuncs;
  uint16_t cImplTypes;
  uint16_t wMajorVerNum;
  uint16_t wMinorVerNum;
  uint16_t wTypeFlags;
} TYPEATTR;

/* One parameter or result: its type as the type library declares it
 * (VT_BYREF | VT_I4 for PTR(I4); VT_EMPTY for no result). */
typedef struct ELEMDESC {
  VARTYPE vt;
} ELEMDESC;

typedef struct FUNCDESC {
  MEMBERID memid;
  ELEMDESC* lprgelemdescParam;
  int16_t cParams;
  int16_t cParamsOpt;
  uint16_t invkind; /* DISPATCH_METHOD */
  ELEMDESC elemdescFunc;
} FUNCDESC;

typedef struct TLIBATTR {
  GUID guid;
  LCID lcid;
  uint16_t wMajorVerNum;
  uint16_t wMinorVerNum;
  uint16_t wLibFlags;
} TLIBATTR;

/* A counted array of GUIDs in task memory (CoTaskMemFree). */
typedef struct CAUUID {
  uint32_t cElems;
  GUID* pElems;
} CAUUID;

typedef struct SIZE32 {
  int32_t cx;
  int32_t cy;
} SIZE32;

/* What a property page tells its frame; pszTitle is task memory. */
typedef struct PROPPAGEINFO {
  uint32_t cb;
  OLECHAR* pszTitle;
  SIZE32 size; /* in pixels */
} PROPPAGEINFO;

/* A verb an object offers its container (IOleObject's verbs); the name is
 * task memory. */
typedef struct OLEVERB {
  int32_t lVerb;
  OLECHAR* lpszVerbName;
  uint32_t fuFlags;    /* menu flags: 0, enabled */
  uint32_t grfAttribs; /* OLEVERBATTRIB_ONCONTAINERMENU: shown on the container's menu */
} OLEVERB;
enum {
  OLEIVERB_PRIMARY = 0,
  OLEIVERB_SHOW = -1,
  OLEIVERB_OPEN = -2,
  OLEIVERB_HIDE = -3,
  OLEIVERB_UIACTIVATE = -4,
  OLEIVERB_INPLACEACTIVATE = -5,
  OLEIVERB_DISCARDUNDOSTATE = -6,
  OLEIVERB_PROPERTIES = -7
};
enum { OLEVERBATTRIB_NEVERDIRTIES = 1, OLEVERBATTRIB_ONCONTAINERMENU = 2 };

/* Interface identifiers. TOLVEX_IID stays defined for the module's own
 * identifiers (tolvex3d/module.h). */
#ifdef __cplusplus
#define TOLVEX_IID(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  inline constexpr GUID name = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
#else
#define TOLVEX_IID(name, d1, d2, d3, b0, b1, b2, b3, b4, b5, b6, b7) \
  static const GUID name = {d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}};
#endif
TOLVEX_IID(IID_NULL, 0x00000000, 0x0000, 0x0000, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00)
TOLVEX_IID(IID_IUnknown, 0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
TOLVEX_IID(IID_IClassFactory, 0x00000001, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
TOLVEX_IID(IID_IDispatch, 0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
TOLVEX_IID(IID_ITypeInfo, 0x00020401, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
TOLVEX_IID(IID_ITypeLib, 0x00020402, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46)
TOLVEX_IID(IID_ISpecifyPropertyPages, 0xB196B28B, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07)
TOLVEX_IID(IID_IPropertyPage, 0xB196B28D, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07)
TOLVEX_IID(IID_IErrorInfo, 0x1CF2B120, 0x547D, 0x101B, 0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19)
/* IOleObjectVerbs is this runtime's own, so its identifier is too. */
TOLVEX_IID(IID_IOleObjectVerbs, 0x5C0E7A42, 0x91D3, 0x4B6F, 0xA8, 0x1E, 0x3D, 0x72, 0xC4, 0x09, 0xB5, 0x6E)

/* The interfaces. Each C++ class and its C vtable list the same functions
 * in the same order. */
#ifdef __cplusplus

struct ITypeInfo;
struct ITypeLib;

struct IUnknown {
  virtual HRESULT QueryInterface(const IID* riid, void** ppvObject) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
  virtual HRESULT CreateInstance(IUnknown* pUnkOuter, const IID* riid, void** ppvObject) = 0;
  virtual HRESULT LockServer(int32_t fLock) = 0;

 protected:
  ~IClassFactory() = default;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetTypeInfoCount(uint32_t* pctinfo) = 0;
  virtual HRESULT GetTypeInfo(uint32_t iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetIDsOfNames(const IID* riid, OLECHAR** rgszNames, uint32_t cNames, LCID lcid,
                                DISPID* rgDispId) = 0;
  virtual HRESULT Invoke(DISPID dispIdMember, const IID* riid, LCID lcid, uint16_t wFlags, DISPPARAMS* pDispParams,
                         VARIANT* pVarResult, EXCEPINFO* pExcepInfo, uint32_t* puArgErr) = 0;

 protected:
  ~IDispatch() = default;
};

struct ITypeInfo : IUnknown {
  /* Release with ReleaseTypeAttr. */
  virtual HRESULT GetTypeAttr(TYPEATTR** ppTypeAttr) = 0;
  /* Release with ReleaseFuncDesc. */
  virtual HRESULT GetFuncDesc(uint32_t index, FUNCDESC** ppFuncDesc) = 0;
  /* The member's name, then its parameters' names. */
  virtual HRESULT GetNames(MEMBERID memid, BSTR* rgBstrNames, uint32_t cMaxNames, uint32_t* pcNames) = 0;
  virtual HRESULT GetRefTypeOfImplType(uint32_t index, HREFTYPE* pRefType) = 0;
  virtual HRESULT GetImplTypeFlags(uint32_t index, int32_t* pImplTypeFlags) = 0;
  virtual HRESULT GetIDsOfNames(OLECHAR** rgszNames, uint32_t cNames, MEMBERID* pMemId) = 0;
  /* MEMBERID_NIL describes the type itself. Any out-pointer may be null. */
  virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, uint32_t* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetContainingTypeLib(ITypeLib** ppTLib, uint32_t* pIndex) = 0;
  virtual void ReleaseTypeAttr(TYPEATTR* pTypeAttr) = 0;
  virtual void ReleaseFuncDesc(FUNCDESC* pFuncDesc) = 0;

 protected:
  ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
  virtual uint32_t GetTypeInfoCount() = 0;
  virtual HRESULT GetTypeInfo(uint32_t index, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT GetTypeInfoType(uint32_t index, TYPEKIND* pTKind) = 0;
  virtual HRESULT GetTypeInfoOfGuid(const GUID* guid, ITypeInfo** ppTInfo) = 0;
  /* Release with ReleaseTLibAttr. */
  virtual HRESULT GetLibAttr(TLIBATTR** ppTLibAttr) = 0;
  /* index -1 describes the library itself. Any out-pointer may be null. */
  virtual HRESULT GetDocumentation(int32_t index, BSTR* pBstrName, BSTR* pBstrDocString, uint32_t* pdwHelpContext,
                                   BSTR* pBstrHelpFile) = 0;
  virtual void ReleaseTLibAttr(TLIBATTR* pTLibAttr) = 0;

 protected:
  ~ITypeLib() = default;
};

struct ISpecifyPropertyPages : IUnknown {
  /* The class ids of the object's property pages, in task memory. */
  virtual HRESULT GetPages(CAUUID* pPages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};

struct IPropertyPage : IUnknown {
  /* The objects the page shows; ppUnk may hold cObjects pointers or be
   * null with 0 to let them go. */
  virtual HRESULT SetObjects(uint32_t cObjects, IUnknown** ppUnk) = 0;
  /* Creates the page's window beside the window hWndParent, in the same
   * window system; E_INVALIDARG when hWndParent is no window. */
  virtual HRESULT Activate(uint32_t hWndParent, int32_t bModal) = 0;
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
  /* S_OK when the page holds changes not yet applied, else S_FALSE. */
  virtual HRESULT IsPageDirty() = 0;
  virtual HRESULT Apply() = 0;

 protected:
  ~IPropertyPage() = default;
};

/* The verbs of an embedded object, as IOleObject's DoVerb and EnumVerbs
 * offer them, reduced to what a container here needs. */
struct IOleObjectVerbs : IUnknown {
  /* Carries out verb for a container whose window is hwndParent. For
   * OLEIVERB_PROPERTIES: opens a property frame with the object's pages,
   * beside hwndParent in its window system, and leaves it open (the loop
   * goes on; its OK, Cancel and Apply buttons close or apply it);
   * *phwndOpened (when not null) receives its window, 0 for a verb that
   * opens none. S_OK; OLEOBJ_S_INVALIDVERB for a positive verb the object
   * does not have; E_NOTIMPL for another negative one; E_INVALIDARG when
   * hwndParent is no window. */
  virtual HRESULT DoVerb(int32_t iVerb, uint32_t hwndParent, uint32_t* phwndOpened) = 0;
  /* The index-th verb, from 0: S_OK, the caller freeing the name with
   * CoTaskMemFree; S_FALSE past the last, *pVerb untouched. */
  virtual HRESULT EnumVerbs(uint32_t index, OLEVERB* pVerb) = 0;

 protected:
  ~IOleObjectVerbs() = default;
};

/* Why a call failed, in words: see GetErrorInfo. */
struct IErrorInfo : IUnknown {
  /* The interface that set the error; IID_NULL when none did. */
  virtual HRESULT GetGUID(GUID* pGUID) = 0;
  /* Who set it: the class's ProgID or the module's name. */
  virtual HRESULT GetSource(BSTR* pBstrSource) = 0;
  /* What went wrong, as one line for the user. */
  virtual HRESULT GetDescription(BSTR* pBstrDescription) = 0;
  /* No help: a null text and context 0. */
  virtual HRESULT GetHelpFile(BSTR* pBstrHelpFile) = 0;
  virtual HRESULT GetHelpContext(uint32_t* pdwHelpContext) = 0;

 protected:
  ~IErrorInfo() = default;
};

#else /* C */

typedef struct IUnknown IUnknown;
typedef struct IClassFactory IClassFactory;
typedef struct IDispatch IDispatch;
typedef struct ITypeInfo ITypeInfo;
typedef struct ITypeLib ITypeLib;
typedef struct ISpecifyPropertyPages ISpecifyPropertyPages;
typedef struct IPropertyPage IPropertyPage;
typedef struct IErrorInfo IErrorInfo;
typedef struct IOleObjectVerbs IOleObjectVerbs;

#define TOLVEX_IUNKNOWN_METHODS(T)                                  \
  HRESULT (*QueryInterface)(T * This, const IID* riid, void** ppv); \
  uint32_t (*AddRef)(T * This);                                     \
  uint32_t (*Release)(T * This);

typedef struct IUnknownVtbl {
  TOLVEX_IUNKNOWN_METHODS(IUnknown)
} IUnknownVtbl;
struct IUnknown {
  const IUnknownVtbl* lpVtbl;
};

typedef struct IClassFactoryVtbl {
  TOLVEX_IUNKNOWN_METHODS(IClassFactory)
  HRESULT (*CreateInstance)(IClassFactory* This, IUnknown* pUnkOuter, const IID* riid, void** ppvObject);
  HRESULT (*LockServer)(IClassFactory* This, int32_t fLock);
} IClassFactoryVtbl;
struct IClassFactory {
  const IClassFactoryVtbl* lpVtbl;
};

typedef struct IDispatchVtbl {
  TOLVEX_IUNKNOWN_METHODS(IDispatch)
  HRESULT (*GetTypeInfoCount)(IDispatch* This, uint32_t* pctinfo);
  HRESULT (*GetTypeInfo)(IDispatch* This, uint32_t iTInfo, LCID lcid, ITypeInfo** ppTInfo);
  HRESULT (*GetIDsOfNames)(IDispatch* This, const IID* riid, OLECHAR** rgszNames, uint32_t cNames, LCID lcid,
                           DISPID* rgDispId);
  HRESULT (*Invoke)(IDispatch* This, DISPID dispIdMember, const IID* riid, LCID lcid, uint16_t wFlags,
                    DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, uint32_t* puArgErr);
} IDispatchVtbl;
struct IDispatch {
  const IDispatchVtbl* lpVtbl;
};

typedef struct ITypeInfoVtbl {
  TOLVEX_IUNKNOWN_METHODS(ITypeInfo)
  HRESULT (*GetTypeAttr)(ITypeInfo* This, TYPEATTR** ppTypeAttr);
  HRESULT (*GetFuncDesc)(ITypeInfo* This, uint32_t index, FUNCDESC** ppFuncDesc);
  HRESULT (*GetNames)(ITypeInfo* This, MEMBERID memid, BSTR* rgBstrNames, uint32_t cMaxNames, uint32_t* pcNames);
  HRESULT (*GetRefTypeOfImplType)(ITypeInfo* This, uint32_t index, HREFTYPE* pRefType);
  HRESULT (*GetImplTypeFlags)(ITypeInfo* This, uint32_t index, int32_t* pImplTypeFlags);
  HRESULT (*GetIDsOfNames)(ITypeInfo* This, OLECHAR** rgszNames, uint32_t cNames, MEMBERID* pMemId);
  HRESULT (*GetDocumentation)(ITypeInfo* This, MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString,
                              uint32_t* pdwHelpContext, BSTR* pBstrHelpFile);
  HRESULT (*GetRefTypeInfo)(ITypeInfo* This, HREFTYPE hRefType, ITypeInfo** ppTInfo);
  HRESULT (*GetContainingTypeLib)(ITypeInfo* This, ITypeLib** ppTLib, uint32_t* pIndex);
  void (*ReleaseTypeAttr)(ITypeInfo* This, TYPEATTR* pTypeAttr);
  void (*ReleaseFuncDesc)(ITypeInfo* This, FUNCDESC* pFuncDesc);
} ITypeInfoVtbl;
struct ITypeInfo {
  const ITypeInfoVtbl* lpVtbl;
};

typedef struct ITypeLibVtbl {
  TOLVEX_IUNKNOWN_METHODS(ITypeLib)
  uint32_t (*GetTypeInfoCount)(ITypeLib* This);
  HRESULT (*GetTypeInfo)(ITypeLib* This, uint32_t index, ITypeInfo** ppTInfo);
  HRESULT (*GetTypeInfoType)(ITypeLib* This, uint32_t index, TYPEKIND* pTKind);
  HRESULT (*GetTypeInfoOfGuid)(ITypeLib* This, const GUID* guid, ITypeInfo** ppTInfo);
  HRESULT (*GetLibAttr)(ITypeLib* This, TLIBATTR** ppTLibAttr);
  HRESULT (*GetDocumentation)(ITypeLib* This, int32_t index, BSTR* pBstrName, BSTR* pBstrDocString,
                              uint32_t* pdwHelpContext, BSTR* pBstrHelpFile);
  void (*ReleaseTLibAttr)(ITypeLib* This, TLIBATTR* pTLibAttr);
} ITypeLibVtbl;
struct ITypeLib {
  const ITypeLibVtbl* lpVtbl;
};

typedef struct ISpecifyPropertyPagesVtbl {
  TOLVEX_IUNKNOWN_METHODS(ISpecifyPropertyPages)
  HRESULT (*GetPages)(ISpecifyPropertyPages* This, CAUUID* pPages);
} ISpecifyPropertyPagesVtbl;
struct ISpecifyPropertyPages {
  const ISpecifyPropertyPagesVtbl* lpVtbl;
};

typedef struct IPropertyPageVtbl {
  TOLVEX_IUNKNOWN_METHODS(IPropertyPage)
  HRESULT (*SetObjects)(IPropertyPage* This, uint32_t cObjects, IUnknown** ppUnk);
  HRESULT (*Activate)(IPropertyPage* This, uint32_t hWndParent, int32_t bModal);
  HRESULT (*Deactivate)(IPropertyPage* This);
  HRESULT (*GetPageInfo)(IPropertyPage* This, PROPPAGEINFO* pPageInfo);
  HRESULT (*IsPageDirty)(IPropertyPage* This);
  HRESULT (*Apply)(IPropertyPage* This);
} IPropertyPageVtbl;
struct IPropertyPage {
  const IPropertyPageVtbl* lpVtbl;
};

typedef struct IOleObjectVerbsVtbl {
  TOLVEX_IUNKNOWN_METHODS(IOleObjectVerbs)
  HRESULT (*DoVerb)(IOleObjectVerbs* This, int32_t iVerb, uint32_t hwndParent, uint32_t* phwndOpened);
  HRESULT (*EnumVerbs)(IOleObjectVerbs* This, uint32_t index, OLEVERB* pVerb);
} IOleObjectVerbsVtbl;
struct IOleObjectVerbs {
  const IOleObjectVerbsVtbl* lpVtbl;
};

typedef struct IErrorInfoVtbl {
  TOLVEX_IUNKNOWN_METHODS(IErrorInfo)
  HRESULT (*GetGUID)(IErrorInfo* This, GUID* pGUID);
  HRESULT (*GetSource)(IErrorInfo* This, BSTR* pBstrSource);
  HRESULT (*GetDescription)(IErrorInfo* This, BSTR* pBstrDescription);
  HRESULT (*GetHelpFile)(IErrorInfo* This, BSTR* pBstrHelpFile);
  HRESULT (*GetHelpContext)(IErrorInfo* This, uint32_t* pdwHelpContext);
} IErrorInfoVtbl;
struct IErrorInfo {
  const IErrorInfoVtbl* lpVtbl;
};

#undef TOLVEX_IUNKNOWN_METHODS

#endif /* C */

/* BSTR: allocated texts. SysAllocString(NULL) and SysAllocStringLen(NULL,
 * n) give null and an n-character text of NULs; null on allocation
 * failure. SysFreeString(NULL) does nothing. */
TOLVEX3D_API BSTR SysAllocString(const OLECHAR* text);
TOLVEX3D_API BSTR SysAllocStringLen(const OLECHAR* text, uint32_t length);
TOLVEX3D_API void SysFreeString(BSTR text);
/* Characters, not counting the terminating NUL; 0 for null. */
TOLVEX3D_API uint32_t SysStringLen(BSTR text);

/* VARIANT. VariantClear frees what the variant owns (a BSTR, an interface
 * reference) and leaves it VT_EMPTY. VariantChangeType converts src into
 * dest (which may be src) as the automation rules do, between VT_EMPTY,
 * the integers VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_I8, VT_UI8,
 * VT_INT and VT_UINT, VT_R4, VT_R8, VT_CY, VT_DATE, VT_DECIMAL, VT_BOOL and
 * VT_BSTR (and from VT_NULL and VT_ERROR, which convert to nothing but
 * themselves and, for VT_ERROR, the 32-bit integers), reading through
 * VT_BYREF and VT_BYREF | VT_VARIANT:
 *   - to an integer, a fraction rounds to the nearest whole number, halves
 *     to the even one (2.5 is 2, 3.5 is 4, -2.5 is -2); to VT_CY, to the
 *     nearest ten-thousandth the same way; to VT_DECIMAL a VT_R4 or VT_R8
 *     keeps 7 or 15 significant digits;
 *   - VARIANT_TRUE is -1 (so no unsigned type holds it) and VARIANT_FALSE
 *     0; to VT_BOOL any value but 0 is VARIANT_TRUE;
 *   - a text converts when it reads in full as a number ("C" locale, blanks
 *     around allowed; for VT_BOOL also "True" and "False"; for VT_DATE a
 *     date "YYYY-MM-DD" or "M/D/YYYY", a time "h:mm[:ss]" with an optional
 *     AM or PM, or both, date first); a number converts to its shortest
 *     text (VT_R4 7 significant digits, VT_R8 15), a date to "M/D/YYYY
 *     h:mm:ss AM" (no time at midnight, no date on 30 December 1899) and a
 *     VT_BOOL to "-1" and "0", or with VARIANT_ALPHABOOL "True" and "False".
 * Results: S_OK; DISP_E_TYPEMISMATCH when the value cannot be read as the
 * type; DISP_E_OVERFLOW when it lies outside it (a VT_DATE outside the
 * years 100 to 9999, a VT_R4 beyond its largest value, a NaN or infinity
 * for an exact type); DISP_E_BADVARTYPE for a type outside that set.
 * dest is unchanged on failure. */
TOLVEX3D_API void VariantInit(VARIANT* v);
TOLVEX3D_API HRESULT VariantClear(VARIANT* v);
TOLVEX3D_API HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
TOLVEX3D_API HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, uint16_t flags, VARTYPE vt);

/* Task memory, for CAUUID arrays and PROPPAGEINFO titles. */
TOLVEX3D_API void* CoTaskMemAlloc(size_t size);
TOLVEX3D_API void CoTaskMemFree(void* p);

/* The calling thread's error information: a failing call that explains
 * itself (DllRegisterServer and DllUnregisterServer do) sets it, and the
 * caller takes it right after the failure. SetErrorInfo replaces what the
 * thread holds with info (a reference is added; null clears it).
 * GetErrorInfo hands the thread's error over to *info and clears it: S_OK,
 * or S_FALSE with *info null when there is none. dwReserved must be 0
 * (E_INVALIDARG otherwise); E_POINTER for a null info. */
TOLVEX3D_API HRESULT SetErrorInfo(uint32_t dwReserved, IErrorInfo* info);
TOLVEX3D_API HRESULT GetErrorInfo(uint32_t dwReserved, IErrorInfo** info);

#ifdef __cplusplus
}
#endif

#endif /* TOLVEX3D_AUTOMATION_H */
