#!/usr/bin/env bash
# Checks the layering of src/: a layer includes only itself and the layers
# below it, only views, shell, app and reports/ui include widget headers,
# and the report engine never includes its own user interface (reports/ui).
set -u
src=${1:?usage: layering.sh SRC_DIR QT_INCLUDE_DIR}
qt=${2:?usage: layering.sh SRC_DIR QT_INCLUDE_DIR}
layers=(core mbus storage acquisition protocols reports services views shell app)
widget_layers=" views shell app reports/ui "

# Headers that pull in widgets: all of QtWidgets and QtCharts, and the print dialogs.
widget_headers=$( (ls "$qt/QtWidgets" "$qt/QtCharts" 2>/dev/null; \
                   printf '%s\n' QPrintDialog QPrintPreviewDialog QPrintPreviewWidget QPageSetupDialog) \
                  | grep -E '^Q[A-Za-z]+$' | sort -u)
is_widget_header() { grep -qxF "$1" <<<"$widget_headers"; }

status=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  layer=${layers[$i]}
  [ -d "$src/$layer" ] || continue
  while IFS= read -r file; do
    rel=${file#"$src/"}
    unit=$layer
    [[ $rel == reports/ui/* ]] && unit=reports/ui
    while IFS= read -r inc; do
      case $inc in
        \"*/*\")
          target=${inc#\"}; target=${target%%/*}
          [ "$layer" != reports ] || [ "$unit" = reports/ui ] || [[ $inc != \"reports/ui/* ]] || {
            echo "$rel: the report engine must not include its user interface ($inc)"; status=1; }
          for ((j = i + 1; j < ${#layers[@]}; j++)); do
            if [ "$target" = "${layers[$j]}" ]; then
              echo "$rel: $layer includes a layer above it ($inc)"; status=1
            fi
          done ;;
        \<*\>)
          name=${inc#<}; name=${name%>}; name=${name##*/}
          if [[ $widget_layers != *" $unit "* ]] && is_widget_header "$name"; then
            echo "$rel: widget header $inc outside the user-interface layers"; status=1
          fi ;;
      esac
    done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]+[>"]).*/\1/p' "$file")
  done < <(find "$src/$layer" -name '*.h' -o -name '*.cpp' | sort)
done
[ $status -eq 0 ] && echo "layering ok"
exit $status
