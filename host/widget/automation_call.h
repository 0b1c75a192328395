// An automation method of the control called by its name with Qt values,
// through the control's IDispatch, as a late-bound host calls it.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "tolvex3d/automation.h"

namespace host {

// Integers that fit 32 bits go as VT_I4, other numbers as VT_R8, booleans
// as VT_BOOL and texts as BSTR; the control converts each to the type the
// method takes. The result goes to *result (an invalid QVariant for a
// method without one). False, with the reason in *error, for an unknown
// name, an argument of another kind, or one the method refuses.
bool CallByName(IDispatch& dispatch, const QString& method, const QVariantList& arguments,
                QVariant* result, QString* error);

}  // namespace host
