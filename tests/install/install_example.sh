#!/bin/sh
# Installs the engine, the sdk and the analytics module from a copy of the source tree into a
# temporary prefix, removes the copy, then builds the example game against the installed
# package (CMake and pkg-config) and runs it. The example and the docs' blocks include the
# headers by their namespaced names (<vantrel/analytics/...>, <bimbop/engine/...>), and the
# package puts nothing but <prefix>/include on the include path.
set -eu
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)
log="$work/steps.log"
# Runs a step quietly, and shows what it printed when it fails.
step() {
    if ! "$@" >"$log" 2>&1; then
        echo "install: failed: $*" >&2
        cat "$log" >&2
        exit 1
    fi
}

mkdir "$work/source"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/source" -xf -
cp -r "$source_dir/examples/analytics_example" "$work/example"
step cmake -S "$work/source" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBIMBOP_TESTS=OFF -DBIMBOP_BENCH=OFF -DCMAKE_INSTALL_PREFIX="$work/prefix"
step cmake --build "$work/build" -j "$jobs" --target bimbop_analytics \
    bimbop_engine_installed_assets
for component in engine sdk analytics; do
    step cmake --install "$work/build" --component "$component"
done
rm -rf "$work/source" "$work/build"

for absent in include/bimbop/game include/bimbop/puzzles include/bimbop/app \
    include/vantrel/analytics/amplitude_adapter.h include/bimbop/sdk/curl_transport.h \
    include/bimbop/engine/scene/scene_document.h include/engine include/analytics; do
    if [ -e "$work/prefix/$absent" ]; then
        echo "install: $absent was installed; only public headers of the libraries belong there" >&2
        exit 1
    fi
done

# Every C++ block of the docs that is not marked a fragment is a whole file that compiles
# against the installed package; each is named after its document and line.
mkdir "$work/doc-blocks"
for doc in "$source_dir"/docs/*.md "$source_dir"/README.md; do
    awk -v out="$work/doc-blocks/$(basename "$doc" .md)" '
        /^[ \t]*```cpp[ \t]*$/ {
            file = out "-line-" NR ".cpp"; indent = match($0, /[^ \t]/) - 1; inside = 1; next
        }
        inside && /^[ \t]*```[ \t]*$/ { inside = 0; close(file); next }
        inside { print substr($0, indent + 1) > file }
    ' "$doc"
done
for block in "$work"/doc-blocks/*.cpp; do
    [ -e "$block" ] || continue
    # shellcheck disable=SC2046
    step c++ -std=c++20 -Wall -Wextra -Werror -fsyntax-only "$block" \
        $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags vantrel-analytics)
done

step cmake -S "$work/example" -B "$work/example-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$work/prefix"
step cmake --build "$work/example-build"
step "$work/example-build/analytics_example" "$work/data"
cp "$log" "$work/events.txt"
for event in LAUNCH_FIRST_TIME LAUNCH_SESSION_STARTED Example_Level_Reached; do
    if ! grep -qx "logEvent $event" "$work/events.txt"; then
        echo "install: the example game's '$event' did not reach the client; it sent:" >&2
        cat "$work/events.txt" >&2
        exit 1
    fi
done

# The same program built by hand from the pkg-config files.
PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --exists vantrel-analytics
# shellcheck disable=SC2046
step c++ -o "$work/by-pkg-config" "$work/example/main.cpp" \
    -DEXAMPLE_ASSETS_DIR="\"$work/example/assets\"" \
    $(PKG_CONFIG_PATH="$work/prefix/lib/pkgconfig" pkg-config --cflags --libs vantrel-analytics)
rm -rf "$work/data"
step "$work/by-pkg-config" "$work/data"
grep -qx "logEvent Example_Level_Reached" "$log"
echo "install: example game built against $work/prefix and its events arrived"
