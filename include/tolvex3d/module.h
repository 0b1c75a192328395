/* The Tolvex3D control module as a host sees it: its entry points, the
 * identifiers of its type library, classes and interfaces, the dispatch
 * identifiers of the 3D control's methods, and the view-state interface
 * that the module's own container uses.
 *
 * A host loads the module (libtolvex3d.so), calls DllGetClassObject with
 * CLSID_Terrain3D for the class factory, creates the control with
 * IClassFactory::CreateInstance and drives it through IDispatch. The
 * module and its objects are used from one thread. */
#ifndef TOLVEX3D_MODULE_H
#define TOLVEX3D_MODULE_H

#include "tolvex3d/automation.h"
#include "tolvex3d/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The type library RASTERMAPLib 1.0 and what it describes. */
TOLVEX_IID(LIBID_RASTERMAPLib, 0x7B53EBFE, 0x13F7, 0x4F79, 0x88, 0x9B, 0xF0, 0x13, 0x45, 0x6C, 0x82, 0xBE)
TOLVEX_IID(DIID__DRasterMap, 0x269876CB, 0xC657, 0x4ED0, 0xBF, 0x91, 0x0B, 0xC1, 0xC8, 0xAF, 0xB3, 0x73)
TOLVEX_IID(DIID__DRasterMapEvents, 0x35F2C3D2, 0xADC7, 0x4BAA, 0xB7, 0xAB, 0x7E, 0x0E, 0x4E, 0xE1, 0x03, 0xB4)
TOLVEX_IID(CLSID_RasterMap, 0x66AB50A0, 0x8D9E, 0x47D0, 0xBC, 0x42, 0x46, 0x8F, 0x7A, 0x09, 0x16, 0x18)
TOLVEX_IID(DIID__DTerrain3D, 0xE919152D, 0xC38B, 0x4C5E, 0x9D, 0x6D, 0x0C, 0xE9, 0xEE, 0x20, 0x7C, 0x5A)
TOLVEX_IID(DIID__DTerrain3DEvents, 0xEAAF9ED1, 0x293B, 0x4B7C, 0x93, 0xE8, 0xFF, 0x39, 0x70, 0x70, 0x3B, 0x6C)
TOLVEX_IID(CLSID_Terrain3D, 0x61FD35FE, 0x2B9E, 0x45D7, 0x99, 0x87, 0xD7, 0x7D, 0x73, 0xDB, 0x11, 0xAF)
/* The property pages. */
TOLVEX_IID(CLSID_RasterMapPropPage, 0x7B33D914, 0xFC28, 0x4F44, 0x80, 0x04, 0xC2, 0xA2, 0x30, 0x63, 0x01, 0xF8)
TOLVEX_IID(CLSID_Terrain3DPropPage, 0xAD93029E, 0xBCCF, 0x4061, 0xA3, 0x08, 0xFC, 0x79, 0x8D, 0xAB, 0x3E, 0x64)
/* ITerrain3DViewState, below. */
TOLVEX_IID(IID_ITerrain3DViewState, 0xF8917BD6, 0x7B4F, 0x478E, 0xBC, 0xE9, 0x68, 0x83, 0x2B, 0xFC, 0xA2, 0x5F)

#define TOLVEX3D_PROGID_TERRAIN3D "Tolvex3D.Terrain3DCtrl.1"
#define TOLVEX3D_PROGID_RASTERMAP "RASTERMAP.RasterMapCtrl.1"

/* Dispatch identifiers of _DTerrain3D. */
enum {
  DISPID_TERRAIN3D_ProcessKeyDown = 1,
  DISPID_TERRAIN3D_NeedUpdate = 2,
  DISPID_TERRAIN3D_MoveForward = 3,
  DISPID_TERRAIN3D_MoveBackward = 4,
  DISPID_TERRAIN3D_LookUp = 5,
  DISPID_TERRAIN3D_LookDown = 6,
  DISPID_TERRAIN3D_LookRight = 7,
  DISPID_TERRAIN3D_LookLeft = 8,
  DISPID_TERRAIN3D_MoveUp = 9,
  DISPID_TERRAIN3D_MoveDown = 10,
  DISPID_TERRAIN3D_UpdatePosition = 11,
  DISPID_TERRAIN3D_Reset = 12,
  DISPID_TERRAIN3D_IsInitialised = 13,
  DISPID_TERRAIN3D_SetSettingsSection = 14,
  DISPID_TERRAIN3D_SSFindEnd = 15,
  DISPID_TERRAIN3D_SSFindStart = 16,
  DISPID_TERRAIN3D_SSFindNext = 17,
  DISPID_TERRAIN3D_SetPathToWalk = 18,
  DISPID_TERRAIN3D_SetCameraFromTwoPoints = 19,
  DISPID_TERRAIN3D_MoveLeft = 20,
  DISPID_TERRAIN3D_MoveRight = 21,
  DISPID_TERRAIN3D_SetSkyColour = 22,
  DISPID_TERRAIN3D_SetRotateSpeedAdjust = 23,
  DISPID_TERRAIN3D_SetMoveSpeedAdjust = 24,
  DISPID_TERRAIN3D_RegisterKeyHWND = 25,
  DISPID_TERRAIN3D_SetVertExageration = 26,
  DISPID_TERRAIN3D_SetPositionValues = 27,
  DISPID_TERRAIN3D_GetPositionValues = 28,
  DISPID_TERRAIN3D_SetWalkSpeed = 29,
  DISPID_TERRAIN3D_GetWalkLengthDone = 30,
  DISPID_TERRAIN3D_SetWalkLengthDone = 31,
  DISPID_TERRAIN3D_StartWalk = 32,
  DISPID_TERRAIN3D_StopWalk = 33,
  DISPID_TERRAIN3D_SetInfoDisplayMode = 34,
  DISPID_TERRAIN3D_CheckForSaveFiles = 35,
  DISPID_TERRAIN3D_SetDisplayUserData = 36,
  DISPID_TERRAIN3D_RefreshChunks = 37,
  DISPID_TERRAIN3D_PauseLoad = 38,
  DISPID_TERRAIN3D_GetShowUserData = 39,
  DISPID_TERRAIN3D_SetSunAngle = 40,
  DISPID_TERRAIN3D_SetOffsetMarker = 41,
  DISPID_TERRAIN3D_SetMoveMode = 42,
  DISPID_TERRAIN3D_LevelView = 43,
  DISPID_TERRAIN3D_Init = 44,
  DISPID_TERRAIN3D_DatabaseImport = 45,
  DISPID_TERRAIN3D_PrintToFile = 46,
  DISPID_TERRAIN3D_GetInfo = 47
};

/* _DRasterMap's one member, which the raster map control's dispatch table
 * does not hold. */
enum { DISPID_RASTERMAP_AboutBox = -552 };

/* The eye as the 3D control holds it. */
typedef struct TERRAIN3DEYESTATE {
  double x;       /* map metres, east */
  double y;       /* map metres, north */
  double height;  /* above the datum */
  double ground;  /* the host's ground height under the eye */
  double bearing; /* radians clockwise from north */
  double pitch;   /* radians, positive up */
  int32_t moveMode; /* 1: following the ground, 2: free flight */
  int32_t walking;  /* BOOL */
  double walked;    /* metres along the walk */
} TERRAIN3DEYESTATE;

/* The 3D control's state for its container: its window (the one to size,
 * to send mouse messages to, to take the picture of), whether a frame is
 * still to be drawn, the eye, and the frames drawn. */
#ifdef __cplusplus
struct ITerrain3DViewState : IUnknown {
  virtual HRESULT GetWindow(uint32_t* hwnd) = 0;
  /* *pending TRUE while coming timer ticks will draw a frame. */
  virtual HRESULT IsFramePending(int32_t* pending) = 0;
  virtual HRESULT GetEyeState(TERRAIN3DEYESTATE* state) = 0;
  /* Frames drawn since the control was created. */
  virtual HRESULT GetFrameCount(uint32_t* frames) = 0;

 protected:
  ~ITerrain3DViewState() = default;
};
#else
typedef struct ITerrain3DViewState ITerrain3DViewState;
typedef struct ITerrain3DViewStateVtbl {
  HRESULT (*QueryInterface)(ITerrain3DViewState* This, const IID* riid, void** ppv);
  uint32_t (*AddRef)(ITerrain3DViewState* This);
  uint32_t (*Release)(ITerrain3DViewState* This);
  HRESULT (*GetWindow)(ITerrain3DViewState* This, uint32_t* hwnd);
  HRESULT (*IsFramePending)(ITerrain3DViewState* This, int32_t* pending);
  HRESULT (*GetEyeState)(ITerrain3DViewState* This, TERRAIN3DEYESTATE* state);
  HRESULT (*GetFrameCount)(ITerrain3DViewState* This, uint32_t* frames);
} ITerrain3DViewStateVtbl;
struct ITerrain3DViewState {
  const ITerrain3DViewStateVtbl* lpVtbl;
};
#endif

/* The entry points. DllGetClassObject hands out the class factory of a
 * class (CLASS_E_CLASSNOTAVAILABLE for another class id); DllCanUnloadNow
 * is S_OK while no object is alive and no factory is locked, else S_FALSE.
 * DllRegisterServer writes the type library, its interfaces and the four
 * classes into the registry store under HKEY_CLASSES_ROOT, all or nothing
 * (SELFREG_E_TYPELIB when the store or the type library's keys cannot be
 * written, SELFREG_E_CLASS when the classes' keys cannot be; GetErrorInfo
 * then says why); DllUnregisterServer removes exactly what it writes. */
TOLVEX3D_API HRESULT DllGetClassObject(const CLSID* rclsid, const IID* riid, void** ppv);
TOLVEX3D_API HRESULT DllCanUnloadNow(void);
TOLVEX3D_API HRESULT DllRegisterServer(void);
TOLVEX3D_API HRESULT DllUnregisterServer(void);
/* The module's bitmaps, found by the number a registration names (a
 * control's ToolboxBitmap32 is "<module>, 224"): *dib points at the
 * bitmap's bytes as a bitmap resource holds them (the 40-byte
 * BITMAPINFOHEADER, the colour table, the rows from the bottom up) and
 * *size counts them; the bytes belong to the module and stay while it is
 * loaded. S_OK; E_INVALIDARG, leaving both untouched, for a number the
 * module has no bitmap of; E_POINTER for a null pointer. */
TOLVEX3D_API HRESULT TolvexFindBitmap(uint32_t id, const uint8_t** dib, uint32_t* size);

#ifdef __cplusplus
}
#endif

#endif /* TOLVEX3D_MODULE_H */
