#!/bin/sh
# zorcop.bat: backs up zorvel's data files of the current directory.
# The copy goes to ./copias/AAAAMMDD-HHMMSS/ unless ZORVEL_BACKUP_DIR names another place.
# One writer per data folder: started from zorvel's menus it runs under the lock that zorvel holds
# (its descriptor is ZORVEL_LOCK_FD); on its own it takes the lock, and never waits for it.
# Errors go to the standard error.
case "${1:-}" in
  --help|--ayuda|-h)
    echo "Uso: zorcop.bat"
    echo "Copia de seguridad de los archivos de datos de ZORVEL de la carpeta actual en"
    echo "./copias/AAAAMMDD-HHMMSS/, o bajo la carpeta que diga ZORVEL_BACKUP_DIR."
    echo "ZORVEL la lanza desde Gestión de archivos, [3] Copias de seguridad."
    exit 0 ;;
  "") ;;
  *)
    echo "zorcop.bat: argumento no reconocido: $1 (prueba zorcop.bat --ayuda)" >&2
    exit 2 ;;
esac
refuse_lock() {
  echo "No se puede bloquear la carpeta $(pwd): $1. No se ha copiado nada." >&2
  exit 1
}
if command -v flock >/dev/null 2>&1; then
  if [ -n "${ZORVEL_LOCK_FD:-}" ] && flock -n "$ZORVEL_LOCK_FD" 2>/dev/null; then
    :
  else
    # Only our own file: never through a link, never one with another name, never a FIFO (its
    # open would wait for ever).
    lock=./.zorvel.lock
    if [ -L "$lock" ]; then
      refuse_lock ".zorvel.lock es un enlace simbólico"
    elif [ -e "$lock" ] && [ ! -f "$lock" ]; then
      refuse_lock ".zorvel.lock no es un archivo normal"
    elif [ -e "$lock" ] && [ "$(stat -c %h "$lock")" != 1 ]; then
      refuse_lock ".zorvel.lock tiene otro nombre (un enlace duro)"
    fi
    if ! { exec 9>>"$lock"; } 2>/dev/null; then
      refuse_lock "no se puede crear .zorvel.lock"
    fi
    if ! flock -n 9; then
      echo "Los datos de esta carpeta están abiertos en ZORVEL: haz la copia desde su menú" >&2
      echo "(Gestión de archivos, [3] Copias de seguridad) o ciérralo antes." >&2
      exit 1
    fi
  fi
fi
# A set of files half committed (a killed import, say) is mended by zorvel at its start: a copy
# taken before would keep the mix.
if [ -e ./.zorvel-conjunto ]; then
  echo "Una importación o una baja de criador quedó a medias. Abre ZORVEL, que la deshace al" >&2
  echo "empezar, y haz la copia después. No se ha copiado nada." >&2
  exit 1
fi
dest_root="${ZORVEL_BACKUP_DIR:-./copias}"
# The copies stay inside the data folder unless ZORVEL_BACKUP_DIR says otherwise: a link named
# copias could lead anywhere.
if [ -z "${ZORVEL_BACKUP_DIR:-}" ] && [ -L ./copias ]; then
  echo "ERROR: copias es un enlace simbólico, no una carpeta de los datos. No se ha copiado nada." >&2
  exit 1
fi
stamp=$(date +%Y%m%d-%H%M%S)
dest="$dest_root/$stamp"
# Two copies within one second: the second takes the next free name.
n=2
while [ -e "$dest" ] && [ "$n" -le 99 ]; do
  dest="$dest_root/$stamp-$n"
  n=$((n + 1))
done
status=0
echo "Copia de seguridad de los archivos de ZORVEL"
echo
found=0
for f in ./*; do
  [ -f "$f" ] || continue
  case "$(basename "$f" | tr '[:lower:]' '[:upper:]')" in
    *.DAT|*.BAK|ZORVEL.CFG|ZORGEN.CFG|ZORVEL-BASE.TXT|ZORVEL-SEXOS.TXT) ;;
    *) continue ;;
  esac
  if [ "$found" = 0 ]; then
    # Only the new copy is private (it holds the access passwords); its parent stays as it is.
    if ! mkdir -p "$dest_root" 2>/dev/null || ! (umask 077 && mkdir "$dest" 2>/dev/null); then
      echo "ERROR: no se puede crear la carpeta de la copia: $dest" >&2
      status=1
      break
    fi
  fi
  found=1
  if cp -p "$f" "$dest/" 2>/dev/null; then
    echo "  copiado: $(basename "$f")"
  else
    echo "  ERROR: no se ha podido copiar $(basename "$f")" >&2
    status=1
  fi
done
echo
if [ "$status" != 0 ]; then
  echo "La copia de seguridad NO se ha completado. Revisa el espacio libre y los permisos." >&2
elif [ "$found" = 1 ]; then
  echo "Copia terminada en: $(cd "$dest" && pwd)"
  echo "Para recuperarla, cierra zorvel y copia esos archivos al directorio de datos."
else
  echo "No hay archivos de datos que copiar en este directorio."
fi
printf "Pulsa [ENTER] para volver a zorvel "
read -r _ || true
exit "$status"
