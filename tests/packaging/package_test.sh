#!/usr/bin/env bash
# The Debian package end to end: CPack builds it; its control data, file list, launcher
# entry, metainfo, icons, manual pages and service unit are checked; then its programs run
# from an unpacked copy, finding their data beside themselves, on loopback only.
#
# usage: package_test.sh SOURCE_DIR BUILD_DIR VERSION APP_ID CATALOGUE_READER
#   CATALOGUE_READER: a program linking the app's library that loads the station catalogue.
set -euo pipefail

source=$1 build=$2 version=$3 id=$4 reader=$5
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "== $*"; }

# Waits up to $2 tenths of a second for the command $1 to succeed.
wait_for() {
    local i
    for ((i = 0; i < $2; i++)); do
        if eval "$1"; then return 0; fi
        sleep 0.1
    done
    return 1
}

# "WIDTHxHEIGHT" of a PNG file, from its header.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || return 1
    local b
    read -ra b < <(od -An -tu1 -j16 -N8 "$1")
    echo "$(((b[0] << 24) + (b[1] << 16) + (b[2] << 8) + b[3]))x$(((b[4] << 24) + (b[5] << 16) + (b[6] << 8) + b[7]))"
}

step "building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$work/out/marlune_${version}_${arch}.deb
[ -f "$deb" ] || fail "no $(basename "$deb") among: $(ls "$work/out")"

step "control data"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = marlune ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[[ "$(field Installed-Size)" =~ ^[0-9]+$ ]] || fail "Installed-Size: $(field Installed-Size)"
# Installed-Size is in KiB. The basemap is most of it: detail round every station must not
# grow it past what a tablet's owner would take for a tide app.
installed_bytes=$(($(field Installed-Size) * 1024))
echo "installed size: $((installed_bytes / 1000000)) MB, package $(($(stat -c %s "$deb") / 1000000)) MB"
((installed_bytes < 120000000)) || fail "installed, the package takes $installed_bytes bytes: over 120 MB"
depends=$(field Depends)
# One dependency a line, versions dropped, alternatives kept: "a | b".
sed 's/ *([^)]*)//g; s/, /\n/g' <<<"$depends" >"$work/depends"
# Linked libraries (from dpkg-shlibdeps) and what is loaded without linking.
for p in libqt6core6 libqt6webenginequick6 libtcd0 libdate-tz3 libstdc++6 \
    qml6-module-qtquick-controls qml6-module-qtwebengine libqt6sql6-sqlite tzdata; do
    grep -qxF "$p" "$work/depends" || fail "Depends lacks $p: $depends"
done
# Every QML module the app imports comes from a package it depends on (only its own
# module, Marlune, is built in).
for module in $(grep -rhoE '^import +[A-Za-z][A-Za-z0-9.]*' "$source/app" --include='*.qml' |
    awk '{print $2}' | sort -u); do
    [ "$module" = Marlune ] && continue
    owner=$(dpkg -S "*/qt6/qml/${module//.//}/qmldir" 2>/dev/null | head -1 | cut -d: -f1) ||
        true
    [ -n "$owner" ] || fail "no installed package holds the QML module $module"
    grep -qxF "$owner" "$work/depends" || fail "QML module $module: Depends lacks $owner"
done
# Every dependency names a real package: the build machine has them all installed.
while read -r alternatives; do
    found=no
    for p in ${alternatives//|/ }; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' && found=yes
    done
    [ $found = yes ] || fail "dependency not installed here, misspelt? $alternatives"
done <"$work/depends"
dpkg-deb -e "$deb" "$work/control"
for script in postinst prerm postrm; do
    [ -x "$work/control/$script" ] || fail "no executable $script"
    sh -n "$work/control/$script" || fail "$script is not valid sh"
done
# The service is installed, never enabled or started by the package.
! grep -Eq 'systemctl +(enable|start)|deb-systemd-helper +enable|deb-systemd-invoke +start' \
    "$work/control/postinst" || fail "postinst enables or starts the service"

step "file list"
dpkg-deb -c "$deb" >"$work/contents"
awk '{print $6}' "$work/contents" | sed 's|^\./|/|; s|/$||' | grep -v '^$' >"$work/files"
expected=(
    /usr/bin/marlune /usr/bin/marlune-tided
    /usr/share/marlune/harmonics.tcd /usr/share/marlune/datums.tsv
    /usr/share/marlune/basemap.mbtiles /usr/share/marlune/tidestations.sqlite
    "/usr/share/applications/$id.desktop" "/usr/share/metainfo/$id.metainfo.xml"
    "/usr/share/icons/hicolor/scalable/apps/$id.svg"
    /usr/share/man/man1/marlune.1.gz /usr/share/man/man1/marlune-tided.1.gz
    /usr/lib/systemd/system/marlune-tided.service
    /usr/share/doc/marlune/copyright /usr/share/doc/marlune/changelog.gz
)
icon_sizes=(48 64 128 256 512)
for s in "${icon_sizes[@]}"; do expected+=("/usr/share/icons/hicolor/${s}x${s}/apps/$id.png"); done
for f in "${expected[@]}"; do grep -qx "$f" "$work/files" || fail "package lacks $f"; done
outside=$(grep -Ev '^/usr(/|$)' "$work/files" || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"
! grep -q '^/usr/local' "$work/files" || fail "files under /usr/local"
owners=$(awk '{print $2}' "$work/contents" | sort -u)
[ "$owners" = root/root ] || fail "owners other than root: $owners"
for program in marlune marlune-tided; do
    grep -Eq "^-rwxr-xr-x .* \./usr/bin/$program$" "$work/contents" || fail "$program is not 0755"
done

step "unpacking"
root=$work/root
dpkg-deb -x "$deb" "$root"
leaked=$(grep -rl --fixed-strings "$build" "$root" || true)
[ -z "$leaked" ] || fail "the build directory is named in: $leaked"

step "launcher entry and metainfo"
desktop=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
grep -qx "Icon=$id" "$desktop" || fail "Icon is not $id"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$exec_program" ] || fail "Exec=$exec_program is not a packaged program"
grep -q '^Categories=Education;Science;Geography;$' "$desktop" || fail "Categories"
grep -q '^Keywords=tide;tides;current;boating;moon;$' "$desktop" || fail "Keywords"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
grep -q "<id>$id</id>" "$metainfo" || fail "metainfo id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "metainfo launches no $id.desktop"
newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)
[ "$newest" = "$version" ] || fail "newest release in the metainfo is $newest, not $version"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no OARS content rating"
zcat "$root/usr/share/doc/marlune/changelog.gz" >"$work/changelog"
logged=$(dpkg-parsechangelog -l "$work/changelog" -S Version)
[ "$logged" = "$version" ] || fail "newest changelog entry is $logged, not $version"

step "screenshots named in the metainfo, as the view tests took them"
shots=$(grep -o '<image[^>]*>[^<]*</image>' "$metainfo")
[ -n "$shots" ] || fail "no screenshots"
while read -r image; do
    name=$(sed 's|.*/\([^/<]*\)</image>|\1|' <<<"$image")
    size=$(sed -n 's/.*width="\([0-9]*\)" height="\([0-9]*\)".*/\1x\2/p' <<<"$image")
    shot=$build/screenshots/$name
    [ -f "$shot" ] || fail "no test writes $name (looked in $build/screenshots)"
    [ "$(png_size "$shot")" = "$size" ] || fail "$name is $(png_size "$shot"), metainfo says $size"
done <<<"$shots"

step "icons"
for s in "${icon_sizes[@]}"; do
    icon=$root/usr/share/icons/hicolor/${s}x${s}/apps/$id.png
    [ "$(png_size "$icon")" = "${s}x${s}" ] || fail "${s}x${s} icon is $(png_size "$icon")"
done
grep -q '<svg' "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "scalable icon"

step "manual pages"
for page in marlune marlune-tided; do
    warnings=$(zcat "$root/usr/share/man/man1/$page.1.gz" | groff -man -ww -z -Tutf8 2>&1)
    [ -z "$warnings" ] || fail "$page.1: $warnings"
done
# Every option that the program PAGE lists is in its manual page; MUST is one it surely
# has, so that a list read wrongly cannot pass for an empty one.
documented() {
    local page=$1 options=$2 must=$3 option
    grep -qx -- "$must" <<<"$options" || fail "options of $page not read: $options"
    for option in $options; do
        # Not grep -q: it stops reading at the first match, and under pipefail the broken
        # pipe it leaves sed would count as a miss once the page is longer than sed's buffer.
        zcat "$root/usr/share/man/man1/$page.1.gz" | sed 's/\\-/-/g' | grep -- "$option" >/dev/null ||
            fail "$page.1 does not document $option"
    done
}
documented marlune "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/marlune" --help |
    grep -o -- '--[a-z][a-z-]*' | grep -v -- '--help-all' | sort -u)" --tide-server
documented marlune-tided "$("$root/usr/bin/marlune-tided" --no-such-option 2>&1 |
    sed -n 's/.*usage: //p' | grep -o -- '--[a-z][a-z-]*' | sort -u)" --listen

step "service unit"
unit=$root/usr/lib/systemd/system/marlune-tided.service
grep -q '^ExecStart=/usr/bin/marlune-tided ' "$unit" || fail "ExecStart: $(grep ExecStart "$unit")"
grep -q '^DynamicUser=yes$' "$unit" || fail "no DynamicUser"
grep -q '^ProtectSystem=strict$' "$unit" || fail "ProtectSystem is not strict"
# systemd's own rating of the sandbox, exposure 0 (locked down) to 10 (exposed), given x10:
# the unit rates 0.9, and dropping any of its main protections takes it above 1.0.
systemd-analyze security --offline=yes --root="$root" --threshold=10 marlune-tided.service \
    >"$work/security" 2>&1 || { tail -3 "$work/security"; fail "sandbox too loose"; }
! grep -Eiq 'unknown|ignoring|failed to parse' "$work/security" ||
    fail "unit warnings: $(grep -Ei 'unknown|ignoring|failed to parse' "$work/security")"

step "cmake --install into another prefix: the same files, the unit naming its program there"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; fail "cmake --install"; }
(cd "$prefix" && find . -type f | sed 's|^\.|/usr|' | sort) >"$work/installed"
(cd "$root" && find . -type f | sed 's|^\.||' | sort) >"$work/packaged"
diff "$work/packaged" "$work/installed" || fail "cmake --install and the package differ"
grep -q "^ExecStart=$prefix/bin/marlune-tided " "$prefix/lib/systemd/system/marlune-tided.service" ||
    fail "unit under $prefix: $(grep ExecStart "$prefix/lib/systemd/system/marlune-tided.service")"

step "marlune-tided from the unpacked copy"
unset MARLUNE_DATA_DIR
start_server() {
    "$root/usr/bin/marlune-tided" --listen 127.0.0.1:0 >"$work/tided.out" 2>&1 &
    pids+=($!)
    server=$!
}
start_server
wait_for "grep -q '^listening on ' '$work/tided.out' || ! kill -0 $server 2>/dev/null" 300 ||
    fail "server did not start: $(cat "$work/tided.out")"
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$work/tided.out")
[ -n "$port" ] || fail "server: $(cat "$work/tided.out")"
today=$(date +%F) tomorrow=$(date -d tomorrow +%F)
status=$(curl --noproxy '*' -sS --max-time 30 -o "$work/feed.xml" -w '%{http_code}' \
    "http://127.0.0.1:$port/getmarlune.php?st=Seattle%2C%20Puget%20Sound%2C%20Washington&startdate=$today&enddate=$tomorrow")
[ "$status" = 200 ] || fail "feed answered $status"
grep -q '<station>Seattle, Puget Sound, Washington</station>' "$work/feed.xml" || fail "feed: no station"
items=$(grep -c '<item>' "$work/feed.xml" || true)
((items >= 4)) || fail "feed has $items items for two days"
# The basemap beside it too.
status=$(curl --noproxy '*' -sS --max-time 30 -o /dev/null -w '%{http_code}' \
    "http://127.0.0.1:$port/tiles/0/0/0.pbf")
[ "$status" = 200 ] || fail "the basemap's first tile answered $status"
kill "$server"
wait "$server" || true

step "its data is the one beside it, not any other"
mv "$root/usr/share/marlune" "$work/moved"
if "$root/usr/bin/marlune-tided" --listen 127.0.0.1:0 >"$work/tided.out" 2>&1; then
    fail "server started without its data"
fi
grep -qF "$root/usr/share/marlune/harmonics.tcd" "$work/tided.out" ||
    fail "server did not name the missing file: $(cat "$work/tided.out")"
mv "$work/moved" "$root/usr/share/marlune"

step "the app's catalogue, found beside a program in the unpacked bin"
cp "$reader" "$root/usr/bin/catalogue-reader"
"$root/usr/bin/catalogue-reader" "$work/storage" list >/dev/null ||
    fail "the station catalogue was not found beside the program"
cmp -s "$work/storage/tidestations.sqlite" "$root/usr/share/marlune/tidestations.sqlite" ||
    fail "the working copy is not the shipped catalogue"
mv "$root/usr/share/marlune" "$work/moved"
if "$root/usr/bin/catalogue-reader" "$work/storage-2" list >/dev/null 2>&1; then
    fail "the catalogue was read from elsewhere than beside the program"
fi
mv "$work/moved" "$root/usr/share/marlune"
rm "$root/usr/bin/catalogue-reader"

step "marlune --version and --help, with no display"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/marlune" --version)
[ "$out" = "Marlune $version" ] || fail "--version printed: $out"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/marlune" --help |
    grep -q -- '--tide-server ' || fail "--help"

step "marlune from the unpacked copy starts its own server beside it"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/marlune" --storage-dir "$work/app" \
    --position-source none --probe-url http://127.0.0.1:9/ >"$work/app.log" 2>&1 &
app=$!
pids+=($app)
bundled_server() {
    local child
    for child in $(pgrep -P "$app" || true); do
        [ "$(readlink "/proc/$child/exe" 2>/dev/null)" = "$root/usr/bin/marlune-tided" ] && return 0
    done
    return 1
}
wait_for "bundled_server && [ -f '$work/app/prefs.db' ] || ! kill -0 $app 2>/dev/null" 600 ||
    { tail -20 "$work/app.log"; fail "the app did not start its server and home view"; }
kill -0 "$app" 2>/dev/null || { tail -20 "$work/app.log"; fail "the app ended"; }
bundled_server || { tail -20 "$work/app.log"; fail "no bundled server beside the app"; }
kill "$app"
wait "$app" || true

echo "package $(basename "$deb"): $(stat -c %s "$deb") bytes, installed $(field Installed-Size) KiB"
