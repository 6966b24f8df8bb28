#!/usr/bin/env bash
# Sourced by scripts/web: builds the libraries the page links (SDL2 and its image, font and
# sound companions, FreeType, pugixml, SQLite) for the browser from Debian's own source
# packages, once, into a cache outside the source tree keyed by their versions and emcc's.
set -euo pipefail

WEB_SOURCE_PACKAGES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype pugixml sqlite3)
WEB_CACHE="${CANDY_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/candy-harvest-web}"

# apt-get with a private list of source archives, so the machine's own apt set-up is untouched
# and no root is needed: the archives are the ones the machine already installs from.
web_apt() {
  local apt="$WEB_CACHE/apt"
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
  if [ ! -f "$apt/sources.list" ]; then
    local uris suites
    # The machine's own Debian mirrors, read from its deb822 or one-line entries.
    uris=$(grep -hs '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | sort -u)
    [ -n "$uris" ] || uris=$(grep -hs '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list | awk '{print $2}' | sort -u)
    : >"$apt/sources.list"
    for uri in $uris; do
      case "$uri" in
        *security*) echo "deb-src $uri bookworm-security main" >>"$apt/sources.list" ;;
        *debian) echo "deb-src $uri bookworm main" >>"$apt/sources.list"
                 echo "deb-src $uri bookworm-updates main" >>"$apt/sources.list" ;;
      esac
    done
  fi
  apt-get -q -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1 \
    -o APT::Sandbox::User="$(id -un)" "$@"
}

# Prints one line per source package: NAME VERSION (the version of the installed -dev package
# tells which source to take, so both homes of the game build on the same library versions).
web_library_versions() {
  local sources="$WEB_CACHE/sources"
  for package in "${WEB_SOURCE_PACKAGES[@]}"; do
    local dsc
    dsc=$(ls "$sources/${package}_"*.dsc 2>/dev/null | head -1 || true)
    [ -n "$dsc" ] && basename "$dsc" .dsc
  done
}

web_fetch_sources() {
  local sources="$WEB_CACHE/sources"
  mkdir -p "$sources"
  local missing=()
  for package in "${WEB_SOURCE_PACKAGES[@]}"; do
    ls "$sources/${package}_"*.dsc >/dev/null 2>&1 || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Fetching Debian source packages: ${missing[*]}"
  web_apt update -qq
  (cd "$sources" && web_apt source --download-only "${missing[@]}")
}

# Unpacks one source package (Debian's patches applied) into DIR/NAME and prints that path.
web_unpack() {
  local package="$1" into="$2"
  local dsc
  dsc=$(ls "$WEB_CACHE/sources/${package}_"*.dsc | head -1)
  rm -rf "$into/$package"
  dpkg-source --no-check -x "$dsc" "$into/$package" >/dev/null
  echo "$into/$package"
}

web_cmake_library() {
  local package="$1" prefix="$2" work="$3"
  shift 3
  local source
  source=$(web_unpack "$package" "$work")
  echo "Building $package for the browser"
  emcmake cmake -S "$source" -B "$source/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$work/$package.log" 2>&1 ||
    { tail -30 "$work/$package.log"; return 1; }
  cmake --build "$source/build-web" --parallel "$(nproc)" >>"$work/$package.log" 2>&1 &&
    cmake --install "$source/build-web" >>"$work/$package.log" 2>&1 ||
    { tail -30 "$work/$package.log"; return 1; }
}

web_sqlite_library() {
  local prefix="$1" work="$2"
  local source
  source=$(web_unpack sqlite3 "$work")
  echo "Building sqlite3 for the browser"
  # The amalgamation is made by the native tools of SQLite's own build.
  (cd "$source" && ./configure >"$work/sqlite3.log" 2>&1 && make sqlite3.c >>"$work/sqlite3.log" 2>&1) ||
    { tail -30 "$work/sqlite3.log"; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib"
  emcc -O2 -c "$source/sqlite3.c" -o "$source/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >>"$work/sqlite3.log" 2>&1
  emar rcs "$prefix/lib/libsqlite3.a" "$source/sqlite3.o"
  cp "$source/sqlite3.h" "$source/sqlite3ext.h" "$prefix/include/"
}

# Builds every library unless the cache holds this set of versions already; prints the prefix.
web_build_libraries() {
  web_fetch_sources >&2
  local key
  key=$( (web_library_versions; emcc --version | head -1) | sha256sum | cut -c1-16)
  local prefix="$WEB_CACHE/prefix-$key"
  if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    return 0
  fi
  local work="$WEB_CACHE/work"
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix" "$work"
  {
    web_cmake_library libsdl2 "$prefix" "$work" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
    web_cmake_library freetype "$prefix" "$work" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
      -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
    web_cmake_library libsdl2-ttf "$prefix" "$work" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
    web_cmake_library libsdl2-image "$prefix" "$work" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
      -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
      -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JPG_SAVE=OFF
    web_cmake_library libsdl2-mixer "$prefix" "$work" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
      -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
      -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
      -DSDL2MIXER_WAVPACK=OFF
    web_cmake_library pugixml "$prefix" "$work" -DPUGIXML_BUILD_TESTS=OFF
    web_sqlite_library "$prefix" "$work"
  } >&2
  rm -rf "$work"
  touch "$prefix/.complete"
  echo "$prefix"
}
