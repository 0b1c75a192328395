#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libpng-dev zlib1g-dev
  libfreetype-dev libfontconfig-dev fonts-liberation
  # libopengl-dev: libOpenGL.so, which CMake's FindOpenGL needs with EGL;
  # libegl-mesa0 and libgl1-mesa-dri: Mesa's surfaceless EGL and its drivers
  libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri
  libgtest-dev libgmock-dev libbenchmark-dev
  # tolvex3d view: SDL2 windows. Its tests run it in an X server of their
  # own: Xvfb with core fonts (SDL's message box draws with them), xdotool
  # to play the user, ImageMagick's import and xwininfo to look; libX11 for
  # the viewer's handling of X errors and the close request a window
  # manager sends.
  libsdl2-dev libx11-dev xvfb xfonts-base xdotool imagemagick x11-utils
  # Qt 6 widgets: the window system in a Qt application, the 3D widget and
  # tolvex3d-studio (its xcb platform plugin comes with it)
  qt6-base-dev
  # GDAL with PROJ: the host's elevation rasters, maps and GPX paths;
  # gdal-bin's tools make rasters for trying the host by hand
  libgdal-dev gdal-bin
  # FFmpeg's libraries: tolvex3d flythrough --video encodes (H.264, VP9)
  # and muxes through them, and makes a GIF's palettes with libavfilter
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libavutil-dev
  # clang-14 with its runtime libraries (libFuzzer, the sanitizers): the
  # fuzz targets
  clang-14 libclang-rt-14-dev
  # The Python package: pybind11 builds it against Debian's interpreter,
  # whose NumPy holds the pictures and whose pytest runs its tests; its
  # tests read the command line's pictures with Pillow
  pybind11-dev python3-dev python3-numpy python3-pytest python3-pil
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
