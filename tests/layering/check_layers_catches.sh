#!/bin/sh
# The layering check passes on a tree that keeps the rule and names each break of it.
# Usage: check_layers_catches.sh CHECK_LAYERS
set -u
check="$1"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "check_layers_catches: $*" >&2; exit 1; }

mkdir -p "$tree/engine/core" "$tree/engine/store" "$tree/game" "$tree/app/desktop"
echo '#include "engine/core/world.h"' > "$tree/engine/store/settings.h"
echo '#include "game/manager.h"' > "$tree/app/desktop/window.cpp"
echo '#include "engine/store/settings.h"' > "$tree/game/manager.h"
"$check" "$tree" || fail "a tree that keeps the rule was refused"

echo '#include "game/manager.h"' > "$tree/engine/core/world.h"
out=$("$check" "$tree" 2>&1) && fail "an engine file including a game header passed"
echo "$out" | grep -q 'engine/core/world.h:1: the engine layer includes "game/manager.h"' ||
    fail "the upward include was not named: $out"

echo '#include "engine/store/settings.h"' > "$tree/engine/core/world.h"
out=$("$check" "$tree" 2>&1) && fail "a cycle between engine folders passed"
echo "$out" | grep -q 'core -> store -> core' || fail "the cycle was not named: $out"

# Public headers: their place in an include/ tree and their namespaced names count as the
# layer and folder they belong to.
rm "$tree/engine/core/world.h"
mkdir -p "$tree/engine/include/bimbop/engine/core" "$tree/engine/include/bimbop/engine/json" \
    "$tree/analytics/include/vantrel/analytics"
echo '#include "bimbop/engine/json/json_read.h"' > "$tree/engine/include/bimbop/engine/core/world.h"
echo '#include "bimbop/engine/core/world.h"' > "$tree/analytics/include/vantrel/analytics/module.h"
"$check" "$tree" || fail "a tree with public headers that keeps the rule was refused"

echo '#include "vantrel/analytics/module.h"' > "$tree/engine/include/bimbop/engine/json/json_read.h"
out=$("$check" "$tree" 2>&1) && fail "a public engine header including analytics passed"
echo "$out" | grep -q 'json_read.h:1: the engine layer includes "vantrel/analytics/module.h"' ||
    fail "the upward namespaced include was not named: $out"

echo '#include "bimbop/engine/core/world.h"' > "$tree/engine/include/bimbop/engine/json/json_read.h"
out=$("$check" "$tree" 2>&1) && fail "a cycle between public engine folders passed"
echo "$out" | grep -q 'core -> json -> core' || fail "the namespaced cycle was not named: $out"
exit 0
