#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a desktop finds
# every program there: the program, its launcher, icon, metadata and
# manual page, and its worked examples where it has some.
# usage: check-install.sh BUILD_DIR ID_PREFIX EXAMPLES_DIR PROGRAM...
set -euo pipefail
build=$1 prefix_id=$2 examples=$3
shift 3

scratch=$(mktemp -d)
trap 'rm -rf -- "$scratch"' EXIT
cmake --install "$build" --prefix "$scratch/usr" >/dev/null

failed=0
need() { # FILE WHAT
    if [[ ! -s $1 ]]; then
        echo "missing $2: ${1#"$scratch"}" >&2
        failed=1
    fi
}

source_dir=$(cd "$(dirname "$0")/.." && pwd -P)
for program in "$@"; do
    title=${program^}
    id=$prefix_id.$title
    need "$scratch/usr/bin/$program" "program"
    [[ -x $scratch/usr/bin/$program ]] || { echo "not executable: /usr/bin/$program" >&2; failed=1; }
    need "$scratch/usr/share/applications/$id.desktop" "menu entry"
    need "$scratch/usr/share/icons/hicolor/scalable/apps/$id.svg" "icon"
    need "$scratch/usr/share/metainfo/$id.metainfo.xml" "AppStream metadata"
    need "$scratch/usr/share/man/man1/$program.1" "manual page"
    if ! grep -q "^Exec=$program\$" "$scratch/usr/share/applications/$id.desktop" 2>/dev/null; then
        echo "the menu entry of $program does not start /usr/bin/$program" >&2
        failed=1
    fi
    if ! grep -q '^\.SH DESCRIPTION\|^\.SH SYNOPSIS' "$scratch/usr/share/man/man1/$program.1" 2>/dev/null; then
        echo "the manual page of $program has no synopsis or description" >&2
        failed=1
    fi
    if [[ -d $source_dir/examples/$program ]]; then
        for example in "$source_dir/examples/$program"/*; do
            need "$scratch/usr/$examples/$program/$(basename "$example")" "example"
        done
    fi
done
# Nothing of the build's own (tests, benchmarks) is installed.
extra=$(find "$scratch/usr/bin" -type f | grep -v -x -F -f <(printf "$scratch/usr/bin/%s\n" "$@") || true)
if [[ -n $extra ]]; then
    echo "installed beside the programs: $extra" >&2
    failed=1
fi
exit "$failed"
