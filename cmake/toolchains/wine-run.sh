#!/bin/sh
# Runs a Windows program under Wine as a test or a user would run it on Windows: in the Wine
# prefix given, without a display and without Wine's own messages.
# Usage: wine-run.sh LOADER PREFIX ARCH PROGRAM [ARGUMENT...]
#   LOADER: Wine's loader for the program's word size; ARCH: win64 or win32, the kind of
#   prefix made when PREFIX does not exist yet.
loader=$1 prefix=$2 arch=$3
shift 3

# Wine makes the wide command line of the arguments' bytes in the charset of the Unix locale.
# On Windows a command line is Unicode whatever the regional settings: UTF-8 here, with the
# regional settings still those of LC_ALL, LC_* and LANG (C and C.UTF-8 alike give en-US).
case ${LC_ALL-} in
  "") LC_CTYPE=C.UTF-8 && export LC_CTYPE ;;
  C | POSIX) LC_ALL=C.UTF-8 ;;
esac

# Wine hands a program none of the host's variables named QT_... (they would be meant for the
# host's Qt); it hands WINEQT_... on as QT_...: the Qt settings a test sets reach the program.
# A Qt program run here without a console would send its messages and its test log to the
# debugger: to the standard streams instead, where the test reads them.
QT_FORCE_STDERR_LOGGING=1
export QT_FORCE_STDERR_LOGGING
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
  eval "WINE$name=\$$name"
  export "WINE$name"
done

# No display, and no offer to install Wine's .NET and HTML engines when a prefix is made.
unset DISPLAY WAYLAND_DISPLAY
WINEPREFIX=$prefix WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
export WINEPREFIX WINEARCH WINEDEBUG WINEDLLOVERRIDES

# One wine server per prefix, kept for a minute after the last run, not one per run. The
# background services start with a server's first program and keep that program's standard
# streams open, so that whoever reads them (a test, CMake) would wait for the services: the
# first program is one of our own on /dev/null. The prefix is made on first use. None of the
# processes started here keeps the lock.
server=/usr/lib/wine/wineserver64
(
  flock 9
  if [ ! -f "$prefix/system.reg" ]; then
    "$loader" wineboot --init </dev/null >/dev/null 2>&1 9>&-
    "$server" -w 9>&-
  fi
  # Without a display Wine makes no top-level window, unless it may fall back to drawing on
  # none: such windows (the application window, which the system's settings-change broadcast
  # reaches) are made then as on any desktop, and a program given a display still draws there.
  # Set once per prefix, and taken by the server's next start.
  if [ ! -f "$prefix/.null-display" ]; then
    "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d x11,null /f \
      </dev/null >/dev/null 2>&1 9>&-
    "$server" -k 9>&- 2>/dev/null
    "$server" -w 9>&-
    : >"$prefix/.null-display"
  fi
  if "$server" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$loader" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&-
  fi
  # The face the window's tests measure with, in the system's font folder, where the offscreen
  # platform reads fonts on Windows: Liberation Sans from Debian's fonts-liberation (or
  # fonts-liberation2). Wine's own font list already has the host's fonts.
  fonts=$prefix/drive_c/windows/Fonts
  if [ ! -f "$fonts/LiberationSans-Regular.ttf" ]; then
    for source in /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2; do
      if [ -f "$source/LiberationSans-Regular.ttf" ]; then
        mkdir -p "$fonts"
        # The regular face last: it marks the copy done.
        for style in BoldItalic Italic Bold Regular; do
          cp "$source/LiberationSans-$style.ttf" "$fonts/"
        done
        break
      fi
    done
  fi
) 9>"$prefix.lock"

exec "$loader" "$@"
