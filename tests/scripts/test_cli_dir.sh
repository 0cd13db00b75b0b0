#!/usr/bin/env bash
# corvane-cli --dir DIR: the stores of DIR instead of those of the current directory (the same
# bytes as a run from DIR itself, nothing in the current directory), and a DIR that cannot be
# used is bad usage (exit status 2) with the reason. No sockets: the client table and history only.
set -uo pipefail
cli=${CORVANE_CLI:?CORVANE_CLI names the corvane-cli to test}
tmp=$(mktemp -d /tmp/corvane-cli-dir.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
    echo "test_cli_dir: $*" >&2
    failed=1
}

settings() {
    printf '%s\n' "[Router]" "number = 1" "10.0.0.1" "" "[DNS]" "number = 0" "" "[NetBios]" "number = 0" "" \
        "[Server IP]" "1 10.0.0.2" "" "[Domain Name]" "1 removed" "" "[Lease Time]" "-1" >"$1/adsvr.ini"
}
mkdir -p "$tmp/store" "$tmp/reference" "$tmp/elsewhere"
settings "$tmp/store"
settings "$tmp/reference"
add=(dhcp add 02:5A:7E:00:00:01 10.0.0.21 --gateway 10.0.0.1 --mask 255.255.255.0)

# The reference: the same command run from the directory itself.
(cd "$tmp/reference" && "$cli" "${add[@]}" >/dev/null) || fail "dhcp add in the store directory failed"

# Both spellings, from another directory.
cd "$tmp/elsewhere" || exit 1
out=$("$cli" --dir "$tmp/store" "${add[@]}" 2>&1) || fail "--dir DIR dhcp add: \"$out\""
for file in dhcp.ini mach.ini adsvr.ini; do
    cmp -s "$tmp/reference/$file" "$tmp/store/$file" || fail "--dir DIR wrote another $file than a run from DIR"
done
[[ -z $(ls -A "$tmp/elsewhere") ]] || fail "--dir DIR left files in the current directory: $(ls -A "$tmp/elsewhere")"
# What the table and the history read back: as from DIR itself, and holding the device.
for spelling in "--dir $tmp/store" "--dir=$tmp/store"; do
    for command in "dhcp list" history; do
        # shellcheck disable=SC2086
        out=$("$cli" $spelling $command 2>&1)
        # shellcheck disable=SC2086
        want=$(cd "$tmp/reference" && "$cli" $command 2>&1)
        [[ $out == "$want" && ($out == *025A7E000001* || $out == *02:5A:7E:00:00:01*) ]] ||
            fail "$spelling $command: \"$out\", from the directory itself: \"$want\""
    done
done

# A directory it cannot use: arguments | what it says on stderr.
: >"$tmp/file"
cases=(
    "--dir|$tmp/missing|corvane-cli: --dir $tmp/missing: No such file or directory"
    "--dir|$tmp/file|corvane-cli: --dir $tmp/file: Not a directory"
    "--dir||corvane-cli: option --dir needs a value"
    "--dir=||corvane-cli: option --dir needs a value"
)
for row in "${cases[@]}"; do
    IFS='|' read -r option value want <<<"$row"
    args=("$option")
    [[ -n $value ]] && args+=("$value")
    [[ $option == --dir && -z $value ]] || args+=(dhcp list)
    err=$("$cli" "${args[@]}" 2>&1 >/dev/null)
    rc=$?
    [[ $rc -eq 2 ]] || fail "${args[*]}: exit status $rc, not 2"
    [[ $err == "$want"$'\n'"Try 'corvane-cli --help'." ]] || fail "${args[*]}: said \"$err\""
done

if ((failed)); then
    echo "test_cli_dir: FAILED" >&2
    exit 1
fi
echo "test_cli_dir: --dir passed"
