// The settings file the control reads for a view: the user's own, or,
// where the host sets the far clipping distance, a temporary copy of it
// with that one key put first in the map type's section (the first line of
// a key wins there), removed again when the view is done. The control
// reads its settings afresh while it runs, so the file lives as long as
// the view.
#pragma once

#include <optional>
#include <string>

namespace host {

class ViewSettingsFile {
 public:
  // userIni may be empty (no file: every setting its default) or name a
  // file that cannot be read (read as empty). Throws std::runtime_error
  // when the temporary file cannot be written.
  ViewSettingsFile(const std::string& userIni, const std::string& mapType, std::optional<double> farClippingPlane);
  ~ViewSettingsFile();
  ViewSettingsFile(const ViewSettingsFile&) = delete;
  ViewSettingsFile& operator=(const ViewSettingsFile&) = delete;

  // The file to give the control.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool temporary_ = false;
};

// The FarClippingPlane the user's settings give the map type, in metres;
// empty where they give none (or a negative one, which the control derives
// from the map scale).
std::optional<double> SettingsFarClippingPlane(const std::string& userIni, const std::string& mapType);

}  // namespace host
