#!/usr/bin/env bash
# The bash completion of corvane-cli, driven as bash drives it: the line is cut into words at
# blanks and at the characters of COMP_WORDBREAKS (so a MAC's colons split it), the function runs,
# and COMPREPLY must hold exactly the expected words, in order. MACs come from the history
# (mach.ini) of the current directory, or of the one given with --dir.
#
# CORVANE_COMPLETION: the file to source (default: packaging/corvane-cli.bash-completion of this
# tree); CORVANE_COMPLETION_INSTALLED=1 loads it the way bash-completion does for an installed
# package, by command name. Needs bash-completion; without it, says so and exits 77 (skipped).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
framework=/usr/share/bash-completion/bash_completion
[[ -r $framework ]] || {
    echo "test_completion: SKIPPED: no $framework (bash-completion)"
    exit 77
}
# shellcheck disable=SC1090
source "$framework"
if [[ ${CORVANE_COMPLETION_INSTALLED:-0} == 1 ]]; then
    _completion_loader corvane-cli
    complete -p corvane-cli >/dev/null 2>&1 || {
        echo "test_completion: FAILED: bash-completion does not load a completion for corvane-cli" >&2
        exit 1
    }
else
    # shellcheck disable=SC1090
    source "${CORVANE_COMPLETION:-$root/packaging/corvane-cli.bash-completion}"
fi

tmp=$(mktemp -d /tmp/corvane-completion.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/here" "$tmp/other" "$tmp/here/plans"
# The history as the store writes it: oldest first, bytes in decimal.
printf '[1]\t 0:17:34:51:68:85\n[2]\t 2:90:126:0:0:1\n[3]\t 0:17:34:51:68:102\n' >"$tmp/here/mach.ini"
printf '[1]\t 2:90:126:0:0:171\n' >"$tmp/other/mach.ini"
: >"$tmp/here/plan.csv"
cd "$tmp/here" || exit 1

# complete_line LINE: COMPREPLY for the cursor at the end of LINE, one word a line.
complete_line() {
    local line=$1 word= char i
    local -a words=()
    local breaks=${COMP_WORDBREAKS// /}
    breaks=${breaks//$'\t'/}
    breaks=${breaks//$'\n'/}
    local kind=none # of the word being built: text or breaks
    for ((i = 0; i < ${#line}; i++)); do
        char=${line:i:1}
        if [[ $char == ' ' ]]; then
            [[ $kind != none ]] && words+=("$word")
            word= kind=none
        elif [[ $breaks == *"$char"* ]]; then
            [[ $kind == text ]] && words+=("$word") && word=
            word+=$char kind=breaks
        else
            [[ $kind == breaks ]] && words+=("$word") && word=
            word+=$char kind=text
        fi
    done
    if [[ $kind == none ]]; then
        words+=("")
    else
        words+=("$word")
    fi
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _corvane_cli corvane-cli "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}

# Line typed | the words offered, blank-separated, in order ("-" for none).
cases=(
    "corvane-cli |find clear login passwd netmode serial dhcp history apply help"
    "corvane-cli n|netmode"
    "corvane-cli --|--dir --version --help"
    "corvane-cli --dir ../other |find clear login passwd netmode serial dhcp history apply help"
    "corvane-cli find |00:11:22:33:44:66 02:5A:7E:00:00:01 00:11:22:33:44:55"
    "corvane-cli find 00:11:22:33:|44:66 44:55"
    "corvane-cli find 00:11:22:33:44:5|55"
    "corvane-cli clear 02|02:5A:7E:00:00:01"
    "corvane-cli find 00:11:22:33:44:55 |-"
    "corvane-cli --dir ../other login |02:5A:7E:00:00:AB"
    "corvane-cli --dir=../other passwd |02:5A:7E:00:00:AB"
    "corvane-cli clear --|--yes --dest --timeout --json --quiet --help"
    "corvane-cli login 00:11:22:33:44:55 --|--id --password --dest --timeout --json --quiet --help"
    "corvane-cli passwd --new|--new-id --new-password"
    "corvane-cli netmode --|--ip-mode --tcp-mode --port --server-ip --server-port --data-server-ip --notifier --dest --timeout --json --quiet --help"
    "corvane-cli netmode 00:11:22:33:44:55 --tcp-mode |server client both"
    "corvane-cli netmode --ip-mode d|dynamic"
    "corvane-cli netmode --port 6001 |00:11:22:33:44:66 02:5A:7E:00:00:01 00:11:22:33:44:55"
    "corvane-cli serial --|--baud --parity --data-bits --stop-bits --flow --time --dest --timeout --json --quiet --help"
    "corvane-cli serial --baud 1|150 1200 19200 115200"
    "corvane-cli serial --parity |none odd even"
    "corvane-cli serial --parity=e|even"
    "corvane-cli serial --stop-bits |1 1.5 2"
    "corvane-cli serial --flow |none hardware xon-xoff"
    "corvane-cli serial --time |unlimited"
    "corvane-cli serial --id |-"
    "corvane-cli dhcp |serve list add remove"
    "corvane-cli dhcp add |00:11:22:33:44:66 02:5A:7E:00:00:01 00:11:22:33:44:55"
    "corvane-cli dhcp add 02:5A:7E:00:00:01 |-"
    "corvane-cli dhcp add --|--gateway --mask --dest --timeout --json --quiet --help"
    "corvane-cli dhcp remove 0|00:11:22:33:44:66 02:5A:7E:00:00:01 00:11:22:33:44:55"
    "corvane-cli dhcp serve --j|--json"
    "corvane-cli history --|--clear --dest --timeout --json --quiet --help"
    "corvane-cli apply p|plan.csv plans"
    "corvane-cli bogus |-"
)
failed=0
for row in "${cases[@]}"; do
    line=${row%%|*}
    want=${row#*|}
    got=$(complete_line "$line" | tr '\n' ' ')
    got=${got% }
    [[ -n $got ]] || got=-
    if [[ $got != "$want" ]]; then
        echo "test_completion: \"$line\": got \"$got\", want \"$want\"" >&2
        failed=1
    fi
done
if ((failed)); then
    echo "test_completion: FAILED" >&2
    exit 1
fi
echo "test_completion: ${#cases[@]} lines complete as expected"
