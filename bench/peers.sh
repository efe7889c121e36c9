#!/usr/bin/env bash
# Ombrix against G'MIC's -fill, ImageMagick's -fx and a Pillow loop on the same
# three per-pixel jobs, one thread each, whole-process times: RUNS pairs of
# runs in turn, medians of the times and of the pair ratios.
# Checks that every output has the same pixels as Ombrix's.
# usage: bench/peers.sh [SIZE] [RUNS]     (defaults 2048 and 3; needs build/ombrix-run)
set -euo pipefail
size=${1:-2048}
runs=${2:-3}
root=$(cd "$(dirname "$0")/.." && pwd)
run=${OMBRIX_RUN:-$root/build/ombrix-run}
py=/usr/bin/python3   # Debian's, where python3-pil lives

need=()
command -v gmic >/dev/null || need+=(gmic)
dpkg-query -W imagemagick >/dev/null 2>&1 || need+=(imagemagick)
"$py" -c 'import PIL' 2>/dev/null || need+=(python3-pil)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
magick=$(command -v magick || echo /usr/bin/convert)
# shellcheck source=bench/timing.sh
source "$root/bench/timing.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set -f  # the expressions hold brackets and stars: no globbing of them
export OMP_NUM_THREADS=1 OMBRIX_THREADS=1
sed "s/2048/$size/g; s/2047/$((size - 1))/g" "$root/bench/scripts/make_input.bas" > "$work/make_input.bas"
"$run" "$work/make_input.bas" "$work/in.bmp"

fx_blur="floor(($(for dy in -1 0 1; do for dx in -1 0 1; do printf 'p[%d,%d]+' $dx $dy; done; done)0)*255/9+0.0001)/255"
gmic_blur="int(($(for dy in -1 0 1; do for dx in -1 0 1; do printf 'i(x+%d,y+%d,0,c,0,2)+' $dx $dy; done; done)0)/9)"

command_for() {  # tool job -> command line writing $work/out-tool-job.bmp
  local tool=$1 job=$2 out=$work/out-$1-$2.bmp
  case $tool-$job in
    ombrix-*) echo "$run $root/bench/scripts/$job.bas $work/in.bmp $out" ;;
    gmic-negative) echo "gmic -input $work/in.bmp -fill [255-R,255-G,255-B] -output $out" ;;
    gmic-greyscale) echo "gmic -input $work/in.bmp -fill v=int((R+G+B)/3);[v,v,v] -output $out" ;;
    gmic-blur) echo "gmic -input $work/in.bmp -fill $gmic_blur -output $out" ;;
    magick-negative) echo "$magick $work/in.bmp -limit thread 1 -fx 1-u -type TrueColor BMP3:$out" ;;
    magick-greyscale) echo "$magick $work/in.bmp -limit thread 1 -fx floor((r+g+b)*255/3+0.0001)/255 -type TrueColor BMP3:$out" ;;
    magick-blur) echo "$magick $work/in.bmp -limit thread 1 -virtual-pixel tile -fx $fx_blur -type TrueColor BMP3:$out" ;;
    pillow-*) echo "$py $root/bench/pillow_jobs.py $job $work/in.bmp $out" ;;
  esac
}

# Ombrix and each peer run in turn, so that the machine's drift from one
# minute to the next falls on both; the ratio is the median of the pairs'.
printf '%-10s %-8s %10s %10s %12s  %s\n' job peer ombrix_s peer_s peer/ombrix pixels
for job in negative greyscale blur; do
  for tool in gmic magick pillow; do
    ombrix=() peer=() ratios=() n=$runs
    for ((i = 0; i < n; i++)); do
      # shellcheck disable=SC2046
      o=$(seconds $(command_for ombrix "$job"))
      # shellcheck disable=SC2046
      p=$(seconds $(command_for "$tool" "$job"))
      ombrix+=("$o") peer+=("$p") ratios+=("$(echo "$p / $o" | bc -l)")
      if [ "$i" -eq 0 ] && [ "$(echo "$p > 60" | bc)" -eq 1 ]; then n=1; fi  # one pair when it takes minutes
    done
    same=same
    "$py" "$root/bench/same_pixels.py" "$work/out-ombrix-$job.bmp" "$work/out-$tool-$job.bmp" || same=DIFFERENT
    printf '%-10s %-8s %10.3f %10.3f %12.1f  %s\n' "$job" "$tool" "$(median_of "${ombrix[@]}")" \
        "$(median_of "${peer[@]}")" "$(median_of "${ratios[@]}")" "$same"
  done
done
