#!/usr/bin/env bash
# Checks of what is installed and packaged, run by ctest:
#   check_packaging.sh CHECK SOURCE_DIR BUILD_DIR
# CHECK is one of manpages, desktop, appstream, faces-start, releases, install; and by
# .ci/debian-package on the Debian package it built (which it checks with lintian itself):
#   check_packaging.sh deb SOURCE_DIR PACKAGE.deb
# Every check prints what is wrong and exits with 1, or exits with 0.
set -euo pipefail
check=$1 source=$2 build=$3
scratch=$(mktemp -d /tmp/faces-packaging-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

# Every file an installation holds, below its prefix.
expected_files() {
    cat <<'LIST'
bin/faces-start
bin/facetool
bin/mobedit
bin/tumblemob
share/applications/org.tumblemob.mobedit.desktop
share/applications/org.tumblemob.tumblemob.desktop
share/doc/faces/changelog.gz
share/doc/faces/copyright
share/faces/examples/alien.fac
share/faces/examples/beard.fac
share/faces/examples/faces.dat
share/faces/examples/grumpy.fac
share/faces/examples/robot.fac
share/faces/examples/smiley.fac
share/faces/examples/x.col
share/icons/hicolor/128x128/apps/org.tumblemob.mobedit.png
share/icons/hicolor/128x128/apps/org.tumblemob.tumblemob.png
share/icons/hicolor/256x256/apps/org.tumblemob.mobedit.png
share/icons/hicolor/256x256/apps/org.tumblemob.tumblemob.png
share/icons/hicolor/48x48/apps/org.tumblemob.mobedit.png
share/icons/hicolor/48x48/apps/org.tumblemob.tumblemob.png
share/icons/hicolor/64x64/apps/org.tumblemob.mobedit.png
share/icons/hicolor/64x64/apps/org.tumblemob.tumblemob.png
share/man/man1/facetool.1.gz
share/man/man6/faces-start.6.gz
share/man/man6/mobedit.6.gz
share/man/man6/tumblemob.6.gz
share/metainfo/org.tumblemob.mobedit.metainfo.xml
share/metainfo/org.tumblemob.tumblemob.metainfo.xml
LIST
}

# The installation below prefix holds exactly the expected files, each usable: the programs
# run, the menu entries name installed programs and icons of the right sizes, the manual pages
# are clean, the examples are the tree's.
check_tree() {
    local prefix=$1
    diff <(expected_files) <(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort) ||
        fail "the files installed under $prefix differ from the list (above)"
    for program in faces-start facetool mobedit tumblemob; do
        [ -x "$prefix/bin/$program" ] || fail "$program is not executable"
    done
    local version
    version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
    for program in mobedit tumblemob facetool; do
        "$prefix/bin/$program" --version | grep -qx "$program ${version%-*}" ||
            fail "$program --version is not the changelog's ${version%-*}"
    done
    for program in mobedit tumblemob; do
        local desktop=$prefix/share/applications/org.tumblemob.$program.desktop
        grep -qx "Exec=faces-start $program" "$desktop" || fail "$desktop: Exec"
        grep -qx "Terminal=false" "$desktop" || fail "$desktop: Terminal"
        grep -qx "Icon=org.tumblemob.$program" "$desktop" || fail "$desktop: Icon"
        for size in 48 64 128 256; do
            file "$prefix/share/icons/hicolor/${size}x$size/apps/org.tumblemob.$program.png" |
                grep -q "PNG image data, $size x $size," || fail "$program's $size icon"
        done
    done
    for page in "$prefix"/share/man/man*/*.gz; do
        local warnings
        warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
    done
    cmp "$prefix/share/doc/faces/copyright" "$source/debian/copyright" || fail "copyright"
    cmp <(gzip -dc "$prefix/share/doc/faces/changelog.gz") "$source/debian/changelog" ||
        fail "changelog"
    for example in "$prefix"/share/faces/examples/*; do
        cmp "$example" "$source/examples/${example##*/}" || fail "$example"
    done
}

# faces-start copies the examples on the first start, writable, and keeps the user's copy
# afterwards; the show then runs in it (headless here).
check_first_start() {
    local prefix=$1 data=$scratch/data
    local run
    run=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" \
        "$prefix/bin/faces-start" tumblemob 2>&1) && fail "tumblemob ran without a display"
    echo "$run" | grep -q "no display found" || fail "faces-start tumblemob: $run"
    for example in "$prefix"/share/faces/examples/*; do
        local copy=$data/faces/${example##*/}
        cmp "$copy" "$example" || fail "the first start did not copy ${example##*/}"
        [ -w "$copy" ] || fail "$copy is not writable"
    done
    printf 'robot.fac\r\n' > "$data/faces/faces.dat"
    env -u DISPLAY -u WAYLAND_DISPLAY XDG_DATA_HOME="$data" "$prefix/bin/faces-start" mobedit \
        > /dev/null 2>&1 && fail "mobedit ran without a display"
    [ "$(cat "$data/faces/faces.dat")" = $'robot.fac\r' ] || fail "a later start replaced the copy"
    ls "$data" | grep -qv '^faces$' && fail "faces-start left a temporary folder: $(ls "$data")"
    printf 'wait 50\ntype q\n' > "$scratch/keys"
    run=$(cd "$data/faces" && "$prefix/bin/tumblemob" --headless --seed 7 --script "$scratch/keys")
    echo "$run" | grep -q "TUMBLEMOB" || fail "the installed show did not sign off: $run"
    "$prefix/bin/faces-start" 2> /dev/null && fail "faces-start without a program"
    # Installed, the programs point to what an installed user has: faces-start and the manual.
    mkdir -p "$scratch/empty"
    run=$(cd "$scratch/empty" && "$prefix/bin/tumblemob" --headless --script "$scratch/keys" 2>&1) &&
        fail "the installed show ran outside a folder of faces"
    echo "$run" | grep -q "such as your copy of the examples: faces-start tumblemob$" ||
        fail "the installed show outside a folder of faces: $run"
    for program in mobedit tumblemob; do
        "$prefix/bin/$program" --help | tail -1 |
            grep -qx "See man $program for the key script and more." ||
            fail "the installed $program's --help names no manual page"
    done
    local status=0
    run=$("$prefix/bin/faces-start" tumblemob "$scratch/nowhere" 2>&1) || status=$?
    [ "$status" = 66 ] || fail "faces-start with a missing folder: exit $status"
    [ "$run" = "faces-start: $scratch/nowhere: no such folder" ] ||
        fail "faces-start with a missing folder: $run"
    return 0
}

# Each menu entry's command, run as a menu runs it (no terminal, the installed programs on the
# PATH) on a private X server, opens its program's window; keys typed into the window until the
# program ends (Esc for the editor, any key for the show) end it normally. The server keeps
# running between the programs (-noreset): a server that resets when its last client leaves
# refuses the next program while it does, which a loaded machine made visible.
check_menu_start() {
    local prefix=$1
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" bash -c '
        set -u
        prefix=$1 data=$2 out=$3
        for program in tumblemob mobedit; do
            command=$(sed -n "s/^Exec=//p" "$prefix/share/applications/org.tumblemob.$program.desktop")
            PATH=$prefix/bin:$PATH XDG_DATA_HOME=$data setsid sh -c "$command" \
                < /dev/null > "$out/$program.out" 2> "$out/$program.err" &
            pid=$!
            key=space
            [ "$program" = mobedit ] && key=Escape
            for _ in $(seq 300); do
                kill -0 "$pid" 2> /dev/null || break
                id=$(xdotool search --onlyvisible --name "^$program" 2> /dev/null | head -1)
                [ -n "$id" ] && xdotool windowfocus --sync "$id" key "$key" 2> /dev/null
                sleep 0.1
            done
            kill "$pid" 2> /dev/null
            wait "$pid"
            echo $? > "$out/$program.rc"
        done' menu "$prefix" "$scratch/menu-data" "$scratch" || fail "xvfb-run"
    for program in tumblemob mobedit; do
        [ "$(cat "$scratch/$program.rc")" = 0 ] ||
            fail "the menu entry of $program: exit $(cat "$scratch/$program.rc"): $(cat "$scratch/$program.err")"
    done
    grep -q "TUMBLEMOB" "$scratch/tumblemob.out" || fail "the menu's show did not sign off"
    cmp "$scratch/menu-data/faces/faces.dat" "$prefix/share/faces/examples/faces.dat" ||
        fail "the menu's show did not run in the copy of the examples"
}

# faces-start on its own, from the source tree: the launcher beside a stand-in program that
# reports the folder it was started in and what the launcher told it, and the tree's examples
# where an installation has them. Each case prepares the per-user folder, runs the launcher and
# checks what the folder then holds: the examples the folder lacked are copied in whenever
# x.col or faces.dat is missing, and no file of the user's is ever replaced.
check_faces_start_copies() {
    local root=$scratch/root
    mkdir -p "$root/bin" "$root/share/faces"
    cp "$source/dist/faces-start" "$root/bin/"
    cp -r "$source/examples" "$root/share/faces/examples"
    chmod -R a-w "$root/share/faces/examples"
    printf '#!/bin/sh\necho "$FACES_START_FOLDER $PWD"\n' > "$root/bin/tumblemob"
    chmod +x "$root/bin/tumblemob"
    local examples=$root/share/faces/examples

    # case name | how the folder is prepared | the examples that must stay the user's own
    local cases=(
        "first start|:|"
        "a folder the rescue made|mkdir -p faces/rescued && echo keep > faces/rescued/a.fac|"
        "a palette of the user's, no face list|mkdir faces && echo mine > faces/x.col|x.col"
        "a face list of the user's, no palette|mkdir faces && echo mine.fac > faces/faces.dat|faces.dat"
        "a changed face, no face list|mkdir faces && echo mine > faces/smiley.fac|smiley.fac"
    )
    local entry name prepare own data run example
    for entry in "${cases[@]}"; do
        IFS='|' read -r name prepare own <<< "$entry"
        data=$scratch/data-${#name}-$RANDOM
        mkdir -p "$data"
        (cd "$data" && eval "$prepare")
        run=$(XDG_DATA_HOME=$data "$root/bin/faces-start" tumblemob) || fail "$name: exit $?"
        [ "$run" = "own $data/faces" ] || fail "$name: the program saw $run"
        for example in "$examples"/*; do
            example=${example##*/}
            if [ "$example" = "$own" ]; then
                grep -qv '^mine' "$data/faces/$example" && fail "$name: $example was replaced"
            else
                cmp -s "$data/faces/$example" "$examples/$example" ||
                    fail "$name: $example was not copied"
                [ -w "$data/faces/$example" ] || fail "$name: $example is not writable"
            fi
        done
        [ ! -e "$data/faces/rescued" ] || [ "$(cat "$data/faces/rescued/a.fac")" = keep ] ||
            fail "$name: the rescued face changed"
        ls -A "$data" | grep -qv '^faces$' &&
            fail "$name: a temporary folder is left: $(ls -A "$data")"
        ls -A "$data/faces" | grep -q '^\.faces-start' && fail "$name: a temporary file is left"
    done

    # A folder that has both files is the user's as it stands: a face removed stays removed.
    data=$scratch/data-whole
    mkdir -p "$data/faces"
    cp "$examples/x.col" "$examples/faces.dat" "$data/faces/"
    XDG_DATA_HOME=$data "$root/bin/faces-start" tumblemob > /dev/null
    [ "$(ls "$data/faces" | tr '\n' ' ')" = "faces.dat x.col " ] ||
        fail "a whole folder was added to: $(ls "$data/faces")"
    # A folder named on the command line is never added to, and the program hears so.
    mkdir -p "$scratch/given"
    run=$("$root/bin/faces-start" tumblemob "$scratch/given")
    [ "$run" = "given $scratch/given" ] || fail "a given folder: the program saw $run"
    [ -z "$(ls -A "$scratch/given")" ] || fail "a given folder was added to"
}

case "$check" in
manpages)
    for page in "$source"/dist/man/*.[0-9]; do
        out=$(groff -ww -man -z "$page" 2>&1)
        [ -z "$out" ] || fail "groff -ww $page: $out"
        out=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
        [ -z "$out" ] || fail "man --warnings $page: $out"
    done
    ;;
desktop)
    out=$(desktop-file-validate "$source"/dist/*.desktop 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"
    ;;
appstream)
    appstreamcli validate --no-net --pedantic "$source"/dist/*.metainfo.xml ||
        fail "appstreamcli validate"
    ;;
faces-start)
    check_faces_start_copies
    ;;
releases)
    # Each program's <releases> are the entries of debian/changelog, newest first: the upstream
    # part of each version, on the day (UTC) of its entry.
    expected=$(dpkg-parsechangelog -l "$source/debian/changelog" --all --format rfc822 |
        awk '/^Version: /{v=$2; sub(/-[^-]*$/, "", v)} /^Timestamp: /{print v, $2}' |
        while read -r version stamp; do echo "$version $(date -u -d "@$stamp" +%F)"; done)
    [ -n "$expected" ] || fail "no entries in debian/changelog"
    for metainfo in "$source"/dist/*.metainfo.xml; do
        got=$(grep -o '<release [^>]*>' "$metainfo" |
            sed -E 's/.*version="([^"]*)".*date="([^"]*)".*/\1 \2/')
        [ "$got" = "$expected" ] ||
            fail "$metainfo: <releases> do not follow debian/changelog: got
$got
expected
$expected"
    done
    ;;
install)
    cmake --install "$build" --prefix "$scratch/prefix" > /dev/null
    check_tree "$scratch/prefix"
    check_first_start "$scratch/prefix"
    check_menu_start "$scratch/prefix"
    ;;
deb)
    deb=$build
    depends=$(dpkg-deb -f "$deb" Depends)
    for library in libsdl2-2.0-0 libx11-6 libpng16-16 libgif7 libacl1 libattr1; do
        echo "$depends" | grep -q "$library" || fail "Depends lacks $library: $depends"
    done
    echo "$depends" | grep -Eq -- '-dev|gtest|gmock|benchmark|clang|xvfb|lintian' &&
        fail "Depends names a build or test tool: $depends"
    dpkg-deb -x "$deb" "$scratch/root"
    [ -z "$(find "$scratch/root" -mindepth 1 -maxdepth 1 ! -name usr)" ] || fail "files outside /usr"
    check_tree "$scratch/root/usr"
    check_first_start "$scratch/root/usr"
    check_menu_start "$scratch/root/usr"
    ;;
*)
    fail "unknown check $check"
    ;;
esac
