/* The control's verbs through the C form of IOleObjectVerbs, as a C
 * container calls them. */
#include "tolvex3d/automation.h"

/* The first verb's number (its name freed), or 0 when the control has no
 * verbs interface; *invalid receives DoVerb's answer for verb 1. */
int32_t CFirstVerb(IUnknown* control, HRESULT* invalid) {
  IOleObjectVerbs* verbs = NULL;
  if (control->lpVtbl->QueryInterface(control, &IID_IOleObjectVerbs, (void**)&verbs) != S_OK) return 0;
  OLEVERB verb = {0, NULL, 0, 0};
  int32_t number = 0;
  if (verbs->lpVtbl->EnumVerbs(verbs, 0, &verb) == S_OK) {
    number = verb.lVerb;
    CoTaskMemFree(verb.lpszVerbName);
  }
  uint32_t opened = 1;
  *invalid = verbs->lpVtbl->DoVerb(verbs, 1, 0, &opened);
  verbs->lpVtbl->Release(verbs);
  return number;
}
