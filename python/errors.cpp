/*
 * Carries C++ exceptions across to Python. RegisterExceptions creates the two Python exception
 * types, keeps them in the globals and installs one translator, which pybind11 calls with what
 * escapes a bound function; the Raise helpers then set the matching Python error. RethrowForFiles
 * acts earlier, in a catch block, giving a failure the kind that the translator turns into
 * FileNotFoundError.
 */
#include "errors.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>

#include "host/cli/command_line.h"
#include "host/region/data_file_error.h"
#include "host/region/png_file.h"
#include "host/view/path_file.h"

namespace tolvex_python {

namespace py = pybind11;

namespace {

// Set once at import; kept for the life of the process, as the module is.
PyObject* g_error = nullptr;
PyObject* g_automationError = nullptr;

void Raise(PyObject* type, const char* message) { PyErr_SetString(type, message); }

// A type and a message alone would leave no place for hresult and arg, so the exception object is
// made first by calling the type, given its attributes, and then raised as it is.
void RaiseAutomation(const AutomationFailure& failure) {
  py::object error = py::reinterpret_borrow<py::object>(g_automationError)(failure.what());
  error.attr("hresult") = failure.hresult();
  error.attr("arg") = failure.argument() ? py::cast(*failure.argument()) : py::none();
  PyErr_SetObject(g_automationError, error.ptr());
}

}  // namespace

// Call it only inside a catch block: the bare throw picks up the exception in flight, and with
// none it ends the process.
void RethrowForFiles(const std::vector<std::string>& paths) {
  try {
    throw;
  } catch (const std::exception& e) {
    for (const std::string& path : paths) {
      struct stat info {};
      // Only ENOENT counts as missing; a path that stat cannot reach for want of permission keeps
      // the failure it came with.
      if (!path.empty() && stat(path.c_str(), &info) != 0 && errno == ENOENT) {
        throw PackageError(PackageError::Kind::kFileNotFound, e.what());
      }
    }
    throw;
  }
}

void RegisterExceptions(py::module_& m) {
  g_error = PyErr_NewExceptionWithDoc("tolvex3d.Error",
                                      "What the package cannot do: a file that cannot serve, a raster that fails "
                                      "to read while drawing, a graphics start that failed.",
                                      nullptr, nullptr);
  g_automationError = PyErr_NewExceptionWithDoc(
      "tolvex3d.AutomationError",
      "An automation method that failed: hresult is its result code (0x80020005 for a type mismatch), arg the "
      "argument at fault counted from 0, or None.",
      g_error, nullptr);
  m.attr("Error") = py::reinterpret_borrow<py::object>(g_error);
  m.attr("AutomationError") = py::reinterpret_borrow<py::object>(g_automationError);
  // Types with no handler here leave the lambda still thrown, and pybind11 passes them to the next
  // translator.
  py::register_exception_translator([](std::exception_ptr thrown) {
    if (!thrown) return;
    try {
      std::rethrow_exception(thrown);
    } catch (const AutomationFailure& e) {
      RaiseAutomation(e);
    } catch (const PackageError& e) {
      switch (e.kind()) {
        case PackageError::Kind::kFileNotFound:
          Raise(PyExc_FileNotFoundError, e.what());
          break;
        case PackageError::Kind::kValue:
          Raise(PyExc_ValueError, e.what());
          break;
        case PackageError::Kind::kType:
          Raise(PyExc_TypeError, e.what());
          break;
        case PackageError::Kind::kError:
          Raise(g_error, e.what());
          break;
      }
    } catch (const host::UsageError& e) {
      Raise(PyExc_ValueError, e.what());
    } catch (const host::PathFileError& e) {
      Raise(PyExc_ValueError, e.what());
    } catch (const std::invalid_argument& e) {
      Raise(PyExc_ValueError, e.what());
    } catch (const host::DataFileError& e) {
      Raise(g_error, e.what());
    } catch (const host::ImageError& e) {
      Raise(g_error, e.what());
    }
  });
}

}  // namespace tolvex_python
