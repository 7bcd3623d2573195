#!/usr/bin/env bash
# Installs the suite's .deb on a bare Debian 12 (a minbase system made by
# debootstrap in a chroot) and uses it there as a student would: a batch
# run on an installed example gives the example's report, and a window
# opens on the X server of the host.  Says "skipped" and why when this
# machine cannot make a chroot (not root, no debootstrap, no network).
# usage: test-package.sh PACKAGE.deb WORK_DIR
set -euo pipefail
deb=$(realpath "$1")
work=$2
mirror=${SUITE_DEBIAN_MIRROR:-http://deb.debian.org/debian}

say() { printf 'test-package: %s\n' "$*" >&2; }
skip() { say "skipped: $*"; exit 0; }

((EUID == 0)) || skip "a chroot needs root"
command -v debootstrap >/dev/null || skip "debootstrap is not installed"
command -v Xvfb >/dev/null || skip "Xvfb is not installed"

mkdir -p "$work"
work=$(realpath "$work")
base=$work/bookworm-minbase.tar
root=$work/root

# The bare system is made once and kept as a tarball: each test starts
# from the same untouched system.
if [[ ! -s $base ]]; then
    say "making a minbase Debian 12 (once) in $work"
    rm -rf -- "$work/make-base"
    if ! debootstrap --variant=minbase bookworm "$work/make-base" "$mirror" >"$work/debootstrap.log" 2>&1; then
        tail -n 5 "$work/debootstrap.log" >&2
        rm -rf -- "$work/make-base"
        skip "debootstrap could not make a Debian 12 system (see $work/debootstrap.log)"
    fi
    tar -C "$work/make-base" -cf "$base.part" . && mv "$base.part" "$base"
    rm -rf -- "$work/make-base"
fi

mounted=()
cleanup() {
    local m
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" 2>/dev/null || true; done
    [[ -n ${xvfb_pid:-} ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf -- "$root"
}
trap cleanup EXIT
rm -rf -- "$root"
mkdir -p "$root"
tar -C "$root" -xf "$base"
for m in proc sys dev tmp/.X11-unix; do
    mkdir -p "$root/$m"
done
mount -t proc proc "$root/proc" && mounted+=("$root/proc")
mount --bind /dev "$root/dev" && mounted+=("$root/dev")
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
mkdir -p -m 0700 "$root/tmp/runtime"
in_root() {
    chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        XDG_RUNTIME_DIR=/tmp/runtime "$@"
}

before=$(in_root dpkg-query -W -f='${Package}\n' | sort)
say "installing $(basename "$deb") with apt-get"
in_root apt-get update -qq >/dev/null 2>&1 || skip "the Debian archive cannot be reached from the chroot"
if ! in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1; then
    tail -n 20 "$work/apt.log" >&2
    # A download that failed says nothing of the package; a dependency
    # that cannot be met does.
    if grep -q "Failed to fetch\|Unable to fetch\|Temporary failure resolving" "$work/apt.log"; then
        skip "apt-get could not download the dependencies"
    fi
    say "FAILED: apt-get could not install the package"
    exit 1
fi
after=$(in_root dpkg-query -W -f='${Package}\n' | sort)
added=$(comm -13 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | wc -l)
say "apt-get added $added packages (the suite and what it declares)"

failed=0
# A batch run on the installed example gives the example's report.
examples=/usr/share/mervantis/examples
if in_root brumak --batch "$examples/brumak/sample.txt" /tmp/report.txt &&
    cmp -s "$root/tmp/report.txt" "$root$examples/brumak/sample-report.txt"; then
    say "brumak --batch on the installed example: the example report"
else
    say "FAILED: brumak --batch on the installed example did not give the example report"
    failed=1
fi
# Every program answers --version, and the example of its --help runs.
for program in $(in_root sh -c 'ls /usr/share/applications' | sed -n 's/^org\.mervantis\.\(.*\)\.desktop$/\1/p'); do
    program=${program,,}
    if ! in_root "$program" --version >/dev/null; then
        say "FAILED: $program --version"
        failed=1
    fi
    example=$(in_root "$program" --help | sed -n '/^Examples:/{n;s/^ *//;p}')
    if [[ -n $example ]]; then
        read -r -a words <<<"$example"
        rm -f "$root/tmp/report.txt"
        if ! in_root sh -c 'cd /tmp && exec "$@"' sh "${words[@]}" >/dev/null || [[ ! -s $root/tmp/report.txt ]]; then
            say "FAILED: the example of $program --help: $example"
            failed=1
        fi
    fi
done

# Each window opens on an X server of the host (nothing is added to the
# chroot for it): the program is still running after three seconds, and
# says nothing on standard error; a picture of the screen is kept.
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounted+=("$root/tmp/.X11-unix")
for program in brumak quandel pelorin gavesh; do
    set +e
    in_root env DISPLAY="$display" timeout 3 "$program" 2>"$work/$program.err" &
    sleep 2
    if command -v import >/dev/null; then
        import -display "$display" -window root "$work/$program-installed.png" 2>/dev/null
    fi
    wait $!
    status=$?
    set -e
    if ((status != 124)) || [[ -s $work/$program.err ]]; then
        say "FAILED: the window of $program did not stay open (status $status):"
        head -n 5 "$work/$program.err" >&2
        failed=1
    fi
done
if ((failed == 0)); then
    say "passed: installed on a bare Debian 12, batch report and windows as expected"
fi
exit "$failed"
