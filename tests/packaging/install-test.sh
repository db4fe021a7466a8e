#!/usr/bin/env bash
# An install as a player or a packager makes one: `cmake --install --strip` of each component into
# a scratch prefix, then the installed game started headless from another folder through PATH,
# through a symbolic link and after the prefix was moved, every program's --help and --version,
# a manual page for each, stripped binaries, and the game's own message when its package is gone.
#   install-test.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: install-test.sh BUILD_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "install-test: $*" >&2; exit 1; }

for component in game tools; do
    timeout 120 cmake --install "$build" --prefix "$work/$component" --strip --component "$component" >/dev/null
done
# The player's component has the game and nothing for makers; the makers' has their two tools.
[[ -x $work/game/bin/nightfold ]] || fail "the game component has no bin/nightfold"
[[ -f $work/game/share/nightfold/nightfold.pak ]] || fail "the game component has no share/nightfold/nightfold.pak"
for tool in nightfold-save nightfold-content; do
    [[ ! -e $work/game/bin/$tool ]] || fail "the game component installs $tool, a makers' tool"
    [[ -x $work/tools/bin/$tool ]] || fail "the tools component has no bin/$tool"
done
[[ ! -e $work/tools/bin/nightfold ]] || fail "the tools component installs the game"

# Every program: --help and --version exit 0, its manual page is installed, its binary is stripped.
for program in game/bin/nightfold tools/bin/nightfold-save tools/bin/nightfold-content; do
    name=$(basename "$program")
    timeout 20 "$work/$program" --help >"$work/help.txt" || fail "$name --help exits $?"
    [[ -s $work/help.txt ]] || fail "$name --help prints nothing"
    version=$(timeout 20 "$work/$program" --version) || fail "$name --version exits $?"
    [[ $version =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$name --version prints '$version'"
    [[ -f $work/${program%%/*}/share/man/man6/$name.6.gz ]] || fail "no manual page $name(6)"
    if readelf -S "$work/$program" | grep -qE '\.(symtab|debug_info)'; then
        fail "$name is installed with its symbols or debug information"
    fi
done

# The game from PATH, run in another folder, through a link, and from a prefix moved elsewhere.
printf 'frames 3\nsnapshot\nquit\n' >"$work/script.txt"
mkdir -p "$work/elsewhere"
play() { # DATA_DIR COMMAND... : a short headless game; its snapshot line must come out
    local data=$1
    shift
    (cd "$work/elsewhere" && timeout 60 "$@" --headless --data-dir "$data" --script "$work/script.txt") \
        >"$work/out.txt" 2>"$work/err.txt" || fail "'$*' exits $?: $(cat "$work/err.txt")"
    grep -q '"frame"' "$work/out.txt" || fail "'$*' printed no snapshot"
}
PATH="$work/game/bin:$PATH" play "$work/data1" nightfold
ln -s "$work/game/bin/nightfold" "$work/elsewhere/farm-link"
play "$work/data2" ./farm-link
mv "$work/game" "$work/moved"
PATH="$work/moved/bin:$PATH" play "$work/data3" nightfold

# Without its package the game says so, naming every place it looked.
rm "$work/moved/share/nightfold/nightfold.pak"
if (cd "$work/elsewhere" && PATH="$work/moved/bin:$PATH" timeout 60 nightfold --headless \
    --data-dir "$work/data4" --script "$work/script.txt") >/dev/null 2>"$work/err.txt"; then
    fail "the game started without its package"
fi
grep -q "looked for $work/moved/bin/nightfold.pak $work/moved/share/nightfold/nightfold.pak" "$work/err.txt" ||
    fail "the missing package's message does not name the places tried: $(cat "$work/err.txt")"
echo "install-test: the game and tools install, start from anywhere and say what is missing"
