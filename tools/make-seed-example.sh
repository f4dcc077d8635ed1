#!/usr/bin/env bash
# Writes the spec file of the shipped road-course example (kept in data/).
# Its .DAT and .LAP come from the example generator of the build.
set -euo pipefail
out="${1:?usage: make-seed-example.sh OUT.CFG}"
declare -A v
# logger specs: logger type and the choice fields (none chosen)
for f in 1 2 3 4 5 6 7 9 10 25; do v[$f]=-1; done; v[0]=2
# track/race conditions (SpecSet 3 from 80)
v[80]=0; v[81]=29.92; v[82]=75; v[83]=40; v[84]=650; v[85]=1180; v[86]=870; v[87]=2
v[88]="10560 Riverside road course"; v[89]=98.46; v[90]=3; v[91]=77.2; v[93]=-1; v[94]=-1; v[98]=-1
v[104]=14:32; v[105]=06/14/2026; v[125]=-99; v[126]=-99; v[127]=-99; v[128]=-99
# vehicle (SpecSet 4 from 130)
v[130]="Club racer"; v[131]=2650; v[132]=48; v[133]=26; v[134]=0; v[135]=0; v[136]=96; v[137]=24.6
v[138]=5; v[139]=0; v[140]=0; v[141]=3.10; v[142]=2.05; v[143]=1.48; v[144]=1.16; v[145]=0.94
# log book (SpecSet 5 from 150)
v[150]="Riverside Park - Summer Club Race"; v[151]=12; v[152]="Practice 2"; v[153]=-1; v[154]="Dry, sunny"
v[157]=-1; v[161]=-1
# general engine notes and engine log book list fields
v[30]=-1; v[63]=-1; v[70]=-1; v[285]=-1
for f in 9 10 11 12 101 121 127 128 129 130; do v[$((285+f))]=-1; done
{
  printf 'VNX-QRL*2.01CT\r\n'
  for ((i = 0; i <= 1500; i++)); do printf '%s\r\n' "${v[$i]:-}"; done
  printf '0\r\n1\r\nEngRPM\r\n8 Cylinder,  4 Stroke\r\n'
  for ((r = 2; r <= 149; r++)); do printf -- '-1\r\n0\r\n\r\n\r\n'; done
  printf 'Shipped example: a club race practice session on a 2-mile road course.\r\n-9999\r\n'
  printf -- '-9999\r\n-9999\r\n'
  printf '%s\r\n' 'vnxdata\EXAMPLES\Road Course Practice.CFG' 'Vehicle\Untitled' 'Engine\Untitled'
  printf -- '-9999\r\n-9999\r\n'
} > "$out"
