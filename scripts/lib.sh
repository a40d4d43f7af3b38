# Shared by the scripts: package installs, a throwaway Wine prefix, a virtual display.
# Sourced, never run.

raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Installs the Debian packages that are missing (apt-get, as root or through sudo).
instalar_pacotes() {
  local faltam=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || faltam+=("$p")
  done
  [ ${#faltam[@]} -eq 0 ] && return 0
  echo "Installing: ${faltam[*]}" >&2
  local como=()
  [ "$(id -u)" -eq 0 ] || como=(sudo)
  "${como[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${como[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
}

# clang, and the sanitizer and libFuzzer runtime of that same clang: Debian
# names the runtime package by clang's major version.
instalar_clang() {
  instalar_pacotes clang
  local versao
  versao=$(clang++ --version | sed -n 's/.*clang version \([0-9][0-9]*\)\..*/\1/p' | head -n 1)
  if [ -z "$versao" ]; then
    echo "Cannot tell the version of clang++: $(clang++ --version | head -n 1)" >&2
    return 1
  fi
  instalar_pacotes "libclang-rt-$versao-dev"
}

PACOTES_BUILD=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 rapidjson-dev)
PACOTES_WINE=(wine wine64 xvfb xdotool x11-utils imagemagick)
PACOTES_RELEASE=(wixl msitools osslsigncode openssl)
PACOTES_NAVEGADOR=(chromium openbox openssl python3)

# A Wine prefix of our own in a temporary folder, ready for use; removed, with
# its wineserver, when the calling script exits.
preparar_wine() {
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/vestrano-wine.XXXXXX")
  export WINEDEBUG=-all WINEARCH=win64
  # No Mono or Gecko install dialogs, and no menu entries: winemenubuilder
  # writes each shortcut that an install makes into the user's own ~/.local,
  # which every prefix shares.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  _limpezas+=("wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; rm -rf '$WINEPREFIX'")
  if [ -n "${VESTRANO_MODELO_WINE:-}" ]; then
    # The suites of one run (scripts/test) copy one prefix, made by the
    # first of them while the others wait: wineboot costs 15 to 20 s of
    # each suite's time, a copy 2 or 3. A prefix made only in part (its
    # maker killed) has no .pronto and is made again.
    (
      flock 9
      if [ ! -e "$VESTRANO_MODELO_WINE/.pronto" ]; then
        rm -rf "$VESTRANO_MODELO_WINE"
        mkdir -p "$VESTRANO_MODELO_WINE"
        WINEPREFIX=$VESTRANO_MODELO_WINE novo_prefixo
        touch "$VESTRANO_MODELO_WINE/.pronto"
      fi
    ) 9>"$VESTRANO_MODELO_WINE.trava"
    cp -a "$VESTRANO_MODELO_WINE/." "$WINEPREFIX/"
    rm -f "$WINEPREFIX/.pronto"
  else
    novo_prefixo
  fi
  # One server for the whole run: otherwise it stops a few seconds after each
  # program and the next one waits for a new server and its services. The
  # services start now, away from any caller's pipes: a test runner that
  # reads a program's output would otherwise wait for them to end.
  wineserver -p
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
}

# A new prefix at $WINEPREFIX, its wineserver ended.
novo_prefixo() {
  wineboot -i >/dev/null 2>&1
  # Unmanaged windows: a closed message box then costs no 2-second wait.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  wineserver -w
}

# Removes folder $1 with every prefix that preparar_wine made in it (as
# TMPDIR), each wineserver stopped first: what a process killed before its
# own cleanup left. Debian's Wine keeps a server's socket under TMPDIR: the
# server is found only with the TMPDIR that it started with. After Ctrl+C
# the suites clean up at the same time, and a Wine program of theirs may
# start a server again while the folder goes: tried again until it is gone.
remover_prefixos() {
  local prefixo
  for _ in $(seq 60); do
    for prefixo in "$1"/vestrano-wine.*; do
      [ -d "$prefixo" ] || continue
      TMPDIR=$1 WINEPREFIX=$prefixo wineserver -k 2>/dev/null
      TMPDIR=$1 WINEPREFIX=$prefixo wineserver -w 2>/dev/null
    done
    rm -rf "$1" 2>/dev/null
    [ -e "$1" ] || return 0
    sleep 0.5
  done
  echo "could not remove $1" >&2
  return 1
}

# An Xvfb display of our own, stopped when the calling script exits. Xvfb
# picks the free display number itself (-displayfd): two runs that looked for
# a free one at the same moment could take the same, and the second then
# talked to the first's display, closing its message boxes.
iniciar_xvfb() {
  local numero
  numero=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numero" >/dev/null 2>&1 &
  _limpezas+=("kill $! 2>/dev/null")
  for _ in $(seq 100); do [ -s "$numero" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$numero")"
  rm -f "$numero"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

# Undone in reverse order when the calling script exits.
_limpezas=()
trap 'set +e; for ((_i = ${#_limpezas[@]} - 1; _i >= 0; _i--)); do eval "${_limpezas[_i]}"; done' EXIT
