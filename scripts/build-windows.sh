#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests with MinGW-w64, on a
# fresh Debian machine, in one command:
#
#   ./scripts/build-windows.sh
#   ./scripts/build-windows.sh --bench   # the engine's benchmarks as well
#
# Everything lands in build-windows/: the programs and tests in
# build-windows/bin/, the third-party libraries built for Windows (static,
# without debug information) under build-windows/third-party/, built once
# and kept there; the package for the distillery is
# dist/durezezi-windows-x86_64.zip. Nothing is cached outside the checkout. Each stage says
# how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."

out=build-windows
third=$out/third-party
prefix=$PWD/$third/prefix
host=x86_64-w64-mingw32
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)
bench=OFF
[ "${1-}" != --bench ] || bench=ON
# Linked statically, as every library of the programs.
mingw_zlib=/usr/$host/lib/libz.a

stage() {
  local name=$1
  shift
  local start=$SECONDS
  "$@"
  echo "== stage $name: $((SECONDS - start)) s"
}

install_toolchain() {
  local packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 wine libz-mingw-w64-dev
                  cmake ninja-build dpkg-dev make fonts-liberation zip)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# GoogleTest from the sources Debian's googletest package installs.
build_googletest() {
  [ -f "$prefix/lib/libgtest.a" ] && return 0
  cmake -S /usr/src/googletest -B "$third/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$third/googletest" -j "$jobs"
  cmake --install "$third/googletest" >/dev/null
}

# The source of Debian's own package PACKAGE, for the same release as the
# machine's, unpacked (Debian's patches applied) into DIR/tree: a deb-src
# entry for the registry the machine already uses is added for the download
# and taken away again.
debian_source() {
  local package=$1 source=$2
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  local entry=/etc/apt/sources.list.d/durezezi-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | $sudo tee "$entry" >/dev/null
  else
    entry=/etc/apt/sources.list.d/durezezi-deb-src.list
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee "$entry" >/dev/null
  fi
  rm -rf "$source" && mkdir -p "$source"
  $sudo apt-get update -qq
  (cd "$source" && apt-get source -qq --download-only "$package" >/dev/null) || true
  $sudo rm -f "$entry"
  $sudo apt-get update -qq
  if ! (cd "$source" && dpkg-source -x --no-check ./*.dsc tree >/dev/null 2>&1); then
    # A mirror that lacks the packaging still has the upstream source.
    mkdir -p "$source/tree"
    tar -xf "$(ls "$source"/*.orig.tar.*)" -C "$source/tree" --strip-components=1
  fi
}

# libxml2, static and minimal: the program reads and checks UTF-8 XML
# against schemas, nothing more.
build_libxml2() {
  [ -f "$prefix/lib/libxml2.a" ] && return 0
  local source=$PWD/$third/libxml2-source
  debian_source libxml2 "$source"
  # The unpacked sources are older than their autotools inputs' stamps:
  # without this make would ask for automake.
  (cd "$source/tree" && touch aclocal.m4 configure Makefile.in ./*/Makefile.in config.h.in)
  (cd "$source/tree" &&
    ./configure -q --host="$host" --prefix="$prefix" --enable-static --disable-shared \
      --without-python --without-lzma --without-iconv --without-zlib --without-icu \
      --without-http --without-ftp --without-readline --without-history --without-debug \
      --without-docbook --without-legacy --without-modules --without-threads \
      CFLAGS="-O2 -g0" >/dev/null &&
    make -s -j "$jobs" libxml2.la >/dev/null &&
    make -s install-libLTLIBRARIES >/dev/null &&
    make -s -C include install >/dev/null)
  rm -rf "$source"
}

# libarchive, static, with only what a gzip-compressed tar needs (the
# set-up saves and restores a year in one), on MinGW's zlib.
build_libarchive() {
  [ -f "$prefix/lib/libarchive_static.a" ] && return 0
  local source=$PWD/$third/libarchive-source
  debian_source libarchive "$source"
  local off=()
  for feature in OPENSSL CNG NETTLE MBEDTLS LZMA ZSTD BZip2 LZ4 LZO LIBB2 LIBXML2 EXPAT PCREPOSIX \
                 ICONV ACL XATTR TAR CPIO CAT TEST COVERAGE WERROR; do
    off+=("-DENABLE_$feature=OFF")
  done
  # MinGW's zlib is built without ZLIB_WINAPI: said here, as the check that
  # would run a Windows program to find it out cannot run on this machine.
  cmake -S "$source/tree" -B "$third/libarchive" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -g0" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DENABLE_ZLIB=ON -DZLIB_LIBRARY="$mingw_zlib" \
    -DZLIB_WINAPI=OFF -DZLIB_WINAPI_WITH_LIB="$mingw_zlib" "${off[@]}" >/dev/null
  cmake --build "$third/libarchive" -j "$jobs" --target archive_static >/dev/null
  install -D -m 644 "$third/libarchive/libarchive/libarchive_static.a" "$prefix/lib/libarchive_static.a"
  install -m 644 "$source/tree/libarchive/archive.h" "$source/tree/libarchive/archive_entry.h" \
    "$prefix/include/"
  rm -rf "$source" "$third/libarchive"
}

# cpp-httplib for the simulator, whole in its header as its own source has
# it (Debian's package splits it into a library of this machine's).
build_httplib() {
  [ -f "$prefix/include/httplib.h" ] && return 0
  local source=$PWD/$third/httplib-source
  debian_source cpp-httplib "$source"
  mkdir -p "$prefix/include"
  cp "$source/tree/httplib.h" "$prefix/include/"
  rm -rf "$source"
}

# Google Benchmark, static, for the engine's benchmarks under Wine; only
# when asked (--bench), CI does not measure.
build_benchmark() {
  [ -f "$prefix/lib/libbenchmark.a" ] && return 0
  local source=$PWD/$third/benchmark-source
  debian_source benchmark "$source"
  # Debian's tree takes its version from no git; the checks that would run
  # a Windows program are answered here.
  cmake -S "$source/tree" -B "$third/benchmark" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g0 -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DGIT_VERSION=0.0.0 -DHAVE_STD_REGEX=ON -DHAVE_GNU_POSIX_REGEX=OFF -DHAVE_POSIX_REGEX=OFF \
    -DHAVE_STEADY_CLOCK=ON -DBENCHMARK_ENABLE_TESTING=OFF -DBENCHMARK_ENABLE_GTEST_TESTS=OFF \
    -DBENCHMARK_ENABLE_WERROR=OFF -DBENCHMARK_INSTALL_DOCS=OFF >/dev/null
  cmake --build "$third/benchmark" -j "$jobs" >/dev/null
  cmake --install "$third/benchmark" >/dev/null
  rm -rf "$source"
}

# The program itself: its libraries, the program, dbtool, the simulator, kpw
# and the set-up, and the tests that run under Wine; with --bench the engine's benchmarks too.
build_program() {
  local launcher=()
  if command -v ccache >/dev/null; then
    export CCACHE_DIR=${CCACHE_DIR:-$PWD/$out/.ccache}
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DDUREZEZI_WERROR=ON \
    -DDUREZEZI_BENCH=$bench "-DDUREZEZI_BENCHES=index_bench;table_bench" \
    -DDUREZEZI_WINDOWS_PREFIX="$prefix" "${launcher[@]}" \
    -DZLIB_LIBRARY="$mingw_zlib" -DLibArchive_LIBRARY="$prefix/lib/libarchive_static.a" \
    -UDUREZEZI_FOLDERS "-DDUREZEZI_TOOLS=dbtool;navsim;kpw;setup" \
    "-DDUREZEZI_TEST_FOLDERS=core;xbase;data;term;ui;online;report;session;master;register;invoice;excise;setup" \
    -DDUREZEZI_TEST_OPTIONS=-O1 >/dev/null
  cmake --build "$out" -j "$jobs"
  # kpw.exe takes its fonts from the folder beside it, as the package has them.
  mkdir -p "$out/bin/fonts"
  dpkg -L fonts-liberation | grep '/LiberationMono-[A-Za-z]*\.ttf$' | xargs cp -t "$out/bin/fonts"
}

# The package for the distillery, dist/durezezi-windows-x86_64.zip: the
# programs built here, the schemas the set-up installs, the fonts kpw.exe
# looks for beside it and the README for the distillery, in UTF-8 with a
# byte order mark and CRLF line ends, which Notepad shows right.
package() {
  local folder=$out/package/durezezi
  rm -rf "$out/package" && mkdir -p "$folder/fonts" dist
  local program
  for program in durezezi durezezi-setup dbtool kpw navsim; do
    if [ -f "$out/bin/$program.exe" ]; then cp "$out/bin/$program.exe" "$folder/"; fi
  done
  cp -r "$out/bin/schemas" "$folder/"
  dpkg -L fonts-liberation | grep '/LiberationMono-[A-Za-z]*\.ttf$' | xargs cp -t "$folder/fonts"
  { printf '\xef\xbb\xbf'; sed 's/$/\r/' packaging/windows/README.txt; } >"$folder/README.txt"
  rm -f dist/durezezi-windows-x86_64.zip
  (cd "$out/package" && zip -q -r -X ../../dist/durezezi-windows-x86_64.zip durezezi)
  rm -rf "$out/package"
}

total=$SECONDS
stage toolchain install_toolchain
stage googletest build_googletest
stage libxml2 build_libxml2
stage httplib build_httplib
stage libarchive build_libarchive
[ $bench = OFF ] || stage benchmark build_benchmark
stage program build_program
stage package package
echo "== build-windows: $((SECONDS - total)) s; the programs and tests are in $out/bin, the package"\
  "in dist/durezezi-windows-x86_64.zip"
