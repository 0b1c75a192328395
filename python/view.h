// View: the Python face of a ViewCore. It keeps its terrain alive, hands
// every piece of work to the control thread without the interpreter's
// lock, and turns pictures into NumPy arrays.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <memory>
#include <optional>
#include <string>

#include "terrain.h"
#include "view_core.h"

namespace tolvex_python {

class View {
 public:
  View(std::shared_ptr<Terrain> terrain, int width, int height, const pybind11::object& settings,
       const pybind11::dict& options);
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  const std::shared_ptr<Terrain>& terrain() const { return terrain_; }
  int width() const { return width_; }
  int height() const { return height_; }

  pybind11::array_t<std::uint8_t> Render();
  void Save(const pybind11::object& path);
  pybind11::bytes Png();
  pybind11::dict Stats() const;

  Eye eye() const;
  void PlaceEye(const Eye& eye);
  // The named property, checked as its command-line option is.
  void Set(const char* option, const pybind11::handle& value);
  // The view's options as they stand, read where the view works.
  host::RenderOptions Options() const;
  pybind11::tuple Origin() const;

  pybind11::object Call(const std::string& name, const pybind11::args& args);
  pybind11::dict Methods();

  // A flight's start and frames, for Flight.
  int StartFlight(const pybind11::object& path, const pybind11::dict& options, long long& frames);
  pybind11::array_t<std::uint8_t> FlightFrame(int flight, long long i);

 private:
  pybind11::array_t<std::uint8_t> NewPicture() const;

  std::shared_ptr<Terrain> terrain_;  // declared first: let go last
  std::unique_ptr<ViewCore> core_;
  int width_, height_;
};

// The iterator View.fly returns: one array a frame, as the flythrough
// command saves them.
class Flight {
 public:
  Flight(pybind11::object view, const pybind11::object& path, const pybind11::dict& options);
  pybind11::array_t<std::uint8_t> Next();
  long long size() const { return frames_; }

 private:
  pybind11::object owner_;  // the View, kept alive
  View* view_;
  int number_ = 0;
  long long frames_ = 0;
  long long next_ = 0;
};

}  // namespace tolvex_python
