/* A minimal host of the Tolvex3D control, in C.
 *
 *   tolvex3d-minimal-host [MODULE [PICTURE.png]]
 *
 * Loads the control module at run time (default libtolvex3d.so, found the
 * way the system finds libraries), gets the class object of the 3D control,
 * creates the control, and through IDispatch::Invoke starts it on the
 * built-in map type "Sample", sets the view, lets the landscape load and
 * asks for a picture of the next frame, then lets the control's clock run
 * until the picture is written (default minimal-host.png). It registers no
 * host callback, so the ground is flat and unpainted. Exits 0 when the
 * picture was written and the module can be unloaded once the control is
 * released.
 *
 * It needs only the installed headers tolvex3d/automation.h, module.h and
 * window_loop.h, and links libtolvex-automation (BSTR, VARIANT) and
 * libtolvex-platform (the window loop). */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "tolvex3d/automation.h"
#include "tolvex3d/module.h"
#include "tolvex3d/window_loop.h"

typedef HRESULT (*GetClassObjectFunction)(const CLSID*, const IID*, void**);

static VARIANT Text(const OLECHAR* text) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(text);
  return v;
}

static VARIANT Real(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

static VARIANT Whole(int32_t value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

/* Calls id with count arguments, given last first as DISPPARAMS holds
 * them; clears the arguments. */
static HRESULT Call(IDispatch* control, DISPID id, VARIANT* lastFirst, uint32_t count, VARIANT* result) {
  DISPPARAMS params = {lastFirst, NULL, count, 0};
  uint32_t argErr = 0;
  HRESULT hr = control->lpVtbl->Invoke(control, id, &IID_NULL, 0, DISPATCH_METHOD, &params, result, NULL, &argErr);
  for (uint32_t i = 0; i < count; ++i) VariantClear(&lastFirst[i]);
  if (hr != S_OK) fprintf(stderr, "minimal-host: call %d failed with 0x%08X\n", (int)id, (unsigned)hr);
  return hr;
}

/* The picture's name as UTF-16, for the BSTR argument. */
static void Widen(const char* text, OLECHAR* wide, size_t size) {
  size_t i = 0;
  for (; text[i] != '\0' && i + 1 < size; ++i) wide[i] = (OLECHAR)(unsigned char)text[i];
  wide[i] = 0;
}

int main(int argc, char** argv) {
  const char* modulePath = argc > 1 ? argv[1] : "libtolvex3d.so";
  const char* picture = argc > 2 ? argv[2] : "minimal-host.png";
  remove(picture);

  void* module = dlopen(modulePath, RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    fprintf(stderr, "minimal-host: %s\n", dlerror());
    return 1;
  }
  GetClassObjectFunction getClassObject;
  *(void**)&getClassObject = dlsym(module, "DllGetClassObject");
  if (!getClassObject) {
    fprintf(stderr, "minimal-host: %s has no DllGetClassObject\n", modulePath);
    return 1;
  }

  IClassFactory* factory = NULL;
  IDispatch* control = NULL;
  if (getClassObject(&CLSID_Terrain3D, &IID_IClassFactory, (void**)&factory) != S_OK ||
      factory->lpVtbl->CreateInstance(factory, NULL, &IID_IDispatch, (void**)&control) != S_OK) {
    fprintf(stderr, "minimal-host: cannot create the control\n");
    return 1;
  }
  factory->lpVtbl->Release(factory);

  /* Size the control's window: it sets the view's aspect. */
  ITerrain3DViewState* view = NULL;
  uint32_t hwnd = 0;
  if (control->lpVtbl->QueryInterface(control, &IID_ITerrain3DViewState, (void**)&view) == S_OK) {
    view->lpVtbl->GetWindow(view, &hwnd);
    view->lpVtbl->Release(view);
  }
  TolvexResizeWindow(hwnd, 320, 200);

  /* Init by name, as a script host would find it. */
  OLECHAR* names[1] = {(OLECHAR*)u"Init"};
  DISPID init = 0;
  if (control->lpVtbl->GetIDsOfNames(control, &IID_NULL, names, 1, 0, &init) != S_OK) return 1;
  VARIANT initArgs[7] = {Whole(0),  Whole(0),        Text(u""), Text(u""),
                         Real(25000.0), Real(400.0), Text(u"Sample")};
  VARIANT result;
  VariantInit(&result);
  if (Call(control, init, initArgs, 7, &result) != S_OK || result.lVal != 0) {
    fprintf(stderr, "minimal-host: Init returned %d\n", (int)result.lVal);
    return 1;
  }

  /* Bearing 30 degrees, looking down a little, 300 m above the ground. */
  VARIANT viewArgs[3] = {Real(300.0), Real(-0.2), Real(0.5236)};
  if (Call(control, DISPID_TERRAIN3D_SetPositionValues, viewArgs, 3, NULL) != S_OK) return 1;

  /* Let the landscape load around the eye: one chunk a frame. */
  TolvexPumpMessages(2000);

  OLECHAR widePicture[1024];
  Widen(picture, widePicture, sizeof widePicture / sizeof widePicture[0]);
  VARIANT printArgs[3] = {Whole(200), Whole(320), Text(widePicture)};
  if (Call(control, DISPID_TERRAIN3D_PrintToFile, printArgs, 3, &result) != S_OK || result.boolVal != VARIANT_TRUE)
    return 1;
  /* The picture is taken by the next frame; ask for one. */
  if (Call(control, DISPID_TERRAIN3D_NeedUpdate, NULL, 0, NULL) != S_OK) return 1;

  /* The control draws from its timer: let its clock run until the picture
   * is there, for at most 30 s of the loop's time. */
  struct stat info;
  int written = 0;
  for (int ms = 0; ms < 30000 && !written; ms += 10) {
    TolvexPumpMessages(10);
    written = stat(picture, &info) == 0 && info.st_size > 0;
  }
  control->lpVtbl->Release(control);
  if (!written) {
    fprintf(stderr, "minimal-host: no picture after 30 s\n");
    return 1;
  }
  /* With the control released, nothing holds the module. */
  HRESULT (*canUnloadNow)(void);
  *(void**)&canUnloadNow = dlsym(module, "DllCanUnloadNow");
  printf("minimal-host: wrote %s (%ld bytes)\n", picture, (long)info.st_size);
  return canUnloadNow && canUnloadNow() == S_OK ? 0 : 1;
}
