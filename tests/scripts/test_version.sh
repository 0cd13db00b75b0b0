#!/usr/bin/env bash
# --version on the three programs: the program's name and the project's version (the project()
# line of CMakeLists.txt) on stdout, nothing on stderr, exit status 0. Corvane runs with an empty
# environment, so without a display and without QT_QPA_PLATFORM: a window would fail to open.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
version=$(sed -n 's/^project(Corvane VERSION \([^ )]*\).*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || {
    echo "test_version: FAILED: no version in $root/CMakeLists.txt" >&2
    exit 1
}
err_file=$(mktemp /tmp/corvane-version.XXXXXX)
trap 'rm -f "$err_file"' EXIT
failed=0
for row in "Corvane|${CORVANE_APP:?}" "corvane-cli|${CORVANE_CLI:?}" "devicesim|${DEVICESIM:?}"; do
    name=${row%%|*}
    program=${row#*|}
    out=$(env -i "$program" --version 2>"$err_file")
    rc=$?
    err=$(cat "$err_file")
    if [[ $rc -ne 0 || $out != "$name $version" || -n $err ]]; then
        echo "test_version: $name --version: exit $rc, stdout \"$out\", stderr \"$err\"" >&2
        failed=1
    fi
done
((failed == 0)) || exit 1
echo "test_version: Corvane, corvane-cli and devicesim say $version"
