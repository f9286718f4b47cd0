#!/bin/sh
# zorcop.bat: backs up zorvel's data files of the current directory.
# The copy goes to ./copias/AAAAMMDD-HHMMSS/ unless ZORVEL_BACKUP_DIR names another place.
dest_root="${ZORVEL_BACKUP_DIR:-./copias}"
stamp=$(date +%Y%m%d-%H%M%S)
dest="$dest_root/$stamp"
echo "Copia de seguridad de los archivos de ZORVEL"
echo
found=0
for f in ./*; do
  [ -f "$f" ] || continue
  case "$(basename "$f" | tr '[:lower:]' '[:upper:]')" in
    *.DAT|*.BAK|ZORVEL.CFG) ;;
    *) continue ;;
  esac
  if [ "$found" = 0 ]; then
    mkdir -p "$dest" || { echo "No se puede crear $dest"; sleep 3; exit 1; }
    chmod 700 "$dest_root" "$dest" 2>/dev/null
  fi
  found=1
  cp -p "$f" "$dest/" && echo "  copiado: $(basename "$f")"
done
echo
if [ "$found" = 1 ]; then
  echo "Copia terminada en: $dest"
else
  echo "No hay archivos de datos que copiar en este directorio."
fi
printf "Pulsa [ENTER] para volver a zorvel "
read -r _ || true
