/*
 * Calls an IDispatch method in two steps, looking up its id by name and then invoking it. Qt
 * arguments are packed into variants on the way in, and the result is unpacked on the way out.
 * Failures at either step, or in packing, end as a false return with one text that starts with the
 * method's name.
 */
#include "host/widget/automation_call.h"

#include <cstdint>
#include <limits>
#include <vector>

#include "automation/bstr.h"
#include "automation/result_names.h"
#include "automation/variant.h"

namespace host {

namespace {

bool ToVariant(const QVariant& value, VARIANT* out) {
  switch (value.typeId()) {
    case QMetaType::Bool:
      *out = automation::VariantBool(value.toBool());
      return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
      // The integer types share one path and the value decides: 7 goes as a 32-bit integer, while
      // 3000000000 is past 2147483647 and goes as a double.
      bool exact = false;
      const qlonglong whole = value.toLongLong(&exact);
      if (!exact || whole < std::numeric_limits<std::int32_t>::min() ||
          whole > std::numeric_limits<std::int32_t>::max()) {
        *out = automation::VariantR8(value.toDouble());
      } else {
        *out = automation::VariantI4(static_cast<std::int32_t>(whole));
      }
      return true;
    }
    case QMetaType::Float:
    case QMetaType::Double:
      *out = automation::VariantR8(value.toDouble());
      return true;
    case QMetaType::QString:
      *out = automation::VariantBstrFromUtf8(value.toString().toStdString());
      return true;
    default:
      return false;
  }
}

// Types not listed, an empty result among them, become an invalid QVariant.
QVariant FromVariant(const VARIANT& v) {
  switch (v.vt) {
    case VT_I4:
    case VT_INT: return QVariant(static_cast<int>(v.lVal));
    // Automation's true is -1, not 1, so the test is for anything but 0.
    case VT_BOOL: return QVariant(v.boolVal != 0);
    case VT_R8: return QVariant(v.dblVal);
    case VT_BSTR: return QVariant(QString::fromStdString(automation::Utf8FromUtf16(automation::BstrView(v.bstrVal))));
    default: return QVariant();
  }
}

QString Named(HRESULT hr) {
  const char* name = automation::ResultName(hr);
  return QString::fromLatin1(name ? name : "HRESULT") + " (" + QString::fromStdString(automation::ResultHex(hr)) + ")";
}

// Returns false so that a caller can set the reason and leave in one statement; error may be null.
bool Failed(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

}  // namespace

bool CallByName(IDispatch& dispatch, const QString& method, const QVariantList& arguments,
                QVariant* result, QString* error) {
  const automation::Bstr name(automation::BstrFromUtf8(method.toStdString()));
  OLECHAR* names[] = {name.get()};
  DISPID id = DISPID_UNKNOWN;
  if (const HRESULT hr = dispatch.GetIDsOfNames(&IID_NULL, names, 1, 0, &id); hr != S_OK) {
    return Failed(error, method + ": no such method, " + Named(hr));
  }
  // DISPPARAMS holds the arguments last first.
  std::vector<automation::Variant> args(static_cast<std::size_t>(arguments.size()));
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    // Of three arguments, the first (i = 0) goes to slot 2 and the last to slot 0.
    VARIANT& slot = args[args.size() - 1 - static_cast<std::size_t>(i)];
    if (!ToVariant(arguments[i], &slot)) {
      return Failed(error, method + ": argument " + QString::number(i) + " is a " +
                               QString::fromLatin1(arguments[i].typeName()) + ", neither a number, a flag nor a text");
    }
  }
  // Plain copies of the variants in one contiguous array, as DISPPARAMS wants; args still holds
  // the originals, so it has to live until Invoke returns.
  std::vector<VARIANT> raw(args.begin(), args.end());
  DISPPARAMS params{raw.data(), nullptr, static_cast<std::uint32_t>(raw.size()), 0};
  automation::Variant out;
  EXCEPINFO exception{};
  // Starts at a value no argument count reaches, so that the test below tells whether Invoke named
  // an argument.
  std::uint32_t argErr = std::numeric_limits<std::uint32_t>::max();
  const HRESULT hr = dispatch.Invoke(id, &IID_NULL, 0, DISPATCH_METHOD, &params, &out, &exception, &argErr);
  QString why = method + ": " + Named(hr);
  // Turns the reversed index back into the caller's, counted from 0: of three arguments, argErr 0
  // is argument 2.
  if (argErr < params.cArgs) why += ", argument " + QString::number(params.cArgs - 1 - argErr);
  if (exception.bstrDescription) {
    why += ": " + QString::fromStdString(automation::Utf8FromUtf16(automation::BstrView(exception.bstrDescription)));
  }
  // The caller owns the exception's strings. They are freed after the description is copied into
  // why and before either return; SysFreeString accepts null for those not filled in.
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  // Anything but S_OK counts as a failure, other success codes included, and leaves *result
  // untouched.
  if (hr != S_OK) return Failed(error, why);
  if (result) *result = FromVariant(out);
  return true;
}

}  // namespace host
