#!/usr/bin/env bash
# The Debian package as a technician gets it: built by scripts/package from the current build,
# its control data and contents checked, unpacked into a scratch root (dpkg-deb -x, nothing is
# installed on this machine), its systemd unit verified, and the unpacked program run under Xvfb
# with the simulated store until the board shows; then killed as a crash would, and started
# again on the same files. Screenshots are kept in the given folder.
set -euo pipefail
root="$1"
artefatos="$2"
mkdir -p "$artefatos"
rm -f "$artefatos"/*.png

work="$(mktemp -d)"
display=":$((500 + RANDOM % 300))"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

falhar() {
  echo "FALHOU: $*" >&2
  [[ -f "$work/saida.log" ]] && grep -v '^#' "$work/saida.log" | tail -n 30 >&2
  exit 1
}

deb="$("$root/scripts/package" --no-build "$work/pacote")"
[[ -f "$deb" ]] || falhar "scripts/package não produziu o pacote"

# The run-time dependencies: linked libraries and what Qt loads by name.
info="$(dpkg-deb -I "$deb")"
depends="$(sed -n 's/^ Depends: //p' <<<"$info")"
for pacote in libqt6core6 libqt6quick6 libqt6quickcontrols2-6 libqt6multimedia6 libpq5 \
  libqrencode4 libsqlite3-0 libqcoro6core0 qml6-module-qtquick-controls \
  qml6-module-qtquick-layouts qml6-module-qt5compat-graphicaleffects qml6-module-qtcharts \
  libqt6widgets6 gstreamer1.0-plugins-good; do
  grep -qE "(^|, )$pacote( |,|$)" <<<"$depends" || falhar "dependência ausente: $pacote"
done
grep -qx '/etc/tavrik/tavrik.ini' < <(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles) ||
  falhar "/etc/tavrik/tavrik.ini não é um arquivo de configuração do pacote"

raiz="$work/raiz"
dpkg-deb -x "$deb" "$raiz"
for arquivo in usr/bin/tavrik etc/tavrik/tavrik.ini usr/share/tavrik/tavrik.example.ini \
  usr/lib/systemd/user/tavrik.service usr/share/applications/tavrik.desktop \
  usr/share/icons/hicolor/scalable/apps/tavrik.svg; do
  [[ -e "$raiz/$arquivo" ]] || falhar "o pacote não tem /$arquivo"
done
grep -q '^Restart=on-failure$' "$raiz/usr/lib/systemd/user/tavrik.service" ||
  falhar "a unidade não reinicia o programa depois de uma falha"

if command -v desktop-file-validate >/dev/null; then
  relatorio="$(desktop-file-validate "$raiz/usr/share/applications/tavrik.desktop" 2>&1)" ||
    falhar "entrada de menu inválida: $relatorio"
fi

# systemd checks that the program exists, so the unit is verified pointing at the unpacked one.
# It reports mistakes as warnings and still exits 0: any output is a failure.
if command -v systemd-analyze >/dev/null; then
  mkdir -p "$work/unidade"
  sed "s#^ExecStart=/usr/bin/tavrik#ExecStart=$raiz/usr/bin/tavrik#" \
    "$raiz/usr/lib/systemd/user/tavrik.service" >"$work/unidade/tavrik.service"
  relatorio="$(systemd-analyze verify "$work/unidade/tavrik.service" 2>&1)" ||
    falhar "systemd-analyze recusou a unidade: $relatorio"
  [[ -z "$relatorio" ]] || falhar "systemd-analyze: $relatorio"
fi

# Run as installed: settings from the package's /etc file, files in the user's data folder, an
# empty working directory that must stay empty.
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export TAVRIK_CONFIG="$raiz/etc/tavrik/tavrik.ini" XDG_DATA_HOME="$work/dados"
mkdir -p "$work/cwd"
cd "$work/cwd"

iniciar() {
  "$raiz/usr/bin/tavrik" "$@" >"$work/saida.log" 2>&1 &
  programa=$!
  pids+=("$programa")
}
esperar() {
  local texto="$1"
  for _ in $(seq 300); do
    grep -qF -- "$texto" "$work/saida.log" && return 0
    kill -0 "$programa" 2>/dev/null || falhar "o programa terminou antes de \"$texto\""
    sleep 0.1
  done
  falhar "não apareceu \"$texto\""
}
# The board: the simulated store's five orders, and the amber "Preparar" button of a waiting card
# on the screen.
quadro() {
  esperar "Rota: /home/pedido/"
  esperar "Pedidos carregados: 5"
  sleep 2.5
  import -window root "$artefatos/$1.png"
  convert "$artefatos/$1.png" -crop 1920x110+0+970 +repage -depth 8 "$work/regiao.txt"
  grep -qi '#E3A92C' "$work/regiao.txt" || falhar "o quadro não aparece na tela ($artefatos/$1.png)"
}

iniciar --demo
quadro 01-instalado
[[ -f "$XDG_DATA_HOME/Tavrik/data/tavrik.db" ]] ||
  falhar "o banco local não está na pasta de dados do usuário"
[[ -z "$(ls -A "$work/cwd")" ]] || falhar "o programa instalado gravou na pasta de trabalho"

# A crash, as systemd would see it, then the restart it would make: the same files still work.
kill -SEGV "$programa"
wait "$programa" 2>/dev/null || true
iniciar
quadro 02-depois-da-queda
kill "$programa"
echo "Pacote $(basename "$deb"): dependências, conteúdo, unidade e execução conferidos."
