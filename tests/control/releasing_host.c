/* A host in C that drops its only reference to the 3D control from inside
 * one of the control's callbacks, as a careless host may: when the user
 * closes the view from the map the position report updates, say. */
#include <stddef.h>

#include "tolvex3d/automation.h"
#include "tolvex3d/host_callbacks.h"
#include "tolvex3d/module.h"
#include "tolvex3d/window_loop.h"

/* Which callback releases the control: 0 the position report, 1 the
 * height, 2 the map tile, 3 the height asked while the host reads the eye
 * through the view state, its only reference then. */
static int g_releaseIn = -1;
static IDispatch* g_control = NULL;
static ITerrain3DViewState* g_view = NULL;
static int g_released = 0;

static void ReleaseOnce(int where) {
  if (where != g_releaseIn) return;
  if (g_control) {
    IDispatch* control = g_control;
    g_control = NULL;
    g_released = 1;
    control->lpVtbl->Release(control);
  } else if (g_view) {
    ITerrain3DViewState* view = g_view;
    g_view = NULL;
    g_released = 1;
    view->lpVtbl->Release(view);
  }
}

static double Height(double x, double y) {
  (void)x;
  (void)y;
  ReleaseOnce(g_releaseIn == 3 && g_view ? 3 : 1);
  return 100.0;
}

static void PositionChanged(double eyeX, double eyeY, double eyeHor, double eyeVert, double aboveGround) {
  (void)eyeX;
  (void)eyeY;
  (void)eyeHor;
  (void)eyeVert;
  (void)aboveGround;
  ReleaseOnce(0);
}

static void MapTile(TolvexDC* dc, int32_t showUserData, int32_t showUserData2, const char* mapTypeName, int32_t left,
                    int32_t top, int32_t width, int32_t height) {
  (void)dc;
  (void)showUserData;
  (void)showUserData2;
  (void)mapTypeName;
  (void)left;
  (void)top;
  (void)width;
  (void)height;
  ReleaseOnce(2);
}

static VARIANT Text(const OLECHAR* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

static VARIANT Number(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

static HRESULT Call(IDispatch* control, DISPID id, VARIANT* lastFirst, uint32_t count) {
  DISPPARAMS params = {lastFirst, NULL, count, 0};
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = control->lpVtbl->Invoke(control, id, &IID_NULL, 0, DISPATCH_METHOD, &params, &result, NULL, NULL);
  for (uint32_t i = 0; i < count; ++i) VariantClear(&lastFirst[i]);
  VariantClear(&result);
  return hr;
}

/* Creates the control, starts it and lets it run, with the callback
 * releaseIn releasing it the first time it is called, and then drives on
 * as the host's loop would. Returns 0 when the control was released and
 * is gone (nothing holds the module), a negative number for a step that
 * failed on the way. */
int CRunHostReleasingInCallback(int releaseIn) {
  g_releaseIn = releaseIn;
  g_released = 0;
  SetCallBackPointerHeight(&Height);
  SetCallBackPositionChanged(&PositionChanged);
  SetCallBackPointerMapTile(&MapTile);

  IClassFactory* factory = NULL;
  if (DllGetClassObject(&CLSID_Terrain3D, &IID_IClassFactory, (void**)&factory) != S_OK) return -1;
  HRESULT hr = factory->lpVtbl->CreateInstance(factory, NULL, &IID_IDispatch, (void**)&g_control);
  factory->lpVtbl->Release(factory);
  if (hr != S_OK) return -2;

  /* The heights are asked from Init on, so the first one may already
   * release the control. */
  IDispatch* control = g_control;
  VARIANT init[7] = {Number(0), Number(0), Text(u""), Text(u""), Number(25000.0), Number(400.0), Text(u"Sample")};
  if (Call(control, DISPID_TERRAIN3D_Init, init, 7) != S_OK) return -3;
  if (!g_released) {
    VARIANT view[3] = {Number(300.0), Number(-0.2), Number(0.5)};
    if (Call(control, DISPID_TERRAIN3D_SetPositionValues, view, 3) != S_OK) return -4;
  }
  if (releaseIn == 3) {
    if (control->lpVtbl->QueryInterface(control, &IID_ITerrain3DViewState, (void**)&g_view) != S_OK) return -7;
    g_control = NULL;
    control->lpVtbl->Release(control);
    TERRAIN3DEYESTATE eye;
    if (g_view->lpVtbl->GetEyeState(g_view, &eye) != S_OK) return -8;
  }
  /* Frames, position reports and map tiles come from the timer. */
  for (int ms = 0; ms < 2000 && !g_released; ++ms) TolvexPumpMessages(1);
  if (!g_released) return -5;
  /* The loop goes on after the release; the control's window is gone. */
  TolvexPumpMessages(100);
  return DllCanUnloadNow() == S_OK ? 0 : -6;
}
