#!/usr/bin/env bash
# First run as a person does it: pair with the demonstration CNPJ, prepare and finish an order,
# then unpair from the configuration screen. Each step waits for what the application reports
# (routes, loads, status changes) and keeps a screenshot.
set -euo pipefail
app="$1"
artefatos="$2"
mkdir -p "$artefatos"
rm -f "$artefatos"/*.png

work="$(mktemp -d)"
display=":$((200 + RANDOM % 300))"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
unset QT_QPA_PLATFORM
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

cd "$work"
"$app" >"$work/saida.log" 2>&1 &
pids+=($!)

falhar() {
  echo "FALHOU: $*" >&2
  import -window root "$artefatos/falha.png" 2>/dev/null || true
  grep -v '^#' "$work/saida.log" >&2 || true
  exit 1
}
# Waits until the application's output holds a line with the given text.
esperar() {
  local texto="$1" limite="${2:-30}"
  for _ in $(seq $((limite * 10))); do
    grep -qF -- "$texto" "$work/saida.log" && return 0
    sleep 0.1
  done
  falhar "não apareceu \"$texto\""
}
foto() { sleep "${2:-0.8}"; import -window root "$artefatos/$1.png"; }
clicar() { xdotool mousemove "$1" "$2" click 1; }
# First pixel of an exact colour inside a region of the screen, as "x y" on the screen.
achar_cor() {
  local cor="$1" largura="$2" altura="$3" x0="$4" y0="$5"
  # Away from the buttons: a hovered button is drawn lighter.
  xdotool mousemove 960 5
  sleep 0.4
  import -window root "$work/tela.png"
  convert "$work/tela.png" -crop "${largura}x${altura}+${x0}+${y0}" +repage -depth 8 "$work/regiao.txt"
  grep -i -m1 "$cor" "$work/regiao.txt" | sed -E 's/^([0-9]+),([0-9]+):.*/\1 \2/' |
    awk -v x0="$x0" -v y0="$y0" '{ print $1 + x0 + 6, $2 + y0 + 6 }' || true
}

# 1. Pairing screen: type the demonstration CNPJ with real key events, press Enter.
esperar "Rota: /vinculacao/"
foto 01-vinculacao
janela=$(xdotool search --sync --name '^Tavrik$' | head -1)
read -r jx jy jl ja < <(xdotool getwindowgeometry --shell "$janela" |
  awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}')
# The field is the white box in the middle of the panel.
campo=$(achar_cor '#FFFFFF' 400 300 $((jx + jl / 2 - 200)) $((jy + ja / 2 - 20)))
[[ -n "$campo" ]] || falhar "campo do documento não encontrado"
clicar $campo
xdotool type --delay 40 11222333000181
foto 02-documento 0.3
xdotool key Return

# 2. The board with the five simulated orders.
esperar "Rota: /home/pedido/"
esperar "Pedidos carregados: 5"
foto 03-quadro 2.5

# 3. "Preparar" (amber) on a waiting card turns into "Finalizar" (green).
preparar=$(achar_cor '#E3A92C' 1920 110 0 970)
[[ -n "$preparar" ]] || falhar "botão Preparar não encontrado"
clicar $preparar
esperar "agora Em preparo" 10
foto 04-em-preparo 1
finalizar=$(achar_cor '#36AB4E' 470 110 0 970)
[[ -n "$finalizar" ]] || falhar "botão Finalizar não encontrado"

# 4. Finishing it shows "Pedido finalizado!".
clicar $finalizar
esperar "agora Finalizado" 10
foto 05-finalizado 0.8

# 5. Configuration through the drawer, then unpairing brings back the pairing screen.
clicar 30 30
foto 06-menu 0.8
clicar 100 230
esperar "Rota: /home/configuracao/"
foto 07-configuracao 1.5
# The unpairing button sits at the right end of the green banner.
clicar 1875 124
foto 08-confirmar 1
# The sheet is centred at the bottom: "Voltar" on the left, "Desvincular" on the right.
clicar 1109 1051
esperar "Rota: /vinculacao/" 10
foto 09-desvinculado 1
echo "Primeira execução completa; capturas em $artefatos"
