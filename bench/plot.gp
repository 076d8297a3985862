# Time against file size for each operation, on log scales, from the data
# file velnor_bench writes (one block per operation, headed by its title, in
# the order of the operations in bench/operations.h).
# gnuplot -e "data='build/bench/results.dat'; output='bench/results.png'" bench/plot.gp
set terminal pngcairo size 1500,850 font ",10"
set output output
set title "Velnor: time per operation against notes file size (median real time, warm page cache)"
set logscale xy
set xlabel "notes file size (MB)"
set ylabel "time per operation (ms)"
set format y "%g"
set xtics (1, 10, 100)
set xrange [0.8:130]
set grid xtics ytics mytics
set key outside right center Left reverse noenhanced
# The baseline in black and dashed; the references grey and dotted (the
# limit of the export darker); the
# peers of the export dashed in the export's colours; every other operation
# a colour of its own.
set linetype 1 linecolor rgb "black" dashtype 2 linewidth 3 pointtype 7
set linetype 2 linecolor rgb "#1b9e77" linewidth 2 pointtype 5
set linetype 3 linecolor rgb "#66a61e" linewidth 2 pointtype 7
set linetype 4 linecolor rgb "#a6d854" linewidth 2 pointtype 7
set linetype 5 linecolor rgb "#b3de69" linewidth 2 pointtype 7
set linetype 6 linecolor rgb "#4daf4a" linewidth 2 pointtype 9
set linetype 7 linecolor rgb "#4daf4a" dashtype 2 linewidth 2 pointtype 8
set linetype 8 linecolor rgb "#a65628" linewidth 2 pointtype 13
set linetype 9 linecolor rgb "#e6ab02" linewidth 2 pointtype 11
set linetype 10 linecolor rgb "#d95f02" linewidth 2 pointtype 7
set linetype 11 linecolor rgb "#999999" dashtype 3 linewidth 2 pointtype 6
set linetype 12 linecolor rgb "#7570b3" linewidth 2 pointtype 7
set linetype 13 linecolor rgb "#e7298a" linewidth 2 pointtype 7
set linetype 14 linecolor rgb "#666666" dashtype 3 linewidth 2 pointtype 6
set linetype 15 linecolor rgb "#1f78b4" linewidth 3 pointtype 13
set linetype 16 linecolor rgb "#1f78b4" dashtype 2 linewidth 2 pointtype 12
set linetype 17 linecolor rgb "#6a3d9a" dashtype 4 linewidth 2 pointtype 12
set linetype 18 linecolor rgb "#333333" dashtype 3 linewidth 3 pointtype 4
stats data using 1 nooutput
plot for [i=0:STATS_blocks-1] data index i using 1:2 with linespoints linetype i+1 title columnheader(1)
