# Sourced by the program's shell tests after they set `bimbop` (the program) and `work` (a
# scratch directory): counts failures in `failures`, which the test exits with.
failures=0

fail() {
    echo "$*"
    failures=$((failures + 1))
}

# Usage: expect CODE ARGS...: runs the program with ARGS, expecting the exit code; its output
# (stdout and stderr) is left in $work/out.
expect() {
    code=$1
    shift
    "$bimbop" "$@" >"$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$code" ]; then
        fail "bimbop $*: exit $got, expected $code"
        cat "$work/out"
    fi
}
