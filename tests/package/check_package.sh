#!/usr/bin/env bash
# Installs a build tree to a temporary prefix and checks what a host gets:
# only the public headers, libraries that export only the public interface,
# and a consumer that builds against the package (CMake and pkg-config) and
# runs.
#   check_package.sh BUILD_DIR SOURCE_DIR [C_FLAGS]
set -euo pipefail
build=$1 source=$2 cflags=${3:-}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tolvex3d-package-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

# Headers: exactly include/tolvex3d, and the Qt widget's one header.
installed=$(cd "$prefix/include" && find . -type f | sort)
expected=$( (cd "$source/include" && find . -type f; echo ./tolvex3d-widget/tolvex3d_widget.h) | sort)
[[ "$installed" == "$expected" ]] || fail "installed headers differ from include/:"$'\n'"$installed"

# Exports: every dynamic symbol of the control module is declared in the
# public headers or is of the C++ face the reference host links (namespace
# control, not installed), and every function the headers mark TOLVEX3D_API
# is exported by the control module, the platform library or the automation
# runtime.
lib="$prefix/lib"
[[ -d "$lib" ]] || lib="$prefix/lib64"
module=$(readlink -f "$lib/libtolvex3d.so")
platform=$(readlink -f "$lib/libtolvex-platform.so")
automation=$(readlink -f "$lib/libtolvex-automation.so")
exported() { nm -D --defined-only --format=posix "$1" | awk '$2 ~ /[TWVDBR]/ {print $1}'; }
for symbol in $(exported "$module"); do
  grep -rqw -- "$symbol" "$prefix/include/tolvex3d" && continue
  [[ "$(c++filt -- "$symbol")" =~ ^((typeinfo|typeinfo\ name|vtable)\ for\ )?control:: ]] ||
    fail "libtolvex3d exports $symbol, which no public header declares"
done
declared=$(cat "$prefix"/include/tolvex3d/*.h | grep -v '^#' | tr '\n' ' ' |
           grep -oE 'TOLVEX3D_API [^;(]*\(' | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*) *\($/\1/' | sort -u)
[[ -n "$declared" ]] || fail "no TOLVEX3D_API declaration found"
all=$( (exported "$module"; exported "$platform"; exported "$automation") | sort -u)
for symbol in $declared; do
  grep -qx -- "$symbol" <<<"$all" || fail "$symbol is declared in the public headers but not exported"
done
[[ "$(exported "$lib/libtolvex-d3d9.so")" == "Direct3DCreate9" ]] || fail "the graphics module exports more than Direct3DCreate9"
# The window module, which the viewer loads by its path beside the
# platform library: installed there, its entry its one strong export (an
# unoptimised build keeps weak copies of inlines and type information).
window="$lib/libtolvex-platform-sdl.so"
[[ -f "$window" ]] || fail "the window module is not installed beside the platform library"
window_exports=$(nm -D --defined-only --format=posix "$window" | awk '$2 ~ /[TDBR]/ {print $1}' |
                 grep -vE '^(__bss_start|_edata|_end|__odr_asan\..*)$')
[[ "$window_exports" == "TolvexOpenDesktopWindowSystem" ]] ||
  fail "the window module exports more than TolvexOpenDesktopWindowSystem: $window_exports"
# The widget's library exports its class alone, not the layers it carries:
# its strong symbols are Tolvex3DWidget's; a weak copy of an inline or a
# type's information (what an unoptimised build keeps) is of Qt or of the
# classes the libraries below it export.
widget=$(readlink -f "$lib/libtolvex3d-widget.so")
[[ "$(readelf -d "$widget")" =~ SONAME.*libtolvex3d-widget\.so\.[0-9]+\.[0-9]+ ]] || fail "the widget's library has no versioned soname"
ours='^((typeinfo|typeinfo name|vtable|non-virtual thunk to) (for )?)?Tolvex3DWidget(::|$)'
while read -r symbol kind; do
  [[ "$symbol" =~ ^(__bss_start|_edata|_end)$ ]] && continue  # the linker's own
  name=$(c++filt -- "${symbol#__odr_asan.}")  # ASan's marker of a global names it
  [[ "$name" =~ $ours ]] && continue
  [[ "$kind" =~ [WV] && "$name" =~ ^((typeinfo|typeinfo name|vtable) for )?(Q[A-Za-z]*|platform::|control::) ]] && continue
  fail "libtolvex3d-widget exports $symbol ($name), which is not of Tolvex3DWidget"
done < <(nm -D --defined-only --format=posix "$widget" | awk '$2 ~ /[TWVDBR]/ {print $1, $2}')

# Consumers through find_package: the checks of consumer.c, and the minimal
# C host as installed, which loads the installed module, creates the
# control through its class factory and runs Init. Under the sanitizers,
# LeakSanitizer leaves dynamic TLS alone (see tests/sanitizer_options.cpp).
[[ -z "$cflags" ]] || export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
example=$(find "$prefix/share/doc" -name minimal_host.c | head -n 1)
[[ -n "$example" ]] || fail "the minimal host's source is not installed"
cmake -S "$source/tests/package/consumer" -B "$prefix/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
      -DMINIMAL_HOST_SOURCE="$example" -DCMAKE_C_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$cflags" >/dev/null
cmake --build "$prefix/consumer" >/dev/null
"$prefix/consumer/consumer"
"$prefix/consumer/minimal-host" "$module" "$prefix/minimal-host.png" >/dev/null
[[ -s "$prefix/minimal-host.png" ]] || fail "the minimal host wrote no picture"
# A Qt application through find_package(Tolvex3D COMPONENTS Widget): the
# widget offscreen over the built-in sample draws ground and reports the eye.
cmake -S "$source/tests/package/qt_consumer" -B "$prefix/qt-consumer" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$cflags" >/dev/null
cmake --build "$prefix/qt-consumer" >/dev/null
mkdir -m 700 "$prefix/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$prefix/runtime" "$prefix/qt-consumer/qt-consumer" "$prefix/qt-consumer.png"
# The same checks through pkg-config, whose files find the prefix they lie
# in.
flags=$(PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config --cflags --libs tolvex3d)
# shellcheck disable=SC2086
cc $cflags -Wall -Werror -o "$prefix/consumer/pkg-config-consumer" "$source/tests/package/consumer/consumer.c" \
   $flags -Wl,-rpath,"$lib"
"$prefix/consumer/pkg-config-consumer"
# The widget through pkg-config, as a Qt application without CMake builds:
# the README's minimal Qt host links, and the consumer's checks run.
widget_flags=$(PKG_CONFIG_PATH="$lib/pkgconfig" pkg-config --cflags --libs tolvex3d-widget)
# shellcheck disable=SC2086
c++ -std=c++20 $cflags -Wall -Wextra -Werror -o "$prefix/qt-consumer/pkg-config-minimal-qt-host" \
    "$source/host/examples/minimal_qt_host.cpp" $widget_flags -Wl,-rpath,"$lib"
# shellcheck disable=SC2086
c++ -std=c++20 $cflags -Wall -Wextra -Werror -o "$prefix/qt-consumer/pkg-config-qt-consumer" \
    "$source/tests/package/qt_consumer/qt_consumer.cpp" $widget_flags -Wl,-rpath,"$lib"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$prefix/runtime" "$prefix/qt-consumer/pkg-config-qt-consumer" \
  "$prefix/pkg-config-qt-consumer.png"

# The installed program's viewer opens its window through the installed
# window module (on SDL's windowless driver) and draws the view until it
# settles; it runs until stopped.
viewer_err="$prefix/view.err"
SDL_VIDEODRIVER=dummy "$prefix/bin/tolvex3d" view --size 64x32 --pictures "$prefix" 2>"$viewer_err" &
viewer=$!
for _ in $(seq 600); do
  grep -q "view settled" "$viewer_err" || ! kill -0 "$viewer" 2>/dev/null && break
  sleep 0.1
done
kill "$viewer" 2>/dev/null || true
wait "$viewer" 2>/dev/null || true
grep -q "view settled" "$viewer_err" || fail "the installed viewer did not draw: $(cat "$viewer_err")"

# The Python package, where the tree builds it: the interpreter it was
# built for imports it from where it was installed, and it finds the
# installed libraries and graphics module and draws.
package=$(find "$prefix" -path '*/dist-packages/tolvex3d/__init__.py' | head -n 1)
if [[ -n "$package" ]]; then
  PYTHONPATH=$(dirname "$(dirname "$package")") "${TOLVEX_PYTHON:-/usr/bin/python3}" -c \
    "import tolvex3d; assert tolvex3d.View(tolvex3d.Terrain.sample(), 64, 32).render().shape == (32, 64, 3)" ||
    fail "the installed Python package does not draw"
fi
