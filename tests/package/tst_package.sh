#!/usr/bin/env bash
# The Debian package as a distribution sees it: scripts/package makes it, the desktop entry,
# the AppStream metadata and the package pass their validators, and unpacked into an empty
# folder its programs work from there alone: zarvex-cli checks scripts with the shipped
# keyword files, zarvex-vboard runs the shipped MicroPython board, zarvex shows its window
# under Xvfb with the shipped help and examples.
# Usage: tst_package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
# Nothing may lead the unpacked programs back to the build or the source tree.
unset ZARVEX_DATA_DIR ZARVEX_MPBOARD ZARVEX_CHECK_WORKER ZARVEX_PORTS

work=$(mktemp -d)
board_pid=
cleanup()
{
    [ -n "$board_pid" ] && kill "$board_pid" 2>/dev/null && wait "$board_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

passed=0
failed=0
pass() { passed=$((passed + 1)); echo "PASS: $1"; }
fail() { failed=$((failed + 1)); echo "FAIL: $1"; }
expect() # NAME COMMAND...: passes when the command succeeds
{
    local name=$1
    shift
    if "$@" >"$work/out" 2>&1; then pass "$name"; else fail "$name" && cat "$work/out"; fi
}

deb=$(ZARVEX_BUILD_DIR=$build_dir "$source_dir/scripts/package" | tail -n 1)
[ -f "$deb" ] || { echo "FAIL: scripts/package made no package"; exit 1; }
root=$work/root
dpkg-deb -x "$deb" "$root"

# What the package holds.
for path in \
    usr/bin/zarvex usr/bin/zarvex-cli usr/bin/zarvex-vboard usr/bin/zarvex-check \
    usr/share/zarvex/zarvex.ini usr/share/zarvex/lua.cmds usr/share/zarvex/python.cmds \
    usr/share/zarvex/lua.syntax usr/share/zarvex/python.syntax \
    usr/share/zarvex/help/nodemcu usr/share/zarvex/help/micropython \
    usr/share/zarvex/examples/nodemcu usr/share/zarvex/examples/micropython \
    usr/share/zarvex/colors \
    usr/share/zarvex/mpboard/mpboard.js usr/share/zarvex/mpboard/board/machine.py \
    usr/share/zarvex/mpboard/node_modules/@micropython/micropython-webassembly-pyscript/micropython.wasm \
    usr/share/applications/dev.zarvex.Zarvex.desktop \
    usr/share/metainfo/dev.zarvex.Zarvex.metainfo.xml \
    usr/share/icons/hicolor/scalable/apps/dev.zarvex.Zarvex.svg \
    usr/share/icons/hicolor/48x48/apps/dev.zarvex.Zarvex.png \
    usr/share/icons/hicolor/256x256/apps/dev.zarvex.Zarvex.png \
    usr/share/man/man1/zarvex.1.gz usr/share/man/man1/zarvex-cli.1.gz \
    usr/share/man/man1/zarvex-vboard.1.gz \
    usr/share/bash-completion/completions/zarvex-cli \
    usr/share/doc/zarvex/copyright usr/share/doc/zarvex/changelog.gz; do
    [ -e "$root/$path" ] && pass "holds $path" || fail "holds $path"
done
expect "a 48x48 icon is 48 pixels square" \
    grep -q "48 x 48" <(file "$root/usr/share/icons/hicolor/48x48/apps/dev.zarvex.Zarvex.png")

# Its dependencies: the libraries it links, found by shlibdeps, and Node.js for the board.
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqt6serialport6 libqt6svg6 liblua5.3 libqscintilla2-qt6 nodejs; do
    [[ $depends == *"$dependency"* ]] && pass "depends on $dependency" ||
        fail "depends on $dependency: $depends"
done

# One version everywhere a distribution reads it.
version=$(dpkg-deb -f "$deb" Version)
[ "$(zcat "$root/usr/share/doc/zarvex/changelog.gz" | head -n 1 | sed 's/.*(\(.*\)).*/\1/')" = \
    "$version" ] && pass "changelog names version $version" || fail "changelog's version"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/dev.zarvex.Zarvex.metainfo.xml" &&
    pass "metainfo's latest release is $version" || fail "metainfo has no release $version"

# The validators a distribution runs.
expect "desktop-file-validate" \
    desktop-file-validate "$root/usr/share/applications/dev.zarvex.Zarvex.desktop"
expect "appstreamcli validate" \
    appstreamcli validate --no-net "$root/usr/share/metainfo/dev.zarvex.Zarvex.metainfo.xml"
expect "lintian" lintian --fail-on error "$deb"
expect "bash completion loads" bash -n "$root/usr/share/bash-completion/completions/zarvex-cli"

# zarvex-cli check, unpacked: a script using the firmware's modules passes only when the
# shipped keyword files are read; a faulty one is reported.
mkdir "$work/scripts"
printf 'gpio.mode(4, gpio.OUTPUT)\ntmr.create():alarm(100, tmr.ALARM_SINGLE, function() end)\n' \
    >"$work/scripts/init.lua"
printf 'local x = 1\nnod.restart()\n' >"$work/scripts/bad.lua"
printf 'from machine import Pin\nPin(2, Pin.OUT).on()\n' >"$work/scripts/main.py"
cd "$work/scripts"
if output=$("$root/usr/bin/zarvex-cli" check init.lua main.py 2>&1) && [ -z "$output" ]; then
    pass "check passes scripts that use the firmware's modules"
else
    fail "check of good scripts: $output"
fi
output=$("$root/usr/bin/zarvex-cli" check bad.lua 2>/dev/null) && status=0 || status=$?
expected="bad.lua:2: attempt to index a nil value (global 'nod')"
[ "$status" -eq 1 ] && [ "$output" = "$expected" ] && pass "check reports a faulty script" ||
    fail "check of a faulty script ($status): $output"

# The unpacked virtual MicroPython board runs its shipped mpboard.js with Node.js.
"$root/usr/bin/zarvex-vboard" --firmware micropython --link "$work/mpy" >"$work/board.out" \
    2>&1 &
board_pid=$!
for _ in $(seq 100); do [ -e "$work/mpy" ] && break; sleep 0.1; done
output=$("$root/usr/bin/zarvex-cli" --port "$work/mpy" exec 'import machine; print(6 * 7)' 2>&1) ||
    true
[ "$output" = 42 ] && pass "the MicroPython board answers" ||
    fail "the MicroPython board: $output $(cat "$work/board.out")"
# Completion after --port offers the ports zarvex-cli lists, the board's among them.
ports=$(ZARVEX_PORTS=$work/mpy bash -c '
    source /usr/share/bash-completion/bash_completion
    source "$1/usr/share/bash-completion/completions/zarvex-cli"
    COMP_WORDS=("$1/usr/bin/zarvex-cli" --port "")
    COMP_CWORD=2 COMP_LINE="${COMP_WORDS[*]}" COMP_POINT=${#COMP_LINE}
    _zarvex_cli "${COMP_WORDS[0]}" "" --port
    echo "${COMPREPLY[*]}"' - "$root" 2>&1)
[[ " $ports " == *" $work/mpy "* ]] && pass "completion after --port lists the ports" ||
    fail "completion after --port: $ports"
node_line=$(ps -o args= --ppid "$board_pid" || true)
[[ $node_line == *"$root/usr/share/zarvex/mpboard/mpboard.js"* ]] &&
    pass "the board runs the shipped mpboard.js" || fail "the board runs: $node_line"

# The unpacked window program on a virtual display: its window is mapped, and it finds the
# help pages and examples in the unpacked usr/share/zarvex (it says where with zarvex.data).
home=$work/home
mkdir -p "$home/runtime" && chmod 700 "$home/runtime"
(
    cd "$work"
    HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
        XDG_RUNTIME_DIR=$home/runtime QT_QPA_PLATFORM=xcb ZARVEX_PORTS_ONLY=1 \
        QT_LOGGING_RULES="zarvex.data.info=true" timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" \
        bash -c '"$1/usr/bin/zarvex" 2>"$2/window.err" & program=$!
                 for _ in $(seq 200); do
                     xwininfo -root -tree 2>/dev/null | grep -q "\"Zarvex v" && break
                     sleep 0.1
                 done
                 xwininfo -root -tree 2>/dev/null | grep -F "\"Zarvex v" >"$2/window.list" || true
                 for _ in $(seq 200); do
                     grep -q "help:" "$2/window.err" && grep -q "examples:" "$2/window.err" && break
                     sleep 0.1
                 done
                 kill $program; wait $program || true' - "$root" "$work"
) >/dev/null 2>&1 || true
[ -s "$work/window.list" ] && pass "the window shows under Xvfb" ||
    fail "no window under Xvfb: $(cat "$work/window.err" 2>/dev/null)"
grep -Eq "help: [1-9][0-9]* pages in $root/usr/share/zarvex/help/" "$work/window.err" &&
    pass "the window finds the shipped help" || fail "help: $(cat "$work/window.err")"
grep -Eq "examples: [1-9][0-9]* folders in $root/usr/share/zarvex/examples/" "$work/window.err" &&
    pass "the window finds the shipped examples" || fail "examples: $(cat "$work/window.err")"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
