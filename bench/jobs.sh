#!/usr/bin/env bash
# Ombrix against numpy (vectorized), vips and G'MIC's -fill on per-pixel jobs
# of the kinds users write (scripts/: gamma, lut_gamma, posterize, vignette,
# box5, sobel, function), whole processes, BMP in and out, every tool at one
# thread and at its default threads: RUNS pairs in turn, medians of the times
# and of the pair ratios (peer / Ombrix), and whether the peer's pixels are
# Ombrix's. Then the table-read gamma against the posterize, in turn.
# usage: bench/jobs.sh [SIZE] [RUNS] [JOB ...]   (defaults 2048, 3, every job;
#        OMBRIX_RUN names the ombrix-run, build/ombrix-run by default)
set -euo pipefail
size=${1:-2048}
runs=${2:-3}
shift $(( $# < 2 ? $# : 2 ))
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(gamma lut_gamma posterize vignette box5 sobel function)
root=$(cd "$(dirname "$0")/.." && pwd)
run=${OMBRIX_RUN:-$root/build/ombrix-run}
py=/usr/bin/python3   # Debian's, where python3-numpy and python3-pil live
# shellcheck source=bench/timing.sh
source "$root/bench/timing.sh"

need=()
command -v gmic >/dev/null || need+=(gmic)
command -v vips >/dev/null || need+=(libvips-tools)
"$py" -c 'import numpy, PIL' 2>/dev/null || need+=(python3-numpy python3-pil)
if [ ${#need[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
set -f  # the expressions hold brackets and stars: no globbing of them
# A machine's tuning of OpenBLAS is no part of the job.
unset OPENBLAS_CORETYPE OPENBLAS_L2_SIZE
sed "s/2048/$size/g; s/2047/$((size - 1))/g" "$root/bench/scripts/make_input.bas" > "$work/make_input.bas"
"$run" "$work/make_input.bas" "$work/in.bmp"
printf '5 5 25 0\n' > "$work/box5.mat"
for _ in 1 2 3 4 5; do echo "1 1 1 1 1" >> "$work/box5.mat"; done

gamma_fill='int((i/255)^0.45*255+0.5)'
box5_fill='s=0;for(dy=-2,dy<=2,++dy,for(dx=-2,dx<=2,++dx,s+=i(x+dx,y+dy,0,c,0,1)));int(s/25)'
lum='L(a,b)=int((i(x+a,y+b,0,0)+i(x+a,y+b,0,1)+i(x+a,y+b,0,2))/3);'
sobel_fill="${lum}v=x<1||y<1||x>w-2||y>h-2?0:min(abs(L(1,-1)+2*L(1,0)+L(1,1)-L(-1,-1)-2*L(-1,0)-L(-1,1))+abs(L(-1,1)+2*L(0,1)+L(1,1)-L(-1,-1)-2*L(0,-1)-L(1,-1)),255);[v,v,v]"
vignette_fill='cx=w/2;cy=h/2;f=1-sqrt((x-cx)^2+(y-cy)^2)/sqrt(2*(cx*cx+cy*cy));int(i*f)'

command_for() {  # tool job -> command line writing $work/out-tool-job.bmp; none when the tool has no such job
  local tool=$1 job=$2 in=$work/in.bmp out=$work/out-$1-$2.bmp
  case $tool-$job in
    ombrix-*) echo "$run $root/bench/scripts/$job.bas $in $out" ;;
    numpy-*) echo "$py $root/bench/numpy_jobs.py $job $in $out" ;;
    gmic-gamma | gmic-lut_gamma) echo "gmic -input $in -fill $gamma_fill -output $out" ;;
    gmic-posterize) echo "gmic -input $in -fill int(i/64)*85 -output $out" ;;
    gmic-vignette) echo "gmic -input $in -fill $vignette_fill -output $out" ;;
    gmic-box5) echo "gmic -input $in -fill $box5_fill -output $out" ;;
    gmic-sobel) echo "gmic -input $in -fill $sobel_fill -output $out" ;;
    gmic-function) echo "gmic -input $in -fill G(v)=int((v/255)^0.5*255+0.5);G(i) -output $out" ;;
    vips-gamma | vips-lut_gamma) echo "vips gamma $in $out --exponent 2.2222222" ;;
    vips-function) echo "vips gamma $in $out --exponent 2" ;;
    vips-box5) echo "vips conv $in $out $work/box5.mat --precision integer" ;;
  esac
}

# One thread: each tool's own switch; default: none of them.
threads_env() {  # 1|default -> env arguments
  if [ "$1" = 1 ]; then echo "OMBRIX_THREADS=1 OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1"; fi
}

printf '%-10s %-6s %-8s %10s %10s %12s  %s\n' job peer threads ombrix_s peer_s peer/ombrix pixels
for job in "${jobs[@]}"; do
  for tool in numpy vips gmic; do
    [ -n "$(command_for "$tool" "$job")" ] || continue
    for threads in 1 default; do
      ombrix=() peer=() ratios=()
      # shellcheck disable=SC2046
      for ((i = 0; i < runs; i++)); do
        o=$(seconds env $(threads_env $threads) $(command_for ombrix "$job"))
        p=$(seconds env $(threads_env $threads) $(command_for "$tool" "$job"))
        ombrix+=("$o") peer+=("$p") ratios+=("$(echo "$p / $o" | bc -l)")
      done
      same=same
      "$py" "$root/bench/same_pixels.py" "$work/out-ombrix-$job.bmp" "$work/out-$tool-$job.bmp" || same=DIFFERENT
      printf '%-10s %-6s %-8s %10.3f %10.3f %12.2f  %s\n' "$job" "$tool" "$threads" "$(median_of "${ombrix[@]}")" \
          "$(median_of "${peer[@]}")" "$(median_of "${ratios[@]}")" "$same"
    done
  done
done

# The table read against the arithmetic it stands in for, in turn.
lut=() posterize=() ratios=()
# shellcheck disable=SC2046
for ((i = 0; i < runs; i++)); do
  l=$(seconds $(command_for ombrix lut_gamma))
  p=$(seconds $(command_for ombrix posterize))
  lut+=("$l") posterize+=("$p") ratios+=("$(echo "$l / $p" | bc -l)")
done
printf 'lut_gamma / posterize (Ombrix, default threads): %.3f s / %.3f s = %.2f\n' "$(median_of "${lut[@]}")" \
    "$(median_of "${posterize[@]}")" "$(median_of "${ratios[@]}")"
