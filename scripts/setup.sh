#!/usr/bin/env bash
# Installs the Debian packages that the named groups need, where they are
# missing (nothing else: no recommended packages), and makes the sysroot of a
# foreign CPU whose libraries come from one.
#   scripts/setup.sh GROUP...
# Not root: through sudo; without sudo, says what to run as root and fails.
set -euo pipefail

# One list per purpose; a command names the groups it needs.
declare -A groups=(
  # The four programs, built statically with gcc.
  [programs]="cmake ninja-build g++"
  # Their tests: GoogleTest (whose CMake package also names GoogleMock) and
  # GMP for the exact-arithmetic oracles.
  [tests]="cmake ninja-build g++ libgtest-dev libgmock-dev libgmp-dev"
  # The same build and tests with clang, also with its own C++ library
  # (libc++), against which GoogleTest is compiled from its source.
  [clang]="clang libc++-14-dev libc++abi-14-dev googletest"
  # bench/: Google Benchmark, wall time (hyperfine), instruction counts
  # (callgrind), and the tools that tabulate them.
  [benchmarks]="cmake ninja-build g++ libbenchmark-dev hyperfine valgrind bc python3"
  # fuzz/: clang and its run-time libraries, which bring libFuzzer.
  [fuzzing]="cmake ninja-build clang libclang-rt-14-dev"
  # The Windows programs: the MinGW-w64 cross compiler, Wine to run them and
  # their tests, and GoogleTest's source, which the cross build compiles.
  [windows]="g++-mingw-w64-x86-64 wine64 wine googletest"
  # The programs for WASI: clang and its wasm32 C and C++ libraries, node,
  # whose WASI runs them, and GoogleTest's source, which the WASI build of the
  # tests compiles; npm, which installs the second WASI runtime the programs'
  # tests run them under from tests/wasi/package-lock.json (npm_folders).
  [wasi]="cmake ninja-build clang wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32 nodejs npm googletest"
  # The web page's browser test: npm, which installs playwright-core and
  # axe-core from tests/web/package-lock.json, and chromium; python3, whose
  # http.server the README serves the page with. The page itself needs the
  # wasi group; its test is one of the release build's, which needs tests.
  [web]="nodejs npm chromium python3"
  # A Slurm cluster of one node, this machine, on which the test of
  # scripts/slurm-many runs it: the controller, the node's daemon, the
  # commands and munge, which authenticates them.
  [slurm]="slurmctld slurmd slurm-client munge"
  # CI's bare root (.ci/bare-root): the bootstrapper.
  [bare-root]="mmdebstrap"
  # The packages, with the groups programs, windows and wasi (and each
  # foreign CPU's cross compiler, added below): qemu-user, which the cross
  # toolchain looks for and which runs the packages' programs; python3, which
  # writes the zips; git, whose last commit gives the time the packages
  # record. Their checks: lintian, the manual pages through groff and mandoc,
  # the bare root the amd64 package is installed into, and diffoscope, which
  # shows how two builds differ.
  [package]="qemu-user python3 git lintian groff mandoc mmdebstrap diffoscope"
  # CI's check of the sources' style, over the files git tracks.
  [format]="clang-format git"
)
# The folders whose npm packages a group installs, with `npm ci` from their
# package-lock.json, as the user who runs this, whenever the lock file has
# changed since (its copy in node_modules says what is installed).
declare -A npm_folders=([wasi]=tests/wasi)
# A group for each foreign CPU of cmake/cpus.txt, named by it: its cross
# compiler, qemu-user to run what it builds and GoogleTest's source to
# compile; and the libraries its tests link and run on (GMP, the C++ library):
# Debian multiarch packages of its architecture, or a sysroot made with
# mmdebstrap (sysroots, below). The package group needs every cross compiler.
declare -A architectures=() sysroots=()
while read -r cpu _ debian triplet _ _ libraries; do
  [[ -n $cpu && $cpu != \#* ]] || continue
  groups[$cpu]="g++-$triplet qemu-user googletest"
  groups[package]+=" g++-$triplet"
  case $libraries in
    multiarch) groups[$cpu]+=" libgmp-dev:$debian libstdc++6:$debian"; architectures[$cpu]=$debian ;;
    sysroot) groups[$cpu]+=" mmdebstrap"; sysroots[$cpu]="$debian /opt/sysroots/$triplet" ;;
  esac
done <"$(dirname "$0")/../cmake/cpus.txt"

usage="usage: scripts/setup.sh GROUP... (groups: $(printf '%s\n' "${!groups[@]}" | sort | paste -sd ' '))"
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }

wanted=() foreign=()
for group in "$@"; do
  [ -n "${groups[$group]:-}" ] || { echo "unknown group: $group; $usage" >&2; exit 2; }
  read -ra packages <<<"${groups[$group]}"
  wanted+=("${packages[@]}")
  for arch in ${architectures[$group]:-}; do
    dpkg --print-foreign-architectures | grep -qx "$arch" || [[ " ${foreign[*]} " == *" $arch "* ]] ||
      foreign+=("$arch")
  done
done

# What the installed packages provide counts as installed too: a node from
# elsewhere than Debian brings its own npm, and conflicts with Debian's.
provided=" $(dpkg-query -W -f='${db:Status-Abbrev}|${Provides}\n' | sed -n 's/^ii *|//p' |
  sed 's/ *([^)]*)//g; s/,/ /g' | tr '\n' ' ') "
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    [[ "$provided" == *" $p "* ]] || missing+=("$p")
done
# Once each, sorted; none stays none (printf would print one empty name), so
# that a set-up with nothing missing runs no apt-get.
if [ ${#missing[@]} -gt 0 ]; then
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
fi
# The sysroots of the groups named that have one, where it is not made yet.
roots=()
for group in "$@"; do
  read -r arch root <<<"${sysroots[$group]:-}"
  [ -z "$arch" ] || [ -e "$root/usr/include/${root##*/}/gmp.h" ] || roots+=("$arch $root")
done

# The npm packages of the groups named, once the Debian packages (npm among
# them) are in.
install_npm_packages() {
  local group
  for group in "$@"; do
    [ -z "${npm_folders[$group]:-}" ] || "$(dirname "$0")/npm-ci" "$(dirname "$0")/../${npm_folders[$group]}"
  done
}
if [ ${#missing[@]} -eq 0 ] && [ ${#roots[@]} -eq 0 ]; then
  install_npm_packages "$@"
  exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    add_architectures=""
    for arch in "${foreign[@]}"; do
      add_architectures+="dpkg --add-architecture $arch && "
    done
    echo "scripts/setup.sh: needs root; as root, run: ${add_architectures}apt-get update &&" \
      "apt-get install --no-install-recommends ${missing[*]}, then this command again" >&2
    exit 1
  fi
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900)
  for arch in "${foreign[@]}"; do
    "${sudo[@]}" dpkg --add-architecture "$arch"
  done
  "${apt_get[@]}" update -qq
  "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
# A sysroot holds the libraries of the release (its C library, the C++
# library and GMP), a consistent set.
for entry in "${roots[@]}"; do
  read -r arch root <<<"$entry"
  "${sudo[@]}" rm -rf "$root"
  "${sudo[@]}" mkdir -p "$(dirname "$root")"
  "${sudo[@]}" mmdebstrap --quiet --variant=extract --arch="$arch" --include=libgmp-dev,libstdc++6 \
    "$(. /etc/os-release && echo "$VERSION_CODENAME")" "$root"
done
install_npm_packages "$@"
