#!/usr/bin/env bash
# What a blind user hears of the built program: Orca (speaking Russian, through
# speech-dispatcher and espeak-ng into a null sound output) on a virtual screen of its own,
# with a session bus, an accessibility bus and a home folder of its own; the program started
# under ru_RU.UTF-8 and then under C.UTF-8, and each time walked with real keys while
# orca_end_to_end.py reads what Orca said at each step from Orca's debug log.
# Exit code 77 (skipped) when Orca, its speech or the virtual screen cannot be had here.
set -euo pipefail
program=$1
here=$(dirname "${BASH_SOURCE[0]}")

# shellcheck source-path=SCRIPTDIR source=x_session.sh
source "$here/x_session.sh"
x_session_require Xvfb xdotool xprop openbox setxkbmap dbus-run-session orca speech-dispatcher
for needed in /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd \
  /usr/lib/speech-dispatcher-modules/sd_espeak-ng; do
  [[ -x $needed ]] || { echo "skipped: $needed is not installed"; exit 77; }
done
# Orca runs on the system's Python, with its bindings.
python=/usr/bin/python3
if ! "$python" -c 'import orca.debug, pyatspi, speechd' 2>/dev/null; then
  echo "skipped: $python cannot load Orca with its AT-SPI and speech bindings"
  exit 77
fi
# Orca refuses to start beside another Orca of the same user (and would be told to replace it
# only by ending that one).
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "skipped: another Orca of this user runs already"
  exit 77
fi
# The program's two locales, each with its decimal mark.
locales=(ru_RU.UTF-8 C.UTF-8)
declare -A decimal_mark=([ru_RU.UTF-8]=',' [C.UTF-8]='.')
for locale in "${locales[@]}"; do
  if [[ $(LC_ALL=$locale locale decimal_point 2>&1) != "${decimal_mark[$locale]}" ]]; then
    echo "skipped: no locale $locale with the decimal mark '${decimal_mark[$locale]}'"
    exit 77
  fi
done

# Once more under buses of our own; speech-dispatcher puts its socket in the same runtime
# folder. The whole session runs under that run's parent, dbus-run-session.
x_session_own_bus "$0" "$@"
session_root=$PPID

x_session_start 190
# Russian as the keyboard's second group, so that the capital Cyrillic "О" is a real key. Set
# before Orca starts, which takes the key map as it finds it and puts it back when it ends.
setxkbmap -layout us,ru

# A home of our own: Orca's settings, speech-dispatcher's and the sound library's. Nothing of
# the user's own settings is read.
export HOME=$session_dir/home XDG_CONFIG_HOME=$session_dir/home/.config
export XDG_DATA_HOME=$session_dir/home/.local/share XDG_CACHE_HOME=$session_dir/home/.cache
speech_config=$XDG_CONFIG_HOME/speech-dispatcher
mkdir -p "$speech_config/modules" "$session_dir/speech-log" "$session_dir/orca"
# The sound library's null output: speech is made, and heard by no one.
echo default_driver=null >"$HOME/.libao"
cat >"$speech_config/speechd.conf" <<EOF
LogLevel 3
LogDir "$session_dir/speech-log"
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "ru"
EOF
touch "$speech_config/modules/espeak-ng.conf"
# Orca's settings as a new user has them, with no braille display and no sounds; the keys of
# the desktop layout (the numeric keypad).
cat >"$session_dir/orca/user-settings.conf" <<EOF
{"general": {"enableBraille": false, "enableSound": false, "keyboardLayout": 1},
 "keybindings": {}, "pronunciations": {},
 "profiles": {"default": {"profile": ["Default", "default"]}}}
EOF

speech-dispatcher --run-single --timeout 0 --config-dir "$speech_config" >/dev/null 2>&1 &
session_pids+=($!)

# Orca with its debug log written line by line, so that each step can wait on what has been
# logged (Orca's own option writes it in blocks).
log=$session_dir/orca.log
launch_orca='import runpy, sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
sys.argv[:2] = ["orca"]
runpy.run_path("/usr/bin/orca", run_name="__main__")'
LC_ALL=ru_RU.UTF-8 LANGUAGE='' "$python" -c "$launch_orca" "$log" \
  --user-prefs "$session_dir/orca" >"$session_dir/orca.out" 2>&1 &
orca=$!
session_pids+=("$orca")
ready() { grep -q 'ORCA: Starting registry' "$log" 2>/dev/null; }
until ready; do
  if ! kill -0 "$orca" 2>/dev/null; then
    echo "skipped: Orca did not start:"
    sed 's/^/    /' "$session_dir/orca.out"
    exit 77
  fi
  sleep 0.05
done

# A copy of Orca's log where DEPOSIT_ORCA_LOG names a file, for a look at what Orca did.
keep_log() {
  [[ -z ${DEPOSIT_ORCA_LOG:-} ]] || cp "$log" "$DEPOSIT_ORCA_LOG"
}
code=0
for locale in "${locales[@]}"; do
  echo "--- the program under $locale"
  # Once Orca has done with the program before (a program that ends floods the buses with
  # the end of each of its objects): a program started into that flood may come onto the
  # accessibility bus only after its window has taken the focus, and Orca then hears nothing
  # of its start.
  "$python" "$here/orca_end_to_end.py" --settle "$log" "$session_root" ||
    fail "Orca did not settle before the program's start"
  offset=$(stat -c %s "$log")
  LC_ALL=$locale LANGUAGE='' x_session_run_program "$program"
  timeout 10 xdotool windowactivate --sync "$window" || fail "could not activate the window"
  "$python" "$here/orca_end_to_end.py" "$log" "$offset" "$session_root" \
    "${decimal_mark[$locale]}" || code=1
  keep_log
  x_session_close_window
done
if ((code != 0)); then exit 1; fi
echo "Orca said what a listener must hear at every step"
